#include "fx/effect/sEffect.h"
#include "fx/effect/uSimpleEffect.h"
#include "fx/effect2d/uEffect2D.h"

#include <cmath>

#include "app/main/KxCallTrace.h"
#include "app/main/sApp.h"
#include "app/main/sAppItem.h"
#include "app/main/sMain.h"
#include "app/unit/sUnit.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/uEffect.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterialKinds.h"
#include "render/material/DrawMaterialStd.h"

KX_DEFINE_CLASS(sEffect, cSystem, 0);

sEffect* sEffect::mpInstance = nullptr;

namespace {

constexpr u32 KILL_NO_MAX = 65535;
constexpr f32 FORCE_EPSILON = 1.1920929e-7f;  // 2^-23

// The levels of an LOD type's row: nearer than near, from near, from far.
constexpr u8 LOD_LEVELS[sEffect::LOD_TYPE_NUM][3] = {
    {0, 1, 3}, {0, 1, 1}, {0, 0, 1}, {3, 1, 0}, {1, 1, 0}, {1, 0, 0},
};
constexpr f32 CULL_DEFAULTS[sEffect::CULL_GROUP_NUM] = {20000.0f, 15000.0f, 10000.0f, 5000.0f,
                                                        4000.0f,  3000.0f,  2000.0f,  1000.0f};
constexpr u32 FILTER_PRIORITIES[sEffect::FILTER_GROUP_NUM] = {4100, 26000, 1024, 1000};

const sApp::ValueName VOLUME_NAMES[] = {
    {"LOW", sEffect::VOLUME_LOW}, {"MEDIUM", sEffect::VOLUME_MEDIUM}, {"HIGH", sEffect::VOLUME_HIGH}, {nullptr, 0}};

bool isLiveUnit(const cUnit* unit) {
    return unit->getBeFlag() == cUnit::BE_NEW || unit->getBeFlag() == cUnit::BE_ALIVE;
}

}  // namespace

sEffect::sEffect() {
    mThreaded = true;
    mpInstance = this;
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    mpTempBuffer = allocator != nullptr ? static_cast<u8*>(allocator->alloc(TEMP_BUFFER_BYTES, 16)) : nullptr;
    if (const sMain* main = sMain::getInstance()) mEffectFps = main->mFps;
    if (const sRender* render = sRender::getInstance()) {
        mDefaultScreenSize[0] = u32(render->mScreenSize[0]);
        mDefaultScreenSize[1] = u32(render->mScreenSize[1]);
    }
    for (u32 group = 0; group < CULL_GROUP_NUM; ++group) setCullDist(CULL_DEFAULTS[group], group);
    registerVolumeOption();
    reset();
}

sEffect::~sEffect() {
    if (mpTempBuffer != nullptr) kxAllocatorOf(&DTI)->free(mpTempBuffer);
    if (mpInstance == this) mpInstance = nullptr;
}

void sEffect::registerVolumeOption() {
    sApp* app = sApp::getInstance();
    if (app == nullptr) return;
    const KxProperty property =
        KxProperty::accessor<&sEffect::getVolumeValue, &sEffect::setVolumeValue>(this, "EffectVolume", KX_PROP_TYPE_U32);
    app->addEnumItem(sApp::Item::GROUP_GRAPHICS, property, VOLUME_NAMES, nullptr, nullptr);
}

bool sEffect::reset() {
    mOcclusionParticleDraw = true;
    mForceVec = {};
    mForceDir = {0.0f, 0.0f, 1.0f, 0.0f};
    mForcePower = 0.0f;
    mFrameCounter = 0;
    mKillNoMin = 1;
    mKillNoMax = 1;
    mSerial = 0;
    resetFilterGroups();
    for (f32& scale : mLensFlareScale) scale = 1.0f;
    mAdhesionLimitMax = 32;
    mAdhesionLimitCount = 0;
    mAdhesionDivideMax = 16;
    return true;
}

void sEffect::resetFilterGroups() {
    for (u32 kind = 0; kind < FILTER_GROUP_NUM; ++kind) {
        mFilterGroups[kind] = FilterGroup{};
        mFilterGroups[kind].mKind = u8(kind);
        mFilterGroups[kind].mDrawPriority = FILTER_PRIORITIES[kind];
    }
}

void sEffect::update() {
    kxTraceCall("sAppEffect", "update");
    ++mFrameCounter;
    if (!mWindMove) return;
    const sMain* main = sMain::getInstance();
    if (main != nullptr && main->mPause && main->isPausedThisFrame()) return;
    const f32 dt = mWindDeltaTimeActive || main == nullptr ? mWindDeltaTime : main->mDeltaTime;
    setForceVec(mWind.evaluate(dt));
}

void sEffect::beginFrame() {
    kxTraceCall("sAppEffect", "beginFrame");
    pruneFilterUnits();
}

void sEffect::pruneFilterUnits() {
    for (FilterGroup& group : mFilterGroups) {
        for (uMultiFilter*& unit : group.mpUnits) {
            if (unit != nullptr && !isLiveUnit(unit)) unit = nullptr;
        }
    }
}

bool sEffect::isModelMaterialSupported(const KxObject* material) const {
    if (material == nullptr) return false;
    const KxDTI* record = material->getDTI();
    const KxDTI* const standard[] = {
        &nDraw::MaterialStd::DTI,          &nDraw::MaterialSkin::DTI,          &nDraw::MaterialNonSkin::DTI,
        &nDraw::MaterialSkinDecal::DTI,    &nDraw::MaterialNonSkinDecal::DTI, &nDraw::MaterialSkinDecalVC::DTI,
        &nDraw::MaterialNonSkinDecalVC::DTI};
    for (const KxDTI* kind : standard) {
        if (record == kind) return true;
    }
    return false;
}

uEffect* sEffect::newEffect() { return kxNew<uEffect>(); }

f32 sEffect::getEffectFps() const {
    if (mEffectFpsEnable) return mEffectFps;
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mFps : mEffectFps;
}

u32 sEffect::getLodLevel(u32 lodType, f32 distance) const {
    if (lodType >= LOD_TYPE_NUM) return 0;
    const LodPair& pair = mLod[lodType];
    const u32 column = distance >= pair.mFar ? 2 : (distance >= pair.mNear ? 1 : 0);
    return LOD_LEVELS[lodType][column];
}

u32 sEffect::nextRandom(bool event) {
    if (!event) return kxGlobalRandom.next();
    lock();
    const u32 value = mEventRandom.next();
    unlock();
    return value;
}

void sEffect::setEventRandomSeed(u32 seed) {
    lock();
    mEventRandomSeed = seed;
    mEventRandom.setSeed(seed);
    unlock();
}

u8* sEffect::getTempSlice(u32 n) const {
    if (mpTempBuffer == nullptr || mTempBuffSize == 0 || n >= TEMP_SLICE_NUM) return nullptr;
    return mpTempBuffer + n * mTempBuffSize;
}

u8* sEffect::getTempBuffer(u32 n, u32 bytes) const {
    if (bytes == 0 || bytes > mTempBuffSize) return nullptr;
    return getTempSlice(n);
}

u32 sEffect::nextSerial() {
    lock();
    const u32 serial = mSerial++;
    unlock();
    return serial;
}

void sEffect::addAdhesion() {
    lock();
    ++mAdhesionLimitCount;
    unlock();
}

void sEffect::removeAdhesion() {
    lock();
    if (mAdhesionLimitCount != 0) --mAdhesionLimitCount;
    unlock();
}

bool sEffect::canAddAdhesion() {
    lock();
    const bool below = mAdhesionLimitCount < mAdhesionLimitMax;
    unlock();
    return below;
}

u32 sEffect::getAdhesionLimitMax() {
    lock();
    const u32 limit = mAdhesionLimitMax;
    unlock();
    return limit;
}

void sEffect::setAdhesionLimitMax(u32 n) {
    if (n > ADHESION_LIMIT_MAX) return;
    lock();
    mAdhesionLimitMax = n;
    unlock();
}

void sEffect::setKillNoMin(u32 n) {
    if (n < 1 || n > KILL_NO_MAX) return;
    mKillNoMin = u16(n);
    if (mKillNoMax < mKillNoMin) mKillNoMax = mKillNoMin;
}

void sEffect::setKillNoMax(u32 n) {
    if (n < 1 || n > KILL_NO_MAX) return;
    mKillNoMax = u16(n);
    if (mKillNoMin > mKillNoMax) mKillNoMin = mKillNoMax;
}

void sEffect::setForceVec(const KxVector3& v) {
    mForceVec = {v.x, v.y, v.z, 0.0f};
    mForcePower = v.length();
    mForceDir = mForcePower >= FORCE_EPSILON ? v * (1.0f / mForcePower) : mForceVec;
}

void sEffect::setForceDir(const KxVector3& d) {
    mForceDir = {d.x, d.y, d.z, 0.0f};
    mForceVec = mForceDir * mForcePower;
}

void sEffect::setForcePower(f32 p) {
    mForceVec = mForceDir * p;
    mForcePower = p;
}

void sEffect::setCullDist(f32 distance, u32 group) {
    if (group >= CULL_GROUP_NUM) return;
    mCullDist[group] = {distance, distance * distance};
}

// ---- Multi-filter groups ----

uMultiFilter* sEffect::newFilterUnit(u8 kind) const {
    switch (kind) {
        case FILTER_BLUR:
            return kxNew<uMultiBlurFilter>();
        case FILTER_COLOR_CORRECT:
            return kxNew<uMultiColorCorrectFilter>();
        case FILTER_GOD_RAYS:
            return kxNew<uMultiGodRaysFilter>();
        case FILTER_BLOOM:
            return kxNew<uMultiBloomFilter>();
        default:
            return nullptr;
    }
}

bool sEffect::registerFilterUnit(FilterGroup& group, uMultiFilter* unit, u32 slot) {
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || slot >= FILTER_SLOT_NUM ||
        !units->addUnit(getFilterUnitMoveLine(), unit, getFilterUnitGroup())) {
        kxDelete(unit);
        return false;
    }
    unit->setDrawNum(group.mCapacity);
    if (unit->getDrawNum() == 0) {
        unit->requestDelete();
        return false;
    }
    unit->setDraw(true);
    unit->setDrawView(1u | 1u << slot);
    unit->setDrawMax(group.mDrawMax);
    group.mpUnits[slot] = unit;
    return true;
}

uMultiFilter* sEffect::filterUnitFor(FilterGroup& group, u32 slot) {
    uMultiFilter*& unit = group.mpUnits[slot];
    if (unit == nullptr) {
        uMultiFilter* made = newFilterUnit(group.mKind);
        if (made == nullptr || !registerFilterUnit(group, made, slot)) return nullptr;
    }
    const u8 pass = group.mPass;
    unit->mPass = pass == 1 || pass == 3 || pass == 6 ? pass : 5;
    unit->mPriority = group.mDrawPriority;
    return unit;
}

template <class Kind, class Submit>
void sEffect::submitFilterEntry(u32 kind, u32 viewMask, Submit submit) {
    lock();
    FilterGroup& group = mFilterGroups[kind];
    for (u32 slot = 0; slot < FILTER_SLOT_NUM; ++slot) {
        uMultiFilter*& unit = group.mpUnits[slot];
        if (unit != nullptr && !isLiveUnit(unit)) unit = nullptr;
        if ((viewMask >> slot & 1u) == 0) continue;
        if (uMultiFilter* target = filterUnitFor(group, slot)) submit(*static_cast<Kind*>(target));
    }
    unlock();
}

void sEffect::requestMultiBlur(const uMultiBlurFilter::Entry& entry, cResource* texture) {
    submitFilterEntry<uMultiBlurFilter>(FILTER_BLUR, entry.mHead.mViewMask,
                                        [&](uMultiBlurFilter& unit) { unit.addEntry(entry, texture); });
}
void sEffect::requestMultiColorCorrect(const uMultiColorCorrectFilter::Entry& entry) {
    submitFilterEntry<uMultiColorCorrectFilter>(FILTER_COLOR_CORRECT, entry.mHead.mViewMask,
                                                [&](uMultiColorCorrectFilter& unit) { unit.addEntry(entry); });
}
void sEffect::requestMultiGodRays(const uMultiGodRaysFilter::Entry& entry) {
    submitFilterEntry<uMultiGodRaysFilter>(FILTER_GOD_RAYS, entry.mHead.mViewMask,
                                           [&](uMultiGodRaysFilter& unit) { unit.addEntry(entry); });
}
void sEffect::requestMultiBloom(const uMultiBloomFilter::Entry& entry) {
    submitFilterEntry<uMultiBloomFilter>(FILTER_BLOOM, entry.mHead.mViewMask,
                                         [&](uMultiBloomFilter& unit) { unit.addEntry(entry); });
}

// ---- Properties ----

template <u32 Kind>
void sEffect::addFilterProperties(KxPropertyList& list, const char* const (&names)[4]) {
    using T = sEffect;
    list.add(KxProperty::accessor<&T::getFilterPass<Kind>, &T::setFilterPass<Kind>>(this, names[0], KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getFilterNum<Kind>, &T::setFilterNum<Kind>>(this, names[1], KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getFilterDrawMax<Kind>, &T::setFilterDrawMax<Kind>>(this, names[2],
                                                                                         KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getFilterDrawPriority<Kind>, &T::setFilterDrawPriority<Kind>>(
        this, names[3], KX_PROP_TYPE_U32));
}

template <u32 Type>
cWind::Range sEffect::getLodRange() {
    const LodPair& pair = mLod[Type];
    return {pair.mNear < pair.mFar ? pair.mNear : pair.mFar, std::fabs(pair.mFar - pair.mNear)};
}

template <u32 Type>
void sEffect::setLodRange(cWind::Range range) {
    mLod[Type] = {range.mMin, range.mMin + range.mLength};
}

void sEffect::buildPropertyList(KxPropertyList& list) {
    using T = sEffect;
    cSystem::buildPropertyList(list);
    list.add(KxProperty::accessor<&T::getKillNoMin, &T::setKillNoMin>(this, "mKillNoMin", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getKillNoMax, &T::setKillNoMax>(this, "mKillNoMax", KX_PROP_TYPE_U32));
    static constexpr const char* BLUR[4] = {"mMBFPass", "mMBFNum", "mMBFDrawMax", "mMBFDrawPriority"};
    static constexpr const char* COLOR[4] = {"mMCCFPass", "mMCCFNum", "mMCCFDrawMax", "mMCCFDrawPriority"};
    static constexpr const char* GOD_RAYS[4] = {"mMGRFPass", "mMGRFNum", "mMGRFDrawMax", "mMGRFDrawPriority"};
    addFilterProperties<FILTER_BLUR>(list, BLUR);
    addFilterProperties<FILTER_COLOR_CORRECT>(list, COLOR);
    addFilterProperties<FILTER_GOD_RAYS>(list, GOD_RAYS);
    // The bloom group's four entries carry the blur group's names, as stored
    // files may name them; whichever entry a lookup by name finds, it reaches
    // the blur group, so the bloom group keeps its defaults.
    addFilterProperties<FILTER_BLUR>(list, BLUR);
    list.add(KxProperty::accessor<&T::getAdhesionLimitMax, &T::setAdhesionLimitMax>(this, "mAdhesionLimitMax",
                                                                                    KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mAdhesionLimitCount", KX_PROP_TYPE_U32, &mAdhesionLimitCount,
                               KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mExclusionTrait", KX_PROP_TYPE_U32, &mExclusionTrait));
    list.add(KxProperty::field(this, "mLifeRateCurveFlag", KX_PROP_TYPE_BOOL, &mLifeRateCurveFlag));
    list.add(KxProperty::field(this, "mVibrationEnable", KX_PROP_TYPE_BOOL, &mVibrationEnable));
    list.add(KxProperty::field(this, "mChildUnitLevel", KX_PROP_TYPE_U32, &mChildUnitLevel));
    list.add(KxProperty::accessor<&T::getLodRange<0>, &T::setLodRange<0>>(this, "mHMLDist", KX_PROP_TYPE_RANGEF));
    list.add(KxProperty::accessor<&T::getLodRange<1>, &T::setLodRange<1>>(this, "mHMMDist", KX_PROP_TYPE_RANGEF));
    list.add(KxProperty::accessor<&T::getLodRange<2>, &T::setLodRange<2>>(this, "mHHMDist", KX_PROP_TYPE_RANGEF));
    list.add(KxProperty::accessor<&T::getLodRange<3>, &T::setLodRange<3>>(this, "mLMHDist", KX_PROP_TYPE_RANGEF));
    list.add(KxProperty::accessor<&T::getLodRange<4>, &T::setLodRange<4>>(this, "mMMHDist", KX_PROP_TYPE_RANGEF));
    list.add(KxProperty::accessor<&T::getLodRange<5>, &T::setLodRange<5>>(this, "mMHHDist", KX_PROP_TYPE_RANGEF));
    list.add(KxProperty::field(this, "mDefaultLODType", KX_PROP_TYPE_U32, &mDefaultLODType));
    list.add(KxProperty::arrayAccessor<&T::getCullDistValue, &T::setCullDist, &T::getCullCount>(this, "mCullDist",
                                                                                               KX_PROP_TYPE_F32));
    list.add(KxProperty::fieldArray(this, "mLensFlareScale", KX_PROP_TYPE_F32, mLensFlareScale, LENS_FLARE_NUM));
    list.add(KxProperty::accessor<&T::getAdhesionDivideMaxValue, &T::setAdhesionDivideMax>(
        this, "mAdhesionDivideMax", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mEffectFps", KX_PROP_TYPE_F32, &mEffectFps));
    list.add(KxProperty::field(this, "mEffectFpsEnable", KX_PROP_TYPE_BOOL, &mEffectFpsEnable));
    list.add(KxProperty::accessor<&T::getEventRandomSeed, &T::setEventRandomSeed>(this, "EventRandomSeed",
                                                                                  KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mTempBuffSize", KX_PROP_TYPE_U32, &mTempBuffSize,
                               KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mDefaultSizeAdjustType", KX_PROP_TYPE_U32, &mDefaultSizeAdjustType));
    list.add(KxProperty::fieldArray(this, "mDefaultScreenSize", KX_PROP_TYPE_U32, mDefaultScreenSize, 2,
                                    KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&T::getOcclusionParticleDraw, &T::setOcclusionParticleDraw>(
        this, "mOcclusionParticleDraw", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getForceVec, &T::setForceVec>(this, "mForceVec", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getForceDir, &T::setForceDir>(this, "mForceDir", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getForcePower, &T::setForcePower>(this, "mForcePower", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mWindMove", KX_PROP_TYPE_BOOL, &mWindMove));
    list.add(KxProperty::field(this, "mWindDeltaTimeActive", KX_PROP_TYPE_BOOL, &mWindDeltaTimeActive));
    list.add(KxProperty::field(this, "mWindDeltaTime", KX_PROP_TYPE_F32, &mWindDeltaTime));
    list.add(KxProperty::field(this, "mWind", KX_PROP_TYPE_CLASS, &mWind));
}

cUnit* sEffect::newEffect2D() {
    KxObject* object = uEffect2D::DTI.newInstance();
    return object != nullptr ? static_cast<uEffect2D*>(object) : nullptr;
}

cUnit* sEffect::newSimpleEffect() { return uSimpleEffect::create(); }
