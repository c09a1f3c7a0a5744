#include "fx/environment/uCloudControl.h"

#include <cmath>

#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "core/math/KxRandom.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/rCloud.h"
#include "fx/environment/uCloud.h"

KX_DEFINE_CLASS(uCloudControl, cUnit, 0);

namespace {

constexpr f32 kTurnPerStep = 1.4629181e-9f;  // 2 pi / 2^32

}  // namespace

uCloudControl::uCloudControl() { setDrawMode(1); }

uCloudControl::~uCloudControl() {
    for (u32 i = 0; i < RESOURCE_NUM; ++i) setResource(i, nullptr);
}

void uCloudControl::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uCloudControl;
    auto field = [&](const char* name, u16 type, void* address) {
        list.add(KxProperty::field(this, name, type, address));
    };
    field("mMode", KX_PROP_TYPE_U32, &mMode);
    field("mCenter", KX_PROP_TYPE_VECTOR3, &mCenter);
    field("mScale", KX_PROP_TYPE_F32, &mScale);
    field("mInnerRadius", KX_PROP_TYPE_F32, &mInnerRadius);
    field("mOuterRadius", KX_PROP_TYPE_F32, &mOuterRadius);
    field("mAxis0", KX_PROP_TYPE_F32, &mAxis0);
    field("mAxis1", KX_PROP_TYPE_F32, &mAxis1);
    field("mAxisAngle", KX_PROP_TYPE_F32, &mAxisAngle);
    field("mThickness", KX_PROP_TYPE_F32, &mThickness);
    field("mFar", KX_PROP_TYPE_F32, &mFar);
    field("mFreq", KX_PROP_TYPE_F32, &mFreq);
    field("mCloudLine", KX_PROP_TYPE_U32, &mCloudLine);
    list.add(KxProperty::event<&T::start>(this, "Start"));
    list.add(KxProperty::event<&T::stop>(this, "Stop"));
    field("mWind", KX_PROP_TYPE_VECTOR3, &mWind);
    field("mSunDirection", KX_PROP_TYPE_VECTOR3, &mSunDirection);
    field("mSunColor", KX_PROP_TYPE_VECTOR3, &mSunColor);
    field("mAmbientColor", KX_PROP_TYPE_COLOR, &mAmbientColor);
    field("mPlaybackSpeed", KX_PROP_TYPE_F32, &mPlaybackSpeed);
    field("mPresetNum", KX_PROP_TYPE_U32, &mPresetNum);
    field("mPresetSkip", KX_PROP_TYPE_U32, &mPresetSkip);
    list.add(KxProperty::event<&T::preset>(this, "Preset"));
    KxProperty resources;
    list.add(KxProperty::initCustomField(resources, this, "mpResourceArray", "resource", mpResourceArray,
                                         u16(0), RESOURCE_NUM));
    list.add(KxProperty::fieldArray(this, "mAppearanceRatio", KX_PROP_TYPE_F32, mAppearanceRatio, RESOURCE_NUM));
}

void uCloudControl::setResource(u32 index, rCloud* resource) {
    if (index >= RESOURCE_NUM || mpResourceArray[index] == resource) return;
    cResource* held = mpResourceArray[index];
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(held, resource);
        mpResourceArray[index] = static_cast<rCloud*>(held);
    } else {
        mpResourceArray[index] = nullptr;
    }
}

void uCloudControl::start() {
    mSpawnTimer = mFreq;
    mRunning = true;
}

void uCloudControl::stop() { mRunning = false; }

void uCloudControl::move() {
    if (!mRunning) return;
    mSpawnTimer -= mDeltaTime / uCloud::mainFps();
    // A period of 0 or less would never lift the timer: one cloud a move then.
    if (!(mFreq > 0.0f)) {
        if (mSpawnTimer < 0.0f && spawnCloud(false)) mSpawnTimer = 0.0f;
        return;
    }
    while (mSpawnTimer < 0.0f) {
        if (!spawnCloud(false)) return;
        mSpawnTimer += mFreq;
    }
}

void uCloudControl::preset() {
    for (u32 i = 0; i < mPresetNum; ++i) {
        if (!spawnCloud(true)) return;
    }
}

bool uCloudControl::spawnCloud(bool discardOne) {
    uCloud* cloud = kxNew<uCloud>();
    if (cloud == nullptr) return false;
    cloud->setController(this);
    placeCloud(cloud);
    if (discardOne) kxGlobalRandom.next();
    cloud->mStandBy = false;
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || !units->addUnit(mCloudLine, cloud, cloud->getDefaultUnitGroup())) {
        kxDelete(cloud);
        return false;
    }
    return true;
}

void uCloudControl::placeCloud(uCloud* cloud) {
    if (cloud == nullptr) return;
    placeOnLayer(cloud);
    rCloud* chosen = chooseResource();
    if (chosen == nullptr || chosen == cloud->mpResource) return;
    cloud->setResource(chosen);
    cloud->createPuffs();
}

void uCloudControl::placeOnLayer(uCloud* cloud) {
    const u32 r1 = kxGlobalRandom.next(), r2 = kxGlobalRandom.next();
    f32 dx = 0.0f, dz = 0.0f;
    if (mMode == 0) {
        // Even over the area between the two circles; a zero outer radius is the centre.
        const f32 q = mOuterRadius != 0.0f ? (mInnerRadius / mOuterRadius) * (mInnerRadius / mOuterRadius) : 0.0f;
        const f32 d = std::sqrt(uCloud::unitOf(kxGlobalRandom.next()) * (1.0f - q) + q) * mOuterRadius;
        const f32 a = f32(r2) * kTurnPerStep;
        dx = std::sin(a) * d;
        dz = std::cos(a) * d;
    } else {
        const f32 s = (uCloud::unitOf(r2) - 0.5f) * mAxis0;
        const f32 t = (uCloud::unitOf(kxGlobalRandom.next()) - 0.5f) * mAxis1;
        const f32 b = mAxisAngle * uCloud::DEGREE;
        dx = std::cos(b) * s - std::sin(b) * t;
        dz = std::cos(b) * t + std::sin(b) * s;
    }
    cloud->mPos = {mCenter.x + dx, mCenter.y + mThickness * (uCloud::unitOf(r1) - 0.5f), mCenter.z + dz, 0.0f};
    cloud->setAngleY(f32(kxGlobalRandom.next()) * kTurnPerStep);
}

rCloud* uCloudControl::chooseResource() {
    f32 total = 0.0f;
    bool any = false;
    for (u32 i = 0; i < RESOURCE_NUM; ++i) {
        if (mpResourceArray[i] == nullptr) continue;
        any = true;
        total += mAppearanceRatio[i];
    }
    if (!any) return nullptr;
    const f32 w = uCloud::unitOf(kxGlobalRandom.next()) * total;
    f32 sum = 0.0f;
    for (u32 i = 0; i < RESOURCE_NUM; ++i) {
        if (mpResourceArray[i] == nullptr) continue;
        sum += mAppearanceRatio[i];
        if (sum > w) return mpResourceArray[i];
    }
    return nullptr;
}

void uCloudControl::addPosition(const KxVector3& offset, const KxVector3&) { mCenter = mCenter + offset; }

void uCloudControl::setSunDirection(const KxVector3& direction) { mSunDirection = {direction.x, direction.y, direction.z, 0.0f}; }

void uCloudControl::setSunColor(const KxVector3& color) { mSunColor = {color.x, color.y, color.z, 0.0f}; }

void uCloudControl::setAmbientColor(const KxColor& color) { mAmbientColor = color; }
