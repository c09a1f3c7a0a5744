// The approximate screen texture: once each time its switch goes on, the
// static models in a box around and far below the target are drawn from
// above into a small depth-and-normal texture that the collision pass
// reads; before every step the camera is described in the target's space.
#include "app/unit/sUnit.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/shape/KxMatrixOps.h"
#include "model/draw/ModelDrawKeys.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/draw/uBaseModel.h"
#include "model/animated/uModel.h"
#include "physics/secondary/SoftBodyDeviceObjects.h"
#include "physics/secondary/SoftBodyMatrix.h"
#include "physics/secondary/SoftBodyShader.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/device/cDraw.h"

using namespace nSoftBodyShader;
using nSoftBody::normalisedOrSame;
using nSoftBody::projectPoint;

namespace {

constexpr u32 APPROX_SIZE = 32;
constexpr u32 APPROX_USAGE_DEPTH = 5;
constexpr u32 APPROX_USAGE_TARGET = 2;
// The box: 20 wider on both sides in x and z, 1,020 deeper, its top a
// quarter of its height lower.
constexpr f32 APPROX_WIDEN = 20.0f;
constexpr f32 APPROX_LOWER = 1000.0f;
constexpr f32 APPROX_NEAR = 1.0f;
constexpr u32 APPROX_CLEAR_ALL = 63;
constexpr f32 APPROX_CLEAR_COLOUR[4] = {0.0f, 1.0f, 0.0f, 0.0f};
constexpr u32 FLAG_BIT_14 = 14;
constexpr u32 APPROX_IMAGE_WORD = 0;
constexpr u32 APPROX_AXIS_WORD = 128;

bool isStaticCandidate(cUnit* unit, const KxAABB& box) {
    if (unit->getBeFlag() != cUnit::BE_ALIVE || !unit->getDraw() || ((unit->getFlags() >> FLAG_BIT_14) & 1) == 0 ||
        (unit->getDrawMode() & 1) == 0) {
        return false;
    }
    if (!unit->isKindOf(&uModel::DTI) && !unit->isKindOf(&uBaseModel::DTI)) return false;
    const rModel* model = static_cast<uBaseModel*>(unit)->getModel();
    if (model == nullptr || model->mJointNum != 0) return false;
    f32 sphere[4];
    if (!unit->getBoundingSphere(sphere)) return false;
    return KxCollision::isHitAABBSphere(box, KxSphere{{sphere[0], sphere[1], sphere[2]}, sphere[3]});
}

void recordStaticModel(cDraw& ctx, uBaseModel& unit) {
    using namespace nModelDraw;
    rModel* model = unit.getModel();
    if (model->mpVertexBuffer == nullptr || model->mpIndexBuffer == nullptr) return;
    ctx.bindDefault(SLOT_TRANSFORM, OBJECT_WORLD_TRANSFORM);
    if (f32* block = ctx.setConstantBuffer(BLOCK_WORLD, true, WORLD_WORDS)) writeTransposedRows(unit.worldMatrix(), block);
    ctx.bindDefault(SLOT_TRANSFORM_B, SLOT_TRANSFORM_B);
    ctx.setIndexBuffer(model->mpIndexBuffer);
    for (u32 p = 0; p < model->mPrimitiveNum; ++p) {
        const rModel::Primitive& primitive = model->mpPrimitive[p];
        if ((primitive.mFlags & 1) == 0) continue;
        ctx.setStreamLayout(0, primitive.mVertexFormat);
        ctx.setTopology(primitive.getTopologyCode());
        ctx.setVertexBuffer(model->mpVertexBuffer, primitive.mStride, primitive.mVertexOffset);
        ctx.beginDraw();
        ctx.drawIndices(primitive.mIndexNum, primitive.mFirstIndex, s32(primitive.mBaseVertex));
        ctx.endDraw();
    }
}

}  // namespace

void uSimSoftBody::createApproxScrTexture(cDraw& ctx) {
    mIsApproxScrRequest = false;
    // Without a texture the collision program must not sample one: the
    // request rises again at the next update.
    if (!isTargetReady()) {
        mIsApproxScrReady = 0;
        return;
    }
    if (mpApproxDepthTexture == nullptr) {
        mpApproxDepthTexture = nSoftBody::makeTexture(APPROX_SIZE, APPROX_SIZE, FORMAT_DEPTH, APPROX_USAGE_DEPTH);
    }
    if (mpTexColTerrain[0] == nullptr) {
        mpTexColTerrain[0] = nSoftBody::makeTexture(APPROX_SIZE, APPROX_SIZE, FORMAT_HALF4, APPROX_USAGE_TARGET);
    }
    if (mpApproxDepthTexture == nullptr || mpTexColTerrain[0] == nullptr) {
        mIsApproxScrReady = 0;
        return;
    }
    KxVector4 bounds[2];
    getTargetBoundingBox(bounds);
    const f32 height = bounds[1].y - bounds[0].y;
    const KxAABB box{{bounds[0].x - APPROX_WIDEN, bounds[0].y - APPROX_WIDEN - APPROX_LOWER, bounds[0].z - APPROX_WIDEN, 0.0f},
                     {bounds[1].x + APPROX_WIDEN, bounds[1].y - height * 0.25f, bounds[1].z + APPROX_WIDEN, 0.0f}};
    const KxVector3 centre = (box.minpos + box.maxpos) * 0.5f;
    const KxVector3 half = box.maxpos - centre;
    mApproxEye = {centre.x, centre.y + half.y, centre.z, 0.0f};
    mApproxTarget = {centre.x, centre.y - half.y, centre.z, 0.0f};
    mApproxUp = normalisedOrSame(KxVector3{0.0f, 0.0f, 2.0f * half.z, 0.0f});
    mApproxWidth = 2.0f * half.x;
    mApproxDepth = 2.0f * half.y;
    mApproxHeight = 2.0f * half.z;
    mApproxProj.setOrthoRH(mApproxWidth, mApproxHeight, APPROX_NEAR, mApproxDepth + APPROX_NEAR);
    KxMatrix44 view;
    view.setLookAtRH(mApproxEye, mApproxTarget, mApproxUp);
    mApproxViewProj = view * mApproxProj;
    const KxVector3 axis = normalisedOrSame(mApproxEye - mApproxTarget) * mApproxDepth;
    mApproxDepthAxis = {axis.x, axis.y, axis.z, 0.0f};

    uBaseModel* models[APPROX_MODELS];
    u32 taken = 0;
    if (sUnit* units = sUnit::getInstance()) {
        for (u32 line = 0; line < units->getMoveLineNum() && taken < APPROX_MODELS; ++line) {
            for (cUnit* unit = units->getMoveLine(line).mpHead; unit != nullptr && taken < APPROX_MODELS;
                 unit = unit->getNext()) {
                if (!isTargetOrParent(unit) && isStaticCandidate(unit, box)) models[taken++] = static_cast<uBaseModel*>(unit);
            }
        }
    }
    ctx.setSceneTarget(0, false);
    ctx.setPriorityOffset(0);
    ctx.beginBranch(1, "Create Approx Scr Texture");
    // Whatever alpha test the caller left on, every surface writes its depth.
    ctx.setScreenPassRaster();
    // The camera is right-handed, as the image-space unit's: the mirrored
    // winding keeps the models' outer faces front faces.
    if ((ctx.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED) == 0) ctx.invertWinding();
    ctx.setSceneTarget(1, false);
    ctx.setTechnique(SHADER, TECH_MODEL_FRONT);
    ctx.setViewport(cDraw::Rect{0, 0, s32(APPROX_SIZE), s32(APPROX_SIZE)});
    ctx.setRenderTarget(mpTexColTerrain[0]->getRenderTargetView(0), mpApproxDepthTexture->getDepthStencilView(0), 0);
    ctx.clear(APPROX_CLEAR_ALL, APPROX_CLEAR_COLOUR, 1.0f, 0);
    if (f32* block = ctx.setConstantBuffer(BLOCK_PROJECTION.mSlot, true, BLOCK_PROJECTION.mWords)) {
        nSoftBody::writeRows(block + APPROX_IMAGE_WORD, mApproxViewProj);
        block[APPROX_AXIS_WORD + 0] = mApproxDepthAxis.x;
        block[APPROX_AXIS_WORD + 1] = mApproxDepthAxis.y;
        block[APPROX_AXIS_WORD + 2] = mApproxDepthAxis.z;
    }
    for (u32 i = 0; i < taken; ++i) recordStaticModel(ctx, *models[i]);
    ctx.endBranch();
}

void uSimSoftBody::updateApproxLocalProjection() {
    // The positions the collision pass reads are in the base joint's space
    // (the target model's own with base joint -1).
    const KxMatrix44 inverse = kxInverseOrIdentity(currentBaseMatrix());
    const KxVector3 eye = projectPoint(mApproxEye, inverse);
    const KxVector3 target = projectPoint(mApproxTarget, inverse);
    const KxVector3 up = kxTransformDirection(mApproxUp, inverse);
    const KxVector3 axis = normalisedOrSame(eye - target) * mApproxDepth;
    mApproxLocalDepthAxis = {axis.x, axis.y, axis.z, 0.0f};
    KxMatrix44 view;
    view.setLookAtRH(eye, target, up);
    mApproxLocalViewProj = view * mApproxProj;
}
