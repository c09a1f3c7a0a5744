#pragma once
// cBlendState: the 34 blend modes of primitives as parameter identities.
// The blend state objects are the values the shader system keeps in those
// slots (513-544); modes 17-33 are the alternate set of modes 0-16.
#include "core/object/KxObject.h"

class cDraw;

class cBlendState : public KxObject {
    KX_DECLARE_CLASS(cBlendState)

public:
    static constexpr u32 MODE_NUM = 34;
    static constexpr u32 ALTERNATE_OFFSET = 17;

    cBlendState();
    // The identity of `mode`; modes past 33 read as mode 1.
    u32 identityOf(u32 mode) const { return mIdentities[mode < MODE_NUM ? mode : 1]; }
    u32 slotOf(u32 mode) const { return identityOf(mode) & 0xFFF; }

    u32 mIdentities[MODE_NUM];
};

// Binds the blend state of the state word's mode (bits 5-15) on `draw`;
// nothing without a primitive system.
void primitiveApplyBlend(cDraw& draw, u64 stateWord);
// The same for a model part: a model technique's pass takes its blend from
// the material blend slot at every draw, which alone would draw every part
// opaque, so that slot holds the mode's state too until the restore.
void primitiveApplyModelBlend(cDraw& draw, u64 stateWord);
void primitiveRestoreModelBlend(cDraw& draw);
