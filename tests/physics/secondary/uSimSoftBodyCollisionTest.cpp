// The soft body's collision inputs on the generated arm: direction packing,
// the collider shapes carried into the base joint's frame and packed texel
// by texel (read back bit for bit), the static-body triangles in front of the
// query centre, and the approximate-screen request latch.
#include <cstring>
#include <memory>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/secondary/SoftBodyTestSupport.h"

namespace {

using Body = uSimSoftBody;
using nModelFixture::DwmFile;

const f32* texel(const Body& body, u32 kind, u32 index) { return body.getStaging(kind) + index * 4; }

}  // namespace

TEST(SoftBodyPackNormal, PacksEightEightAndSevenBitsWithFloor) {
    struct Case {
        KxVector3 direction;
        f32 packed;
    };
    for (const Case& c : {Case{{1.0f, 1.0f, 1.0f, 0.0f}, 8388607.0f}, Case{{-1.0f, -1.0f, -1.0f, 0.0f}, 0.0f},
                          Case{{0.0f, 0.0f, 0.0f, 0.0f}, 4161407.0f},
                          Case{{-0.999f, 0.0f, 0.0f, 0.0f}, 0.0f + 256.0f * 127.0f + 65536.0f * 63.0f}}) {
        EXPECT_EQ(Body::packNormal(c.direction), c.packed) << c.direction.x;
    }
}

TEST_F(SoftBodyTest, ColliderShapesArePackedInTheBaseJointsFrameAndReachTheirTextures) {
    DwmFile file = nModelFixture::softStrip(1);
    file.settings[27] = 0;  // BaseJointNo: joint number 0
    uModel* arm = nullptr;
    Body* body = attached(file, &arm);
    body->setColliderCollision(true);
    ASSERT_TRUE(body->getColliderCollision());
    ASSERT_NE(body->getColliderNode(), nullptr);
    // The base joint scaled by 2 and moved to (2, 0, 0).
    KxMatrix44& base = arm->getJoint(0)->mWorldMatrix;
    base = KxMatrix44::identity();
    for (u32 i = 0; i < 3; ++i) base.m[i][i] = 2.0f;
    base.m[3][0] = 2.0f;

    KxGeomCapsule capsule;
    capsule.mCapsule = {{4.0f, 2.0f, 0.0f, 0.0f}, {4.0f, 2.0f, 0.0f, 0.0f}, 0.25f};
    KxGeomCapsule long_;
    long_.mCapsule = {{2.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 6.0f, 0.0f, 0.0f}, 1.0f};
    KxGeomAABB box;
    box.mAABB = {{-1.0f, -1.0f, -1.0f, 0.0f}, {3.0f, 1.0f, 1.0f, 0.0f}};
    KxGeomOBB turned;
    turned.mOBB.coord = KxMatrix44::identity();
    turned.mOBB.coord.m[3][0] = 4.0f;
    turned.mOBB.extent = {1.0f, 2.0f, 3.0f, 0.0f};
    KxGeomSphere spheres[9];
    for (u32 i = 0; i < 9; ++i) spheres[i].mSphere = {{2.0f + 2.0f * f32(i), 0.0f, 0.0f}, 0.5f};
    for (KxGeometry* shape : {static_cast<KxGeometry*>(&capsule), static_cast<KxGeometry*>(&long_),
                              static_cast<KxGeometry*>(&box), static_cast<KxGeometry*>(&turned)}) {
        body->addColliderShape(shape);
    }
    for (KxGeomSphere& sphere : spheres) body->addColliderShape(&sphere);
    body->mBufferIndex = 1;
    body->updateCollisionInputs();

    ASSERT_EQ(body->getShapeSet(Body::SHAPE_CAPSULE).mNum, 2u);
    // Coincident ends: length 0, direction (0, 0, 0); the start is carried.
    const f32 expectedCapsule[8] = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f};
    EXPECT_EQ(std::memcmp(texel(*body, Body::SHAPE_CAPSULE, 0), expectedCapsule, sizeof(expectedCapsule)), 0);
    const f32 expectedLong[8] = {0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(std::memcmp(texel(*body, Body::SHAPE_CAPSULE, 2), expectedLong, sizeof(expectedLong)), 0);

    // The world axes carried into the frame have length 0.5 and are packed as
    // they are; the plane offset is minus the carried centre along the axis.
    ASSERT_EQ(body->getShapeSet(Body::SHAPE_BOX).mNum, 2u);
    const f32* x = texel(*body, Body::SHAPE_BOX, 0);
    EXPECT_EQ(x[0], Body::packNormal({0.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(x[1], 0.25f);  // centre (1, 0, 0) lies at -0.5 in the frame
    EXPECT_EQ(x[2], 2.0f);
    EXPECT_EQ(x[3], 0.0f);
    const f32* z = texel(*body, Body::SHAPE_BOX, 2);
    EXPECT_EQ(z[0], Body::packNormal({0.0f, 0.0f, 0.5f, 0.0f}));
    EXPECT_EQ(z[2], 1.0f);
    const f32* obbY = texel(*body, Body::SHAPE_BOX, 4);
    EXPECT_EQ(obbY[1], -0.0f);
    EXPECT_EQ(obbY[2], 2.0f);  // half extents as stored

    // Eight spheres of nine; the radius word is copied.
    ASSERT_EQ(body->getShapeSet(Body::SHAPE_SPHERE).mNum, 8u);
    EXPECT_EQ(texel(*body, Body::SHAPE_SPHERE, 7)[0], 7.0f);
    EXPECT_EQ(texel(*body, Body::SHAPE_SPHERE, 7)[3], 0.5f);
    EXPECT_EQ(texel(*body, Body::SHAPE_SPHERE, 8)[0], 0.0f);

    // What reached copy 1 of each texture is the staging area bit for bit.
    for (u32 kind : {Body::SHAPE_SPHERE, Body::SHAPE_BOX, Body::SHAPE_CAPSULE}) {
        const std::vector<u8> bytes = readBack(body->getShapeSet(kind).mpTexture[1], Body::SHAPE_BYTES, 1);
        ASSERT_EQ(bytes.size(), size_t(Body::SHAPE_BYTES));
        EXPECT_EQ(std::memcmp(bytes.data(), body->getStaging(kind), Body::SHAPE_BYTES), 0) << kind;
    }

    // Collider collision off: no counts, and the textures keep what they had.
    body->setColliderCollision(false);
    EXPECT_EQ(body->getColliderNode(), nullptr);
    body->updateCollisionInputs();
    for (u32 kind : {Body::SHAPE_SPHERE, Body::SHAPE_BOX, Body::SHAPE_UNUSED, Body::SHAPE_CAPSULE}) {
        EXPECT_EQ(body->getShapeSet(kind).mNum, 0u) << kind;
    }
    const std::vector<u8> kept = readBack(body->getShapeSet(Body::SHAPE_BOX).mpTexture[1], Body::SHAPE_BYTES, 1);
    EXPECT_EQ(std::memcmp(kept.data(), body->getStaging(Body::SHAPE_BOX), Body::SHAPE_BYTES), 0);
}

TEST_F(SoftBodyTest, ColliderCollisionNeedsAReadyTargetAndTheListKeepsTwentyFourShapes) {
    Body* alone = makeBody();
    alone->setColliderCollision(true);
    EXPECT_FALSE(alone->getColliderCollision());
    EXPECT_EQ(alone->getColliderNode(), nullptr);

    // The map's collider flag creates the node at the set-up.
    DwmFile file = nModelFixture::softStrip(1);
    file.settings[12] = 1;  // mColliderCollision
    Body* body = attached(file);
    EXPECT_TRUE(body->getColliderCollision());
    ASSERT_NE(body->getColliderNode(), nullptr);
    KxGeomSphere shapes[26];
    for (KxGeomSphere& shape : shapes) body->addColliderShape(&shape);
    EXPECT_EQ(body->getColliderShapeNum(), 24u);
    EXPECT_EQ(body->mColliderShapes[23], &shapes[25]);
    EXPECT_EQ(body->mColliderShapes[22], &shapes[22]);
    body->move();
    EXPECT_EQ(body->getColliderShapeNum(), 0u);
}

TEST_F(SoftBodyTest, StaticBodyTrianglesAreTakenOnlyWhenTheQueryCentreIsStrictlyInFront) {
    GroundMeshWorld world;
    Body* body = attached(nModelFixture::softStrip(1));
    body->mScrCollision = true;
    // The arm's joint box is centred on (1, 0, 0).
    const auto square = [](f32 z, bool up) {
        const KxVector3 a{-4.0f, -5.0f, z, 0.0f}, b{6.0f, -5.0f, z, 0.0f}, c{1.0f, 5.0f, z, 0.0f};
        return up ? KxTriangle{a, b, c} : KxTriangle{a, c, b};
    };
    ASSERT_GE(world.addBody({square(0.0f, true), square(-0.5f, false), square(-0.5f, true)}), 0);
    body->updateCollisionInputs();
    ASSERT_EQ(body->getShapeSet(Body::SHAPE_TRIANGLE).mNum, 1u);
    const f32* a = texel(*body, Body::SHAPE_TRIANGLE, 0);
    EXPECT_EQ(a[0], -4.0f);
    EXPECT_EQ(a[2], -0.5f);
    EXPECT_EQ(a[3], 0.0f);
    EXPECT_EQ(texel(*body, Body::SHAPE_TRIANGLE, 3)[2], 0.0f);  // nothing after the record
    const std::vector<u8> bytes = readBack(body->getShapeSet(Body::SHAPE_TRIANGLE).mpTexture[0], Body::SHAPE_BYTES, 1);
    EXPECT_EQ(std::memcmp(bytes.data(), body->getStaging(Body::SHAPE_TRIANGLE), Body::SHAPE_BYTES), 0);
}

TEST_F(SoftBodyTest, TheApproximateScreenRequestRisesOnceForEverySwitchOn) {
    Body* body = attached(nModelFixture::softStrip(1));
    body->mApproxScrCollision = true;
    body->updateCollisionInputs();
    EXPECT_TRUE(body->mIsApproxScrRequest);
    body->mIsApproxScrRequest = false;
    body->updateCollisionInputs();
    EXPECT_FALSE(body->mIsApproxScrRequest);
    body->mApproxScrCollision = false;
    body->updateCollisionInputs();
    EXPECT_EQ(body->mIsApproxScrReady, 0u);
    body->mApproxScrCollision = true;
    body->updateCollisionInputs();
    EXPECT_TRUE(body->mIsApproxScrRequest);
}
