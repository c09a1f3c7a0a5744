// Generated skinned legs walk over a raised ground triangle that the
// collision system holds as a static body, each foot put on it by a tiny IK
// with the ground check (in the cache mode, one cache for both legs) and the
// fit to the slope; drawn on the headless device. The frames are kept as PNG
// files in KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <memory>

#include "model/support/SkinPictureFixture.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/constraint/uCnsTinyIK.h"

TEST_F(SkinPictureTest, TinyIKFeetStandOnARaisedGroundTriangle) {
    // The ramp y = 0.2 z + 0.2 (normal up), drawn blue, above the walk's soles.
    const std::array<f32, 3> a{-5, -0.8f, -5}, b{0, 1.2f, 5}, c{5, -0.8f, -5};
    const auto rampY = [](f32 z) { return 0.2f * z + 0.2f; };
    constexpr u32 kRed = 0xFF4040FF, kBlue = 0xFFFF4040;
    uBaseModel* ground = makeUnit(loadModel("model\\tikramp", groundTriangle(a, b, c)), {makeMaterial(0.25f, 0.25f, 1.0f)});
    ASSERT_NE(ground, nullptr);
    ground->setCacheMode(0);
    GroundMeshWorld collision;
    ASSERT_GE(collision.addBody({{{a[0], a[1], a[2], 0.0f}, {b[0], b[1], b[2], 0.0f}, {c[0], c[1], c[2], 0.0f}}}), 0);

    uModel* legs = figureUnit("model\\tiklegs", listOf(legsWalk(), "tikwalk"), makeMaterial(1.0f, 0.25f, 0.25f));
    ASSERT_NE(legs, nullptr);
    struct Deleter {
        void operator()(uCnsTinyIK* unit) const { kxDelete(unit); }
    };
    const auto make = [] { return static_cast<uCnsTinyIK*>(uCnsTinyIK::DTI.newInstance()); };
    std::unique_ptr<uCnsTinyIK, Deleter> left(make()), right(make());
    // Hip, knee and ankle of each leg; the ankle stands 0.05 above its sole.
    for (auto [unit, hip] : {std::pair{left.get(), 1u}, std::pair{right.get(), 5u}}) {
        unit->attachModel(legs);
        for (u32 i = 0; i < 3; ++i) unit->setJointNo(hip + i, i);
        ASSERT_EQ(unit->countChain(nullptr), 3u);
        unit->setAttr(uCnsTinyIK::ATTR_CHECK_GROUND | uCnsTinyIK::ATTR_FIT_GROUND);
        unit->mCollisionMode = 3;
        unit->mGroundOffset = 0.05f;
        unit->mGroundBlendDist = 0.05f;
        unit->mCheckGroundLengthUpper = 1.0f;
        unit->mCheckGroundLengthLower = 0.5f;
        unit->mCashRange = 2.0f;
    }
    right->setCashShareIK(left.get());
    const KxVector3 eye{1.8f, 1.4f, 0.0f, 0.0f}, at{0.0f, 0.2f, 0.3f, 0.0f};
    const KxVector3 up = KxVector3{0.0f, 1.0f, -0.2f, 0.0f}.normalized();
    u32 grounded = 0;
    for (u32 frame = 0; frame <= 30; ++frame) {
        legs->move();
        if (frame % 15 != 0) continue;
        SCOPED_TRACE(frame);
        const std::vector<u8> picture = drawFrom(eye, at, {ground, legs});
        keep(picture, frame, "tiny_ik_legs_on_ramp_frame_");
        for (auto [unit, sole] : {std::pair{left.get(), 4u}, std::pair{right.get(), 8u}}) {
            SCOPED_TRACE(sole);
            const KxVector3 p = jointAt(legs, sole);
            // Every foot stays on or above the ramp; the ramp shows behind its heel.
            EXPECT_GT(p.y, rampY(p.z) - 2e-3f);
            EXPECT_TRUE(sameColour(colourAt(picture, {p.x, rampY(p.z - 0.3f), p.z - 0.3f, 0.0f}), kBlue));
            if (unit->mFitState != 2) continue;
            ++grounded;
            // A grounded foot's underside lies on the slope, tilted with it,
            // and the picture shows the foot box where the written matrices put it.
            EXPECT_NEAR(p.y, rampY(p.z), 2e-3f);
            EXPECT_TRUE(nearAxis(jointAxis(legs, sole, 1), up));
            EXPECT_TRUE(sameColour(colourAt(picture, p + up * 0.04f), kRed));
        }
    }
    // Both legs read the left leg's cache.
    EXPECT_GT(left->mGroundCache.getCount(), 0u);
    EXPECT_EQ(right->mGroundCache.getCount(), 0u);
    EXPECT_GE(grounded, 3u);
}
