#include "game/unit/AppUserProcesses.h"

#include <iterator>

#include "world/ai/cAISvUserProcess.h"

namespace {

// The QK set's processes; the VX set has all but the last.
const char* const kProcesses[] = {"SetMotion",   "SetInterpolation", "SetParentID",  "SetParentNo",
                                  "UseParentJoint", "SyncParent",    "SpecifyChildAction", "SetVisibility",
                                  "StopLoopSe",  "SetUsingFlag",     "SetFlag",      "SetPos",
                                  "StopBgm",     "SetFace",          "Assert",       "PlaySe",
                                  "PlayCamera"};

void registerProcesses(cAISvUserProcess& service, u32 count) {
    auto* container = kxNew<cAIUserProcessContainer>();
    if (container == nullptr) return;
    container->mProcessNames.assign(kProcesses, kProcesses + count);
    service.addContainer(container);
}

}  // namespace

void nQK::registerUserProcesses(cAISvUserProcess& service) { registerProcesses(service, std::size(kProcesses)); }
void nVX::registerUserProcesses(cAISvUserProcess& service) { registerProcesses(service, std::size(kProcesses) - 1); }
