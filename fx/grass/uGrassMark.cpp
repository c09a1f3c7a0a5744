#include "fx/grass/uGrassMark.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uEnvMapCommon.h"
#include "fx/grass/sGrass.h"

KX_DEFINE_CLASS_NO_CREATE(uGrassMark, uGrassEffect, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uGrassMarkPoint, uGrassMark, 0);
KX_DEFINE_CLASS(uGrassMarkLine, uGrassMark, 0);

namespace {

KxVector3 markOffset(const KxVector3& a, const KxVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }

}  // namespace

// ---- The base ----

uGrassMark::uGrassMark() {
    if (sGrass* grass = sGrass::getInstance()) grass->addMark(this);
}

uGrassMark::~uGrassMark() {
    if (sGrass* grass = sGrass::getInstance()) grass->removeMark(this);
}

void uGrassMark::buildPropertyList(KxPropertyList& list) {
    uGrassEffect::buildPropertyList(list);
    list.add(KxProperty::field(this, "mMark", KX_PROP_TYPE_F32, &mMark));
    list.add(KxProperty::field(this, "mFreeze", KX_PROP_TYPE_F32, &mFreeze));
    list.add(KxProperty::field(this, "mColorTeak", KX_PROP_TYPE_F32, &mColorTeak));
}

void uGrassMark::move() { updateParams(); }

bool uGrassMark::getBoundingBox(sScene::Box& box) const {
    box = {{mBoxMin.x, mBoxMin.y, mBoxMin.z, 0.0f}, {mBoxMax.x, mBoxMax.y, mBoxMax.z, 0.0f}};
    return true;
}

bool uGrassMark::getBoundingSphere(f32 sphere[4]) {
    const KxVector3 centre{(mBoxMin.x + mBoxMax.x) * 0.5f, (mBoxMin.y + mBoxMax.y) * 0.5f,
                           (mBoxMin.z + mBoxMax.z) * 0.5f, 0.0f};
    const KxVector3 half{mBoxMax.x - centre.x, mBoxMax.y - centre.y, mBoxMax.z - centre.z, 0.0f};
    sphere[0] = centre.x;
    sphere[1] = centre.y;
    sphere[2] = centre.z;
    sphere[3] = half.length();
    return true;
}

KxVector3 uGrassMark::placePoint(cUnitRef& parent, const KxVector3& point, s32 joint) {
    cUnit* unit = parent.get();
    if (unit == nullptr) return point;
    if (!unit->isAlive()) {
        parent.set(nullptr);
        requestDelete();
        return point;
    }
    KxVector4 placed;
    if (!nEnvMap::placeByParent(parent, u32(joint), point, placed)) return point;
    return {placed.x, placed.y, placed.z, 0.0f};
}

// ---- Point ----

uGrassMarkPoint::uGrassMarkPoint() { mKind = KIND_POINT; }

void uGrassMarkPoint::buildPropertyList(KxPropertyList& list) {
    uGrassMark::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPoint", KX_PROP_TYPE_VECTOR3, &mPoint));
    list.add(KxProperty::field(this, "mAttenuation", KX_PROP_TYPE_F32, &mAttenuation));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
}

void uGrassMarkPoint::update() {
    mCentre = placePoint(mpParent, mPoint, mParentNo);
    const f32 r = mAttenuation;
    mBoxMin = {mCentre.x - r, mCentre.y - r, mCentre.z - r, 0.0f};
    mBoxMax = {mCentre.x + r, mCentre.y + r, mCentre.z + r, 0.0f};
}

void uGrassMarkPoint::addPosition(const KxVector3& offset, const KxVector3&) {
    if (mpParent.get() == nullptr) mPoint = markOffset(mPoint, offset);
}

// ---- Line ----

uGrassMarkLine::uGrassMarkLine() { mKind = KIND_LINE; }

void uGrassMarkLine::buildPropertyList(KxPropertyList& list) {
    uGrassMark::buildPropertyList(list);
    list.add(KxProperty::field(this, "mHeadPoint", KX_PROP_TYPE_VECTOR3, &mHeadPoint));
    list.add(KxProperty::field(this, "mHeadAttenuation", KX_PROP_TYPE_F32, &mHeadAttenuation));
    list.add(KxProperty::field(this, "mTailPoint", KX_PROP_TYPE_VECTOR3, &mTailPoint));
    list.add(KxProperty::field(this, "mTailAttenuation", KX_PROP_TYPE_F32, &mTailAttenuation));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mHeadParentNo", KX_PROP_TYPE_S32, &mHeadParentNo));
    list.add(KxProperty::field(this, "mTailParentNo", KX_PROP_TYPE_S32, &mTailParentNo));
}

void uGrassMarkLine::update() {
    mTail = placePoint(mpParent, mTailPoint, mTailParentNo);
    const KxVector3 head = placePoint(mpParent, mHeadPoint, mHeadParentNo);
    mSegment = head - mTail;
    const f32 t = mTailAttenuation, h = mHeadAttenuation;
    mBoxMin = {std::min(mTail.x - t, head.x - h), std::min(mTail.y - t, head.y - h), std::min(mTail.z - t, head.z - h),
               0.0f};
    mBoxMax = {std::max(mTail.x + t, head.x + h), std::max(mTail.y + t, head.y + h), std::max(mTail.z + t, head.z + h),
               0.0f};
}

void uGrassMarkLine::addPosition(const KxVector3& offset, const KxVector3&) {
    if (mpParent.get() != nullptr) return;
    mHeadPoint = markOffset(mHeadPoint, offset);
    mTailPoint = markOffset(mTailPoint, offset);
}
