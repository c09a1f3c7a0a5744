// The skinned arm bending its elbow with a one-joint prop (the cube's mesh)
// held on the elbow by a parent constraint, drawn on the headless device:
// in every frame the prop's joint sits on the elbow turned with the
// forearm, and the picture shows the cube there. The frames are kept as PNG
// files in KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/support/SkinPictureFixture.h"
#include "physics/constraint/uCnsParent.h"

TEST_F(SkinPictureTest, APropHeldOnTheElbowStaysOnTheForearm) {
    constexpr u32 kBlue = 0xFFFF4040;
    rModel* armModel = loadModel("model\\holdarm", skinnedArm());
    rModel* propModel = loadModel("model\\holdprop", skinnedLimbChain());
    ASSERT_NE(armModel, nullptr);
    ASSERT_NE(propModel, nullptr);
    uModel* arm = armUnit(armModel);
    uModel* prop = kxNew<uModel>();
    mUnits.push_back(prop);
    prop->setBeFlag(cUnit::BE_ALIVE);
    prop->setModel(propModel);
    prop->setMaterial(makeMaterial(0.25f, 0.25f, 1.0f), 0);
    prop->setCacheMode(0);
    // A model is drawn once a motion has evaluated its joints; the arm's
    // motion turns joint 0 only, which the constraint overrides.
    prop->setMotionList(mpList, 0);
    ASSERT_TRUE(prop->playMotion(0, 0.0f, 0.0f, 1.0f, 0));
    // A slab (the unit's scale on its joint): long along its own X, thin in
    // Y, so its turn shows.
    prop->mScale = {0.5f, 0.2f, 0.3f, 0.0f};

    struct Deleter {
        void operator()(uCnsParent* unit) const { kxDelete(unit); }
    };
    std::unique_ptr<uCnsParent, Deleter> hold(static_cast<uCnsParent*>(uCnsParent::DTI.newInstance()));
    hold->attachModel(prop);
    hold->setParentModel(arm);
    hold->setParentJointNo(1);
    // Rotation and translation from the elbow; the slab keeps its own size.
    hold->setAttr(uCnsParent::TAKE_ROTATION | uCnsParent::TAKE_TRANSLATION);
    ASSERT_TRUE(hold->setJointNo(0));

    f32 firstTurn = 0.0f, lastTurn = 0.0f;
    for (u32 frame = 0; frame <= 30; ++frame) {
        arm->move();
        hold->move();
        prop->move();
        if (frame % 10 != 0) continue;
        SCOPED_TRACE(frame);
        const KxMatrix44& elbow = arm->getJoint(1)->mWorldMatrix;
        const KxMatrix44& held = prop->getJoint(0)->mWorldMatrix;
        // On the elbow, along the forearm, at the slab's own lengths.
        EXPECT_TRUE(nearAxis(jointAt(prop, 0), jointAt(arm, 1)));
        EXPECT_TRUE(nearAxis(jointAxis(prop, 0, 0), jointAxis(arm, 1, 0) * 0.5f));
        EXPECT_NEAR(std::sqrt(held.m[1][0] * held.m[1][0] + held.m[1][1] * held.m[1][1]), 0.2f, 1e-4f);
        const f32 turn = std::atan2(elbow.m[0][1], elbow.m[0][0]);
        (frame == 0 ? firstTurn : lastTurn) = turn;
        const KxVector3 eye{0.0f, 0.0f, 2.0f, 0.0f}, at{0.0f, 0.0f, 0.0f, 0.0f};
        keep(drawFrom(eye, at, {arm, prop}), frame, "parent_hold_frame_");
        // The slab alone, so the arm's faces cannot cover it where they cross.
        const std::vector<u8> picture = drawFrom(eye, at, {prop});
        keep(picture, frame, "parent_hold_prop_frame_");
        // The slab's face toward the camera, at its centre and two thirds
        // out along the forearm; clear beyond it across its thin axis.
        const KxVector3 centre = jointAt(prop, 0) + KxVector3{0.0f, 0.0f, 0.3f, 0.0f};
        EXPECT_TRUE(sameColour(colourAt(picture, centre), kBlue));
        EXPECT_TRUE(sameColour(colourAt(picture, centre + jointAxis(prop, 0, 0) * 0.6f), kBlue));
        EXPECT_TRUE(sameColour(colourAt(picture, centre + jointAxis(arm, 1, 1) * 0.35f), kClearColour));
    }
    // The elbow did bend over the frames, and the prop with it.
    EXPECT_GT(std::fabs(lastTurn - firstTurn), 0.5f);
}
