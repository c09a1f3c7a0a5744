#pragma once
// What the two sets' state-machine characters do alike with their machine:
// holding the machine resource and setting the machine up from it, taking
// a reloaded resource again, the machine's step, the end of the current
// state and the variables the machine reads.
#include "app/resource/sResource.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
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

// The step of the machine of character `c`, unless it has none or is
// `held`; a forced start ends where the step leaves core 0 in its state.
template <class C>
void stepMachine(C& c, bool held) {
    if (c.getFsmResource() == nullptr || held) return;
    const cAIFSMNode* before = c.mFsm.getCurrentState(0);
    c.mFsm.update();
    if ((c.mState & C::STATE_NO_START) != 0 && c.mFsm.getCurrentState(0) == before) c.setNoStart(false);
}

// True without a machine, or when core 0's state has no way out.
inline bool isEndAction(const rAIFSM* held, const cAIFSM& fsm) {
    if (held == nullptr) return true;
    const cAIFSMNode* state = fsm.getCurrentState(0);
    return state != nullptr && state->getLinkNum() == 0;
}

// Game flag (`type`, `no`); false for a negative type or number.
inline bool isFlagOn(s16 type, s16 no) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && type >= 0 && no >= 0 && flags->getFlag(u32(type), no);
}

// The property flags of the machine's variables.
inline constexpr u32 VARIABLE = 0x10000;
inline constexpr u32 READ_ONLY_VARIABLE = VARIABLE | KX_PROP_TRANSIENT;

// The variables both sets' characters give their machine, through the
// characters' own accessors (a friend of each set's character), in the
// order of the characters' property lists.
struct Variables {
    // "EndMotion" to "EndBlend2Motion".
    template <class T>
    static void addAction(KxPropertyList& list, T& c) {
        list.add(KxProperty::accessor<&T::getEndMotion, &T::setEndMotion>(&c, "EndMotion", KX_PROP_TYPE_BOOL, VARIABLE));
        list.add(KxProperty::accessor<&T::getEndLoop>(&c, "EndLoop", KX_PROP_TYPE_BOOL, READ_ONLY_VARIABLE));
        list.add(KxProperty::accessor<&T::getEndAction>(&c, "EndAction", KX_PROP_TYPE_BOOL, READ_ONLY_VARIABLE));
        list.add(KxProperty::accessor<&T::getIsTalking, &T::setIsTalking>(&c, "IsTalking", KX_PROP_TYPE_BOOL, VARIABLE));
        list.add(KxProperty::accessor<&T::getIsForcedTalking, &T::setIsForcedTalking>(&c, "IsForcedTalking",
                                                                                      KX_PROP_TYPE_BOOL, VARIABLE));
        list.add(KxProperty::accessor<&T::getSpecifyAction, &T::setSpecifyAction>(&c, "SpecifyAction",
                                                                                  KX_PROP_TYPE_U32, VARIABLE));
        list.add(KxProperty::accessor<&T::getPrevAction>(&c, "PrevAction", KX_PROP_TYPE_U32, READ_ONLY_VARIABLE));
        list.add(KxProperty::accessor<&T::getMotionNoValue>(&c, "MotionNo", KX_PROP_TYPE_U32, READ_ONLY_VARIABLE));
        list.add(KxProperty::accessor<&T::getLoops>(&c, "Loops", KX_PROP_TYPE_U32, READ_ONLY_VARIABLE));
        list.add(KxProperty::accessor<&T::getEndBlend1>(&c, "EndBlend1Motion", KX_PROP_TYPE_BOOL, READ_ONLY_VARIABLE));
        list.add(KxProperty::accessor<&T::getEndBlend2>(&c, "EndBlend2Motion", KX_PROP_TYPE_BOOL, READ_ONLY_VARIABLE));
    }

    // "IsFlagOn" to "Face".
    template <class T>
    static void addFlag(KxPropertyList& list, T& c) {
        list.add(KxProperty::accessor<&T::getIsFlagOn>(&c, "IsFlagOn", KX_PROP_TYPE_BOOL, READ_ONLY_VARIABLE));
        list.add(KxProperty::field(&c, "FlagType", KX_PROP_TYPE_S16, &c.FlagType, VARIABLE));
        list.add(KxProperty::field(&c, "FlagNo", KX_PROP_TYPE_S16, &c.FlagNo, VARIABLE));
        list.add(KxProperty::accessor<&T::getFace>(&c, "Face", KX_PROP_TYPE_U32, READ_ONLY_VARIABLE));
    }
};

}  // namespace nFSMCharacter
