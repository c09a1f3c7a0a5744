#include "model/units/uModelSymmetry.h"

#include "core/object/KxDefineClass.h"
#include "model/draw/ModelDrawSlots.h"
#include "render/device/cDraw.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawState.h"

KX_DEFINE_CLASS(uModelSymmetry, uBaseModel, 0);

using namespace nModelDraw;

namespace {

// Bits 3-5 of a rasterizer key's flags.
u32 cullModeOf(const nDraw::Material* material) {
    const nDraw::RasterizerState* state = material != nullptr ? material->getRasterizerState() : nullptr;
    return state != nullptr ? state->mKey.mFlags >> 3 & 7 : 0;
}

}  // namespace

void uModelSymmetry::drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                                    s32 cullMask, s32) {
    if ((ctx.getPassMask() & PASS_VELOCITY) != 0) return;
    PrimitiveLoop loop;
    loop.mDistanceOnlyKey = true;
    loop.mLightsUncachedOnly = false;
    loop.mPrepassBlend = false;
    loop.mPrimitiveBlock = false;
    drawPrimitiveLoop(ctx, model, materials, position, cullMask, loop);
}

void uModelSymmetry::setupPrimitiveExtra(cDraw& ctx, const rModel::Primitive&, nDraw::Material* material) {
    const u32 cullMode = cullModeOf(material);
    if (cullMode == 1 || cullMode == 2) {
        const u32 slot = cullMode == 1 ? SLOT_RASTER_CULL_1 : SLOT_RASTER_CULL_2;
        ctx.setRasterizerState(static_cast<nDraw::RasterizerState*>(const_cast<void*>(ctx.getSlot(slot).mpValue)));
    }
    ctx.bindDefault(SLOT_SETUP_A, OBJECT_SYMMETRY_TRANSFORM);
}
