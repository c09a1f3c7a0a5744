#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "PhysicsCollideShapes.h"
#include "geometry/pair/KxCylinderContacts.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"

namespace {

namespace nct = nPhysicsCollideTest;
using nPhysics::ShapeSlot;

// Depth and normal are resolved to the portal tolerance.
constexpr f32 kConvexTestTolerance = 0.1f;

}  // namespace

TEST(nPhysicsCollideConvex, PortalCases) {
    struct ConvexCase {
        const char* mName;
        ShapeSlot mA;
        ShapeSlot mB;
        bool mHit;
        f32 mSeparation;
        KxVector3 mNormal;
    };
    const ConvexCase cases[] = {
        {"sphere sinking into a cylinder's end on its axis", nct::sphere(0, 1.4f, 0, 0.5f),
         nct::cylinder({0, -1, 0}, {0, 1, 0}, 1), true, -0.1f, {0, 1, 0}},
        {"sphere touching a cylinder's end within 0.001", nct::sphere(0, 1.5005f, 0, 0.5f),
         nct::cylinder({0, -1, 0}, {0, 1, 0}, 1), false, 0, {}},
        {"sphere clear of a cylinder", nct::sphere(0, 3, 0, 0.5f), nct::cylinder({0, -1, 0}, {0, 1, 0}, 1), false, 0,
         {}},
        {"sphere against a cylinder's side", nct::sphere(1.3f, 0.3f, 0, 0.5f),
         nct::cylinder({0, -1, 0}, {0, 1, 0}, 1), true, -0.2f, {1, 0, 0}},
        {"box resting on a box", nct::axisBox({0.3f, 1.8f, 0.2f}, {1, 1, 1}), nct::axisBox({0, 0, 0}, {1, 1, 1}),
         true, -0.2f, {0, 1, 0}},
        {"boxes apart", nct::axisBox({0.3f, 2.2f, 0.2f}, {1, 1, 1}), nct::axisBox({0, 0, 0}, {1, 1, 1}), false, 0,
         {}},
        {"cylinder on a box", nct::cylinder({0.2f, 0.9f, 0}, {0.2f, 1.9f, 0}, 0.5f),
         nct::axisBox({0, 0, 0}, {2, 1, 2}), true, -0.1f, {0, 1, 0}},
        {"coinciding centres", nct::axisBox({0, 0, 0}, {1, 1, 1}), nct::cylinder({0, -1, 0}, {0, 1, 0}, 1), true,
         -2.0f, {1, 0, 0}},
    };
    for (const ConvexCase& c : cases) {
        nPhysics::Contact out;
        ASSERT_EQ(nPhysics::collideConvex(c.mA, c.mB, out), c.mHit) << c.mName;
        if (!c.mHit) continue;
        EXPECT_TRUE(nct::allFinite(out)) << c.mName;
        EXPECT_NEAR(out.separation(), c.mSeparation, kConvexTestTolerance) << c.mName;
        nct::expectVector(out.mNormal, c.mNormal, kConvexTestTolerance, c.mName);
    }
}

TEST(nPhysicsCollideConvex, OverlapWithTriangles) {
    const ShapeSlot floor = nct::triangle({-3, 0, -3}, {0, 0, 3}, {3, 0, -3}, 0);
    struct OverlapCase {
        const char* mName;
        ShapeSlot mShape;
        bool mOverlap;
    };
    const OverlapCase cases[] = {
        {"box sunk into the floor", nct::axisBox({0, 0.8f, 0}, {1, 1, 1}), true},
        {"box above the floor", nct::axisBox({0, 1.2f, 0}, {1, 1, 1}), false},
        {"box beside the triangle", nct::axisBox({5, 0, 0}, {1, 1, 1}), false},
        {"cylinder standing through it", nct::cylinder({0.5f, -1, 0}, {0.5f, 1, 0}, 0.5f), true},
        {"box centred on the centroid", nct::axisBox({0, 0, -1}, {1, 1, 1}), true},
    };
    for (const OverlapCase& c : cases) {
        EXPECT_EQ(nPhysics::overlapConvexTriangle(c.mShape, floor), c.mOverlap) << c.mName;
        EXPECT_EQ(nPhysics::preTestTriangle(c.mShape, floor), c.mOverlap) << c.mName;
    }
    EXPECT_TRUE(nPhysics::preTestTriangle(nct::sphere(9, 9, 9, 1), floor));
    EXPECT_FALSE(nPhysics::preTestTriangle(nct::segment({0, 0, 0}, {1, 0, 0}), floor));
}

namespace {

struct ConvexReference {
    bool mKnown = false;
    f32 mSeparation = 0.0f;
};

KxVector3 convexTestPoint(std::mt19937& rng, f32 extent) {
    std::uniform_real_distribution<f32> u(-extent, extent);
    return {u(rng), u(rng), u(rng), 0.0f};
}

KxVector3 convexTestAxis(std::mt19937& rng) {
    for (;;) {
        const KxVector3 v = convexTestPoint(rng, 1.0f);
        if (v.dot(v) > 0.01f && v.dot(v) <= 1.0f) return v.normalized();
    }
}

// A random body shape near the origin and geometry's own value for it.
struct ConvexTestShape {
    u32 mKind = 0;
    KxSphere mSphere;
    KxCapsule mCapsule;
    KxOBB mBox;
    ShapeSlot mSlot;
};

ConvexTestShape convexTestShape(std::mt19937& rng, u32 kind) {
    std::uniform_real_distribution<f32> size(0.3f, 1.2f);
    ConvexTestShape s;
    s.mKind = kind;
    const KxVector3 centre = convexTestPoint(rng, 1.2f);
    if (kind == nPhysics::nShapeKind::SPHERE) {
        s.mSphere = {{centre.x, centre.y, centre.z}, size(rng)};
        s.mSlot.setSphere(s.mSphere);
    } else if (kind == nPhysics::nShapeKind::BOX) {
        s.mBox = nct::orientedBox(centre, {size(rng), size(rng), size(rng), 0}, convexTestAxis(rng),
                                  std::uniform_real_distribution<f32>(0.0f, 3.1415927f)(rng));
        s.mSlot.setBox(s.mBox);
    } else {
        const KxVector3 half = convexTestAxis(rng) * size(rng);
        s.mCapsule = {centre - half, centre + half, size(rng) * 0.7f};
        if (kind == nPhysics::nShapeKind::CAPSULE) {
            s.mSlot.setCapsule(s.mCapsule);
        } else {
            s.mSlot.setCylinder(KxCylinder{s.mCapsule.p0, s.mCapsule.p1, s.mCapsule.r});
        }
    }
    return s;
}

// geometry's separation of the pair, where it has a query for it.
ConvexReference convexReference(const ConvexTestShape& a, const ConvexTestShape& b) {
    using namespace nPhysics::nShapeKind;
    KxContact ra;
    KxContact rb;
    ra.separation = rb.separation = FLT_MAX;
    const KxCylinder cylinder{b.mCapsule.p0, b.mCapsule.p1, b.mCapsule.r};
    if (a.mKind == SPHERE && b.mKind == SPHERE) {
        KxCollision::getContactSphereSphere(a.mSphere, b.mSphere, &ra, &rb);
    } else if (a.mKind == SPHERE && b.mKind == CAPSULE) {
        KxCollision::getContactCapsuleSphere(b.mCapsule, a.mSphere, &rb, &ra);
    } else if (a.mKind == CAPSULE && b.mKind == CAPSULE) {
        KxCollision::getContactCapsuleCapsule(a.mCapsule, b.mCapsule, &ra, &rb);
    } else if (a.mKind == SPHERE && b.mKind == CYLINDER) {
        KxCollision::getContactCylinderSphere(cylinder, a.mSphere, &rb, &ra);
    } else if (a.mKind == SPHERE && b.mKind == BOX) {
        KxCollision::getContactOBBSphere(b.mBox, a.mSphere, &rb, &ra);
    } else if (a.mKind == CAPSULE && b.mKind == BOX) {
        KxCollision::getContactCapsuleOBB(b.mBox, a.mCapsule, &rb, &ra);
    } else {
        return {};
    }
    return {true, ra.separation};
}

}  // namespace

// The portal answer against geometry's distance queries: overlap must agree
// wherever the shapes are clearly apart or clearly overlapping.
TEST(nPhysicsCollideConvex, AgreesWithGeometryOnRandomPairs) {
    using namespace nPhysics::nShapeKind;
    const u32 pairs[][2] = {{SPHERE, SPHERE}, {SPHERE, CAPSULE}, {CAPSULE, CAPSULE},
                            {SPHERE, CYLINDER}, {SPHERE, BOX},   {CAPSULE, BOX}};
    std::mt19937 rng(173);
    u32 checked = 0;
    u32 overlapping = 0;
    u32 failures = 0;
    for (u32 i = 0; i < 10000; ++i) {
        const u32* kinds = pairs[i % (sizeof(pairs) / sizeof(pairs[0]))];
        const ConvexTestShape a = convexTestShape(rng, kinds[0]);
        const ConvexTestShape b = convexTestShape(rng, kinds[1]);
        const ConvexReference ref = convexReference(a, b);
        ASSERT_TRUE(ref.mKnown);
        nPhysics::Contact out;
        const bool hit = nPhysics::collideConvex(a.mSlot, b.mSlot, out);
        if (hit) {
            EXPECT_TRUE(nct::allFinite(out)) << i;
        }
        if (ref.mSeparation > 0.01f) {
            ++checked;
            if (hit) ++failures;
            EXPECT_FALSE(hit) << "pair " << i << " kinds " << kinds[0] << "," << kinds[1] << " apart by "
                              << ref.mSeparation;
        } else if (ref.mSeparation < -0.01f) {
            ++checked;
            ++overlapping;
            const bool near = hit && std::fabs(out.separation() - ref.mSeparation) <= kConvexTestTolerance;
            if (!near) ++failures;
            EXPECT_TRUE(near) << "pair " << i << " kinds " << kinds[0] << "," << kinds[1] << " depth "
                              << ref.mSeparation << " got " << (hit ? out.separation() : 0.0f);
        }
        if (failures > 20) break;
    }
    EXPECT_EQ(failures, 0u);
    EXPECT_GT(checked, 9000u);
    EXPECT_GT(overlapping, 2000u);
}
