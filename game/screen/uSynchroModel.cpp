#include "game/screen/uSynchroModel.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "render/device/cDraw.h"
#include "render/material/DrawMaterial.h"

KX_DEFINE_CLASS(uSynchroModel, uModelSymmetry, KxDTI::HIDDEN);

uSynchroModel* uSynchroModel::create(uEffect* owner, rModel* model) {
    uSynchroModel* unit = kxNew<uSynchroModel>();
    if (unit == nullptr) return nullptr;
    unit->mLink.mpOwner = owner;
    unit->setModel(model);
    return unit;
}

void uSynchroModel::update() {
    if (!synchroStep(*this, mLink)) return;
    uBaseModel::move();
    updateMaterialAnimation();
}

void uSynchroModel::draw(cDraw& ctx) {
    mTransparency = getViewAlpha(ctx.getViewportNumber());
    uModelSymmetry::draw(ctx);
}

void uSynchroModel::drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                                   s32 cullMask, s32 shadowMask) {
    if (mMirrored != 0) uModelSymmetry::drawPrimitives(ctx, model, materials, position, cullMask, shadowMask);
    else uBaseModel::drawPrimitives(ctx, model, materials, position, cullMask, shadowMask);
}

void uSynchroModel::setupPrimitiveExtra(cDraw& ctx, const rModel::Primitive& prim, nDraw::Material* material) {
    if (mMirrored != 0) uModelSymmetry::setupPrimitiveExtra(ctx, prim, material);
    else uBaseModel::setupPrimitiveExtra(ctx, prim, material);
}

void uSynchroModel::setDrawParams(u16 drawFlags, u16 drawView, const f32 (&alphas)[VIEW_NUM]) {
    mLink.mDrawMode = drawFlags;
    mLink.mViewMask = u16(drawView & 0x3FFu);
    std::memcpy(mViewAlpha, alphas, sizeof(mViewAlpha));
}

void uSynchroModel::applyParticleState(const cModelUnitState& state) {
    mPos = state.mPos;
    mQuat = {state.mQuat.x, state.mQuat.y, state.mQuat.z, state.mQuat.w};
    mScale = state.mScale;
    const rModel* model = getModel();
    const u32 count = model != nullptr && model->mpPrimitive != nullptr ? model->mPrimitiveNum : 0;
    if (state.mChanged && state.mPartIndex < count) {
        const rModel::Primitive& shown = model->mpPrimitive[state.mPartIndex];
        // Only parts numbers below the primitive count are switched.
        const u32 partsNo = shown.getPartsNo();
        for (u32 i = 0; i < std::min<u32>(count, PART_BITS); ++i) setPartsDisp(i == partsNo, i);
        if (nDraw::Material* material = getMaterial(shown.getMaterialNo())) material->setBaseColor(state.mBaseColor);
    }
    mTransparency = state.mTransparency;
    setDrawParams(state.mDrawFlags, state.mDrawView, state.mSynchro.mViewFactors);
    setPriorityBias(state.mPriorityBias);
    mLink.takeCullAndBounds(state.mSynchro);
}
