// The image-space collision unit: its parameter block and properties, the
// resource it keeps in step, the box camera and the draw of its targets.
#include "physics/secondary/uISC.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomOBB.h"
#include "model/animated/uModel.h"
#include "model/draw/ModelDrawKeys.h"
#include "model/draw/ModelDrawSlots.h"
#include "physics/secondary/SoftBodyDeviceObjects.h"
#include "physics/secondary/SoftBodyMatrix.h"
#include "physics/secondary/SoftBodyShader.h"
#include "physics/secondary/rISC.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"
#include "sound/system/SoundResourceRef.h"

KX_DEFINE_CLASS(uISC, cUnit, 0);
KX_DEFINE_CLASS_NAMED(uISC::ISC, "uISC::ISC", KxObject, 0);

using nSoftBody::normalisedOrSame;

namespace {

constexpr u32 CLEAR_TARGETS_DEPTH_STENCIL = 0x3F;
constexpr f32 CLEAR_COLOUR[4] = {0.0f, 1.0f, 0.0f, 0.0f};
constexpr u32 PROJECTION_DEPTH_AXIS_WORD = 32 * 4;
constexpr f32 NEAR_PLANE = 1.0f;

bool isFinite(const KxMatrix44& m) {
    for (const auto& row : m.m)
        for (f32 v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

KxOBB transformed(const KxOBB& box, const KxMatrix44& matrix) {
    KxGeomOBB from, to;
    from.mOBB = box;
    to.transform(from, matrix);
    return to.mOBB;
}

KxVector3 rowOf(const KxMatrix44& m, u32 row) { return {m.m[row][0], m.m[row][1], m.m[row][2], 0.0f}; }

}  // namespace

// ---- The parameter block ----

uISC::ISC::ISC() {
    for (u32& word : mClusterMask) word = ~0u;
}

void uISC::ISC::buildPropertyList(KxPropertyList& list) {
    using T = uISC::ISC;
    list.add(KxProperty::field(this, "IscID", KX_PROP_TYPE_U32, &mIscID));
    list.add(KxProperty::field(this, "Use Back (IscID+1)", KX_PROP_TYPE_BOOL, &mUseBack));
    list.add(KxProperty::field(this, "joint", KX_PROP_TYPE_U32, &mJoint));
    list.add(KxProperty::field(this, "cam", KX_PROP_TYPE_OBB, &mCam));
    list.add(KxProperty::event<&T::setAllClusters>(this, "AllOn", 1));
    list.add(KxProperty::event<&T::setAllClusters>(this, "AllOff", 0));
    list.add(KxProperty::arrayAccessor<&T::getClustersDisp, &T::setClustersDisp, &T::getClustersDispCount,
                                       &T::resizeNothing>(this, "ClustersDisp", KX_PROP_TYPE_BOOL));
}

void uISC::ISC::setAllClusters(u32 value) {
    for (u32& word : mClusterMask) word = (value & 0xFF) != 0 ? ~0u : 0u;
}

bool uISC::ISC::getClustersDisp(u32 index) const {
    return index < DISPLAYED_CLUSTERS && nIsc::isClusterOn(mClusterMask, index);
}

void uISC::ISC::setClustersDisp(bool on, u32 index) {
    if (index >= DISPLAYED_CLUSTERS) return;
    const u32 bit = 1u << (index % 32);
    mClusterMask[index / 32] = on ? mClusterMask[index / 32] | bit : mClusterMask[index / 32] & ~bit;
}

// ---- The unit ----

uISC::uISC() { setDrawMode(1); }

uISC::~uISC() {
    nSoftBody::releaseAndClear(mpTexDepthNorm);
    nSoftBody::releaseAndClear(mpTexDepth);
    kxHoldSoundResource(mpResISC, static_cast<rISC*>(nullptr));
}

void uISC::buildPropertyList(KxPropertyList& list) {
    using T = uISC;
    list.add(KxProperty::accessor<&T::getCamTargetValue, &T::setCamTargetValue>(this, "mpCamTargetUnit",
                                                                                KX_PROP_TYPE_CLASSREF,
                                                                                KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getDrawTargetValue<0>, &T::setDrawTargetValue<0>>(
        this, "mpDrawTargetUnit[0]", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getDrawTargetValue<1>, &T::setDrawTargetValue<1>>(
        this, "mpDrawTargetUnit[1]", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getDrawTargetValue<2>, &T::setDrawTargetValue<2>>(
        this, "mpDrawTargetUnit[2]", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getDrawTargetValue<3>, &T::setDrawTargetValue<3>>(
        this, "mpDrawTargetUnit[3]", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getDrawTargetValue<4>, &T::setDrawTargetValue<4>>(
        this, "mpDrawTargetUnit[4]", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResValue, &T::setResValue>(resource, this, "mpResISC", "resource", 0));
    list.add(KxProperty::event<&T::saveResourceEvent>(this, "Save ISC Resource"));
    list.add(KxProperty::field(this, "mIsc", KX_PROP_TYPE_CLASS, &mIsc));
    list.add(KxProperty::field(this, "mpTexDepthNorm", KX_PROP_TYPE_CLASSREF, &mpTexDepthNorm,
                               KX_PROP_READONLY | KX_PROP_TRANSIENT));
    cUnit::buildPropertyList(list);
}

void uISC::setCamTargetValue(KxObject* object) {
    mCamTarget.set(kxCast<cUnit>(object));
}

template <u32 Index>
void uISC::setDrawTargetValue(KxObject* object) {
    setDrawTarget(Index, kxCast<cUnit>(object));
}

cResource* uISC::getResValue() const { return mpResISC; }

void uISC::setResValue(cResource* resource) {
    setResISC(kxCast<rISC>(resource));
}

void uISC::setDrawTarget(u32 index, cUnit* unit) {
    if (index < DRAW_TARGETS) mDrawTargets[index].set(unit);
}

cUnit* uISC::getDrawTarget(u32 index) const { return index < DRAW_TARGETS ? mDrawTargets[index].get() : nullptr; }

void uISC::setResISC(rISC* resource) {
    if (resource == mpResISC) return;
    kxHoldSoundResource(mpResISC, resource);
    if (resource != nullptr) nIsc::copyBlock(*resource, mIsc);
}

void uISC::init() {
    cUnit::init();
    if (mpTexDepthNorm == nullptr) {
        mpTexDepthNorm = nSoftBody::makeTexture(TEXTURE_SIZE, TEXTURE_SIZE, FORMAT_DEPTH_NORMAL, USAGE_RENDER_TARGET);
    }
    if (mpTexDepth == nullptr) mpTexDepth = nSoftBody::makeTexture(TEXTURE_SIZE, TEXTURE_SIZE, FORMAT_DEPTH, USAGE_DEPTH);
}

void uISC::move() {
    if (mpResISC != nullptr) nIsc::copyBlock(mIsc, *mpResISC);
}

// ---- The target facade ----

uModel* uISC::drawableModel(const cUnitRef& reference) {
    cUnit* unit = reference.get();
    if (unit == nullptr || (unit->getBeFlag() != BE_NEW && unit->getBeFlag() != BE_ALIVE)) return nullptr;
    if (!unit->isKindOf(&uModel::DTI)) return nullptr;
    auto* model = static_cast<uModel*>(unit);
    return model->getModel() != nullptr ? model : nullptr;
}

u32 uISC::getDrawTargetNum() { return DRAW_TARGETS; }

bool uISC::isCamTargetValid() { return camModel() != nullptr; }

bool uISC::isDrawTargetValid(u32 index) { return drawModel(index) != nullptr; }

const KxMatrix44* uISC::getCamTargetJointMatrix(u32 joint) {
    uModel* model = camModel();
    if (model == nullptr) return nullptr;
    if (joint == 0xFFFFFFFF) return &model->worldMatrix();
    const uModel::Joint* found = joint < model->getJointNum() ? model->getJoint(joint) : nullptr;
    return found != nullptr ? &found->mWorldMatrix : nullptr;
}

const KxMatrix44* uISC::getCamTargetJointBases() {
    uModel* model = camModel();
    return model != nullptr ? model->getModel()->mpInverseMatrix : nullptr;
}

u32 uISC::getCamTargetJointBaseNum() {
    uModel* model = camModel();
    if (model == nullptr || model->getModel()->mpInverseMatrix == nullptr) return 0;
    const u32 bases = model->getModel()->mJointNum;
    return model->getJointNum() < bases ? model->getJointNum() : bases;
}

f32 uISC::getCamTargetPosScale() {
    uModel* model = camModel();
    return model != nullptr ? model->getModel()->mPositionScale : 1.0f;
}

KxVector3 uISC::getCamTargetPosOffset() {
    uModel* model = camModel();
    return model != nullptr ? model->getModel()->mPositionOffset : KxVector3{};
}

const KxMatrix44* uISC::getDrawTargetWorldMatrix(u32 index) {
    uModel* model = drawModel(index);
    return model != nullptr ? &model->worldMatrix() : nullptr;
}

u32 uISC::getDrawTargetJointNum(u32 index) {
    uModel* model = drawModel(index);
    return model != nullptr ? model->getModel()->mJointNum : 0;
}

const rModel::Primitive* uISC::getDrawTargetPrimitives(u32 index) {
    uModel* model = drawModel(index);
    return model != nullptr ? model->getModel()->mpPrimitive : nullptr;
}

u32 uISC::getDrawTargetPrimitiveNum(u32 index) {
    uModel* model = drawModel(index);
    return model != nullptr && model->getModel()->mpPrimitive != nullptr ? model->getModel()->mPrimitiveNum : 0;
}

nDraw::VertexBuffer* uISC::getDrawTargetVertexBuffer(u32 index) {
    uModel* model = drawModel(index);
    return model != nullptr ? model->getModel()->mpVertexBuffer : nullptr;
}

nDraw::IndexBuffer* uISC::getDrawTargetIndexBuffer(u32 index) {
    uModel* model = drawModel(index);
    return model != nullptr ? model->getModel()->mpIndexBuffer : nullptr;
}

// ---- The camera ----

bool uISC::buildBoxCamera(const KxOBB& box, BoxCamera& camera) {
    if (!isFinite(box.coord) || !std::isfinite(box.extent.x) || !std::isfinite(box.extent.y) ||
        !std::isfinite(box.extent.z)) {
        return false;
    }
    const KxVector3 a0 = rowOf(box.coord, 0), a1 = rowOf(box.coord, 1), a2 = rowOf(box.coord, 2);
    const KxVector3 centre = rowOf(box.coord, 3);
    const KxVector3 x = a0 * box.extent.x, y = a1 * box.extent.y, z = a2 * box.extent.z;
    // The corners k0, k1, k3 and k4; the face centres are the means of k0-k3 and k4-k7.
    const KxVector3 k0 = centre - x - y - z, k1 = centre + x - y - z, k3 = centre - x + y - z;
    const KxVector3 k4 = centre - x - y + z;
    BoxCamera made;
    made.mEye = centre - z;
    made.mTarget = centre + z;
    made.mUp = normalisedOrSame(k3 - k0);
    made.mWidth = (k1 - k0).length();
    made.mHeight = (k3 - k0).length();
    made.mDepth = (k4 - k0).length();
    // A flat box has no projection (the device would divide by zero), nor
    // has one whose sizes overflow.
    const auto usable = [](f32 size) { return size > 0.0f && std::isfinite(size); };
    if (!usable(made.mWidth) || !usable(made.mHeight) || !usable(made.mDepth)) return false;
    KxMatrix44 view, projection;
    view.setLookAtRH(made.mEye, made.mTarget, made.mUp);
    projection.setOrthoRH(made.mWidth, made.mHeight, NEAR_PLANE, made.mDepth + NEAR_PLANE);
    made.mViewProj = view * projection;
    if (!isFinite(made.mViewProj)) return false;
    const KxVector3 axis = normalisedOrSame(made.mEye - made.mTarget) * made.mDepth;
    made.mDepthAxis = KxVector4{axis.x, axis.y, axis.z, 0.0f};
    camera = made;
    return true;
}

bool uISC::updateCameras() {
    const u32 joint = mIsc.mJoint;
    const KxMatrix44* bases = getCamTargetJointBases();
    const KxMatrix44* jointMatrix = getCamTargetJointMatrix(joint);
    const f32 scale = getCamTargetPosScale();
    // The joint must index both arrays; 0xFFFFFFFF names no base.
    if (bases == nullptr || jointMatrix == nullptr || joint >= getCamTargetJointBaseNum() || !(scale != 0.0f)) {
        return false;
    }
    const KxVector3 offset = getCamTargetPosOffset();
    KxMatrix44 base = bases[joint];
    for (auto& row : base.m) {
        row[0] -= row[3] * offset.x;
        row[1] -= row[3] * offset.y;
        row[2] -= row[3] * offset.z;
    }
    for (u32 i = 0; i < 3; ++i)
        for (u32 j = 0; j < 3; ++j) base.m[i][j] *= 1.0f / scale;
    BoxCamera local, world;
    if (!buildBoxCamera(mIsc.mCam, local)) return false;
    if (!buildBoxCamera(transformed(transformed(mIsc.mCam, base), *jointMatrix), world)) return false;
    mIsc.mJointBase = base;
    mLocalViewProj = local.mViewProj;
    mLocalDepthAxis = local.mDepthAxis;
    mViewProj = world.mViewProj;
    mDepthAxis = world.mDepthAxis;
    return true;
}

// ---- The draw ----

void uISC::draw(cDraw& ctx) {
    if (!isCamTargetValid() || !updateCameras()) return;
    if (mpTexDepthNorm == nullptr || mpTexDepth == nullptr) return;
    ctx.setSceneTarget(0, false);
    ctx.setBasePriority(0);
    ctx.beginBranch(1, "ISC");
    // The box camera is right-handed: the winding that makes the targets'
    // outer faces front faces is the mirrored one, as a right-handed camera
    // of the context would set it. The branch's end gives the caller its own back.
    if ((ctx.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED) == 0) ctx.invertWinding();
    ctx.setSceneTarget(1, false);
    ctx.setBasePriority(0);
    ctx.setTechnique(nSoftBodyShader::SHADER, nSoftBodyShader::TECH_MODEL_FRONT);
    ctx.setViewport(cDraw::Rect{0, 0, s32(mpTexDepthNorm->getWidth()), s32(mpTexDepthNorm->getHeight())});
    ctx.setRenderTarget(mpTexDepthNorm->getRenderTargetView(0), mpTexDepth->getDepthStencilView(0), 0);
    ctx.clear(CLEAR_TARGETS_DEPTH_STENCIL, CLEAR_COLOUR, 1.0f, 0);
    if (f32* block = ctx.setConstantBuffer(nSoftBodyShader::BLOCK_PROJECTION.mSlot, true,
                                           nSoftBodyShader::BLOCK_PROJECTION.mWords)) {
        nSoftBody::writeRows(block, mViewProj);
        block[PROJECTION_DEPTH_AXIS_WORD + 0] = mDepthAxis.x;
        block[PROJECTION_DEPTH_AXIS_WORD + 1] = mDepthAxis.y;
        block[PROJECTION_DEPTH_AXIS_WORD + 2] = mDepthAxis.z;
    }
    recordTargets(ctx);
    if (mIsc.mUseBack) {
        ctx.setSceneTarget(1, false);
        ctx.setBasePriority(1);
        ctx.setTechnique(nSoftBodyShader::SHADER, nSoftBodyShader::TECH_MODEL_BACK);
        recordTargets(ctx);
    }
    ctx.endBranch();
}

void uISC::recordTargets(cDraw& ctx) {
    for (u32 i = 0; i < getDrawTargetNum(); ++i) {
        if (!isDrawTargetValid(i)) continue;
        nDraw::VertexBuffer* vertices = getDrawTargetVertexBuffer(i);
        nDraw::IndexBuffer* indices = getDrawTargetIndexBuffer(i);
        if (vertices == nullptr || indices == nullptr) continue;
        setupDrawTarget(ctx, i);
        indices->stamp();
        ctx.setIndexBuffer(indices);
        const rModel::Primitive* primitives = getDrawTargetPrimitives(i);
        const u32 count = getDrawTargetPrimitiveNum(i);
        for (u32 p = 0; p < count; ++p) {
            const rModel::Primitive& prim = primitives[p];
            if (!nIsc::isClusterOn(mIsc.mClusterMask, prim.getPartsNo()) || (prim.mPassMask & 1) == 0) continue;
            setupPrimitive(ctx, prim, i);
            ctx.setVertexBuffer(vertices, prim.mStride, prim.mVertexOffset);
            ctx.beginDraw();
            ctx.drawIndices(prim.mIndexNum, prim.mFirstIndex, s32(prim.mBaseVertex));
            ctx.endDraw();
        }
    }
}

void uISC::setupDrawTarget(cDraw& ctx, u32 index) {
    using namespace nModelDraw;
    // The world transform also places a skinned target's primitives without
    // weights, as the model's own draw places them.
    const KxMatrix44* world = getDrawTargetWorldMatrix(index);
    ctx.bindDefault(SLOT_TRANSFORM, OBJECT_WORLD_TRANSFORM);
    if (f32* block = ctx.setConstantBuffer(BLOCK_WORLD, true, WORLD_WORDS)) {
        writeTransposedRows(world != nullptr ? *world : KxMatrix44::identity(), block);
    }
    ctx.bindDefault(SLOT_TRANSFORM_B, SLOT_TRANSFORM_B);
    if (getDrawTargetJointNum(index) == 0) return;
    if (uModel* model = drawModel(index)) model->bindSkinningPalette(ctx);
}

void uISC::setupPrimitive(cDraw& ctx, const rModel::Primitive& primitive, u32 index) {
    ctx.setStreamLayout(0, primitive.mVertexFormat);
    ctx.setTopology(primitive.getTopologyCode());
    if (getDrawTargetJointNum(index) != 0) uBaseModel::bindWeightsVariant(ctx, primitive);
}
