#include "fx/shadow/uShadowRegion.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/uLight.h"
#include "fx/shadow/ShadowMath.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/scene/sScene.h"

KX_DEFINE_CLASS_NO_CREATE(uShadowRegion, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uPointShadowRegion, uShadowRegion, 0);
KX_DEFINE_CLASS(uSpotShadowRegion, uShadowRegion, 0);
KX_DEFINE_CLASS(uCapsuleShadowRegion, uShadowRegion, 0);
KX_DEFINE_CLASS(uCuboidShadowRegion, uShadowRegion, 0);

namespace {

constexpr f32 kShadowRegionHalfDegree = 3.14159265f / 360.0f;

KxVector3 regionPointOf(const KxFloat3& p) { return {p.x, p.y, p.z, 0.0f}; }

KxVector3 regionThrough(const KxVector3& p, const KxMatrix44* matrix) {
    return matrix != nullptr ? kxTransformPoint(p, *matrix) : p;
}


}  // namespace

// ---- Base ----

uShadowRegion::uShadowRegion() {
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uShadowRegion::~uShadowRegion() {
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
}

void uShadowRegion::buildPropertyList(KxPropertyList& list) {
    using T = uShadowRegion;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::accessor<&T::getShadowGroupValue, &T::setShadowGroupValue>(this, "mShadowGroup",
                                                                                    KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getAttrValue, &T::setAttrValue>(this, "mAttr", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mIntensity", KX_PROP_TYPE_F32, &mIntensity));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
}

void uShadowRegion::update() { parentMatrix(); }

bool uShadowRegion::getBoundingSphere(f32 sphere[4]) {
    sphere[0] = mSphere.pos.x;
    sphere[1] = mSphere.pos.y;
    sphere[2] = mSphere.pos.z;
    sphere[3] = mSphere.r;
    return true;
}

void uShadowRegion::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_SHADOW_REGION);
    order = 0;
}

f32 uShadowRegion::getRegionStrength(const KxSphere&) { return 0.0f; }

const KxMatrix44* uShadowRegion::parentMatrix() { return uLight::carrierMatrix(mpParent, mParentNo); }

void uShadowRegion::setBounds(const KxVector3& centre, f32 radius) {
    mSphere.pos = {centre.x, centre.y, centre.z};
    mSphere.r = radius;
    mBox.minpos = {centre.x - radius, centre.y - radius, centre.z - radius, 0.0f};
    mBox.maxpos = {centre.x + radius, centre.y + radius, centre.z + radius, 0.0f};
}

f32 uShadowRegion::fadeByDistance(f32 distance, f32 start, f32 end) const {
    if (distance > end) return 0.0f;
    return mIntensity * uLight::falloff(distance, start, end);
}

// ---- Sphere ----

void uPointShadowRegion::buildPropertyList(KxPropertyList& list) {
    uShadowRegion::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
}

void uPointShadowRegion::update() {
    mWorldPos = regionThrough(mPos, parentMatrix());
    setBounds(mWorldPos, mEnd);
}

f32 uPointShadowRegion::getRegionStrength(const KxSphere& sphere) {
    return fadeByDistance((regionPointOf(sphere.pos) - mWorldPos).length() - sphere.r, mStart, mEnd);
}

// ---- Cone ----

void uSpotShadowRegion::buildPropertyList(KxPropertyList& list) {
    uShadowRegion::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::field(this, "mDir", KX_PROP_TYPE_VECTOR3, &mDir));
    list.add(KxProperty::field(this, "mTargetPos", KX_PROP_TYPE_VECTOR3, &mTargetPos));
    list.add(KxProperty::field(this, "mTargetMode", KX_PROP_TYPE_BOOL, &mTargetMode));
    list.add(KxProperty::field(this, "mpTarget", KX_PROP_TYPE_CLASSREF, mpTarget.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mTargetNo", KX_PROP_TYPE_S32, &mTargetNo));
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
    list.add(KxProperty::field(this, "mCone", KX_PROP_TYPE_F32, &mCone));
    list.add(KxProperty::field(this, "mSpread", KX_PROP_TYPE_F32, &mSpread));
}

void uSpotShadowRegion::update() {
    const KxMatrix44* target = uLight::carrierMatrix(mpTarget, mTargetNo);
    const KxMatrix44* parent = parentMatrix();
    mWorldPos = regionThrough(mPos, parent);
    if (mTargetMode) {
        mWorldDir = nShadowMath::normalisedOrSame(regionThrough(mTargetPos, target) - mWorldPos);
    } else {
        mWorldDir = parent != nullptr ? kxTransformDirection(mDir, *parent) : mDir;
    }
    const f32 t = std::tan(mCone * kShadowRegionHalfDegree);
    setBounds(mWorldPos + mWorldDir * (mEnd / 2.0f), mEnd * std::sqrt(t * t + 0.25f));
}

f32 uSpotShadowRegion::getRegionStrength(const KxSphere& sphere) {
    const KxVector3 v = regionPointOf(sphere.pos) - mWorldPos;
    const f32 distance = v.length() - sphere.r;
    if (distance > mEnd) return 0.0f;
    const f32 e = nShadowMath::normalisedOrSame(v).dot(mWorldDir);
    const f32 outer = std::cos(mCone * kShadowRegionHalfDegree);
    const f32 inner = std::cos((mCone - mSpread) * kShadowRegionHalfDegree);
    if (e < outer) return 0.0f;
    const f32 fade = distance >= mStart ? uLight::falloff(distance, mStart, mEnd) : 1.0f;
    if (e >= inner) return mIntensity * fade;
    return mIntensity * fade * std::clamp(1.0f - (e - inner) / (outer - inner), 0.0f, 1.0f);
}

// ---- Capsule ----

void uCapsuleShadowRegion::buildPropertyList(KxPropertyList& list) {
    uShadowRegion::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPosA", KX_PROP_TYPE_VECTOR3, &mPosA));
    list.add(KxProperty::field(this, "mPosB", KX_PROP_TYPE_VECTOR3, &mPosB));
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
}

void uCapsuleShadowRegion::update() {
    const KxMatrix44* parent = parentMatrix();
    mWorldSegment = {regionThrough(mPosA, parent), regionThrough(mPosB, parent)};
    const KxVector3& a = mWorldSegment.p0;
    const KxVector3& b = mWorldSegment.p1;
    const KxVector3 low{std::min(a.x, b.x) - mEnd, std::min(a.y, b.y) - mEnd, std::min(a.z, b.z) - mEnd, 0.0f};
    const KxVector3 high{std::max(a.x, b.x) + mEnd, std::max(a.y, b.y) + mEnd, std::max(a.z, b.z) + mEnd, 0.0f};
    const KxVector3 centre = (low + high) * 0.5f;
    setBounds(centre, (high - low).length() / 2.0f);
    mBox.minpos = low;
    mBox.maxpos = high;
}

f32 uCapsuleShadowRegion::getRegionStrength(const KxSphere& sphere) {
    KxVector3 offset, closest;
    f32 s = 0.0f;
    const f32 squared =
        KxCollision::getClosestPointSegment(mWorldSegment, regionPointOf(sphere.pos), offset, closest, s);
    return fadeByDistance(std::sqrt(squared) - sphere.r, mStart, mEnd);
}

// ---- Box ----

void uCuboidShadowRegion::buildPropertyList(KxPropertyList& list) {
    uShadowRegion::buildPropertyList(list);
    cFadeBox::addProperties(this, list);
}

void uCuboidShadowRegion::update() {
    mFade.place(parentMatrix());
    const KxVector3 centre{mFade.mWorld.m[3][0], mFade.mWorld.m[3][1], mFade.mWorld.m[3][2], 0.0f};
    setBounds(centre, mFade.getRadius());
}

f32 uCuboidShadowRegion::getRegionStrength(const KxSphere& sphere) {
    return mIntensity * mFade.getStrength(regionPointOf(sphere.pos));
}
