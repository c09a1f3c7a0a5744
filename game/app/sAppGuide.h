#pragma once
// sAppGuide: the guide system. It listens for a guide provider that this
// program never has, so it holds no provider and does nothing per frame.
// The first instance is the global guide system and is threaded.
#include "app/unit/cSystem.h"

// A system that a guide provider can call back: eight provider notices and
// two interface notices.
// It has no class record of its own.
class cGuideSystem : public cSystem {
public:
    class cProviderListener {
    public:
        virtual ~cProviderListener() = default;
        virtual void onNotice1() {}
        virtual void onNotice2() {}
        virtual void onNotice3() {}
        virtual void onNotice4() {}
        virtual void onNotice5() {}
        virtual void onNotice6() {}
        virtual void onNotice7() {}
        virtual void onNotice8() {}
    };
    class cInterfaceListener {
    public:
        virtual ~cInterfaceListener() = default;
        virtual void onOpened() {}
        virtual void onClosed() {}
    };

    cProviderListener mProviderListener;
    cInterfaceListener mInterfaceListener;
    void* mpProvider = nullptr;
    void* mpInterface = nullptr;
};

class sAppGuide : public cGuideSystem {
    KX_DECLARE_CLASS(sAppGuide)

public:
    sAppGuide();
    ~sAppGuide() override;
    static sAppGuide* getInstance() { return mpInstance; }
    void update() override;

private:
    void step() {}
    static sAppGuide* mpInstance;
};
