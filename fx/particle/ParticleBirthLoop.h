#pragma once
// The birth loop of an emission step, generic in the birth it takes on each
// new node: the base loop passes the kinds' virtual birth, a kind whose
// birth is known where it emits passes that birth itself, which the loop
// then takes without a call.
#include "fx/particle/cParticleGenerator.h"

inline constexpr u32 kEmitNodeClearedAtBirth = 0x1FF0000u | cParticleNodeBase::FLAG_EMITTED;

template <class Birth>
void cParticleGenerator::runBirthLoop(u32 count, const Birth& callerBirth) {
    // A copy of the loop's own, which no store through a node can reach:
    // its words are read once rather than again for every birth.
    const Birth birth = callerBirth;
    const f32 step = 1.0f / f32(count);
    for (u32 i = 0; i < count; ++i) {
        const u32 serial = (mFlags4 & FLAGS4_SERIAL_BY_STEP) != 0 ? mEmitStepCount : mEmitCount;
        // A full pool emits nothing for this slot and changes no counter;
        // nothing frees a node before the next slot, so none of them emits.
        cParticleNodeBase* node = takeFreeHead();
        if (node == nullptr) break;
        node->mFlags = (node->mFlags & ~kEmitNodeClearedAtBirth) | cParticleNodeBase::FLAG_PREVIOUS_SLOT |
                       cParticleNodeBase::FLAG_IN_USE;
        node->mSerial = u16(serial);
        node->mAge = 0;
        node->mMode = mNodeInitWord;
        node->mpSynchroUnit = nullptr;
        cParticleSpawnInfo spawn;
        spawn.mSubFrame = f32(i) * step;
        if (birth(node, &spawn)) ++mEmitCount;
        else freeParticle(node);
    }
    closeFreeHead();
}
