#include "physics/rigid/nPhysicsSystem.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/sCollision.h"

KX_DEFINE_CLASS(nPhysics::System, cSystem, 0);

namespace nPhysics {

System::System() {
    if (sCollision* collision = sCollision::getInstance()) collision->setLockUpdates();
}

System::System(const Param& param) : System() { mParam = param; }

void System::applyCommands() { kxTraceCall("nPhysics::System", "applyCommands"); }
void System::wake() { kxTraceCall("nPhysics::System", "wake"); }
void System::waitAndSwap() { kxTraceCall("nPhysics::System", "waitAndSwap"); }

}  // namespace nPhysics
