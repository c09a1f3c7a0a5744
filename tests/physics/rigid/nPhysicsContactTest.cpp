#include <gtest/gtest.h>

#include <cmath>

#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsContact.h"
#include "physics/rigid/nPhysicsPhantom.h"

namespace {

// Sphere against sphere by centre distance, standing in for the narrow phase.
bool contactTestSpheres(const nPhysics::ShapeSlot& a, const nPhysics::ShapeSlot& b, nPhysics::Contact& out) {
    const f32 dx = a.mData[0].x - b.mData[0].x;
    const f32 dy = a.mData[0].y - b.mData[0].y;
    const f32 dz = a.mData[0].z - b.mData[0].z;
    out.mPointA = a.mData[0];
    out.mPointA.w = std::sqrt(dx * dx + dy * dy + dz * dz) - a.mData[1].x - b.mData[1].x;
    out.mNormal[0] = 1.0f;
    return out.mPointA.w < 0.0f;
}

// Records where the swept routine was asked to start.
KxVector4 gContactTestSweptStart;
bool contactTestSwept(const nPhysics::ShapeSlot& a, const KxVector4&, const nPhysics::ShapeSlot&, const KxVector4&,
                      nPhysics::Contact& out) {
    gContactTestSweptStart = a.mData[0];
    out.mPointA.w = -1.0f;
    return true;
}

nPhysics::BodyShapeList contactTestList(std::initializer_list<f32> xs, u32 firstWord) {
    nPhysics::BodyShapeList list;
    for (const f32 x : xs) {
        nPhysics::ShapeSlot& slot = list.mShapes[list.mShapeNum];
        slot.setSphere(KxSphere{{x, 0, 0}, 1.0f});
        slot.mWord = 0x10000 | (firstWord + list.mShapeNum);
        ++list.mShapeNum;
    }
    return list;
}

struct ContactTestRoutines {
    ContactTestRoutines() {
        nPhysics::setShapePairRoutine(nPhysics::nShapeKind::SPHERE, nPhysics::nShapeKind::SPHERE, contactTestSpheres);
        nPhysics::setSweptPairRoutine(nPhysics::nShapeKind::SPHERE, nPhysics::nShapeKind::SPHERE, contactTestSwept);
    }
    ~ContactTestRoutines() {
        nPhysics::setShapePairRoutine(nPhysics::nShapeKind::SPHERE, nPhysics::nShapeKind::SPHERE,
                                      nPhysics::collideSphereSphere);
        nPhysics::setSweptPairRoutine(nPhysics::nShapeKind::SPHERE, nPhysics::nShapeKind::SPHERE,
                                      nPhysics::collideSwept);
    }
};

}  // namespace

TEST(nPhysicsContact, DeepestContactPicksTheDeepestPairAndItsIds) {
    struct DeepestCase {
        const char* mName;
        nPhysics::BodyShapeList mA;
        nPhysics::BodyShapeList mB;
        f32 mSeparation;
        s16 mIdA;
        s16 mIdB;
    };
    const DeepestCase cases[] = {
        {"empty lists", {}, {}, 10000.0f, 7, 7},
        {"apart", contactTestList({0}, 1), contactTestList({5}, 1), 10000.0f, 7, 7},
        {"the deepest of four pairs", contactTestList({0, 3}, 1), contactTestList({1.5f, 3.5f}, 5), -1.5f, 2, 6},
        {"the first of equal pairs", contactTestList({0, 0}, 1), contactTestList({1}, 5), -1.0f, 1, 5},
    };
    ContactTestRoutines routines;
    for (const DeepestCase& c : cases) {
        nPhysics::Contact out;
        out.mIdA = out.mIdB = 7;
        nPhysics::BodyShapeList::deepestContact(c.mA, c.mB, out);
        EXPECT_FLOAT_EQ(out.separation(), c.mSeparation) << c.mName;
        EXPECT_EQ(out.mIdA, c.mIdA) << c.mName;
        EXPECT_EQ(out.mIdB, c.mIdB) << c.mName;
    }
}

TEST(nPhysicsContact, SweptListsStartFromBeforeTheMotion) {
    ContactTestRoutines routines;
    nPhysics::BodyShapeList a = contactTestList({10}, 1);
    a.mMotion = {4, 0, 0, 0};
    a.mFlags = nPhysics::nBodyFlag::SWEPT;
    nPhysics::Contact out;
    nPhysics::BodyShapeList::deepestContact(a, contactTestList({50}, 1), out);
    EXPECT_FLOAT_EQ(gContactTestSweptStart.x, 6.0f);
    EXPECT_FLOAT_EQ(out.separation(), -1.0f);
}

TEST(nPhysicsContact, AnEmptyTableEntryIsNoContact) {
    nPhysics::setShapePairRoutine(nPhysics::nShapeKind::SPHERE, nPhysics::nShapeKind::SPHERE, nullptr);
    nPhysics::Contact out;
    nPhysics::BodyShapeList::deepestContact(contactTestList({0}, 1), contactTestList({0}, 1), out);
    EXPECT_FLOAT_EQ(out.separation(), 10000.0f);
    nPhysics::Phantom phantom;
    phantom.mShape.setSphere(KxSphere{{0, 0, 0}, 1.0f});
    nPhysics::Phantom::nearestContact(phantom, contactTestList({0}, 1), out);
    EXPECT_FLOAT_EQ(out.separation(), 1000.0f);
    nPhysics::setShapePairRoutine(nPhysics::nShapeKind::SPHERE, nPhysics::nShapeKind::SPHERE,
                                  nPhysics::collideSphereSphere);
}

TEST(nPhysicsContact, ListQueriesUseTheNarrowPhaseRoutines) {
    nPhysics::Contact out;
    nPhysics::BodyShapeList::deepestContact(contactTestList({0, 5}, 1), contactTestList({1.5f}, 4), out);
    EXPECT_FLOAT_EQ(out.separation(), -0.5f);
    EXPECT_EQ(out.mIdA, 1);
    EXPECT_EQ(out.mIdB, 4);
    nPhysics::Phantom phantom;
    phantom.mShape.setSphere(KxSphere{{0, 0, 0}, 1.0f});
    nPhysics::Phantom::nearestContact(phantom, contactTestList({1.5f, 1.0f}, 1), out);
    EXPECT_FLOAT_EQ(out.separation(), -1.0f);
    EXPECT_EQ(out.mIdB, 2);
}

TEST(nPhysicsContact, PhantomContactsNameOnlyTheBodyShape) {
    ContactTestRoutines routines;
    nPhysics::Phantom phantom;
    phantom.mShape.setSphere(KxSphere{{0, 0, 0}, 1.0f});
    phantom.mShape.mWord = 99;
    nPhysics::Contact out;
    out.mAxisCode = 5;
    nPhysics::Phantom::nearestContact(phantom, contactTestList({3, 1, 0.5f}, 4), out);
    EXPECT_FLOAT_EQ(out.separation(), -1.5f);
    EXPECT_EQ(out.mIdA, 0);
    EXPECT_EQ(out.mIdB, 6);
    EXPECT_EQ(out.mAxisCode, 0u);
}
