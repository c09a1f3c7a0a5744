#include "fx/light/uLocalLights.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/ShProjection.h"
#include "geometry/shape/KxMatrixOps.h"

KX_DEFINE_CLASS(uPointLight, uLight, 0);
KX_DEFINE_CLASS(uSpotLight, uLight, 0);

namespace {

constexpr f32 kLocalLightDegreesToRadians = 0.017453292f;
constexpr f32 kHalfDegreesToRadians = 3.14159265f / 360.0f;
constexpr f32 kProjectionNear = 10.0f;

}  // namespace

// ---- Shared part ----

uRangedLight::uRangedLight(Type type) : uLight(type, ATTR_CLASS_DEFAULT | ATTR_LOCAL_DEFAULT, true) {}

bool uRangedLight::getRangeOBB(KxOBB* out) const {
    if (!getLimitRangeEnable() || out == nullptr) return false;
    out->coord = mRangeOBB.coord;
    out->extent = {mRangeOBB.extent.x, mRangeOBB.extent.y, mRangeOBB.extent.z, 0.0f};
    return true;
}

void uRangedLight::setRangeOBB(const KxOBB& box) {
    mRangeOBB.coord = box.coord;
    mRangeOBB.extent = {box.extent.x, box.extent.y, box.extent.z, 0.0f};
}

void uRangedLight::addRangeProperties(KxPropertyList& list) {
    using T = uLight;
    list.add(KxProperty::accessor<&T::getLimitRangeEnable, &T::setLimitRangeEnable>(
        static_cast<uLight*>(this), "LimitRangeEnable", KX_PROP_TYPE_BOOL, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mRangeOBB", KX_PROP_TYPE_OBB, &mRangeOBB, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mRangeOBB.extent", KX_PROP_TYPE_VECTOR3, &mRangeOBB.extent));
    list.add(KxProperty::field(this, "mRangeOBB.coord", KX_PROP_TYPE_MATRIX44, &mRangeOBB.coord));
}

void uRangedLight::placeWorldPosition() {
    const KxMatrix44* carrier = carrierMatrix(mpParent, mParentNo);
    mWorldPos = carrier != nullptr ? kxTransformPoint(mPos, *carrier) : KxVector3{mPos.x, mPos.y, mPos.z, 0.0f};
}

// ---- Point light ----

uPointLight::uPointLight() : uRangedLight(TYPE_POINT) { writeBounds(); }

void uPointLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    addShadowGroupProperties(list);
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
    addProjectionTextureProperty(list);
    list.add(KxProperty::field(this, "mProjectionAngle", KX_PROP_TYPE_VECTOR3, &mProjectionAngle));
    addRangeProperties(list);
}

void uPointLight::setPlace(const KxVector3& position, f32 range) {
    mPos = {position.x, position.y, position.z, 0.0f};
    mEnd = range;
    mWorldPos = mPos;
    writeBounds();
}

void uPointLight::writeBounds() {
    const KxVector3 reach{mEnd, mEnd, mEnd, 0.0f};
    setBounds(mWorldPos - reach, mWorldPos + reach, mWorldPos, mEnd);
}

void uPointLight::update() {
    placeWorldPosition();
    writeBounds();
    KxVector4* a = currentBlock(FORM_A);
    a[0] = {mWorldPos.x, mWorldPos.y, mWorldPos.z, mShadowGroup0};
    a[1].w = mShadowGroup1;
    writeColorRow(a);
    a[3] = {mStart, inverseRange(mStart, mEnd), -8.0f, 1.0f};
    // Roll about Z, then pitch about X, then yaw about Y.
    const f32 sx = std::sin(mProjectionAngle.x), cx = std::cos(mProjectionAngle.x);
    const f32 sy = std::sin(mProjectionAngle.y), cy = std::cos(mProjectionAngle.y);
    const f32 sz = std::sin(mProjectionAngle.z), cz = std::cos(mProjectionAngle.z);
    a[8] = {cz * cy + sz * sx * sy, sz * cx, sz * sx * cy - cz * sy, 0.0f};
    a[9] = {cz * sx * sy - sz * cy, cz * cx, cz * sx * cy + sz * sy, 0.0f};
    a[10] = {cx * sy, -sx, cx * cy, 0.0f};
    a[11] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (chooseModeKey(nSceneLightKeys::GROUP_POINT, true)) {
        mKeyB = simplifiedKey();
        copyToSimplified();
        KxVector4* b = currentBlock(FORM_B);
        b[1] = {0.0f, 0.0f, 0.0f, b[1].w};
        b[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    }
    uLight::update();
}

void uPointLight::addPosition(const KxVector3& offset, const KxVector3&) {
    if (mpParent.get() == nullptr) mPos = mPos + offset;
}

bool uPointLight::computeSH(cDraw&, const KxSphere& sphere, f32 out[36]) {
    KxVector3 v{mWorldPos.x - sphere.pos.x, mWorldPos.y - sphere.pos.y, mWorldPos.z - sphere.pos.z, 0.0f};
    const f32 d = v.length();
    v = d < SHORTEST ? KxVector3{1.0f, 0.0f, 0.0f, 0.0f} : v.normalized();
    if (mEnd < d - sphere.r) return false;
    shProjectDirectional(v, getColor() * falloff(d - sphere.r, mStart, mEnd), out);
    return true;
}

// ---- Spot light ----

uSpotLight::uSpotLight() : uRangedLight(TYPE_SPOT) {}

void uSpotLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    addShadowGroupProperties(list);
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::field(this, "mDir", KX_PROP_TYPE_VECTOR3, &mDir));
    list.add(KxProperty::field(this, "mTargetPos", KX_PROP_TYPE_VECTOR3, &mTargetPos));
    list.add(KxProperty::field(this, "mTargetMode", KX_PROP_TYPE_BOOL, &mTargetMode));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mpTarget", KX_PROP_TYPE_CLASSREF, mpTarget.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mTargetNo", KX_PROP_TYPE_S32, &mTargetNo));
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
    list.add(KxProperty::field(this, "mCone", KX_PROP_TYPE_F32, &mCone));
    list.add(KxProperty::field(this, "mSpread", KX_PROP_TYPE_F32, &mSpread));
    list.add(KxProperty::field(this, "mFalloff", KX_PROP_TYPE_F32, &mFalloff));
    addProjectionTextureProperty(list);
    list.add(KxProperty::field(this, "mProjectionWrap", KX_PROP_TYPE_F32, &mProjectionWrap));
    addRangeProperties(list);
}

f32 uSpotLight::outerCosine() const { return std::cos(mCone * kHalfDegreesToRadians); }

f32 uSpotLight::innerCosine() const { return std::cos((mCone - mSpread) * kHalfDegreesToRadians); }

void uSpotLight::placeWorldDirection() {
    if (mTargetMode) {
        const KxMatrix44* carrier = carrierMatrix(mpTarget, mTargetNo);
        const KxVector3 target = carrier != nullptr ? kxTransformPoint(mTargetPos, *carrier) : mTargetPos;
        mWorldDir = (target - mWorldPos).normalized();
        return;
    }
    const KxMatrix44* carrier = carrierMatrix(mpParent, mParentNo);
    mWorldDir = carrier != nullptr ? kxTransformDirection(mDir, *carrier).normalized()
                                   : KxVector3{mDir.x, mDir.y, mDir.z, 0.0f};
}

void uSpotLight::writeProjection(KxVector4* block) const {
    if (mpProjectionTexture == nullptr) {
        writeMatrixRows(block + 8, KxMatrix44::identity());
        return;
    }
    KxMatrix44 view;
    view.setLookAtRH(mWorldPos, mWorldPos + mWorldDir, {0.0f, 1.0f, 0.0f, 0.0f});
    KxMatrix44 projection;
    projection.setPerspectiveFovRH(kProjectionNear, mEnd, mCone * kLocalLightDegreesToRadians, 1.0f);
    writeMatrixRows(block + 8, view * projection * textureBias(mProjectionWrap));
}

void uSpotLight::update() {
    placeWorldPosition();
    placeWorldDirection();
    const f32 t = std::tan(mCone * kHalfDegreesToRadians);
    const KxVector3 centre = mWorldPos + mWorldDir * (mEnd / 2.0f);
    const f32 radius = mEnd * std::sqrt(t * t + 0.25f);
    const KxVector3 reach{radius, radius, radius, 0.0f};
    setBounds(centre - reach, centre + reach, centre, radius);
    KxVector4* a = currentBlock(FORM_A);
    a[0] = {mWorldPos.x, mWorldPos.y, mWorldPos.z, mShadowGroup0};
    a[1] = {mWorldDir.x, mWorldDir.y, mWorldDir.z, mShadowGroup1};
    writeColorRow(a);
    const f32 co = outerCosine();
    a[3] = {mStart, inverseRange(mStart, mEnd), co, 1.0f / std::max(innerCosine() - co, SHORTEST)};
    a[4] = {mFalloff, 0.0f, 0.0f, 0.0f};
    writeProjection(a);
    if (chooseModeKey(nSceneLightKeys::GROUP_SPOT, true)) {
        mKeyB = simplifiedKey();
        copyToSimplified();
    }
    uLight::update();
}

void uSpotLight::addPosition(const KxVector3& offset, const KxVector3&) {
    if (mpParent.get() == nullptr) mPos = mPos + offset;
    mTargetPos = mTargetPos + offset;
}

bool uSpotLight::computeSH(cDraw&, const KxSphere& sphere, f32 out[36]) {
    KxVector3 v{sphere.pos.x - mWorldPos.x, sphere.pos.y - mWorldPos.y, sphere.pos.z - mWorldPos.z, 0.0f};
    const f32 d = v.length();
    v = v.normalized();
    const f32 e = d - sphere.r;
    if (e > mEnd) return false;
    const f32 m = v.dot(mWorldDir);
    const f32 co = outerCosine();
    const f32 ci = innerCosine();
    if (m < co) return false;
    f32 a = falloff(e, mStart, mEnd);
    if (m < ci) a *= 1.0f - (m - ci) / (co - ci);
    shProjectDirectional(-v, getColor() * a, out);
    return true;
}
