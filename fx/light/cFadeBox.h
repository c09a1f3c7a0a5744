#pragma once
// An oriented box given by the distances of its six faces from a reference
// point along the box's own axes (+y top, -y bottom, +x right, -x left,
// +z back, -z front), fading from an inner box to its faces. The cuboid
// shadow region and the cuboid cube-map light place and fade alike.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "core/property/KxPropertyList.h"

class cFadeBox {
public:
    // The reference point moved by the faces' imbalance along the box axes.
    KxVector3 getCenter() const;
    // Rows: the rotated axes times the half extents, then (centre, 1); it
    // maps the cube [-1, 1]^3 onto the box.
    KxMatrix44 getBoxMatrix() const;
    // Half the box diagonal.
    f32 getRadius() const;
    // Moves the reference point to the centre and makes opposite faces equal,
    // leaving the box where it is.
    void adjustCenter();
    // Euler angles of the orientation for the order Z, X, Y, and back; the
    // stored quaternion keeps w >= 0.
    KxVector3 getAngle() const;
    void setAngle(const KxVector3& angles);
    // The world frame: the box matrix through the carrier's matrix (if any),
    // its inverse (identity when singular) and the decay reciprocals.
    void place(const KxMatrix44* carrier);
    // 1 inside the inner box, falling linearly to 0 at the faces, 0 outside;
    // an axis whose fade starts at 1 or beyond ends in a step at the face.
    f32 getStrength(const KxVector3& worldPoint) const;

    // The box's properties of a unit holding it as mFade, with mAngle and
    // "Adjust center" through the unit's getAngle, setAngle and adjustCenter.
    template <class T>
    static void addProperties(T* owner, KxPropertyList& list);

    f32 mTopFace = 500.0f;
    f32 mBottomFace = 500.0f;
    f32 mFrontFace = 500.0f;
    f32 mBackFace = 500.0f;
    f32 mLeftFace = 500.0f;
    f32 mRightFace = 500.0f;
    KxVector3 mCenter{0.0f, 0.0f, 0.0f, 0.0f};
    KxQuaternion mQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector3 mDecayStart{0.8f, 0.8f, 0.8f, 0.0f};

    KxMatrix44 mWorld = KxMatrix44::identity();
    KxMatrix44 mInverse = KxMatrix44::identity();
    // 1 / (1 - mDecayStart) per axis; 0 on an axis that ends in a step.
    KxVector3 mDecayFactor{5.0f, 5.0f, 5.0f, 0.0f};
};

template <class T>
void cFadeBox::addProperties(T* owner, KxPropertyList& list) {
    cFadeBox& box = owner->mFade;
    list.add(KxProperty::field(owner, "mCenter", KX_PROP_TYPE_VECTOR3, &box.mCenter));
    list.add(KxProperty::accessor<&T::getAngle, &T::setAngle>(owner, "mAngle", KX_PROP_TYPE_VECTOR3,
                                                              KX_PROP_TRANSIENT));
    list.add(KxProperty::field(owner, "mQuat", KX_PROP_TYPE_QUATERNION, &box.mQuat));
    list.add(KxProperty::field(owner, "mTopFace", KX_PROP_TYPE_F32, &box.mTopFace));
    list.add(KxProperty::field(owner, "mBottomFace", KX_PROP_TYPE_F32, &box.mBottomFace));
    list.add(KxProperty::field(owner, "mFrontFace", KX_PROP_TYPE_F32, &box.mFrontFace));
    list.add(KxProperty::field(owner, "mBackFace", KX_PROP_TYPE_F32, &box.mBackFace));
    list.add(KxProperty::field(owner, "mLeftFace", KX_PROP_TYPE_F32, &box.mLeftFace));
    list.add(KxProperty::field(owner, "mRightFace", KX_PROP_TYPE_F32, &box.mRightFace));
    list.add(KxProperty::event<&T::adjustCenter>(owner, "Adjust center"));
    list.add(KxProperty::field(owner, "mDecayStart", KX_PROP_TYPE_VECTOR3, &box.mDecayStart));
}
