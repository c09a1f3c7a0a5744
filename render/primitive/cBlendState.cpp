#include "render/primitive/cBlendState.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "render/device/cDraw.h"
#include "render/primitive/PrimRecords.h"
#include "render/primitive/sPrimitive.h"

KX_DEFINE_CLASS(cBlendState, KxObject, 0);

namespace {

constexpr u32 kIdentities[cBlendState::MODE_NUM] = {
    0x80570201, 0x0F09B202, 0xE74F3203, 0x68118204, 0x20522205, 0x9861A206, 0x8150B207, 0xFF799208, 0xE6488209,
    0x2FC8A20A, 0xB529920B, 0xBFD7820C, 0xB444C21A, 0xCF06621B, 0xB444C21A, 0xA81E521C, 0x3E29220D, 0x627FB20E,
    0x257FB20F, 0x3DC9A210, 0x7AC9A211, 0xC2495212, 0x3D377213, 0xA50C0214, 0x62816215, 0xFABA1216, 0xDB05D217,
    0xCB412218, 0x1CF1D219, 0x0559821D, 0xB293521E, 0x0559821D, 0xED25421F, 0x6CEB8220,
};

// The model techniques' passes take their blend from this slot at every draw.
constexpr u32 kMaterialBlendSlot = 399;

}  // namespace

cBlendState::cBlendState() { std::copy(std::begin(kIdentities), std::end(kIdentities), mIdentities); }

void primitiveApplyBlend(cDraw& draw, u64 stateWord) {
    sPrimitive* primitive = sPrimitive::getInstance();
    if (primitive == nullptr) return;
    const u32 mode = u32(stateWord >> nPrim::STATE_BLEND_SHIFT & nPrim::STATE_BLEND_MASK);
    const u32 slot = primitive->mBlendState.slotOf(mode);
    draw.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(draw.getSlot(slot).mpValue)));
}

void primitiveApplyModelBlend(cDraw& draw, u64 stateWord) {
    primitiveApplyBlend(draw, stateWord);
    sPrimitive* primitive = sPrimitive::getInstance();
    if (primitive == nullptr) return;
    const u32 mode = u32(stateWord >> nPrim::STATE_BLEND_SHIFT & nPrim::STATE_BLEND_MASK);
    const void* state = draw.getSlot(primitive->mBlendState.slotOf(mode)).mpValue;
    draw.bindObject(kMaterialBlendSlot, static_cast<nDraw::Resource*>(const_cast<void*>(state)));
}

void primitiveRestoreModelBlend(cDraw& draw) { draw.bindDefault(kMaterialBlendSlot, kMaterialBlendSlot); }
