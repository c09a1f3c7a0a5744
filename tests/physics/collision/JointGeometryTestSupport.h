#pragma once
// The joint geometry tests' model: the generated figure (joints numbered as
// their indices), whose joints the tests place by hand, and comparisons of
// shape values.
#include <gtest/gtest.h>

#include "CollisionTestSupport.h"
#include "model/animated/FigureTestSupport.h"
#include "physics/MatrixCompare.h"
#include "physics/collision/nCollisionGeometryJoint.h"

// The collision tests' shape makers; their owning pointer under its own name,
// the model tests' `Owned` being in scope as well.
namespace nJointGeometryTest {
using nCollisionTest::box;
using nCollisionTest::capsule;
using nCollisionTest::make;
using nCollisionTest::orientedBox;
using nCollisionTest::sphere;
using nCollisionTest::vec;
template <class T>
using Held = nCollisionTest::Owned<T>;
}  // namespace nJointGeometryTest

class JointGeometryTest : public FigureTest {
protected:
    // A joint's world matrix: `axes` rows 0-2 (identity by default), at `at`.
    void placeJoint(u32 no, KxVector3 at, const KxMatrix44& axes = KxMatrix44::identity()) {
        KxMatrix44& m = joint(no).mWorldMatrix;
        m = axes;
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = at.z;
        m.m[3][3] = 1.0f;
    }
    // An entry holding its own copy of `shape`, following the figure.
    nCollisionTest::Owned<nCollision::cGeometryJoint> entryOf(KxGeometry& shape, u8 mode, u32 joint0 = 0,
                                                              u32 joint1 = 1) {
        auto entry = nCollisionTest::make<nCollision::cGeometryJoint>();
        entry->setGeometry(&shape, true);
        entry->mAttachMode = mode;
        entry->mJointNo[0] = joint0;
        entry->mJointNo[1] = joint1;
        entry->mpModel = mpUnit;
        return entry;
    }
};

// A quarter turn about z: x goes to y.
inline KxMatrix44 quarterAboutZ() {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[0][0] = 0.0f;
    m.m[0][1] = 1.0f;
    m.m[1][0] = -1.0f;
    m.m[1][1] = 0.0f;
    return m;
}

inline KxVector3 centreOf(const KxSphere& s) { return {s.pos.x, s.pos.y, s.pos.z, 0.0f}; }

