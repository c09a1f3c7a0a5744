#include "game/unit/AppUserProcesses.h"

#include "game/unit/AppCharacters.h"
#include "world/ai/cAISvUserProcess.h"

namespace {

// The VX set's commands, one container each; their handlers come with the
// VX character's state machine, so the containers hold no process yet.
const char* const kVXCommands[] = {"SetMotion",    "SetInterpolation", "SetParentID",        "SetParentNo",
                                   "UseParentJoint", "SyncParent",     "SpecifyChildAction", "SetVisibility",
                                   "StopLoopSe",   "SetUsingFlag",     "SetFlag",            "SetPos",
                                   "StopBgm",      "SetFace",          "Assert",             "PlaySe"};

}  // namespace

void nQK::registerUserProcesses(cAISvUserProcess& service) { uFSMCharacter::registerCommands(service); }

void nVX::registerUserProcesses(cAISvUserProcess& service) {
    for (const char* name : kVXCommands) {
        auto* container = kxNew<cAIFSMProcessContainer>();
        if (container == nullptr) continue;
        container->setup(name, &nVX::uFSMCharacter::DTI, nullptr, nullptr, nullptr);
        service.addContainer(container);
    }
}
