#include "fx/light/uLight.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/pair/KxLinearHits.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS_NO_CREATE(uLight, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uAmbientLight, uLight, 0);
KX_DEFINE_CLASS(uInfiniteLight, uLight, 0);
KX_DEFINE_CLASS(uHemiSphereLight, uLight, 0);
KX_DEFINE_CLASS(uPointLight, uLight, 0);

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr u32 kSlotLocal = 564;
constexpr u32 kSlotIndexParamA = 1386;
constexpr u32 kSlotIndexParamB = 1394;
constexpr u32 kLocalLightFloats = 48;

}  // namespace

uLight::uLight() {
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uLight::~uLight() {
    if (sScene* scene = sScene::getInstance()) {
        scene->unregisterUnit(this);
        scene->removeFromBvh(&mBvh);
    }
}

void uLight::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mGroup", KX_PROP_TYPE_U32, &mGroup));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
}

void uLight::getSceneOrder(s32& kind, s32& order) {
    kind = entersTree() ? s32(sScene::KIND_LOCAL_LIGHT) : s32(sScene::KIND_GLOBAL_LIGHT);
    order = s32(255 - (getPriority() & 0xFF));
}

bool uLight::computeHarmonics(cDraw&, const KxSphere&, f32*) { return false; }

void uLight::writeDirectional(const KxVector3& d, f32 out[36]) const {
    const f32 basis[9] = {0.2820948f,
                          -0.4886025f * d.y,
                          0.4886025f * d.z,
                          -0.4886025f * d.x,
                          1.0925484f * d.x * d.y,
                          -1.0925484f * d.y * d.z,
                          0.3153916f * (3.0f * d.z * d.z - 1.0f),
                          -1.0925484f * d.x * d.z,
                          0.5462742f * (d.x * d.x - d.y * d.y)};
    const f32 colour[3] = {mColor.x, mColor.y, mColor.z};
    for (u32 channel = 0; channel < 3; ++channel) {
        for (u32 i = 0; i < 9; ++i) out[12 * channel + i] = kPi * colour[channel] * basis[i];
    }
}

void uLight::setupLocalConstants(cDraw& context, u32 index, bool, u32) {
    f32 block[kLocalLightFloats] = {mSphere.pos.x, mSphere.pos.y, mSphere.pos.z, mSphere.r,
                                    mColor.x,      mColor.y,      mColor.z,      mColor.w};
    context.setConstants(kSlotLocal, block, kLocalLightFloats, true);
    if (index >= sScene::MAX_LOCAL_LIGHTS) return;
    context.setSlot(kSlotIndexParamA + index, context.getDefault(kSlotIndexParamA + index), mLightShader);
    context.setSlot(kSlotIndexParamB + index, context.getDefault(kSlotIndexParamB + index), mLightShader);
}

bool uLight::getBvhBox(sScene::Box& box) {
    box = mBox;
    return true;
}

uAmbientLight::uAmbientLight() { mLightFlags = (mLightFlags & ~0x3F00u) | TYPE_AMBIENT; }

void uAmbientLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLightMapAtten", KX_PROP_TYPE_F32, &mLightMapAtten));
    list.add(KxProperty::field(this, "mEnvMapAtten", KX_PROP_TYPE_F32, &mEnvMapAtten));
}

void uAmbientLight::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_AMBIENT_LIGHT);
    order = s32(255 - (getPriority() & 0xFF));
}

bool uAmbientLight::computeHarmonics(cDraw&, const KxSphere&, f32*) { return true; }

uInfiniteLight::uInfiniteLight() { mLightFlags |= TYPE_INFINITE | cSceneLight::FLAG_HARMONICS; }

void uInfiniteLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDir", KX_PROP_TYPE_VECTOR4, &mDir));
}

bool uInfiniteLight::computeHarmonics(cDraw&, const KxSphere&, f32 out[36]) {
    KxVector3 d{mDir.x, mDir.y, mDir.z};
    const f32 length = std::sqrt(d.dot(d));
    if (length <= 0.0f) return false;
    writeDirectional(d * (1.0f / length), out);
    return true;
}

uHemiSphereLight::uHemiSphereLight() { mLightFlags |= cSceneLight::FLAG_HARMONICS; }

bool uHemiSphereLight::computeHarmonics(cDraw&, const KxSphere&, f32 out[36]) {
    const f32 scale = 2.0f * std::sqrt(kPi);
    out[0] = scale * mColor.x;
    out[12] = scale * mColor.y;
    out[24] = scale * mColor.z;
    return true;
}

uPointLight::uPointLight() { mLightFlags |= TYPE_POINT | FLAG_LOCAL | cSceneLight::FLAG_HARMONICS; }

void uPointLight::buildPropertyList(KxPropertyList& list) { uLight::buildPropertyList(list); }

void uPointLight::setPlace(const KxVector3& position, f32 radius) {
    mSphere.pos = {position.x, position.y, position.z};
    mSphere.r = radius;
    mBox.minpos = {position.x - radius, position.y - radius, position.z - radius, 0.0f};
    mBox.maxpos = {position.x + radius, position.y + radius, position.z + radius, 0.0f};
}

bool uPointLight::computeHarmonics(cDraw&, const KxSphere& sphere, f32 out[36]) {
    if (!KxCollision::isHitSphereSphere(mSphere, sphere)) return false;
    KxVector3 d{mSphere.pos.x - sphere.pos.x, mSphere.pos.y - sphere.pos.y, mSphere.pos.z - sphere.pos.z};
    const f32 length = std::sqrt(d.dot(d));
    if (length <= 0.0f) return false;
    writeDirectional(d * (1.0f / length), out);
    return true;
}
