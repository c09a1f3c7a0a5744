#pragma once
// sGuideSample: a sample system for developers, which the program never
// creates. It is threaded (its lock is always taken), offers three empty
// interfaces and one debug action, and forwards its per-frame step to the
// object it holds, which it deletes with itself.
#include "app/unit/cSystem.h"

class sGuideSample : public cSystem {
    KX_DECLARE_CLASS(sGuideSample)

public:
    // What the held object answers: its fifth operation takes the step.
    class Client {
    public:
        virtual ~Client() = default;
        virtual void first() {}
        virtual void second() {}
        virtual void third() {}
        virtual void fourth() {}
        virtual void onNext() = 0;
    };
    // The three interfaces; every operation does nothing.
    struct InterfaceA {
        virtual ~InterfaceA() = default;
        virtual void call() {}
    };
    struct InterfaceB {
        virtual ~InterfaceB() = default;
        virtual void call() {}
    };
    struct InterfaceC {
        virtual ~InterfaceC() = default;
        virtual void call() {}
    };

    sGuideSample();
    ~sGuideSample() override;
    static sGuideSample* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override { next(); }
    // Forwards to the held object when there is one.
    virtual void next();

    // Takes ownership of `client` (the one held before is deleted).
    void hold(Client* client);
    // The debug action "内部文言の初期化" (the internal texts' reset): nothing.
    void resetTexts(u64) {}

    InterfaceA mInterfaceA;
    InterfaceB mInterfaceB;
    InterfaceC mInterfaceC;

private:
    static sGuideSample* mpInstance;
    Client* mpClient = nullptr;
};
