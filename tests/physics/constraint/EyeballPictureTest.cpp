// A generated head whose eyes follow a target box moving across the view,
// drawn on the headless device: in every frame the eye bars point at the
// target until the limits stop them, where the written eye matrices say.
// The frames are kept as PNG files in KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/support/SkinPictureFixture.h"
#include "physics/constraint/uCnsLookAtEyeball.h"

TEST_F(SkinPictureTest, EyesFollowATargetAcrossTheViewUntilTheirLimits) {
    constexpr u32 kRed = 0xFF4040FF, kBlue = 0xFFFF4040;
    constexpr f32 kDegree = 0.017453292f;
    constexpr f32 kInside = 20.0f, kOutside = 40.0f;
    rModel* model = loadModel("model\\eyehead", skinnedHead());
    ASSERT_NE(model, nullptr);
    uModel* head = kxNew<uModel>();
    mUnits.push_back(head);
    head->setBeFlag(cUnit::BE_ALIVE);
    head->setModel(model);
    head->setMaterial(makeMaterial(0.25f, 1.0f, 0.25f), 0);
    head->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 1);
    head->setCacheMode(0);
    uBaseModel* target = makeUnit(loadModel("model\\eyetarget", litBox()), {makeMaterial(0.25f, 0.25f, 1.0f)});
    ASSERT_NE(target, nullptr);
    target->setCacheMode(0);
    target->mScale = {0.15f, 0.15f, 0.15f, 0.0f};

    struct Deleter {
        void operator()(uCnsLookAtEyeball* unit) const { kxDelete(unit); }
    };
    std::unique_ptr<uCnsLookAtEyeball, Deleter> eyes(
        static_cast<uCnsLookAtEyeball*>(uCnsLookAtEyeball::DTI.newInstance()));
    eyes->setModel(head);
    ASSERT_TRUE(eyes->setLEyeJoint(1));
    ASSERT_TRUE(eyes->setREyeJoint(2));
    eyes->setLimitInside(kInside);
    eyes->setLimitOutside(kOutside);
    eyes->setLimitUp(15.0f);
    eyes->setLimitDown(10.0f);

    // Seen from above and in front, so that the bars' turn shows.
    const KxVector3 eye{0.0f, 1.5f, 1.7f, 0.0f}, at{0.0f, 0.0f, 0.8f, 0.0f};
    const KxVector3 eyeAt[2] = {{kHeadLeftEye[0], kHeadLeftEye[1], kHeadLeftEye[2], 0.0f},
                                {kHeadRightEye[0], kHeadRightEye[1], kHeadRightEye[2], 0.0f}};
    // Turning toward +X is outward for the left eye and inward for the right.
    const f32 lowest[2] = {-kInside, -kOutside}, highest[2] = {kOutside, kInside};
    u32 stopped = 0, following = 0;
    for (u32 frame = 0; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        const KxVector3 point{-1.2f + 0.3f * f32(frame), kHeadLeftEye[1], 1.2f, 0.0f};
        target->mPos = point;
        target->move();
        eyes->setTargetWPos(point);
        eyes->move();
        head->move();
        const std::vector<u8> picture = drawFrom(eye, at, {head, target});
        keep(picture, frame, "eyeball_follow_frame_");
        EXPECT_TRUE(sameColour(colourAt(picture, point + KxVector3{0.0f, 0.075f, 0.0f, 0.0f}), kBlue));
        for (u32 side = 0; side < 2; ++side) {
            SCOPED_TRACE(side);
            const KxVector3 toTarget = point - eyeAt[side];
            const f32 wanted = std::atan2(toTarget.x, toTarget.z) / kDegree;
            const f32 allowed = std::clamp(wanted, lowest[side], highest[side]);
            const f32 yaw = allowed * kDegree;
            const KxVector3 aim{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
            // The eye looks along the wanted direction inside its limits, and
            // stops at the limit outside them.
            EXPECT_TRUE(nearAxis(jointAxis(head, 1 + side, 2), aim));
            EXPECT_TRUE(nearAxis(jointAt(head, 1 + side), eyeAt[side]));
            (allowed == wanted ? following : stopped)++;
            // The picture shows the bar where that matrix puts it, and not
            // straight ahead once it has turned well away.
            EXPECT_TRUE(sameColour(colourAt(picture, eyeAt[side] + aim * 0.28f), kRed));
            if (std::fabs(allowed) >= 25.0f) {
                EXPECT_FALSE(sameColour(colourAt(picture, eyeAt[side] + KxVector3{0.0f, 0.0f, 0.3f, 0.0f}), kRed));
            }
        }
    }
    EXPECT_GE(following, 4u);
    EXPECT_GE(stopped, 4u);
}
