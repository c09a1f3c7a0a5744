#include "fx/environment/uWeather.h"

#include <algorithm>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/uGlobalLights.h"

KX_DEFINE_CLASS(uWeather, cUnit, 0);

namespace {

KxVector3 flatOf(const KxVector4& v, f32 scale) { return {v.x * scale, v.y * scale, v.z * scale, 0.0f}; }

// A light on `line`, black; null when it cannot be had or placed.
template <class Light>
Light* newLight(u32 line) {
    Light* light = kxNew<Light>();
    if (light == nullptr) return nullptr;
    light->mColor = {0.0f, 0.0f, 0.0f, 0.0f};
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || !units->addUnit(line, light, light->getDefaultUnitGroup())) {
        kxDelete(light);
        return nullptr;
    }
    return light;
}

void retire(cUnitRef& light) {
    if (cUnit* unit = light.get(); unit != nullptr && unit->isAlive()) unit->requestDelete();
    light.set(nullptr);
}

}  // namespace

uWeather::uWeather() { setDrawMode(1); }

uWeather::~uWeather() {
    retire(mInfiniteLight);
    retire(mHemiSphereLight);
}

void uWeather::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uWeather;
    list.add(KxProperty::field(this, "mInfiniteLightScale", KX_PROP_TYPE_F32, &mInfiniteLightScale));
    list.add(KxProperty::field(this, "mHemiSphereLightScale", KX_PROP_TYPE_F32, &mHemiSphereLightScale));
    list.add(KxProperty::field(this, "mCloudSunColorScale", KX_PROP_TYPE_F32, &mCloudSunColorScale));
    list.add(KxProperty::field(this, "mCloudAmbientColorScale", KX_PROP_TYPE_F32, &mCloudAmbientColorScale));
    list.add(KxProperty::accessor<&T::getLightUnitLine, &T::setLightUnitLine>(this, "mLightUnitLine", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mSkyUnit", KX_PROP_TYPE_CLASS, &mSkyUnit));
    list.add(KxProperty::fieldArray(this, "mCloudUnit", KX_PROP_TYPE_CLASS, mCloudUnit, LAYER_NUM));
}

uInfiniteLight* uWeather::getInfiniteLight() const { return static_cast<uInfiniteLight*>(mInfiniteLight.get()); }

uHemiSphereLight* uWeather::getHemiSphereLight() const {
    return static_cast<uHemiSphereLight*>(mHemiSphereLight.get());
}

void uWeather::createInfiniteLight() { mInfiniteLight.set(newLight<uInfiniteLight>(mLightUnitLine)); }

void uWeather::createHemiSphereLight() {
    uHemiSphereLight* light = newLight<uHemiSphereLight>(mLightUnitLine);
    if (light != nullptr) light->mRevColor = {0.0f, 0.0f, 0.0f, 0.0f};
    mHemiSphereLight.set(light);
}

void uWeather::init() {
    if (mInfiniteLight.get() == nullptr) createInfiniteLight();
    if (mHemiSphereLight.get() == nullptr) createHemiSphereLight();
    mSkyUnit.init();
    for (uCloudControl& layer : mCloudUnit) layer.init();
    mInitialising = false;
}

void uWeather::setLightUnitLine(u32 line) {
    mLightUnitLine = line;
    if (mInitialising) return;
    retire(mInfiniteLight);
    createInfiniteLight();
    retire(mHemiSphereLight);
    createHemiSphereLight();
}

void uWeather::keepLights() {
    for (cUnitRef* light : {&mInfiniteLight, &mHemiSphereLight}) {
        if (light->get() != nullptr && !light->get()->isAlive()) light->set(nullptr);
    }
    if (mInfiniteLight.get() == nullptr) createInfiniteLight();
    if (mHemiSphereLight.get() == nullptr) createHemiSphereLight();
}

KxColor uWeather::ambientBytes(const KxVector4& colour) {
    // Saturated, so that a bright sky stays bright rather than wrapping dark.
    auto channel = [](f32 value) {
        const f32 scaled = value * 255.0f;
        return u8(scaled >= 255.0f ? 255 : (scaled > 0.0f ? s32(scaled) : 0));
    };
    return {channel(colour.x), channel(colour.y), channel(colour.z), 255};
}

void uWeather::lightLayers(const KxVector3& sunDirection) {
    for (uCloudControl& layer : mCloudUnit) {
        layer.setSunDirection(sunDirection);
        const f32 height = layer.mCenter.y;
        layer.setSunColor(flatOf(mSkyUnit.getSunLightColor(height), mCloudSunColorScale));
        layer.setAmbientColor(ambientBytes(mSkyUnit.getAmbientColor(height, mCloudAmbientColorScale)));
        layer.move();
    }
}

void uWeather::lightScene(const KxVector3& sunDirection) {
    if (uInfiniteLight* sun = getInfiniteLight()) {
        sun->mDir = sunDirection;
        const KxVector3 colour = flatOf(mSkyUnit.getSunLightColor(LIGHT_HEIGHT), mInfiniteLightScale);
        sun->mColor = {colour.x, colour.y, colour.z, 0.0f};
    }
    if (uHemiSphereLight* sky = getHemiSphereLight()) {
        const KxVector3 colour = flatOf(mSkyUnit.getAmbientColor(LIGHT_HEIGHT, mHemiSphereLightScale), 1.0f);
        sky->mColor = {colour.x, colour.y, colour.z, 0.0f};
    }
}

void uWeather::move() {
    keepLights();
    // The layers and lights take the direction of the previous sky move.
    const KxVector3 sunDirection = flatOf(mSkyUnit.mSunDir, 1.0f);
    mSkyUnit.mDeltaTime = mDeltaTime;
    mSkyUnit.move();
    for (uCloudControl& layer : mCloudUnit) layer.mDeltaTime = mDeltaTime;
    lightLayers(sunDirection);
    lightScene(sunDirection);
}

void uWeather::draw(cDraw& draw) {
    mSkyUnit.draw(draw);
    for (uCloudControl& layer : mCloudUnit) layer.draw(draw);
}
