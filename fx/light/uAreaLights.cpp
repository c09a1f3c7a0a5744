#include "fx/light/uAreaLights.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"

KX_DEFINE_CLASS(uCapsuleLight, uLight, 0);
KX_DEFINE_CLASS(uCuboidLight, uLight, 0);

namespace {

KxVector3 minimumOf(const KxVector3& a, const KxVector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), 0.0f};
}

KxVector3 maximumOf(const KxVector3& a, const KxVector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), 0.0f};
}

}  // namespace

// ---- Capsule light ----

uCapsuleLight::uCapsuleLight() : uLight(TYPE_CAPSULE, ATTR_CLASS_DEFAULT | ATTR_LOCAL_DEFAULT, true) {}

void uCapsuleLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    addShadowGroupProperties(list);
    list.add(KxProperty::field(this, "mPos0", KX_PROP_TYPE_VECTOR3, &mPos0));
    list.add(KxProperty::field(this, "mPos1", KX_PROP_TYPE_VECTOR3, &mPos1));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
}

void uCapsuleLight::update() {
    const KxMatrix44* carrier = carrierMatrix(mpParent, mParentNo);
    mWorldPos[0] = carrier != nullptr ? kxTransformPoint(mPos0, *carrier) : mPos0;
    mWorldPos[1] = carrier != nullptr ? kxTransformPoint(mPos1, *carrier) : mPos1;
    const KxVector3 reach{mEnd, mEnd, mEnd, 0.0f};
    const KxVector3 low = minimumOf(mWorldPos[0], mWorldPos[1]) - reach;
    const KxVector3 high = maximumOf(mWorldPos[0], mWorldPos[1]) + reach;
    const KxVector3 centre = (low + high) * 0.5f;
    setBounds(low, high, centre, (centre - low).length());
    KxVector4* a = currentBlock(FORM_A);
    a[0] = {mWorldPos[0].x, mWorldPos[0].y, mWorldPos[0].z, mShadowGroup0};
    a[1] = {mWorldPos[1].x, mWorldPos[1].y, mWorldPos[1].z, mShadowGroup1};
    writeColorRow(a);
    // One variant: the colour always scaled as mode 3 scales it.
    const f32 scale = 1.0f - std::fabs(mBalance) / 2.0f;
    a[2] = {a[2].x * scale, a[2].y * scale, a[2].z * scale, a[2].w};
    a[3] = {mStart, inverseRange(mStart, mEnd), mSphere.pos.z, mSphere.r};
    if (isApproximate()) {
        mKeyA = 0;
        mKeyB = 0;
    } else {
        mKeyA = nSceneLightKeys::keyOf(nSceneLightKeys::GROUP_CAPSULE, 0);
        mKeyB = mKeyA;
        std::copy(a, a + BLOCK_ROWS, currentBlock(FORM_B));
    }
    uLight::update();
}

void uCapsuleLight::addPosition(const KxVector3& offset, const KxVector3&) {
    if (mpParent.get() != nullptr) return;
    mPos0 = mPos0 + offset;
    mPos1 = mPos1 + offset;
}

// ---- Cuboid light ----

uCuboidLight::uCuboidLight() : uLight(TYPE_CUBOID, ATTR_LOCAL_DEFAULT, true) {}

void uCuboidLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    addShadowGroupProperties(list);
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::field(this, "mDir", KX_PROP_TYPE_VECTOR3, &mDir));
    list.add(KxProperty::field(this, "mUpDir", KX_PROP_TYPE_VECTOR3, &mUpDir));
    list.add(KxProperty::field(this, "mWidth", KX_PROP_TYPE_F32, &mWidth));
    list.add(KxProperty::field(this, "mHeight", KX_PROP_TYPE_F32, &mHeight));
    list.add(KxProperty::field(this, "mIncreaseStart", KX_PROP_TYPE_F32, &mIncreaseStart));
    list.add(KxProperty::field(this, "mIncreaseEnd", KX_PROP_TYPE_F32, &mIncreaseEnd));
    list.add(KxProperty::field(this, "mDecreaseStart", KX_PROP_TYPE_F32, &mDecreaseStart));
    list.add(KxProperty::field(this, "mDecreaseEnd", KX_PROP_TYPE_F32, &mDecreaseEnd));
    list.add(KxProperty::field(this, "mSpread", KX_PROP_TYPE_F32, &mSpread));
    addProjectionTextureProperty(list);
    list.add(KxProperty::field(this, "mProjectionWrap", KX_PROP_TYPE_F32, &mProjectionWrap));
}

void uCuboidLight::writeProjection(KxVector4* block) const {
    KxMatrix44 view;
    view.setLookAtRH(mPos, mPos + mDir, mUpDir);
    KxMatrix44 projection;
    projection.setOrthoRH(mWidth, mHeight, mIncreaseStart, mDecreaseEnd);
    writeMatrixRows(block + 8, view * projection * textureBias(mProjectionWrap));
}

void uCuboidLight::update() {
    const f32 depth = mDecreaseEnd - mIncreaseStart;
    const f32 radius = std::sqrt((mWidth * mWidth + mHeight * mHeight + depth * depth) * 0.25f);
    const KxVector3 centre = mPos + mDir * ((mIncreaseStart + mDecreaseEnd) / 2.0f);
    const KxVector3 reach{radius, radius, radius, 0.0f};
    setBounds(centre - reach, centre + reach, centre, radius);
    KxVector4* a = currentBlock(FORM_A);
    a[0] = {mPos.x, mPos.y, mPos.z, mShadowGroup0};
    a[1] = {-mDir.x, -mDir.y, -mDir.z, mShadowGroup1};
    writeColorRow(a);
    // A beam of no depth keeps finite fractions.
    const f32 inverseDepth = inverseRange(0.0f, depth);
    const f32 w = mProjectionWrap;
    a[3] = {w, (1.0f - mSpread) * w, (mIncreaseEnd - mIncreaseStart) * inverseDepth,
            (mDecreaseStart - mIncreaseStart) * inverseDepth};
    writeProjection(a);
    if (chooseModeKey(nSceneLightKeys::GROUP_CUBOID, false)) {
        mKeyB = nSceneLightKeys::keyOf(nSceneLightKeys::GROUP_CUBOID, 3);
        copyToSimplified();
    }
    uLight::update();
}

void uCuboidLight::addPosition(const KxVector3& offset, const KxVector3&) { mPos = mPos + offset; }
