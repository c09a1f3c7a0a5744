// The game's view of a model unit for the effect strips: joints, inverse
// bind matrices, the joint map and the quantisation of the generated arm.
#include <gtest/gtest.h>

#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/uEffect.h"
#include "game/screen/cAppEffectStripModel.h"
#include "game/screen/sAppEffect.h"
#include "game/support/ArmModelFixture.h"

namespace {

class cAppEffectStripModelTest : public ArmModelTest {
protected:
    void SetUp() override {
        ArmModelTest::SetUp();
        for (u32 i = 0; i < 3; ++i) mpModel->getJoint(i)->mWorldMatrix.m[3][1] = f32(10 * (i + 1));
        // The unit's own matrix, lifted apart from the identity.
        const_cast<KxMatrix44&>(mpModel->worldMatrix()).m[3][1] = 7.0f;
    }
};

TEST_F(cAppEffectStripModelTest, TheViewReadsTheUnitsJointsAndItsResourceWithinBothCounts) {
    cAppEffectStripModel view(mpModel.get());
    EXPECT_EQ(view.getJointNum(), 3u);
    struct Case {
        u32 number;       // joint number
        u32 index;        // its index, 255 for none
        f32 worldY;       // the attach matrix's lift
        f32 inverseX;     // the inverse bind's translation at that index
    };
    const f32 ownY = 7.0f;  // the unit's own matrix
    const Case cases[] = {{10, 0, 10, 0}, {20, 1, 20, -1}, {30, 2, 30, -2}, {99, 255, ownY, 0}, {255, 255, ownY, 0},
                          {300, 255, ownY, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(view.remapJoint(c.number), c.index) << c.number;
        EXPECT_FLOAT_EQ(view.getAttachMatrix(c.number).m[3][1], c.worldY) << c.number;
        // Indices past the joints answer the identity.
        EXPECT_FLOAT_EQ(view.getInverseBind(c.index).m[3][0], c.inverseX) << c.number;
        EXPECT_FLOAT_EQ(view.getJointWorld(c.index).m[3][1], c.index < 3 ? c.worldY : 0.0f) << c.number;
    }
    EXPECT_EQ(&view.getJointWorld(1), &mpModel->getJoint(1)->mWorldMatrix);
    // The quantisation of the resource; a resource with fewer inverse binds bounds the count.
    EXPECT_FLOAT_EQ(view.getQuantExtent(), mpResource->mPositionScale);
    EXPECT_FLOAT_EQ(view.getQuantOrigin().x, mpResource->mPositionOffset.x);
    const u32 joints = mpResource->mJointNum;
    mpResource->mJointNum = 2;
    EXPECT_EQ(view.getJointNum(), 2u);
    EXPECT_FLOAT_EQ(view.getInverseBind(2).m[3][0], 0.0f);
    mpResource->mJointNum = joints;
    // A flat box has no extent to divide by.
    const f32 extent = mpResource->mPositionScale;
    mpResource->mPositionScale = 0.0f;
    EXPECT_FLOAT_EQ(view.getQuantExtent(), 1.0f);
    mpResource->mPositionScale = extent;
}

TEST_F(cAppEffectStripModelTest, TheServiceLendsModelUnitsOnlyWhileTheSystemLives) {
    {
        Owned<sAppEffect> effects(kxNew<sAppEffect>());
        ASSERT_NE(uEffect::sWorldServices.stripModelOf, nullptr);
        const cEffectStripModel* view = uEffect::sWorldServices.stripModelOf(mpModel.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getJointNum(), 3u);
        EXPECT_EQ(&view->getJointWorld(2), &mpModel->getJoint(2)->mWorldMatrix);
        Owned<uCoord> plain(kxNew<uCoord>());
        EXPECT_EQ(uEffect::sWorldServices.stripModelOf(plain.get()), nullptr);
        EXPECT_EQ(uEffect::sWorldServices.stripModelOf(nullptr), nullptr);
    }
    EXPECT_EQ(uEffect::sWorldServices.stripModelOf, nullptr);
}

}  // namespace
