#include "model/draw/uBaseModel.h"

#include <algorithm>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/resource/rModel.h"
#include "render/camera/sCamera.h"
#include "render/material/DrawMaterial.h"

KX_DEFINE_CLASS(uBaseModel, uCoord, 0);

namespace {

void holdResource(cResource* resource) {
    sResource* manager = sResource::getInstance();
    if (resource != nullptr && manager != nullptr) manager->addRef(resource);
}

void dropResource(cResource* resource) {
    sResource* manager = sResource::getInstance();
    if (resource != nullptr && manager != nullptr) manager->release(resource);
}

template <class T>
void releaseBaseModelResourceAndClear(T*& resource) {
    if (resource != nullptr) resource->release();
    resource = nullptr;
}

// A point as a row vector times the matrix.
KxVector4 transformPoint(const KxVector4& p, const KxMatrix44& m) {
    KxVector4 out;
    f32* o = &out.x;
    for (int column = 0; column < 3; ++column) {
        o[column] = p.x * m.m[0][column] + p.y * m.m[1][column] + p.z * m.m[2][column] + m.m[3][column];
    }
    return out;
}

}  // namespace

uBaseModel::uBaseModel() {
    setDrawMode(7);
    std::memset(mPartBits, 0xFF, sizeof(mPartBits));
}

uBaseModel::~uBaseModel() {
    releaseMaterials();
    dropResource(mpMaterialData);
    mpMaterialData = nullptr;
    releaseModel();
    clearDrawCache();
}

const KxMatrix44* uBaseModel::getWorldMatrix(s32) { return uCoord::getWorldMatrix(-1); }

void uBaseModel::buildPropertyList(KxPropertyList& list) {
    uCoord::buildPropertyList(list);
    using T = uBaseModel;
    KxProperty custom;
    list.add(KxProperty::initCustom<&T::getModelValue, &T::setModelValue>(custom, this, "mpModel", "resource", 0));
    list.add(KxProperty::initCustom<&T::getMaterialDataValue, &T::setMaterialDataValue>(custom, this, "mpMaterialData",
                                                                                        "resource", 0));
    list.add(KxProperty::accessor<&T::getViewDraw>(this, "mViewDraw", KX_PROP_TYPE_U32, 0x30000));
    list.add(KxProperty::event<&T::setAllOn>(this, "AllOn", 1));
    list.add(KxProperty::event<&T::setAllOn>(this, "AllOff", 0));
    list.add(KxProperty::arrayAccessor<&T::getPartsDisp, &T::setPartsDisp, &T::getPartsCount, &T::resizeNothing>(
        this, "PartsDisp", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mLightGroup", KX_PROP_TYPE_U32, &mLightGroup, 0x8000000));
    list.add(KxProperty::accessor<&T::getLightAttr, &T::setLightAttr>(this, "mLightAttr", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getMaxLightNum, &T::setMaxLightNum>(this, "mMaxLightNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "LightReciver", KX_PROP_TYPE_F32, &mLightReceiver.w));
    list.add(KxProperty::accessor<&T::getMultiShadowReceive, &T::setMultiShadowReceive>(this, "mMultiShadowReceive",
                                                                                       KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getMaxNumGroup0MultiShadowReceive, &T::setMaxNumGroup0MultiShadowReceive>(
        this, "mMaxNumGroup0MultiShadowReceive", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getMaxNumGroup1MultiShadowReceive, &T::setMaxNumGroup1MultiShadowReceive>(
        this, "mMaxNumGroup1MultiShadowReceive", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mAmbientMask", KX_PROP_TYPE_VECTOR4, &mAmbientMask));
    list.add(KxProperty::accessor<&T::getVFCullLevel, &T::setVFCullLevel>(this, "mVFCullLevel", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getLODType, &T::setLODType>(this, "mLODType", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getZPrepassDist, &T::setZPrepassDist>(this, "mZPrepassDist", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mLODLowDist", KX_PROP_TYPE_F32, &mLODLowDist));
    list.add(KxProperty::field(this, "mLODMidDist", KX_PROP_TYPE_F32, &mLODMidDist));
    list.add(KxProperty::accessor<&T::getDrawPriority, &T::setDrawPriority>(this, "mDrawPriority", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getPriorityBias, &T::setPriorityBias>(this, "mPriorityBias", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getShaderQuality, &T::setShaderQuality>(this, "mShaderQuality", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mTransparency", KX_PROP_TYPE_F32, &mTransparency));
    list.add(KxProperty::accessor<&T::getFlatTransparency, &T::setFlatTransparency>(this, "mFlatTransparency",
                                                                                   KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getDissolveEnable, &T::setDissolveEnable>(this, "mDissolveEnable",
                                                                               KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getFixPosition, &T::setFixPosition>(this, "mFixPosition", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getShaderAttributes, &T::setShaderAttributes>(this, "mShaderAttributes",
                                                                                   KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getCacheMode, &T::setCacheMode>(this, "mCacheMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::event<&T::clearDrawCache>(this, "Clear Cache"));
    list.add(KxProperty::accessor<&T::getDebugFlags, &T::setDebugFlags>(this, "mDebugFlags", KX_PROP_TYPE_U32));
    list.add(KxProperty::arrayAccessor<&T::getMaterialValue, &T::setMaterial, &T::getMaterialCount, &T::resizeNothing>(
        this, "mpMaterials", KX_PROP_TYPE_CLASSREF, 0x30000));
    list.add(KxProperty::event<&T::resetAllMaterials>(this, "Reset All Material"));
}

// ---- Model and materials ----

void uBaseModel::releaseModel() {
    dropResource(mpModel);
    mpModel = nullptr;
}

void uBaseModel::setModel(rModel* model) {
    if (model == mpModel) return;
    releaseModel();
    clearDrawCache();
    holdResource(model);
    releaseMaterials();
    u32 count = 0;
    nDraw::Material** storage = nullptr;
    if (model != nullptr) {
        count = model->mMaterialNum;
        storage = mMaterialStorage;
        if (count > INLINE_MATERIALS) {
            storage = static_cast<nDraw::Material**>(
                kxAllocatorOf(&DTI)->allocTagged(u64(count) * sizeof(nDraw::Material*), 16, DTI.getId()));
            if (storage == nullptr) count = 0;
        }
        if (storage != nullptr) std::fill(storage, storage + count, nullptr);
        const s32 largest = model->getLargestPartsNo();
        mPartCompareLength = largest < 0 ? 4 : std::min<u32>(u32(largest) / 32 * 4 + 4, PART_SNAPSHOT_SIZE);
        mLODLowDist = f32(model->mLODDist[1]);
        mLODMidDist = f32(model->mLODDist[0]);
    } else {
        mPartCompareLength = 0;
        mLODLowDist = DEFAULT_LOD_LOW_DIST;
        mLODMidDist = DEFAULT_LOD_MID_DIST;
    }
    mpMaterials = storage;
    mMaterialNum = count;
    mpModel = model;
    resetAllMaterials();
}

void uBaseModel::setMaterialData(cResource* materials) {
    if (materials == mpMaterialData) return;
    holdResource(materials);
    dropResource(mpMaterialData);
    mpMaterialData = materials;
    resetAllMaterials();
}

nDraw::Material* uBaseModel::getMaterial(u32 index) const {
    return mpMaterials != nullptr && index < mMaterialNum ? mpMaterials[index] : nullptr;
}

void uBaseModel::setMaterial(nDraw::Material* material, u32 index) {
    if (mpMaterials == nullptr || index >= mMaterialNum || mpMaterials[index] == material) return;
    releaseBaseModelResourceAndClear(mpMaterials[index]);
    mpMaterials[index] = material;
    if (material != nullptr) material->addRef();
    clearDrawCache();
}

void uBaseModel::resetAllMaterials() {
    if (mpModel == nullptr) return;
    for (u32 i = 0; i < mMaterialNum; ++i) bindMaterial(i);
}

void uBaseModel::bindMaterial(u32 index) {
    nDraw::Material*& slot = mpMaterials[index];
    releaseBaseModelResourceAndClear(slot);
    nDraw::Material* source = nullptr;
    if (mpMaterialData != nullptr) {
        const char* name = mpModel->getMaterialName(index);
        source = rModel::findMaterial(mpMaterialData, name != nullptr ? name : "Invalid");
    } else {
        source = mpModel->getMaterial(index);
    }
    // Every slot gets a material: a name the data does not hold becomes a
    // default material of its own.
    slot = source != nullptr ? source->clone() : nDraw::allocate<nDraw::MaterialNull>();
    clearDrawCache();
    if (slot == nullptr) return;
    const u32 shader = slot->getReferenceIdentity(SHADER_PARAMETER);
    if (shader == NOISE_SHADER_A || shader == NOISE_SHADER_B) mFlagA |= FLAG_A_NOISE;
    if (shader == OBJECT_SPACE_SHADER) mFlagA |= FLAG_A_OBJECT_SPACE;
    slot->mPerDrawCopy = false;
}

void uBaseModel::releaseMaterials() {
    for (u32 i = 0; i < mMaterialNum; ++i) releaseBaseModelResourceAndClear(mpMaterials[i]);
    if (mpMaterials != nullptr && mpMaterials != mMaterialStorage) kxAllocatorOf(&DTI)->free(mpMaterials);
    mpMaterials = nullptr;
    mMaterialNum = 0;
}

// ---- Parts ----

void uBaseModel::setAllPartsVisible(bool on) { std::memset(mPartBits, on ? 0xFF : 0, sizeof(mPartBits)); }

bool uBaseModel::getPartsDisp(u32 index) const { return index < PART_BITS && (mPartBits[index / 32] >> (index % 32) & 1) != 0; }

void uBaseModel::setPartsDisp(bool on, u32 index) {
    if (index >= PART_BITS) return;
    const u32 bit = 1u << (index % 32);
    mPartBits[index / 32] = on ? mPartBits[index / 32] | bit : mPartBits[index / 32] & ~bit;
}

void uBaseModel::setPriorityBias(s32 value) {
    mPriorityBias = std::clamp(value, -PRIORITY_BIAS_LIMIT, PRIORITY_BIAS_LIMIT);
}

// ---- Move, bounds and names ----

void uBaseModel::move() {
    const KxMatrix44 before = worldMatrix();
    updateViewDraw();
    updateLocalMatrix();
    updateWorldMatrix();
    keepPreviousWorld(before);
}

void uBaseModel::keepPreviousWorld(const KxMatrix44& before) {
    mPreviousWorld = mWorldKnown ? before : worldMatrix();
    mWorldKnown = true;
}

bool uBaseModel::hasMovedSinceLastFrame() const {
    return std::memcmp(mPreviousWorld.m, worldMatrix().m, sizeof(mPreviousWorld.m)) != 0;
}

void uBaseModel::updateViewDraw() {
    const u32 viewMask = getDrawView();
    const bool drawable = getBeFlag() == BE_ALIVE && getDraw() && isShown();
    if (!drawable) {
        mViewDraw = 0;
        mDrawState.fetch_and(~DRAW_STATE_DRAWN);
        mDrawnMask.store(u16(viewMask));
        return;
    }
    u32 source = mViewDraw;
    if ((mDrawState.fetch_and(~DRAW_STATE_DRAWN) & DRAW_STATE_DRAWN) != 0) source = mDrawnMask.exchange(u16(viewMask));
    u32 view = viewMask & source & 0x3FF;
    if (const sCamera* cameras = sCamera::getInstance()) {
        for (u32 i = 0; i < sCamera::VIEWPORT_NUM; ++i) {
            if (!cameras->getViewport(i).mVisible) view &= ~(1u << i);
        }
    }
    mViewDraw = u16(view);
}

void uBaseModel::noteDrawStarted(u32 viewport) {
    if (viewport < 16) mDrawnMask.fetch_and(u16(~(1u << viewport)));
    mDrawState.fetch_or(DRAW_STATE_DRAWN);
}

void uBaseModel::noteDrawCompleted(u32 viewport) {
    if (viewport < 16) mDrawnMask.fetch_or(u16(1u << viewport));
    mDrawState.fetch_or(DRAW_STATE_DRAWN);
}

void uBaseModel::updateMaterialAnimation() {
    if (mpModel == nullptr) return;
    for (u32 i = 0; i < mMaterialNum; ++i) {
        nDraw::Material* material = mpMaterials[i];
        if (material == nullptr) continue;
        material->updateAnimation(mDeltaTime);
        if (material->isAnimating()) mMaterialAnimating.store(1, std::memory_order_relaxed);
    }
}

void uBaseModel::updateWorldMatrix() {
    uCoord::updateWorldMatrix();
    const KxMatrix44& world = worldMatrix();
    bool rotated = false;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) rotated |= world.m[row][column] != (row == column ? 1.0f : 0.0f);
    }
    const bool moved = world.m[3][0] != 0.0f || world.m[3][1] != 0.0f || world.m[3][2] != 0.0f || world.m[3][3] != 1.0f;
    mFlagB = (mFlagB & ~(FLAG_B_ROTATION | FLAG_B_TRANSLATION)) | (rotated ? FLAG_B_ROTATION : 0) |
             (moved ? FLAG_B_TRANSLATION : 0);
    updateBounds();
}

void uBaseModel::updateBounds() {
    if (mpModel == nullptr) return;
    const KxMatrix44& world = worldMatrix();
    const KxVector4& sphere = mpModel->mBoundingSphere;
    mWorldSphere = transformPoint(sphere, world);
    mWorldSphere.w = sphere.w * std::max({mScale.x, mScale.y, mScale.z});
    const KxVector3& lo = mpModel->mBoundingBoxMin;
    const KxVector3& hi = mpModel->mBoundingBoxMax;
    const KxVector4 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f, 0.0f};
    mWorldObbHalf = KxVector3{hi.x - centre.x, hi.y - centre.y, hi.z - centre.z, 0.0f};
    mWorldObb = world;
    const KxVector4 obbCentre = transformPoint(centre, world);
    mWorldObb.m[3][0] = obbCentre.x;
    mWorldObb.m[3][1] = obbCentre.y;
    mWorldObb.m[3][2] = obbCentre.z;
    mWorldObb.m[3][3] = 1.0f;
    mLightReceiver.x = mWorldSphere.x;
    mLightReceiver.y = mWorldSphere.y;
    mLightReceiver.z = mWorldSphere.z;
}

bool uBaseModel::getBoundingSphere(f32 sphere[4]) {
    if (mpModel == nullptr) return false;
    sphere[0] = mWorldSphere.x;
    sphere[1] = mWorldSphere.y;
    sphere[2] = mWorldSphere.z;
    sphere[3] = mWorldSphere.w;
    return true;
}

KxVector4* uBaseModel::getDrawPosition(KxVector4* out) {
    *out = KxVector4{mWorldSphere.x, mWorldSphere.y, mWorldSphere.z, 0.0f};
    uCoord* root = getParent();
    if (root == nullptr) return out;
    while (root->getParent() != nullptr) root = root->getParent();
    f32 sphere[4];
    if (root->getBoundingSphere(sphere)) *out = KxVector4{sphere[0], sphere[1], sphere[2], 0.0f};
    return out;
}

KxVector4 uBaseModel::getLightReceiverSphere() {
    uCoord* parent = getParent();
    if ((getLightAttr() & 2) != 0 && parent != nullptr && parent->isKindOf(&uBaseModel::DTI)) {
        return static_cast<uBaseModel*>(parent)->mLightReceiver;
    }
    return mLightReceiver;
}

const char* uBaseModel::getName() {
    if (mpModel == nullptr) return cUnit::getName();
    const char* path = mpModel->getPath();
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

// ---- The draw-command cache's data ----

void uBaseModel::clearDrawCache() {
    for (CacheEntry& entry : mCache) {
        releaseEntry(entry);
        entry.mViewKey.store(0, std::memory_order_relaxed);
        entry.mKey.store(0, std::memory_order_relaxed);
        entry.mDepthFlag = 0;
        entry.mFrame.store(0, std::memory_order_relaxed);
        entry.mLock.store(CACHE_FREE, std::memory_order_release);
    }
}

void uBaseModel::setCacheMode(u32 mode) {
    if (mode == mCacheMode) return;
    mCacheMode = mode;
    clearDrawCache();
}

void uBaseModel::maintainDrawCache() {
    if (mCacheMode == 0) return;
    mFreeEntryCountdown.store(s32(CACHE_ENTRIES), std::memory_order_relaxed);
    const u32 length = std::min<u32>(mPartCompareLength, PART_SNAPSHOT_SIZE);
    if (std::memcmp(mPartSnapshot, mPartBits, length) != 0) {
        std::memcpy(mPartSnapshot, mPartBits, length);
        clearDrawCache();
        return;
    }
    // Most recent first, so that recycling from the last entry down takes the
    // least recently used. The upkeep runs before any draw of the frame.
    for (u32 i = 1; i < CACHE_ENTRIES; ++i) {
        for (u32 j = i; j > 0 && mCache[j].mFrame.load() > mCache[j - 1].mFrame.load(); --j) {
            CacheEntry& a = mCache[j - 1];
            CacheEntry& b = mCache[j];
            std::swap(a.mpCommands, b.mpCommands);
            std::swap(a.mpSerials, b.mpSerials);
            std::swap(a.mSerialNum, b.mSerialNum);
            std::swap(a.mAllVisible, b.mAllVisible);
            std::swap(a.mDepthFlag, b.mDepthFlag);
            a.mViewKey.store(b.mViewKey.exchange(a.mViewKey.load()));
            a.mKey.store(b.mKey.exchange(a.mKey.load()));
            a.mLock.store(b.mLock.exchange(a.mLock.load()));
            a.mFrame.store(b.mFrame.exchange(a.mFrame.load()));
        }
    }
}

void uBaseModel::rebuildDrawCommandCache() {
    mCacheRebuilds.fetch_add(1, std::memory_order_relaxed);
    maintainDrawCache();
}

void uBaseModel::flushDrawCommandCache() {
    ++mCacheFlushes;
    clearDrawCache();
}
