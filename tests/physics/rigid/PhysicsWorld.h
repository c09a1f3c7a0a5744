#pragma once
// A physics system over a tested main system on a machine of a given
// processor count (1, 2 and 6 processors give 1, 2 and 4 threads).
#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "physics/rigid/nPhysicsSystem.h"

class PhysicsWorld {
public:
    explicit PhysicsWorld(u32 processors = 2, const nPhysics::System::InitParam& param = {})
        : mMachine(processors), mMain(makeTestedMain()), mpSystem(nPhysics::System::make(param)) {}
    ~PhysicsWorld() { kxDelete(mpSystem); }
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    nPhysics::System& system() { return *mpSystem; }
    nPhysics::System* get() { return mpSystem; }
    sMain& main() { return *mMain; }

    // One frame of the protocol as the main system runs it.
    void frame() {
        mpSystem->applyRequests();
        mpSystem->wakeThread();
        mpSystem->waitThread();
    }

    // An active body at the origin, its requests applied.
    nPhysics::RigidBody& activeBody() {
        nPhysics::RigidBody* body = mpSystem->acquireBody();
        mpSystem->applyRequests();
        return *body;
    }

private:
    FakeMachine mMachine;
    TestedMainPtr mMain;
    nPhysics::System* mpSystem;
};

// The processor sources the tests run with, and the threads they give.
struct PhysicsMachine {
    u32 mProcessors;
    u32 mThreads;
};
inline constexpr PhysicsMachine kPhysicsMachines[] = {{1, 1}, {2, 2}, {6, 4}};
