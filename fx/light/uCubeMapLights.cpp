#include "fx/light/uCubeMapLights.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/pair/KxClosestPoints.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uCubeMapLight, uLight, 0);
KX_DEFINE_CLASS(uPointCubeMapLight, uCubeMapLight, 0);
KX_DEFINE_CLASS(uCapsuleCubeMapLight, uCubeMapLight, 0);
KX_DEFINE_CLASS(uCuboidCubeMapLight, uCubeMapLight, 0);

namespace {

KxVector3 cubeLightPointOf(const KxFloat3& p) { return {p.x, p.y, p.z, 0.0f}; }

// Float i of a channel's factor row, element by element (no flat reading
// across the vectors).
f32& cubeLightFactorAt(KxVector4* row, u32 i) {
    KxVector4& v = row[i / 4];
    switch (i % 4) {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.z;
        default: return v.w;
    }
}
f32 cubeLightFactorAt(const KxVector4* row, u32 i) { return cubeLightFactorAt(const_cast<KxVector4*>(row), i); }

void addCubeLightRangeProperties(KxPropertyList& list, void* owner, f32* start, f32* end) {
    list.add(KxProperty::field(owner, "mStart", KX_PROP_TYPE_F32, start));
    list.add(KxProperty::field(owner, "mEnd", KX_PROP_TYPE_F32, end));
}

}  // namespace

// ---- Base ----

uCubeMapLight::uCubeMapLight() : uCubeMapLight(false) {}

uCubeMapLight::uCubeMapLight(bool local) : uLight(TYPE_NONE, ATTR_APPROXIMATE, local) {}

uCubeMapLight::~uCubeMapLight() { setCubeMap(nullptr); }

void uCubeMapLight::buildPropertyList(KxPropertyList& list) {
    using T = uCubeMapLight;
    uLight::buildPropertyList(list);
    KxProperty texture;
    list.add(KxProperty::initCustom<&T::getCubeMap, &T::setCubeMap>(texture, this, "mpCubeMap", "resource", 0));
    list.add(KxProperty::fieldArray(this, "FactorR", KX_PROP_TYPE_VECTOR4, FactorR, 3));
    list.add(KxProperty::fieldArray(this, "FactorG", KX_PROP_TYPE_VECTOR4, FactorG, 3));
    list.add(KxProperty::fieldArray(this, "FactorB", KX_PROP_TYPE_VECTOR4, FactorB, 3));
}

void uCubeMapLight::setCubeMap(cResource* texture) {
    if (texture == mpCubeMap) return;
    holdResource(mpCubeMap, texture);
    KxVector4* channels[3] = {FactorR, FactorG, FactorB};
    if (mpCubeMap == nullptr || !mpCubeMap->isKindOf(&rTexture::DTI)) {
        // No coefficients from a resource that is not a texture: nothing lit.
        for (KxVector4* row : channels) std::fill(row, row + 3, KxVector4{});
        return;
    }
    f32 coefficients[rTexture::SH_COEFFICIENTS] = {};
    static_cast<rTexture*>(mpCubeMap)->getSHCoefficients(coefficients);
    for (u32 c = 0; c < 3; ++c) {
        for (u32 i = 0; i < 9; ++i) cubeLightFactorAt(channels[c], i) = coefficients[9 * c + i];
    }
}

bool uCubeMapLight::computeSH(cDraw&, const KxSphere&, f32 out[36]) {
    if (mpCubeMap == nullptr) return false;
    const KxVector4* channels[3] = {FactorR, FactorG, FactorB};
    const f32 colour[3] = {mColor.x, mColor.y, mColor.z};
    for (u32 c = 0; c < 3; ++c) {
        for (u32 i = 0; i < 12; ++i) out[12 * c + i] = cubeLightFactorAt(channels[c], i) * colour[c];
    }
    return true;
}

bool uCubeMapLight::scaledSH(cDraw& context, const KxSphere& sphere, f32 a, f32 out[36]) {
    if (!uCubeMapLight::computeSH(context, sphere, out)) return false;
    for (u32 i = 0; i < 36; ++i) out[i] *= a;
    return true;
}

// ---- Point ----

void uPointCubeMapLight::buildPropertyList(KxPropertyList& list) {
    uCubeMapLight::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos));
    addCubeLightRangeProperties(list, this, &mStart, &mEnd);
}

void uPointCubeMapLight::update() {
    const KxVector3 reach{mEnd, mEnd, mEnd, 0.0f};
    setBounds(mPos - reach, mPos + reach, mPos, mEnd);
    uLight::update();
}

void uPointCubeMapLight::addPosition(const KxVector3& offset, const KxVector3&) { mPos = mPos + offset; }

bool uPointCubeMapLight::computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) {
    const f32 distance = (cubeLightPointOf(sphere.pos) - mPos).length() - sphere.r;
    if (distance > mEnd) return false;
    return scaledSH(context, sphere, falloff(distance, mStart, mEnd), out);
}

// ---- Capsule ----

void uCapsuleCubeMapLight::buildPropertyList(KxPropertyList& list) {
    uCubeMapLight::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPosA", KX_PROP_TYPE_VECTOR3, &mPosA));
    list.add(KxProperty::field(this, "mPosB", KX_PROP_TYPE_VECTOR3, &mPosB));
    addCubeLightRangeProperties(list, this, &mStart, &mEnd);
}

void uCapsuleCubeMapLight::update() {
    const KxVector3 low{std::min(mPosA.x, mPosB.x) - mEnd, std::min(mPosA.y, mPosB.y) - mEnd,
                        std::min(mPosA.z, mPosB.z) - mEnd, 0.0f};
    const KxVector3 high{std::max(mPosA.x, mPosB.x) + mEnd, std::max(mPosA.y, mPosB.y) + mEnd,
                         std::max(mPosA.z, mPosB.z) + mEnd, 0.0f};
    const KxVector3 centre = (low + high) * 0.5f;
    setBounds(low, high, centre, (centre - low).length());
    uLight::update();
}

void uCapsuleCubeMapLight::addPosition(const KxVector3& offset, const KxVector3&) {
    mPosA = mPosA + offset;
    mPosB = mPosB + offset;
}

bool uCapsuleCubeMapLight::computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) {
    KxVector3 offset, closest;
    f32 s = 0.0f;
    const f32 squared =
        KxCollision::getClosestPointSegment({mPosA, mPosB}, cubeLightPointOf(sphere.pos), offset, closest, s);
    const f32 distance = std::sqrt(squared) - sphere.r;
    if (distance > mEnd) return false;
    return scaledSH(context, sphere, falloff(distance, mStart, mEnd), out);
}

// ---- Cuboid ----

uCuboidCubeMapLight::uCuboidCubeMapLight() : uCubeMapLight(true) { mFade.place(nullptr); }

void uCuboidCubeMapLight::buildPropertyList(KxPropertyList& list) {
    uCubeMapLight::buildPropertyList(list);
    cFadeBox::addProperties(this, list);
}

void uCuboidCubeMapLight::update() {
    mFade.place(nullptr);
    const KxVector3 centre = mFade.getCenter();
    const f32 radius = mFade.getRadius();
    const KxVector3 reach{radius, radius, radius, 0.0f};
    setBounds(centre - reach, centre + reach, centre, radius);
    uLight::update();
}

void uCuboidCubeMapLight::addPosition(const KxVector3& offset, const KxVector3&) {
    mFade.mCenter = mFade.mCenter + offset;
}

bool uCuboidCubeMapLight::computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]) {
    return scaledSH(context, sphere, mFade.getStrength(cubeLightPointOf(sphere.pos)), out);
}
