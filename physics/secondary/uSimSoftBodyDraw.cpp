// Drawing the soft body's target: the model's own draw, step by step, with
// the primitives that the weight map marks soft placed from the simulated
// positions. Whatever is missing (map, valid positions, textures, tables,
// stream) leaves the primitive drawing skinned.
#include <cmath>

#include "model/animated/uModel.h"
#include "model/draw/ModelDrawSlots.h"
#include "physics/secondary/SoftBodyMatrix.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"

namespace {

// The model's primitive loop calls back here for every drawn primitive.
class SoftBinder : public uBaseModel::PrimitiveBinder {
public:
    explicit SoftBinder(uSimSoftBody& body) : mBody(body) {}
    void bindPrimitive(cDraw& ctx, u32 primitive, u32 mode) override {
        mBody.bindSimulatedStream(ctx, primitive, mode, mSkinned);
    }

private:
    uSimSoftBody& mBody;
    uSimSoftBody::SkinnedStream mSkinned;
};

}  // namespace

void uSimSoftBody::drawTarget(cDraw& ctx) {
    const u32 state = getBeFlag();
    uModel* model = target();
    if ((state != BE_NEW && state != BE_ALIVE) || model == nullptr || model->getModel() == nullptr) return;
    // The skin-update viewport runs the target's GPU skin update, as the
    // model's own draw does, so that its skinned primitives read this pose.
    if (ctx.getViewportNumber() == nModelDraw::VIEWPORT_SKIN_UPDATE) {
        model->updateSkinTargets(ctx);
        return;
    }
    if (model->mTransparency == 0.0f || std::isnan(model->mTransparency)) return;
    if (cullTarget(ctx) < 0) return;
    KxVector4 refPos;
    getTargetReferencePosition(refPos);
    // The model's draw runs inside a pushed state; so does this one.
    const bool pushed = ctx.pushState(false);
    prepareTargetDraw(ctx);
    model->setupSceneShadow(ctx);
    drawTargetPrimitives(ctx, model->getModel(), model->getMaterials(), refPos);
    ctx.bindDefault(nModelDraw::SLOT_RESET_A, nModelDraw::SLOT_RESET_A);
    ctx.setSlot(nModelDraw::SLOT_AMBIENT_TEXTURE, nullptr, 0);
    if (model->getDissolveEnable()) ctx.bindDefault(nModelDraw::SLOT_DISSOLVE_VARIANT, nModelDraw::SLOT_DISSOLVE_VARIANT);
    if (pushed) ctx.popState(false);
}

void uSimSoftBody::drawTargetPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials,
                                        const KxVector4& refPos) {
    uModel* unit = target();
    if (unit == nullptr || model == nullptr) return;
    if ((ctx.getPassMask() & PASS_NEEDS_JOINTS) != 0 && model->mJointNum == 0) return;
    const KxVector4 camera = ctx.getCameraPosition();
    const f32 dx = refPos.x - camera.x, dy = refPos.y - camera.y, dz = refPos.z - camera.z;
    mDrawLevel = getTargetLODLevel(static_cast<s32>(std::sqrt(dx * dx + dy * dy + dz * dz)));
    SoftBinder binder(*this);
    unit->drawSkinnedPrimitives(ctx, model, materials, &refPos, unit->getCullMask(ctx), &binder);
    ctx.setStreamLayout(1, 0);
    ctx.setVertexStream(1, nullptr, 0, 0);
    ctx.bindDefault(SLOT_VERTEX_SOURCE, SLOT_VERTEX_SOURCE);
    ctx.bindDefault(SLOT_VELOCITY_SOURCE, SLOT_VELOCITY_SOURCE);
}

u32 uSimSoftBody::drawLevelIndex() const {
    if (mLevelNum == 0 || !mUseLOD) return 0;
    const u32 c = mDrawLevel == 1 ? 0 : mDrawLevel == 2 ? 1 : 2;
    // A map of fewer levels draws its last one for the coarser distances.
    const u32 held = getLevelRecordNum();
    return held != 0 && c >= held ? held - 1 : c;
}

bool uSimSoftBody::isStreamInside(u32 primitive, const rModel::Primitive* prim, u32 level) const {
    const rDeformWeightMap::Level* record = mpResWeightMap->getLevel(level);
    if (record == nullptr || !record->isSimulated() || prim == nullptr) return false;
    const u64 stride = mpResWeightMap->mVertexStride;
    const u64 offset = mpResWeightMap->getPrimVertexOffset(primitive);
    // The primitive's first vertex (with the model's base vertex) lies inside.
    // The draw layer keeps strides of one byte.
    return stride != 0 && stride <= 255 && offset + stride * (u64(prim->mBaseVertex) + 1) <= record->getStreamSize();
}

void uSimSoftBody::bindBaseMatrix(cDraw& ctx, u32 rows) {
    const KxMatrix44* base = mStepNum != 0 ? getJointMatrix(getJointIndex(BaseJointNo)) : &mBaseMatrix;
    if (base == nullptr) base = &mBaseMatrix;
    f32* block = ctx.setConstantBuffer(BLOCK_BASE_MATRIX, true, BASE_MATRIX_WORDS);
    if (block == nullptr) return;
    nSoftBody::writeColumns(block, *base);
    block[13] = static_cast<f32>(TEXTURE_WIDTH);
    block[14] = static_cast<f32>(rows);
}

u32 uSimSoftBody::bindSimulatedStream(cDraw& ctx, u32 primitive, u32 mode, SkinnedStream& skinned) {
    if (mode == RESTORE_PRIMITIVE) {
        // Only what a binding replaced goes back, so the skinned draws of
        // the primitives after a soft one keep their own stream and layout.
        if (!skinned.mReplaced) return mpResWeightMap != nullptr ? 1 : 0;
        ctx.setStreamLayout(1, skinned.mLayout);
        ctx.setVertexStream(1, skinned.mpBuffer, skinned.mStride, skinned.mOffset);
        ctx.bindDefault(SLOT_VERTEX_SOURCE, SLOT_VERTEX_SOURCE);
        ctx.bindDefault(SLOT_VELOCITY_SOURCE, SLOT_VELOCITY_SOURCE);
        skinned.mReplaced = false;
        return 1;
    }
    if (mpResWeightMap == nullptr) return 0;
    if ((mSimState == 0 || !mSimulation) && mResetRestart) return 0;
    const u32 c = drawLevelIndex();
    const u32 passMask = ctx.getPassMask();
    const bool velocity = (passMask & PASS_VELOCITY) != 0;
    if (mSimFrame == 0) return 0;
    if (velocity && (mStepNum == 0 || getJointNum() == 0)) return 0;
    const Level* level = getLevel(c);
    const rDeformWeightMap::Level* mapLevel = mpResWeightMap->getLevel(c);
    nDraw::Texture* newest = nullptr;
    if (level != nullptr && mDrawRingIndex < RING_SIZE) {
        newest = mStepNum != 0 ? level->mpRingTexture[mDrawRingIndex] : level->mpDrawPosTexture;
    }
    const u32 previous = level != nullptr ? level->mRingIndex[0] : RING_SIZE;
    nDraw::Texture* before = previous < RING_SIZE ? level->mpRingTexture[previous] : nullptr;
    const bool soft = mpResWeightMap->mpPrimSimFlag != nullptr && mpResWeightMap->getPrimSimFlag(primitive) == 1 &&
                      primitive < getTargetPrimitiveNum();
    const bool previousNeeded = passMask == PASS_VELOCITY;
    if (newest == nullptr || mapLevel == nullptr || !soft || (previousNeeded && before == nullptr) ||
        !isStreamInside(primitive, getTargetPrimitives() + primitive, c)) {
        if (velocity) ctx.bindDefault(SLOT_VELOCITY_SOURCE, SLOT_VELOCITY_SOURCE);
        return 1;
    }
    const nDraw::VertexBinding& current = ctx.getCallerBinding();
    skinned = {true, ctx.getStreamLayout(1), current.mpStreams[1], current.mStrides[1], current.mOffsets[1]};
    ctx.setStreamLayout(1, LAYOUT_SOFT_BODY);
    ctx.setVertexStream(1, mapLevel->mpVertexBuffer, mpResWeightMap->mVertexStride,
                        mpResWeightMap->getPrimVertexOffset(primitive));
    bindBaseMatrix(ctx, mapLevel->mRowNum);
    ctx.bindObject(TEXTURE_POSITIONS, newest);
    ctx.bindDefault(SLOT_VERTEX_SOURCE, OBJECT_SOFT_SOURCE);
    if (previousNeeded) {
        ctx.bindObject(TEXTURE_PREVIOUS_POSITIONS, before);
        ctx.bindDefault(SLOT_VELOCITY_SOURCE, OBJECT_SOFT_VELOCITY);
    }
    return 1;
}
