#include "physics/secondary/uSwingModel.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/secondary/SwingSlots.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(uSwingModel, uBaseModel, 0);
KX_DEFINE_CLASS(uSwingJointModel, uModel, 0);

namespace nSwingDraw {

SwingBinder::SwingBinder(const cSwingModel& swing, const rModel& model, const KxMatrix44* world,
                         const sScene::Box& modelBox)
    : mSwing(swing), mModel(model), mpWorld(world), mModelBox(modelBox) {
    mSwing.getStreamState(mState);
}

void SwingBinder::bindPrimitive(cDraw& ctx, u32 primitive, u32 mode) {
    if (mode != BIND || primitive >= mModel.mPrimitiveNum) return;
    const rModel::Primitive& prim = mModel.mpPrimitive[primitive];
    // The primitive's indices start at its base vertex, whose swing vertex
    // at least must lie in the swing data.
    cSwingModel::selectPrimitive(mState, primitive, prim.mBaseVertex + 1);
    if (prim.getMaterialNo() != mMaterial) {
        mMaterial = prim.getMaterialNo();
        ctx.bindDefault(nSwingSlots::VERTEX_SOURCE, nSwingSlots::VERTEX_SOURCE_SWING);
        mSwing.bindStreams(ctx, mState);
    } else if (cSwingModel::needsRebind(mState)) {
        mSwing.bindStreams(ctx, mState);
    }
    const sScene::Box box = mpWorld != nullptr ? primitiveBox(prim, *mpWorld, mModelBox) : mModelBox;
    mSwing.setupPrimitive(ctx, box, mState);
}

sScene::Box SwingBinder::primitiveBox(const rModel::Primitive& prim, const KxMatrix44& world,
                                      const sScene::Box& fallback) {
    if (prim.mpBound == nullptr) return fallback;
    const KxVector4& lo = prim.mpBound->mMin;
    const KxVector4& hi = prim.mpBound->mMax;
    if (world.m[0][3] == 0.0f && world.m[1][3] == 0.0f && world.m[2][3] == 0.0f && world.m[3][3] == 1.0f) {
        return affineBox(lo, hi, world);
    }
    constexpr f32 BIG = 3.4028235e38f;
    sScene::Box box{{BIG, BIG, BIG, 0.0f}, {-BIG, -BIG, -BIG, 0.0f}};
    for (u32 corner = 0; corner < 8; ++corner) {
        const f32 p[4] = {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z, 1.0f};
        f32 q[4] = {};
        for (u32 c = 0; c < 4; ++c) {
            for (u32 r = 0; r < 4; ++r) q[c] += p[r] * world.m[r][c];
        }
        const f32 inverse = q[3] != 0.0f ? 1.0f / q[3] : 0.0f;
        const KxVector3 v{q[0] * inverse, q[1] * inverse, q[2] * inverse, 0.0f};
        box.minpos = {std::min(box.minpos.x, v.x), std::min(box.minpos.y, v.y), std::min(box.minpos.z, v.z), 0.0f};
        box.maxpos = {std::max(box.maxpos.x, v.x), std::max(box.maxpos.y, v.y), std::max(box.maxpos.z, v.z), 0.0f};
    }
    return box;
}

// Without a projective part every corner has w 1, and each axis of the
// moved box takes the smaller or larger product of each row on its own:
// the corners' box without visiting the eight corners, summed in their order.
sScene::Box SwingBinder::affineBox(const KxVector4& lo, const KxVector4& hi, const KxMatrix44& world) {
    const f32 low[3] = {lo.x, lo.y, lo.z};
    const f32 high[3] = {hi.x, hi.y, hi.z};
    f32 lower[3] = {}, upper[3] = {};
    for (u32 c = 0; c < 3; ++c) {
        for (u32 r = 0; r < 3; ++r) {
            const f32 a = low[r] * world.m[r][c];
            const f32 b = high[r] * world.m[r][c];
            lower[c] += std::min(a, b);
            upper[c] += std::max(a, b);
        }
        lower[c] += world.m[3][c];
        upper[c] += world.m[3][c];
    }
    return {{lower[0], lower[1], lower[2], 0.0f}, {upper[0], upper[1], upper[2], 0.0f}};
}

sScene::Box sphereBox(const KxVector4& sphere) {
    const f32 r = sphere.w;
    return {{sphere.x - r, sphere.y - r, sphere.z - r, 0.0f}, {sphere.x + r, sphere.y + r, sphere.z + r, 0.0f}};
}

void prepareSwing(cDraw& ctx, const cSwingModel& swing, const KxVector4& worldSphere, u32 unitKind) {
    swing.setupModel(ctx, sphereBox(worldSphere));
    ctx.bindDefault(nSwingSlots::UNIT, unitKind);
}

}  // namespace nSwingDraw

// ---- uSwingModel ----

void uSwingModel::buildPropertyList(KxPropertyList& list) {
    uBaseModel::buildPropertyList(list);
    mSwing.buildPropertyList(list);
}

void uSwingModel::draw(cDraw& ctx) {
    uBaseModel::draw(ctx);
    nSwingDraw::finishSwing(ctx);
}

void uSwingModel::prepareDraw(cDraw& ctx) {
    uBaseModel::prepareDraw(ctx);
    nSwingDraw::prepareSwing(ctx, mSwing, mWorldSphere, nSwingSlots::UNIT_RIGID);
    // Swaying primitives are recorded afresh on every draw.
    if (mSwing.mpSwing != nullptr) setCacheMode(0);
}

void uSwingModel::drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                                 s32 cullMask, s32 shadowMask) {
    if (mSwing.getSwingData() == nullptr || model == nullptr) {
        uBaseModel::drawPrimitives(ctx, model, materials, position, cullMask, shadowMask);
        return;
    }
    if ((ctx.getPassMask() & nSwingSlots::PASS_VELOCITY) != 0) return;
    nSwingDraw::SwingBinder binder(mSwing, *model, &worldMatrix(), nSwingDraw::sphereBox(mWorldSphere));
    PrimitiveLoop loop;
    loop.mLodByViewDepth = true;
    loop.mDistanceOnlyKey = true;
    loop.mpBinder = &binder;
    drawPrimitiveLoop(ctx, model, materials, position, cullMask, loop);
    ctx.bindDefault(nSwingSlots::VERTEX_SOURCE, nSwingSlots::VERTEX_SOURCE);
}

// ---- uSwingJointModel ----

void uSwingJointModel::buildPropertyList(KxPropertyList& list) {
    uModel::buildPropertyList(list);
    mSwing.buildPropertyList(list);
}

void uSwingJointModel::draw(cDraw& ctx) {
    uModel::draw(ctx);
    nSwingDraw::finishSwing(ctx);
}

void uSwingJointModel::prepareDraw(cDraw& ctx) {
    uModel::prepareDraw(ctx);
    nSwingDraw::prepareSwing(ctx, mSwing, mWorldSphere, nSwingSlots::UNIT_SKINNED);
    // The swing programs skin on the palette path, also for a model the GPU
    // update serves.
    if (getJointNum() != 0 && mSwing.getSwingData() != nullptr && isGpuUpdateUsable(ctx) && !mIsFromTextureCalcTangent) {
        bindSkinningPalette(ctx);
    }
    // How the programs decode the model's stored positions.
    if (const rModel* model = getModel()) {
        const f32 s = model->mPositionScale != 0.0f ? model->mPositionScale : 1.0f;
        const KxVector3& o = model->mPositionOffset;
        const f32 words[8] = {1.0f / s, -o.x / s, -o.y / s, -o.z / s, s, o.x, o.y, o.z};
        ctx.setConstants(nSwingSlots::BLOCK_POSITION, words, 8);
    }
}

void uSwingJointModel::drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials,
                                      const KxVector4* position, s32 cullMask, s32 shadowMask) {
    if (getJointNum() == 0 || mSwing.getSwingData() == nullptr || model == nullptr) {
        uModel::drawPrimitives(ctx, model, materials, position, cullMask, shadowMask);
        return;
    }
    if ((ctx.getPassMask() & nSwingSlots::PASS_VELOCITY) != 0) {
        const f32* view = ctx.getViewMatrix();
        const f32 depth = -(position->x * view[2] + position->y * view[6] + position->z * view[10] + view[14]);
        if (depth > mMotionBlurDist) return;
    }
    nSwingDraw::SwingBinder binder(mSwing, *model, nullptr, nSwingDraw::sphereBox(mWorldSphere));
    PrimitiveLoop loop;
    loop.mCullEach = false;
    loop.mLocalLights = false;
    loop.mLodByViewDepth = true;
    loop.mDistanceOnlyKey = true;
    loop.mpBinder = &binder;
    drawPrimitiveLoop(ctx, model, materials, position, cullMask, loop);
    ctx.bindDefault(nSwingSlots::VERTEX_SOURCE, nSwingSlots::VERTEX_SOURCE);
}
