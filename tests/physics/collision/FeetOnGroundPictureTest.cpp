// Contact feet of generated skinned legs stand on a tilted ground triangle
// that the collision system holds as a static body, drawn on the headless
// device; without the collision system they sink below it. The frames are kept as PNG files in
// KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <memory>

#include "GroundMeshSupport.h"
#include "model/support/SkinPictureFixture.h"

TEST_F(SkinPictureTest, ContactFeetStandOnATiltedGroundTriangle) {
    // The ramp y = 0.2 z + 0.2 (normal up), drawn blue and, when the
    // collision system holds it, probed by the feet of legs whose soles
    // carry the contact types 3 and 4; the motion asks them below it.
    const std::array<f32, 3> a{-5, -0.8f, -5}, b{0, 1.2f, 5}, c{5, -0.8f, -5};
    const auto rampY = [](f32 z) { return 0.2f * z + 0.2f; };
    constexpr u32 kRed = 0xFF4040FF, kBlue = 0xFFFF4040;
    uBaseModel* ground = makeUnit(loadModel("model\\ramp", groundTriangle(a, b, c)), {makeMaterial(0.25f, 0.25f, 1.0f)});
    ASSERT_NE(ground, nullptr);
    ground->setCacheMode(0);
    const MotionListSpec pose = poseMotion({{1, {1, 0, 0, 0}, {0, 0, 0, 1}, 3},
                                            {3, {0.2f, 0.0f, 0.3f, 0}},
                                            {5, {-1, 0, 0, 0}, {0, 0, 0, 1}, 4},
                                            {7, {-0.2f, 0.0f, -0.2f, 0}}});
    const KxVector3 eye{1.8f, 1.4f, 0.0f, 0.0f}, at{0.0f, 0.2f, 0.0f, 0.0f};
    const KxVector3 up = KxVector3{0.0f, 1.0f, -0.2f, 0.0f}.normalized();
    for (bool probed : {true, false}) {
        SCOPED_TRACE(probed ? "on the ground" : "without collision");
        std::unique_ptr<GroundMeshWorld> collision;
        if (probed) {
            collision = std::make_unique<GroundMeshWorld>();
            ASSERT_GE(collision->addBody({{{a[0], a[1], a[2], 0.0f}, {b[0], b[1], b[2], 0.0f}, {c[0], c[1], c[2], 0.0f}}}),
                      0);
        }
        uModel* legs = figureUnit(probed ? "model\\standing" : "model\\sunk", listOf(pose, probed ? "stand" : "sink"),
                                  makeMaterial(1.0f, 0.25f, 0.25f));
        ASSERT_NE(legs, nullptr);
        legs->move();
        legs->move();
        const std::vector<u8> picture = drawFrom(eye, at, {ground, legs});
        keep(picture, probed ? 1 : 0, "feet_on_ramp_");
        for (u32 sole : {4u, 8u}) {
            SCOPED_TRACE(sole);
            const KxVector3 p = jointAt(legs, sole);
            // The ramp beside the foot, behind its heel.
            EXPECT_TRUE(sameColour(colourAt(picture, {p.x, rampY(p.z - 0.3f), p.z - 0.3f, 0.0f}), kBlue));
            if (probed) {
                // On the ramp, tilted with it: the foot shows above its sole.
                EXPECT_NEAR(p.y, rampY(p.z), 1e-3f);
                EXPECT_TRUE(nearAxis(jointAxis(legs, sole, 1), up));
                EXPECT_TRUE(sameColour(colourAt(picture, p + up * 0.04f), kRed));
            } else {
                // Below the ramp, which hides it.
                EXPECT_LT(p.y + 0.04f, rampY(p.z) - 0.02f);
                EXPECT_TRUE(sameColour(colourAt(picture, p + up * 0.04f), kBlue));
            }
        }
    }
}
