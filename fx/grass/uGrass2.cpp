#include "fx/grass/uGrass2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/grass/rGrass2Setting.h"
#include "fx/grass/sGrass.h"
#include "render/device/cDraw.h"
#include "render/shader/ShaderObject.h"
#include "render/shader/sShader2.h"

KX_DEFINE_CLASS(uGrass2, cUnit, 0);

namespace {

constexpr f32 TINY = 1.1920929e-7f;  // 2^-23

f32 wordAsFloat(u32 word) {
    f32 value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

u32 floatAsWord(f32 value) {
    u32 word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// The grass-setting buffer of the shader package: its size in bytes and its
// defaults; 0 and null without a package that has it.
u32 settingBlockBytes(const void** defaults) {
    *defaults = nullptr;
    const sShader2* shader = sShader2::getInstance();
    const nShader::Object* object = shader != nullptr ? shader->getObject(uGrass2::BLOCK_SETTING) : nullptr;
    if (object == nullptr || object->getKind() != nShader::KIND_CONSTANT_BUFFER) return 0;
    const auto* buffer = static_cast<const nShader::ConstantBuffer*>(object);
    *defaults = buffer->mpDefault;
    return u32(buffer->mSize) * 4;
}

}  // namespace

// ---- The cache ----

uGrass2::Cache::Cache() {
    for (u32 i = 0; i < CACHE_SLOTS; ++i) mpOrder[i] = &mEntries[i];
}

void uGrass2::Cache::clear() {
    for (CacheEntry& entry : mEntries) {
        entry.mBlades.reset();
        entry.mpCluster = nullptr;
        entry.mStamp = 0;
    }
}

void uGrass2::Cache::beginFrame() {
    for (u32 i = 0; i < CACHE_SLOTS; ++i) {
        for (u32 j = i + 1; j < CACHE_SLOTS; ++j) {
            if (mpOrder[i]->mStamp < mpOrder[j]->mStamp) std::swap(mpOrder[i], mpOrder[j]);
        }
    }
    ++mStamp;
    mRebind = CACHE_SLOTS - 1;
    mRebound = 0;
}

uGrass2::CacheEntry* uGrass2::Cache::find(rGrass2::Cluster* cluster) {
    for (CacheEntry& entry : mEntries) {
        if (entry.mpCluster != cluster) continue;
        entry.mStamp = mStamp;
        return &entry;
    }
    // Every slot rebound this frame: the cluster waits for the next.
    if (mRebound == CACHE_SLOTS) return nullptr;
    CacheEntry* entry = mpOrder[mRebind];
    entry->mpCluster = cluster;
    entry->mStamp = mStamp;
    entry->mBlades.reset();
    ++mRebound;
    if (mRebind > 0) --mRebind;
    return entry;
}

// ---- The unit ----

uGrass2::uGrass2() {
    setDrawMode(1);
    mFadeCurve.key[0] = 0.0f;
    mFadeCurve.value[0] = 0.0f;
    for (int i = 1; i < KxHermiteCurve::KEY_COUNT; ++i) {
        mFadeCurve.key[i] = 1.0f;
        mFadeCurve.value[i] = 1.0f;
    }
    updateFade();
}

uGrass2::~uGrass2() {
    sGrass* grass = sGrass::getInstance();
    if (grass != nullptr && mTargetsHeld) grass->releaseTargets();
    mTargetsHeld = false;
    freeSettingBlocks();
    if (grass != nullptr) grass->unregisterGrass(this);
    setGrass(nullptr);
    mCache.clear();
}

void uGrass2::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uGrass2;
    KxProperty custom;
    list.add(KxProperty::initCustom<&T::getGrassValue, &T::setGrassValue>(custom, this, "mpGrass", "resource", 0));
    list.add(KxProperty::field(this, "mFadeBeginDistance", KX_PROP_TYPE_F32, &mFadeBeginDistance));
    list.add(KxProperty::field(this, "mFadeEndDistance", KX_PROP_TYPE_F32, &mFadeEndDistance));
    list.add(KxProperty::field(this, "mNearClipDistance", KX_PROP_TYPE_F32, &mNearClipDistance));
    list.add(KxProperty::field(this, "mFadeCurve", KX_PROP_TYPE_HERMITECURVE, &mFadeCurve));
    list.add(KxProperty::field(this, "mForcedFade", KX_PROP_TYPE_BOOL, &mForcedFade));
    list.add(KxProperty::field(this, "mVisiblePercent", KX_PROP_TYPE_F32, &mVisiblePercent));
    list.add(KxProperty::field(this, "mPopping", KX_PROP_TYPE_BOOL, &mPopping));
    list.add(KxProperty::field(this, "mRenderMode", KX_PROP_TYPE_U32, &mRenderMode));
    list.add(KxProperty::field(this, "mTextureQuality", KX_PROP_TYPE_U32, &mTextureQuality));
    list.add(KxProperty::field(this, "mPCFType", KX_PROP_TYPE_U32, &mPCFType));
    list.add(KxProperty::field(this, "mZPrepassEnable", KX_PROP_TYPE_BOOL, &mZPrepassEnable));
    list.add(KxProperty::field(this, "mBillboardMode", KX_PROP_TYPE_BOOL, &mBillboardMode));
    list.add(KxProperty::field(this, "AmbientOcclusionScale", KX_PROP_TYPE_F32, &AmbientOcclusionScale));
    list.add(KxProperty::field(this, "AmbientOcclusionOffset", KX_PROP_TYPE_F32, &AmbientOcclusionOffset));
    list.add(KxProperty::field(this, "LightMapScale", KX_PROP_TYPE_F32, &LightMapScale));
    list.add(KxProperty::field(this, "LightMapOffset", KX_PROP_TYPE_F32, &LightMapOffset));
    list.add(KxProperty::field(this, "mColorTweak", KX_PROP_TYPE_VECTOR4, &mColorTweak));
    list.add(KxProperty::field(this, "mLightGroup", KX_PROP_TYPE_U32, &mLightGroup, 0x8000000));
    list.add(KxProperty::field(this, "mMaxLightNum", KX_PROP_TYPE_U32, &mMaxLightNum));
    list.add(KxProperty::field(this, "mSH", KX_PROP_TYPE_BOOL, &mSH));
    list.add(KxProperty::field(this, "mWindGroup", KX_PROP_TYPE_U32, &mWindGroup, 0x8000000));
    list.add(KxProperty::field(this, "mOneFrameTrial", KX_PROP_TYPE_U32, &mOneFrameTrial));
    list.add(KxProperty::field(this, "mCacheBeginDistance", KX_PROP_TYPE_F32, &mCacheBeginDistance));
    list.add(KxProperty::field(this, "mDebug", KX_PROP_TYPE_BOOL, &mDebug));
}

void uGrass2::init() {
    if (sGrass* grass = sGrass::getInstance()) grass->registerGrass(this);
}

void uGrass2::setGrassValue(cResource* resource) {
    setGrass(resource != nullptr && resource->getDTI() == &rGrass2::DTI ? static_cast<rGrass2*>(resource) : nullptr);
}

void uGrass2::freeSettingBlocks() {
    for (auto& channel : mpSettingBlock) {
        for (u32*& block : channel) {
            if (block != nullptr) kxGlobalFree(block);
            block = nullptr;
        }
    }
}

void uGrass2::setGrass(rGrass2* grass) {
    sResource* manager = sResource::getInstance();
    if (grass != nullptr && manager != nullptr) manager->addRef(grass);
    rGrass2* old = mpGrass;
    mpGrass = grass;
    if (old != nullptr && manager != nullptr) manager->release(old);
    // The cache's clusters belong to the old field.
    mCache.clear();
    if (grass == nullptr) return;
    const void* defaults = nullptr;
    const u32 bytes = settingBlockBytes(&defaults);
    mSettingBlockWords = bytes / 4;
    for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
        if (grass->getSetting(c) == nullptr) continue;
        for (u32*& block : mpSettingBlock[c]) {
            if (block != nullptr) kxGlobalFree(block);
            block = nullptr;
            if (bytes == 0) continue;
            block = static_cast<u32*>(kxGlobalAlloc(bytes));
            if (block == nullptr) continue;
            if (defaults != nullptr) {
                std::memcpy(block, defaults, bytes);
            } else {
                std::memset(block, 0, bytes);
            }
        }
    }
}

void uGrass2::updateTargets() {
    sGrass* grass = sGrass::getInstance();
    if (grass == nullptr) return;
    if ((getDrawMode() & 0x104) == 0) {
        if (mTargetsHeld) grass->releaseTargets();
        mTargetsHeld = false;
        return;
    }
    const bool wanted = (mRenderMode & RENDER_SCENE_SHADOW) == 0;
    if (wanted == mTargetsHeld) return;
    if (wanted) {
        grass->acquireTargets();
    } else {
        grass->releaseTargets();
    }
    mTargetsHeld = wanted;
}

void uGrass2::updateFade() {
    f32 begin = mFadeBeginDistance;
    f32 end = mFadeEndDistance;
    const sGrass* grass = sGrass::getInstance();
    if (!mForcedFade && grass != nullptr && grass->mForcedFade) {
        begin = grass->mFadeBeginDistance;
        end = grass->mFadeEndDistance;
    }
    mFadeRange[0] = begin;
    mFadeRange[1] = end;
    mFadeParam[0] = end / (end - begin) + 0.5f;
    mFadeParam[1] = -1.0f / (end - begin);
}

void uGrass2::updateSettingBlocks() {
    const KxVector4& t = mColorTweak;
    for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
        rGrass2Setting* setting = mpGrass->getSetting(c);
        if (setting == nullptr) continue;
        for (u32 s = 0; s < SETTINGS; ++s) {
            const rGrass::cSetting& blade = setting->mSettingList[s];
            u32* block = mpSettingBlock[c][s];
            if (block == nullptr || !(blade.mRatio >= TINY)) continue;
            block[0] = blade.mColorTwo.toWord();
            block[3] = blade.mColorOne.toWord();
            const f32 base[4] = {blade.mBaseColor.x, blade.mBaseColor.y, blade.mBaseColor.z, blade.mBaseColor.w};
            const f32 range[4] = {blade.mColorRange.x, blade.mColorRange.y, blade.mColorRange.z, blade.mColorRange.w};
            const f32 tweak[4] = {t.x, t.y, t.z, t.w};
            for (u32 i = 0; i < 4; ++i) {
                const f32 low = tweak[i] + (base[i] - tweak[i]) * t.w;
                const f32 high = tweak[i] + (base[i] + range[i] - tweak[i]) * t.w;
                block[4 + i] = floatAsWord(low);
                block[8 + i] = floatAsWord(high - wordAsFloat(block[4 + i]));
            }
        }
    }
}

void uGrass2::move() {
    if (!isAlive()) return;
    updateFade();
    if (mpGrass != nullptr) updateSettingBlocks();
    const sGrass* grass = sGrass::getInstance();
    if (grass != nullptr && grass->mFirstFrame) {
        mCache.clear();
        return;
    }
    if (mpGrass == nullptr) return;
    mCache.beginFrame();
    for (CacheEntry& entry : mCache.mEntries) {
        if (entry.mpCluster != nullptr) mpGrass->generate(*entry.mpCluster, entry.mBlades, mOneFrameTrial);
    }
}

// ---- Collecting cells ----

f32 uGrass2::boxDistance(const KxVector4& min, const KxVector4& max, const KxVector4& eye) const {
    const KxVector4 c{(min.x + max.x) * 0.5f + mOffset.x, (min.y + max.y) * 0.5f + mOffset.y,
                      (min.z + max.z) * 0.5f + mOffset.z, 0.0f};
    const KxVector4 h{(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f, 0.0f};
    const KxVector4 d{c.x - eye.x, c.y - eye.y, c.z - eye.z, 0.0f};
    const f32 r = d.length();
    if (!(r > 0.0f)) return -(h.x + h.y + h.z);
    return r - (std::fabs(d.x / r) * h.x + std::fabs(d.y / r) * h.y + std::fabs(d.z / r) * h.z);
}

bool uGrass2::isHidden(const cDraw& draw, const KxVector4& min, const KxVector4& max) const {
    const f32 box[6] = {min.x + mOffset.x, min.y + mOffset.y, min.z + mOffset.z,
                        max.x + mOffset.x, max.y + mOffset.y, max.z + mOffset.z};
    return draw.cullAabb(box) < 0 || draw.isOccludedAabb(box);
}

u32 uGrass2::collectCluster(const cDraw& draw, const rGrass2::BladeCache& cache, const KxVector4& eye, Item* items, u32 count, u32 capacity) const {
    const sGrass* grass = sGrass::getInstance();
    const bool forcedCurve = grass != nullptr && grass->mForcedFadeCurve;
    const KxHermiteCurve& curve = forcedCurve ? grass->mFadeCurve : mFadeCurve;
    const f32 vp = grass != nullptr && grass->mForcedVisiblePercent ? grass->mVisiblePercent : mVisiblePercent;
    for (const rGrass2::Cell& cell : cache.mCells) {
        if (count == capacity) break;
        if (cell.mCount[0] == 0 && cell.mCount[1] == 0 && cell.mCount[2] == 0) continue;
        if (isHidden(draw, cell.mMin, cell.mMax)) continue;
        const f32 d = boxDistance(cell.mMin, cell.mMax, eye);
        const f32 t = std::fmin(1.0f, 1.0f - (d - mFadeRange[0]) / (mFadeRange[1] - mFadeRange[0]));
        if (!(t >= TINY)) continue;
        const f32 v = curve.evaluate(t);
        const f32 fraction = mPopping ? std::clamp(v * vp, 0.0f, 1.0f) : mVisiblePercent;
        const f32 key = std::fmax(d, 0.0f) / mCacheBeginDistance * 4096.0f;
        Item& item = items[count++];
        item.mFlags = grass != nullptr ? grass->getLOD(d) & 3 : 0;
        item.mFraction = fraction;
        item.mSortKey = (key < 1.0e9f ? u32(key) : 1000000000u) + 16;
        item.mpCell = &cell;
        item.mpVertexBuffer = cache.mpVertexBuffer;
        item.mBufferBlades = cache.mBlades;
    }
    return count;
}

u32 uGrass2::collectCells(const cDraw& draw, Item* items, u32 capacity) {
    if (mpGrass == nullptr || mpGrass->getClusterNum() == 0 || items == nullptr) return 0;
    const sGrass* grass = sGrass::getInstance();
    if (grass != nullptr && grass->mFirstFrame) return 0;
    capacity = std::min(capacity, ITEM_MAX);
    const KxVector4 eye = draw.getCameraPosition();
    u32 count = 0;
    for (u32 i = 0; i < mpGrass->getClusterNum() && count < capacity; ++i) {
        rGrass2::Cluster& cluster = *mpGrass->getCluster(i);
        if (mCacheBeginDistance <= boxDistance(cluster.mMin, cluster.mMax, eye)) continue;
        rGrass2::BladeCache* cache = cluster.mpCache;
        if (mpGrass->mOnlineMode) {
            CacheEntry* entry = mCache.find(&cluster);
            cache = entry != nullptr ? &entry->mBlades : nullptr;
        }
        if (cache == nullptr || cache->mBlades == 0 || cache->mpVertexBuffer == nullptr || !cache->mDone) continue;
        if (cache->mDelay != 0) {
            --cache->mDelay;
            continue;
        }
        if (isHidden(draw, cluster.mMin, cluster.mMax)) continue;
        count = collectCluster(draw, *cache, eye, items, count, capacity);
    }
    return count;
}
