#pragma once
// Least form of the base of an effect's particle parts (generators and
// nodes): the flag word an effect can force.
#include "core/object/KxObject.h"

class cParticleManager : public KxObject {
    KX_DECLARE_CLASS(cParticleManager)

public:
    // Set while the owning effect forces its parts.
    static constexpr u32 FLAG_FORCED = 0x80;

    // Flag 0x80 on when forced, else as the part's own setting.
    void applyForcedFlag(bool forced) {
        mFlags = forced || mOwnForcedFlag ? mFlags | FLAG_FORCED : mFlags & ~FLAG_FORCED;
    }

    u32 mFlags = 0;
    bool mOwnForcedFlag = false;
};
