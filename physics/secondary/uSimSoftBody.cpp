// The soft-body simulation unit: properties, configuration, the set-up from
// the weight map, move and update, and the buffers it owns.
#include "physics/secondary/uSimSoftBody.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/collision/sCollisionNode.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "render/device/sRender.h"
#include "physics/secondary/SoftBodyDeviceObjects.h"
#include "sound/physics/cSoundPhysicsPlayer.h"
#include "sound/physics/rSoundPhysicsSoftBody.h"
#include "sound/system/SoundResourceRef.h"

KX_DEFINE_CLASS(uSimSoftBody, cUnit, 0);


namespace {

constexpr u32 DRAW_VIEW_SOFT_BODY = 1u << 9;
constexpr u32 RENDER_CAP_VERTEX_TEXTURES = 1u << 3;
constexpr u32 USAGE_RENDER_TARGET = 2;
constexpr u32 USAGE_MAPPABLE = 4;
constexpr u32 USAGE_DEPTH = 5;
constexpr u32 APPROX_DEPTH_SIZE = 32;

nDraw::Texture* makeTarget(u32 width, u32 height, u32 format, u32 usage) {
    return nSoftBody::makeTexture(width, height, format, usage);
}

bool vertexTexturesSupported() {
    const sRender* render = sRender::getInstance();
    return render != nullptr && (render->getAdapterCaps().mFormatSupport & RENDER_CAP_VERTEX_TEXTURES) != 0;
}

bool isNative(const cResource* resource) {
    return resource != nullptr && (resource->getAttr() & cResource::ATTR_NATIVE) != 0;
}

}  // namespace

bool uSimSoftBody::Level::isComplete() const {
    bool complete = mpTargetPosTexture != nullptr && mpTargetAuxTexture != nullptr && mpDrawPosTexture != nullptr;
    for (const nDraw::Texture* ring : mpRingTexture) complete = complete && ring != nullptr;
    return complete;
}

uSimSoftBody::uSimSoftBody() {
    setDrawView(getDrawView() | DRAW_VIEW_SOFT_BODY);
    setDrawMode(1);
    mColliderSphere.mType = KX_GEOM_SPHERE;
    mColliderSphere.mMargin = COLLIDER_MARGIN;
    mColliderSphere.mSphere = {};
    mEnableVTF = false;
    mEnableR2VB = false;
    if (vertexTexturesSupported()) mEnableVTF = true;
}

uSimSoftBody::~uSimSoftBody() {
    releaseBuffers();
    kxHoldSoundResource(mpResWeightMap, static_cast<rDeformWeightMap*>(nullptr));
    deleteColliderNode();
    kxHoldSoundResource(mpResSPS, static_cast<rSoundPhysicsSoftBody*>(nullptr));
    cSoundPhysicsPlayer::destroy(mpSoundPlayer);
    mpSoundPlayer = nullptr;
    kxGlobalFree(mpSoundTrace);
    mpSoundTrace = nullptr;
}

void uSimSoftBody::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uSimSoftBody;
    constexpr u32 fixed = KX_PROP_READONLY;
    constexpr u32 texture = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    list.add(KxProperty::accessor<&T::getTargetValue, &T::setTargetValue>(this, "mpTargetUnit", KX_PROP_TYPE_CLASSREF,
                                                                          fixed));
    list.add(KxProperty::field(this, "mRecalcNormal", KX_PROP_TYPE_BOOL, &mRecalcNormal, fixed));
    list.add(KxProperty::field(this, "mEnableVTF", KX_PROP_TYPE_BOOL, &mEnableVTF, fixed));
    list.add(KxProperty::field(this, "mEnableR2VB", KX_PROP_TYPE_BOOL, &mEnableR2VB, fixed));
    list.add(KxProperty::field(this, "mGrassWind", KX_PROP_TYPE_BOOL, &mGrassWind));
    list.add(KxProperty::field(this, "mDetailedWind", KX_PROP_TYPE_BOOL, &mDetailedWind));
    list.add(KxProperty::field(this, "mPseudoWind", KX_PROP_TYPE_BOOL, &mPseudoWind));
    list.add(KxProperty::field(this, "mWindScalePoint", KX_PROP_TYPE_F32, &mWindScalePoint));
    list.add(KxProperty::field(this, "mWindScaleDirection", KX_PROP_TYPE_F32, &mWindScaleDirection));
    list.add(KxProperty::field(this, "mWindGroupMask", KX_PROP_TYPE_U32, &mWindGroupMask));
    list.add(KxProperty::field(this, "mSbRayDirection0", KX_PROP_TYPE_VECTOR3, &mSbRayDirection0));
    list.add(KxProperty::field(this, "mSbRayStartPos0", KX_PROP_TYPE_VECTOR3, &mSbRayStartPos0));
    list.add(KxProperty::field(this, "mSbRayRadius0", KX_PROP_TYPE_F32, &mSbRayRadius0));
    list.add(KxProperty::field(this, "mSbRayPower0", KX_PROP_TYPE_F32, &mSbRayPower0));
    list.add(KxProperty::field(this, "mSbRayAttenuator0", KX_PROP_TYPE_F32, &mSbRayAttenuator0));
    list.add(KxProperty::field(this, "mSbRayDirection1", KX_PROP_TYPE_VECTOR3, &mSbRayDirection1));
    list.add(KxProperty::field(this, "mSbRayStartPos1", KX_PROP_TYPE_VECTOR3, &mSbRayStartPos1));
    list.add(KxProperty::field(this, "mSbRayRadius1", KX_PROP_TYPE_F32, &mSbRayRadius1));
    list.add(KxProperty::field(this, "mSbRayPower1", KX_PROP_TYPE_F32, &mSbRayPower1));
    list.add(KxProperty::field(this, "mSbRayAttenuator1", KX_PROP_TYPE_F32, &mSbRayAttenuator1));
    list.add(KxProperty::field(this, "mColTest", KX_PROP_TYPE_BOOL, &mColTest));
    list.add(KxProperty::field(this, "mMaxForce", KX_PROP_TYPE_F32, &mMaxForce));
    list.add(KxProperty::field(this, "mColMode", KX_PROP_TYPE_BOOL, &mColMode));
    list.add(KxProperty::field(this, "mBlowSpPos", KX_PROP_TYPE_VECTOR3, &mBlowSpPos));
    list.add(KxProperty::field(this, "mBlowSpRad", KX_PROP_TYPE_F32, &mBlowSpRad));
    list.add(KxProperty::field(this, "mSphereFriction", KX_PROP_TYPE_F32, &mSphereFriction));
    list.add(KxProperty::field(this, "mNCollision", KX_PROP_TYPE_BOOL, &mNCollision));
    list.add(KxProperty::field(this, "mNCGlobalWeight", KX_PROP_TYPE_F32, &mNCGlobalWeight));
    list.add(KxProperty::field(this, "mImageSpaceCollision", KX_PROP_TYPE_BOOL, &mImageSpaceCollision));
    list.add(KxProperty::accessor<&T::getISCValue, &T::setISCValue>(this, "mpISC", KX_PROP_TYPE_CLASSREF,
                                                                    KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mApproxScrCollision", KX_PROP_TYPE_BOOL, &mApproxScrCollision));
    list.add(KxProperty::field(this, "mScrCollision", KX_PROP_TYPE_BOOL, &mScrCollision));
    list.add(KxProperty::field(this, "mSbcType", KX_PROP_TYPE_U32, &mSbcType));
    list.add(KxProperty::field(this, "mSbcFilter", KX_PROP_TYPE_U32, &mSbcFilter));
    list.add(KxProperty::accessor<&T::getColliderCollisionValue, &T::setColliderCollisionValue>(
        this, "mColliderCollision", KX_PROP_TYPE_BOOL));
    // Read-only: a data file must not hand the unit a node it would delete.
    list.add(KxProperty::accessor<&T::getColliderNodeValue>(this, "mpColliderNode", KX_PROP_TYPE_CLASSREF,
                                                            KX_PROP_REFERENCE | KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mColliderFilter", KX_PROP_TYPE_U32, &mColliderFilter));
    list.add(KxProperty::field(this, "mColliderType", KX_PROP_TYPE_U32, &mColliderType));
    list.add(KxProperty::field(this, "mVtxColSize", KX_PROP_TYPE_F32, &mVtxColSize));
    list.add(KxProperty::field(this, "mAvoidZFight", KX_PROP_TYPE_F32, &mAvoidZFight));
    KxProperty weightMap;
    list.add(KxProperty::initCustom<&T::getWeightMapValue, &T::setWeightMapValue>(weightMap, this, "mpResWeightMap",
                                                                                  "resource", 0));
    list.add(KxProperty::field(this, "mSoundTrace", KX_PROP_TYPE_BOOL, &mSoundTrace));
    list.add(KxProperty::field(this, "mDevelopDrawScale", KX_PROP_TYPE_F32, &mDevelopDrawScale));
    list.add(KxProperty::field(this, "mDevelopDrawOffset", KX_PROP_TYPE_U32, &mDevelopDrawOffset));
    KxProperty sps;
    list.add(KxProperty::initCustom<&T::getSPSValue, &T::setSPSValue>(sps, this, "mpResSPS", "resource", 0));
    list.add(KxProperty::field(this, "mSoundThreashold", KX_PROP_TYPE_F32, &mSoundThreashold));
    list.add(KxProperty::event<&T::stopEvent>(this, "Stop"));
    list.add(KxProperty::event<&T::startEvent>(this, "Start"));
    list.add(KxProperty::field(this, "Simulation", KX_PROP_TYPE_BOOL, &mSimulation, fixed));
    list.add(KxProperty::field(this, "mResetRestart", KX_PROP_TYPE_BOOL, &mResetRestart));
    list.add(KxProperty::field(this, "mSimCulling", KX_PROP_TYPE_BOOL, &mSimCulling));
    list.add(KxProperty::field(this, "Sim TimeStep", KX_PROP_TYPE_F32, &mSimTimeStep, fixed));
    list.add(KxProperty::field(this, "mAlpha", KX_PROP_TYPE_F32, &mAlpha));
    list.add(KxProperty::field(this, "mMaxIterate", KX_PROP_TYPE_U32, &mMaxIterate));
    list.add(KxProperty::fieldArray(this, "mGravity", KX_PROP_TYPE_F32, mGravity, 3, KX_PROP_ARRAY));
    list.add(KxProperty::field(this, "mWeightOffset", KX_PROP_TYPE_F32, &mWeightOffset));
    list.add(KxProperty::field(this, "mIsDbDisp", KX_PROP_TYPE_BOOL, &mIsDbDisp));
    list.add(KxProperty::field(this, "mSimState", KX_PROP_TYPE_U32, &mSimState, fixed));
    list.add(KxProperty::field(this, "mWorldCoeffTrans", KX_PROP_TYPE_F32, &mWorldCoeffTrans));
    list.add(KxProperty::field(this, "mWorldCoeffRot", KX_PROP_TYPE_F32, &mWorldCoeffRot));
    list.add(KxProperty::field(this, "BaseJointNo", KX_PROP_TYPE_S32, &BaseJointNo));
    list.add(KxProperty::field(this, "mLocalOnly", KX_PROP_TYPE_BOOL, &mLocalOnly));
    list.add(KxProperty::field(this, "mpTexDepthNorm[0]", KX_PROP_TYPE_CLASSREF, &mpTexDepthNorm[0], texture));
    list.add(KxProperty::field(this, "mpTexDepthNorm[1]", KX_PROP_TYPE_CLASSREF, &mpTexDepthNorm[1], texture));
    list.add(KxProperty::field(this, "mpTexColTerrain[0]", KX_PROP_TYPE_CLASSREF, &mpTexColTerrain[0], texture));
    list.add(KxProperty::field(this, "mUseLOD", KX_PROP_TYPE_BOOL, &mUseLOD));
    list.add(KxProperty::field(this, "mUse16bit", KX_PROP_TYPE_BOOL, &mUse16bit, fixed));
    list.add(KxProperty::field(this, "mUse8Weight", KX_PROP_TYPE_BOOL, &mUse8Weight));
}

// ---- Property accessors ----

uModel* uSimSoftBody::target() const {
    cUnit* unit = mTarget.get();
    return kxCast<uModel>(unit);
}

uModel* uSimSoftBody::getTarget() const { return target(); }

KxObject* uSimSoftBody::getTargetValue() const { return target(); }

// Only a model is taken, whatever a data file names.
void uSimSoftBody::setTargetValue(KxObject* object) {
    mTarget.set(kxCast<uModel>(object));
}

cResource* uSimSoftBody::getWeightMapValue() const { return mpResWeightMap; }

void uSimSoftBody::setWeightMapValue(cResource* resource) {
    setResWeightMap(resource != nullptr && resource->isKindOf(&rDeformWeightMap::DTI)
                        ? static_cast<rDeformWeightMap*>(resource)
                        : nullptr);
}

cResource* uSimSoftBody::getSPSValue() const { return mpResSPS; }

void uSimSoftBody::setSPSValue(cResource* resource) {
    setResSPS(resource != nullptr && resource->isKindOf(&rSoundPhysicsSoftBody::DTI)
                  ? static_cast<rSoundPhysicsSoftBody*>(resource)
                  : nullptr);
}

KxObject* uSimSoftBody::getISCValue() const { return getISC(); }

void uSimSoftBody::setISCValue(KxObject* object) {
    setISC(kxCast<cUnit>(object));
}

KxObject* uSimSoftBody::getColliderNodeValue() const { return mpColliderNode; }

// ---- Configuration ----

void uSimSoftBody::attachTarget(uModel* model) {
    if (model == nullptr || !isNative(model->getModel()) || !isNative(mpResWeightMap)) return;
    mTarget.set(model);
    setupFromWeightMap();
}

void uSimSoftBody::setResWeightMap(rDeformWeightMap* map) {
    kxHoldSoundResource(mpResWeightMap, map);
    if (map != nullptr && isTargetReady() && isNative(map)) setupFromWeightMap();
}

void uSimSoftBody::setResSPS(rSoundPhysicsSoftBody* resource) {
    kxHoldSoundResource(mpResSPS, resource);
    // Null only drops the resource: the player keeps its own reference.
    if (resource == nullptr) return;
    cSoundPhysicsPlayer::destroy(mpSoundPlayer);
    mpSoundPlayer = cSoundPhysicsPlayer::create(resource);
    mSoundThreashold = resource->getMinDistance();
}

void uSimSoftBody::setColliderCollision(bool on) {
    if (on) {
        setupCollider();
    } else if (mColliderCollision) {
        deleteColliderNode();
    }
}

void uSimSoftBody::setISC(cUnit* unit) { mISC.set(unit); }

cUnit* uSimSoftBody::getISC() const {
    cUnit* unit = mISC.get();
    return unit != nullptr && unit->isAlive() ? unit : nullptr;
}

nCollision::cCollisionNodeObject* uSimSoftBody::getColliderNode() const { return mpColliderNode; }

void uSimSoftBody::deleteColliderNode() {
    if (mpColliderNode != nullptr) kxDelete(mpColliderNode);
    mpColliderNode = nullptr;
    mColliderCollision = false;
    mColliderShapeNum = 0;
}

void uSimSoftBody::addPosition(const KxVector3&, const KxVector3&) { mResetRequest = true; }

// ---- The set-up from the weight map ----

void uSimSoftBody::copySettings() {
    const rDeformWeightMap::Settings& s = mpResWeightMap->mSettings;
    mGrassWind = s.mGrassWind;
    mDetailedWind = s.mDetailedWind;
    mPseudoWind = s.mPseudoWind;
    mWorldCoeffTrans = s.mWorldCoeffTrans;
    mWorldCoeffRot = s.mWorldCoeffRot;
    BaseJointNo = s.BaseJointNo;
    mLocalOnly = s.mLocalOnly;
    mWindScalePoint = s.mWindScalePoint;
    mWindScaleDirection = s.mWindScaleDirection;
    mNCollision = s.mNCollision;
    mNCGlobalWeight = s.mNCGlobalWeight;
    mImageSpaceCollision = s.mImageSpaceCollision;
    mScrCollision = s.mScrCollision;
    mSbcType = s.mSbcType;
    mSbcFilter = s.mSbcFilter;
    mWindGroupMask = s.mWindGroupMask;
    // The node takes the filter word it has now; the map's reaches it at
    // the next set-up.
    setColliderCollision(s.mColliderCollision);
    mColliderType = s.mColliderType;
    mColliderFilter = s.mColliderFilter;
    mVtxColSize = s.mVtxColSize;
    mResetRestart = s.mResetRestart;
    mSimCulling = s.mSimCulling;
    mAlpha = s.mAlpha;
    mMaxIterate = s.mMaxIterate;
    for (u32 i = 0; i < 3; ++i) mGravity[i] = s.mGravity[i];
    mGravity[3] = 0.0f;
    mWeightOffset = s.mWeightOffset;
    mAvoidZFight = s.mAvoidZFight;
    mSoundThreashold = mpResSPS != nullptr ? mpResSPS->getMinDistance() : s.mSoundThreashold;
}

void uSimSoftBody::setupFromWeightMap() {
    if (mpResWeightMap == nullptr) return;
    releaseBuffers();
    mSimState = 0;
    for (s32& code : mViewVisible) code = -1;
    const rDeformWeightMap::Level* first = mpResWeightMap->getLevel(0);
    mVertexNum = first != nullptr ? first->mVertexNum : 0;
    copySettings();
    mBufferIndex = 0;
    mSoundTraceIndex = 0;
    mUpdateCount = 0;
    mSoundTraceCount = 0;
    mStepTimer = 0.0f;
    mRelaxPassNum = 1;
    mSimFrame = 0;
    mLevelNum = static_cast<u8>(mpResWeightMap->getLevelNum());
    if (!createLevels()) {
        // Without its levels the unit stays idle: nothing of the rest is used.
        releaseBuffers();
        return;
    }
    createShapeTextures();
    mpApproxDepthTexture = makeTarget(APPROX_DEPTH_SIZE, APPROX_DEPTH_SIZE, FORMAT_DEPTH, USAGE_DEPTH);
}

bool uSimSoftBody::createLevels() {
    const u32 format = mUse16bit ? FORMAT_HALF4 : FORMAT_FLOAT4;
    const rDeformWeightMap::Level* first = mpResWeightMap->getLevel(0);
    const u32 traceRows = first != nullptr ? first->mRowNum : 0;
    for (nDraw::Texture*& trace : mpSoundTraceTex) trace = makeTarget(TEXTURE_WIDTH, traceRows, format, USAGE_RENDER_TARGET);
    kxGlobalFree(mpSoundTrace);
    mpSoundTrace = nullptr;
    if (traceRows != 0) {
        const u64 bytes = u64{traceRows} * TEXTURE_WIDTH * sizeof(SoundTrace);
        mpSoundTrace = static_cast<SoundTrace*>(kxGlobalAlloc(bytes));
        if (mpSoundTrace != nullptr) std::memset(mpSoundTrace, 0, bytes);
    }
    const u32 records = mLevelNum != 0 ? mLevelNum : 1;
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(u64{records} * sizeof(Level), 16, DTI.getId()) : nullptr;
    if (block == nullptr) return false;
    mpLevel = static_cast<Level*>(block);
    for (u32 i = 0; i < records; ++i) {
        Level& level = *::new (&mpLevel[i]) Level();
        const rDeformWeightMap::Level* source = mpResWeightMap->getLevel(i);
        const u32 rows = source != nullptr && source->isSimulated() ? source->mRowNum : 0;
        level.mpTargetPosTexture = makeTarget(TEXTURE_WIDTH, rows, format, USAGE_RENDER_TARGET);
        level.mpTargetAuxTexture = makeTarget(TEXTURE_WIDTH, rows, format, USAGE_RENDER_TARGET);
        for (nDraw::Texture*& ring : level.mpRingTexture) ring = makeTarget(TEXTURE_WIDTH, rows, format, USAGE_RENDER_TARGET);
        level.mpDrawPosTexture = makeTarget(TEXTURE_WIDTH, rows, format, USAGE_RENDER_TARGET);
    }
    return true;
}

void uSimSoftBody::createShapeTextures() {
    for (u32 kind = 0; kind < SHAPE_KINDS; ++kind) {
        if (kind == SHAPE_UNUSED) continue;
        for (nDraw::Texture*& texture : mShapeSet[kind].mpTexture) {
            texture = nSoftBody::makeTexture1D(SHAPE_TEXELS, FORMAT_FLOAT4, USAGE_MAPPABLE);
        }
    }
}

void uSimSoftBody::releaseBuffers() {
    for (nDraw::Texture*& trace : mpSoundTraceTex) nSoftBody::releaseAndClear(trace);
    for (ShapeSet& set : mShapeSet)
        for (nDraw::Texture*& texture : set.mpTexture) nSoftBody::releaseAndClear(texture);
    for (nDraw::Texture*& texture : mpTexDepthNorm) nSoftBody::releaseAndClear(texture);
    nSoftBody::releaseAndClear(mpTexColTerrain[0]);
    nSoftBody::releaseAndClear(mpApproxDepthTexture);
    if (mpLevel == nullptr) return;
    for (u32 i = getLevelRecordNum(); i-- > 0;) {
        Level& level = mpLevel[i];
        nSoftBody::releaseAndClear(level.mpTargetPosTexture);
        nSoftBody::releaseAndClear(level.mpTargetAuxTexture);
        for (nDraw::Texture*& ring : level.mpRingTexture) nSoftBody::releaseAndClear(ring);
        nSoftBody::releaseAndClear(level.mpDrawPosTexture);
        level.~Level();
    }
    if (KxAllocator* allocator = kxAllocatorOf(&DTI)) allocator->free(mpLevel);
    mpLevel = nullptr;
}

const uSimSoftBody::Level* uSimSoftBody::getLevel(u32 index) const {
    return index < getLevelRecordNum() ? &mpLevel[index] : nullptr;
}

bool uSimSoftBody::isSimulationReady() const {
    if (mpLevel == nullptr || mpResWeightMap == nullptr) return false;
    const rDeformWeightMap::Level* first = mpResWeightMap->getLevel(0);
    if (first == nullptr || !first->isSimulated() || !mpLevel[0].isComplete()) return false;
    for (const nDraw::Texture* trace : mpSoundTraceTex)
        if (trace == nullptr) return false;
    return true;
}

// ---- The unit passes ----

void uSimSoftBody::move() {
    const sRender* render = sRender::getInstance();
    if (render != nullptr && render->getAppliedDisplayChanges() != 0) {
        addPosition(KxVector3{}, KxVector3{});
        mSimFrame = 0;
    }
    if (!mEnableVTF) return;
    if (isTargetReady() && !isTargetAlive()) {
        releaseTarget();
        return;
    }
    if (mColliderCollision && mpColliderNode != nullptr) {
        mColliderShapeNum = 0;
        if (sCollision* collision = sCollision::getInstance()) {
            collision->getCollider().registActiveNode(mpColliderNode, mColliderType, this,
                                                      &uSimSoftBody::collectColliderShape, 0, 0);
        }
    }
    if (isTargetReady() && (mScrCollision || mColliderCollision)) refreshColliderSphere();
}

void uSimSoftBody::update() {
    if (!mEnableVTF || mpResWeightMap == nullptr || !isTargetReady() || mSimState == 0 || mVertexNum == 0 ||
        mStepNum == 0) {
        return;
    }
    mBufferIndex = mUpdateCount % 2;
    ++mUpdateCount;
    updateCollisionInputs();
    playImpactSound();
}

void uSimSoftBody::playImpactSound() {
    const rDeformWeightMap::Level* first = mpResWeightMap->getLevel(0);
    if (mpSoundPlayer == nullptr || mpSoundTrace == nullptr || first == nullptr) return;
    const u32 records = TEXTURE_WIDTH * first->mRowNum;
    const SoundTrace* best = nullptr;
    f32 bestValue = 0.0f;
    for (u32 i = 0; i < records; ++i) {
        const f32 value = mpSoundTrace[i].mImpact * mpSoundTrace[i].mImpact;
        if (value < SOUND_IMPACT_LIMIT && value > mSoundThreashold && (best == nullptr || value > bestValue)) {
            best = &mpSoundTrace[i];
            bestValue = value;
        }
    }
    // A NaN or out-of-range number is refused before it is truncated.
    if (best == nullptr || !(best->mSoundNo > -1.0f && best->mSoundNo < f32(SOUND_NUMBERS))) return;
    const s32 number = static_cast<s32>(best->mSoundNo);
    mpSoundPlayer->request(static_cast<u32>(number), bestValue, target(), -1, reinterpret_cast<u64>(this));
}
