// The shadow doubles of both sets: the view offset along the camera's axes,
// the opacity share, the flatten toward the stage camera and the deletion
// with the character.
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/sAppCamera.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/commands/ShadowCommands.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/character/uShadowCharacter.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/character/uShadowCharacter.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "model/support/ModelTestSupport.h"
#include "render/camera/uFreeCamera.h"

namespace {

template <class ShadowT, class CharacterT>
struct SetOf {
    using Shadow = ShadowT;
    using Character = CharacterT;
};

// A point as a row vector through the view matrix.
KxVector3 toView(const KxMatrix44& v, const KxVector3& p) {
    KxVector3 out{};
    f32* o = &out.x;
    for (u32 j = 0; j < 3; ++j) o[j] = p.x * v.m[0][j] + p.y * v.m[1][j] + p.z * v.m[2][j] + v.m[3][j];
    return out;
}

template <class Set>
class ShadowCharacterTest : public ::testing::Test {
protected:
    using Shadow = typename Set::Shadow;
    using Character = typename Set::Character;

    void SetUp() override {
        mpCamera = kxNew<uFreeCamera>();
        mpCameras->setStageCamera(mpCamera);
        mpCharacter = kxNew<Character>();
        mpCharacter->setBeFlag(cUnit::BE_ALIVE);
        mpShadow = kxNew<Shadow>();
        mpShadow->setBeFlag(cUnit::BE_ALIVE);
        mpShadow->setCharacter(mpCharacter);
        mpCharacter->attachShadowCharacter(mpShadow);
    }
    void TearDown() override {
        kxDelete(mpShadow);
        kxDelete(mpCharacter);
        mpCameras->setStageCamera(nullptr);
        kxDelete(mpCamera);
    }
    void look(const KxVector3& eye, const KxVector3& target) {
        mpCamera->mCameraPos = eye;
        mpCamera->mTargetPos = target;
    }

    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    uFreeCamera* mpCamera = nullptr;
    Character* mpCharacter = nullptr;
    Shadow* mpShadow = nullptr;
};

using Sets = ::testing::Types<SetOf<nQK::uShadowCharacter, nQK::uCharacter>, SetOf<nVX::uShadowCharacter, nVX::uCharacter>>;
TYPED_TEST_SUITE(ShadowCharacterTest, Sets);

TYPED_TEST(ShadowCharacterTest, TheViewOffsetMovesAlongTheCamerasAxesWhateverItsDirection) {
    struct Case {
        KxVector3 eye;
        KxVector3 target;
    } cases[] = {{{0, 0, -100, 0}, {0, 0, 0, 0}}, {{100, 0, 0, 0}, {0, 0, 0, 0}}, {{60, 80, 60, 0}, {0, 10, 0, 0}}};
    this->mpCharacter->mPos = KxVector3{3, 1, 2, 0};
    this->mpCharacter->mOffsetPos = KxVector3{0, 1, 0, 0};
    this->mpShadow->setViewOffset(KxVector3{0.1f, 0, 0, 0});
    for (const Case& c : cases) {
        this->look(c.eye, c.target);
        this->mpShadow->move();
        const KxMatrix44 v = this->mpCamera->getViewMatrix();
        const KxVector3 character = toView(v, KxVector3{3, 2, 2, 0});
        const KxVector3 shadow = toView(v, this->mpShadow->mPos);
        EXPECT_NEAR(shadow.x - character.x, 0.1f, 1e-4f) << c.eye.x;
        EXPECT_NEAR(shadow.y - character.y, 0.0f, 1e-4f) << c.eye.x;
        EXPECT_NEAR(shadow.z - character.z, 0.0f, 1e-4f) << c.eye.x;
    }
}

TYPED_TEST(ShadowCharacterTest, TheShadowTakesTheCharactersRotationAndAShareOfItsOpacity) {
    this->look(KxVector3{0, 0, -100, 0}, KxVector3{});
    this->mpCharacter->mTransparency = 0.5f;
    this->mpCharacter->mQuat = KxQuaternion{0.0f, 0.6f, 0.0f, 0.8f};
    this->mpShadow->setOpacity(0.8f);
    this->mpShadow->move();
    EXPECT_FLOAT_EQ(this->mpShadow->mTransparency, 0.4f);
    EXPECT_EQ(this->mpShadow->mQuat.y, 0.6f);
    // Without a stage camera the shadow keeps what it had.
    this->mpCameras->setStageCamera(nullptr);
    this->mpCharacter->mTransparency = 1.0f;
    this->mpShadow->move();
    EXPECT_FLOAT_EQ(this->mpShadow->mTransparency, 0.4f);
}

TYPED_TEST(ShadowCharacterTest, TheFlattenSquashesTheWorldMatrixAlongTheDirectionToTheCamera) {
    // A horizontal camera: the direction has no vertical part.
    this->look(KxVector3{0, 50, -100, 0}, KxVector3{0, 50, 0, 0});
    this->mpShadow->mPos = KxVector3{};
    const f32 n[3] = {0.0f, 0.0f, -1.0f};
    struct Case {
        f32 k;
        f32 along;  // the share left along the direction
    } cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        this->mpShadow->setFlattenScale(KxVector3{1, 1, c.k, 0});
        this->mpShadow->mScale = KxVector3{2, 2, 2, 0};
        this->mpShadow->updateLocalMatrix();
        this->mpShadow->updateWorldMatrix();
        const KxMatrix44& world = this->mpShadow->worldMatrix();
        for (u32 row = 0; row < 3; ++row) {
            const f32 d = world.m[row][0] * n[0] + world.m[row][1] * n[1] + world.m[row][2] * n[2];
            const f32 unflattened = row == 2 ? -2.0f : 0.0f;
            EXPECT_NEAR(d, unflattened * c.along, 1e-5f) << c.k << " row " << row;
        }
        EXPECT_NEAR(world.m[0][0], 2.0f, 1e-5f) << "across the direction nothing changes";
        EXPECT_NEAR(world.m[1][1], 2.0f, 1e-5f);
    }
}

TYPED_TEST(ShadowCharacterTest, KillingTheCharacterDeletesItsShadow) {
    this->mpCharacter->requestDelete();
    EXPECT_EQ(this->mpShadow->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    // A shadow whose character goes another way asks for its own deletion.
    auto* other = kxNew<typename TestFixture::Character>();
    other->setBeFlag(cUnit::BE_ALIVE);
    auto* shadow = kxNew<typename TestFixture::Shadow>();
    shadow->setBeFlag(cUnit::BE_ALIVE);
    shadow->setCharacter(other);
    other->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    shadow->move();
    EXPECT_EQ(shadow->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_EQ(shadow->getCharacter(), nullptr);
    kxDelete(shadow);
    kxDelete(other);
}

}  // namespace

namespace {

// Opcode 127 over a VX stage holding characters 1 and 3.
TEST(ShadowCommandTest, OpcodeOneTwoSevenGivesCharactersOneAndTwoAShadowOnly) {
    EXPECT_NE(nVX::uScriptPlayer::getDispatch().handlerOf(127), nullptr);
    EXPECT_NE(nQK::uScriptPlayer::getDispatch().handlerOf(127), nullptr);
    Owned<sAppUnit> units(kxNew<sAppUnit>());
    Owned<nVX::sScenario> scenario(kxNew<nVX::sScenario>());
    Owned<nVX::uScene> scene(kxNew<nVX::uScene>());
    scenario->setScene(scene.get());
    Owned<nVX::uCharacter> one(kxNew<nVX::uCharacter>());
    Owned<nVX::uCharacter> three(kxNew<nVX::uCharacter>());
    one->setBeFlag(cUnit::BE_ALIVE);
    three->setBeFlag(cUnit::BE_ALIVE);
    scene->setCharacter(1, one.get());
    scene->setCharacter(3, three.get());
    one->setCancelCamera(true);

    cScriptParam record{};
    record.id = 127;
    record.arg[0] = 3;
    using Attach = nVX::uShadowCharacter* (*)(const cScriptParam&);
    const Attach attach = &nShadowCommands::attachShadow<nVX::uScene, nVX::uCharacter, nVX::uShadowCharacter>;
    EXPECT_EQ(attach(record), nullptr);
    EXPECT_EQ(three->getShadowCharacter(), nullptr);
    record.arg[0] = 2;
    EXPECT_EQ(attach(record), nullptr) << "no character 2 on the stage";

    record.arg[0] = 1;
    record.farg[1] = 0.1f;
    record.farg[2] = -0.2f;
    record.farg[3] = 0.3f;
    nVX::uShadowCharacter* shadow = attach(record);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(one->getShadowCharacter(), shadow);
    EXPECT_NE(one->mState & nVX::uCharacter::STATE_SHADOW, 0u);
    EXPECT_EQ(shadow->getCharacter(), one.get());
    EXPECT_EQ(shadow->getMoveLine(), 9u);
    EXPECT_TRUE(shadow->getCancelCamera()) << "copied from the character";
    EXPECT_EQ(shadow->mForcedAnimation, 2);
    EXPECT_TRUE(shadow->mForceEnable);
    EXPECT_EQ(shadow->mViewOffset.y, -0.2f);
    EXPECT_EQ(shadow->mViewOffset.z, 0.3f);
    EXPECT_EQ(shadow->mFlattenScale.z, 1.0f);
    EXPECT_EQ(shadow->mOpacity, 0.8f);
    one->detachShadowCharacter();
    EXPECT_EQ(one->mState & nVX::uCharacter::STATE_SHADOW, 0u);
    EXPECT_EQ(shadow->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    scene->setCharacter(1, nullptr);
    scene->setCharacter(3, nullptr);
    scenario->setScene(nullptr);
}

}  // namespace
