// The game's effect system hands the effects the mirrored joints of a model
// parent: joint 20 of the generated arm mirrored by joint 30.
#include <gtest/gtest.h>

#include "fx/effect/uEffect.h"
#include "game/screen/sAppEffect.h"
#include "game/support/ArmModelFixture.h"

namespace {

class sAppEffectJointHookTest : public ArmModelTest {
protected:
    void SetUp() override {
        ArmModelTest::SetUp();
        // Joint 20 (index 1) is mirrored by joint 30 (index 2).
        mpModel->findJoint(20)->mSymmetry = 2;
    }
};

TEST_F(sAppEffectJointHookTest, TheHookAnswersTheMirroringJointOfAModelWhileTheSystemLives) {
    {
        Owned<sAppEffect> effects(kxNew<sAppEffect>());
        ASSERT_NE(uEffect::sSymmetricJointHook, nullptr);
        EXPECT_EQ(uEffect::sSymmetricJointHook(mpModel.get(), 20), &mpModel->findJoint(30)->mWorldMatrix);
        // No mirror, no joint of that number, no joint, no model.
        EXPECT_EQ(uEffect::sSymmetricJointHook(mpModel.get(), 10), nullptr);
        EXPECT_EQ(uEffect::sSymmetricJointHook(mpModel.get(), 99), nullptr);
        EXPECT_EQ(uEffect::sSymmetricJointHook(mpModel.get(), -1), nullptr);
        Owned<uCoord> plain(kxNew<uCoord>());
        EXPECT_EQ(uEffect::sSymmetricJointHook(plain.get(), 20), nullptr);
    }
    EXPECT_EQ(uEffect::sSymmetricJointHook, nullptr);
}

}  // namespace
