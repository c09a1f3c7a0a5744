#pragma once
// cGuideSystem: the base of the application layer's guide systems, a system
// that is also a guide listener and a guide notifier. It has no class record
// of its own (it answers cSystem's); each guide system registers its own.
// Deleting it through a pointer to either interface destroys the whole object
// and frees its block once, through the allocator of its class.
#include <new>

#include "app/unit/cSystem.h"

class cGuideSystemListener {
public:
    virtual ~cGuideSystemListener() = default;
    // The eight guide events; every guide system implements them.
    virtual void onGuideEvent1() = 0;
    virtual void onGuideEvent2() = 0;
    virtual void onGuideEvent3() = 0;
    virtual void onGuideEvent4() = 0;
    virtual void onGuideEvent5() = 0;
    virtual void onGuideEvent6() = 0;
    virtual void onGuideEvent7() = 0;
    virtual void onGuideEvent8() = 0;
    static void operator delete(cGuideSystemListener* listener, std::destroying_delete_t);
};

class cGuideSystemNotifier {
public:
    virtual ~cGuideSystemNotifier() = default;
    virtual void notifyGuide1() {}
    virtual void notifyGuide2() {}
    static void operator delete(cGuideSystemNotifier* notifier, std::destroying_delete_t);
};

class cGuideSystem : public cSystem, public cGuideSystemListener, public cGuideSystemNotifier {
public:
    using Listener = cGuideSystemListener;
    using Notifier = cGuideSystemNotifier;
    using KxObject::operator delete;

    // Runs updateGuide.
    void update() override;
    // The guide's per-frame step; empty here.
    virtual void updateGuide();
};
