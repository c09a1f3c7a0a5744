#pragma once
// An oriented box given by the distances of its six faces from a reference
// point along the box's own axes (+y top, -y bottom, +x right, -x left,
// +z back, -z front), fading from an inner box to its faces. The cuboid
// shadow region and the cuboid cube-map light place and fade alike.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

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
