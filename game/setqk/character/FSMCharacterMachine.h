#pragma once
// What the two sets' state-machine characters do alike with their machine:
// holding the machine resource and setting the machine up from it, taking
// a reloaded resource again, and the end of the current state.
#include "app/resource/sResource.h"
#include "world/ai/cAIFSM.h"
#include "world/ai/rAIFSM.h"

namespace nFSMCharacter {

// Holds `resource` in `held` when it is a machine and sets `fsm` up from
// it for `owner`; anything else changes nothing.
inline void takeFsm(KxObject* owner, cAIFSM& fsm, rAIFSM*& held, cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rAIFSM::DTI)) return;
    auto* machine = static_cast<rAIFSM*>(resource);
    if (machine != held) {
        sResource* resources = sResource::getInstance();
        if (resources == nullptr) return;
        resources->hold(reinterpret_cast<cResource*&>(held), machine);
    }
    fsm.setup(owner, machine->getPath(), 0, 0);
}

// A machine resource that was reloaded gives its new states.
inline void retakeReloadedFsm(KxObject* owner, cAIFSM& fsm, rAIFSM*& held) {
    if (held == nullptr || (held->getState() & 0x22u) == 0) return;
    rAIFSM* machine = held;
    if (sResource* resources = sResource::getInstance()) {
        resources->addRef(machine);
        takeFsm(owner, fsm, held, machine);
        resources->release(machine);
    }
}

// True without a machine, or when core 0's state has no way out.
inline bool isEndAction(const rAIFSM* held, const cAIFSM& fsm) {
    if (held == nullptr) return true;
    const cAIFSMNode* state = fsm.getCurrentState(0);
    return state != nullptr && state->getLinkNum() == 0;
}

}  // namespace nFSMCharacter
