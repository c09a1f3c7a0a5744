// The VX set's state-machine character over the generated VX sample
// characters: its variables and their VX rules, the sixteen commands with
// their handlers, SetMotion's immediate turn, SetParentID's stand-in,
// PlaySe's type limit, the move's sub-offset and controller passes, and
// when the machine lets an action count as settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/scenario/QKScenario.h"
#include "game/setvx/character/VXFSMCharacterCommands.h"
#include "game/sound/AppSoundFixture.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "model/support/ModelTestSupport.h"
#include "stage_writer/CharacterSamples.h"
#include "world/ai/cAIFSMData.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/rAIFSM.h"
#include "world/ai/sAI.h"

namespace {

using C = nVX::uFSMCharacter;

class VXFSMCharacterTest : public ModelTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        C::registerCommands();
        std::string error;
        ASSERT_TRUE(nStageWriter::writeVXCharacterSample(mDir.path(), 1, error)) << error;
        cResource* resource = mpManager->getResource(&nVX::rCharacter::DTI, nStageWriter::vxCharacterPath(1).c_str(),
                                                     sResource::OPTION_SYNC);
        ASSERT_NE(resource, nullptr);
        mpResource = static_cast<nVX::rCharacter*>(resource);
        // A machine of the QK sample: the resource class is the same in both sets.
        ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), 1, error, true)) << error;
        resource = mpManager->getResource(&nQK::rCharacter::DTI, nStageWriter::characterPath(1).c_str(),
                                          sResource::OPTION_SYNC);
        ASSERT_NE(resource, nullptr);
        mpMachineOwner = static_cast<nQK::rCharacter*>(resource);
        ASSERT_NE(mpMachineOwner->getFSM(), nullptr);
        mpScenario->setScene(mpScene.get());
    }
    void TearDown() override {
        mpScenario->setScene(nullptr);
        for (cUnit* unit : mUnits) {
            if (unit->getMoveLine() == cUnit::MOVE_LINE_NONE) kxDelete(unit);
        }
        mUnits.clear();
        mpUnits.reset();
        mpManager->release(mpResource);
        mpManager->release(mpMachineOwner);
        mpAI.reset();
        ModelTest::TearDown();
    }
    // A character of id `id` on the character line, alive, with the VX
    // sample resource when asked, in the scene's slot of its id.
    template <class T = C>
    T* makeCharacter(s32 id, bool resource = true) {
        T* character = kxNew<T>();
        character->mId = id;
        EXPECT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, 0));
        character->setBeFlag(cUnit::BE_ALIVE);
        character->mDeltaTime = 1.0f;
        if (resource) character->setResource(mpResource);
        mpScene->setCharacter(u32(id), character);
        mUnits.push_back(character);
        return character;
    }
    static cAIUserProcess* command(const char* name) {
        cAIUserProcessContainer* container = cAISvUserProcess::find()->findContainer(name);
        return container != nullptr ? container->findProcess("state") : nullptr;
    }
    static const KxProperty* property(KxPropertyList& list, KxObject& object, const char* name) {
        object.buildPropertyList(list);
        return list.findByName(name);
    }
    static bool variable(KxObject& object, const char* name) {
        KxPropertyList list;
        const KxProperty* p = property(list, object, name);
        return p != nullptr && p->getU8() != 0;
    }
    static u32 value(KxObject& object, const char* name) {
        KxPropertyList list;
        const KxProperty* p = property(list, object, name);
        return p != nullptr ? p->getU32() : 0xDEADu;
    }

    Owned<sAI> mpAI{kxNew<sAI>()};
    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sScenario> mpScenario{kxNew<nQK::sScenario>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    Owned<nVX::uScene> mpScene{kxNew<nVX::uScene>()};
    nVX::rCharacter* mpResource = nullptr;
    nQK::rCharacter* mpMachineOwner = nullptr;
    std::vector<cUnit*> mUnits;
};

TEST_F(VXFSMCharacterTest, TheVariablesComeFirstInTheirOrderWithoutTheQKOnes) {
    C* character = makeCharacter(1);
    KxPropertyList list;
    character->buildPropertyList(list);
    const std::vector<std::string> expected = {"EndMotion", "EndLoop",         "EndAction",       "IsTalking",
                                               "IsForcedTalking", "SpecifyAction", "PrevAction", "MotionNo",
                                               "Loops",     "EndBlend1Motion", "EndBlend2Motion", "IsFlagOn",
                                               "FlagType",  "FlagNo",          "Face"};
    std::vector<std::string> all;
    for (u32 i = 0; i < list.count(); ++i) all.emplace_back(list.get(s32(i))->mName);
    // In one run, and before the character's own properties.
    const auto start = std::find(all.begin(), all.end(), "EndMotion");
    ASSERT_LE(start + s64(expected.size()), all.end());
    EXPECT_EQ(std::vector<std::string>(start, start + s64(expected.size())), expected);
    EXPECT_LT(start - all.begin(), std::find(all.begin(), all.end(), "mId") - all.begin());
    for (const char* absent : {"EndBlend3Motion", "NoReturnMotion", "DirectTransition", "IsBustup"}) {
        EXPECT_EQ(list.findByName(absent), nullptr) << absent;
    }
}

TEST_F(VXFSMCharacterTest, MotionNoReportsTheRawActionEvenForCharacter112) {
    // 120 is an action the QK set maps back for its bust-up character 112.
    for (s32 id : {112, 5}) {
        C* character = makeCharacter(id, false);
        character->mActionCtrl.mActionNo = 120;
        character->setCancelCamera(true);
        EXPECT_EQ(value(*character, "MotionNo"), 120u) << id;
    }
}

TEST_F(VXFSMCharacterTest, EndMotionFollowsTheMainActionsFrameAndSpeed) {
    C* character = makeCharacter(1);
    character->mActionCtrl.setAction(0);
    EXPECT_TRUE(variable(*character, "EndMotion")) << "no machine";
    character->setFsm(mpMachineOwner->getFSM());
    ASSERT_EQ(character->getFsmResource(), mpMachineOwner->getFSM());
    uScheduler& main = character->mActionCtrl.mScheduler;
    const f32 count = f32(main.getFrameNum());
    ASSERT_GT(count, 2.0f);
    struct Case {
        f32 frame, speed;
        bool loop;
        f32 scriptFrame;
        bool ended;
    } cases[] = {
        {count - 0.5f, 1.0f, false, -1.0f, false}, {count, 1.0f, false, -1.0f, true},
        {count - 0.5f, 1.0f, true, -1.0f, true},   {1.0f, 1.0f, false, 0.0f, true},
        {1.0f, 0.0f, false, -1.0f, true},          {0.5f, -1.0f, false, -1.0f, false},
        {0.0f, -1.0f, false, -1.0f, true},         {0.8f, -1.0f, true, -1.0f, true},
    };
    for (const Case& c : cases) {
        main.setFrameF(c.frame);
        main.mSpeed = c.speed;
        main.mLoop = c.loop;
        character->mActionCtrl.mScriptStartFrame = c.scriptFrame;
        EXPECT_EQ(character->isEndMotion(), c.ended) << c.frame << " " << c.speed << " " << c.loop << " " << c.scriptFrame;
    }
}

TEST_F(VXFSMCharacterTest, SixteenCommandsWithHandlersAndNoCamera) {
    EXPECT_EQ(cAISvUserProcess::find()->getContainerNum(), 16u);
    for (const char* name : {"SetMotion", "SetInterpolation", "SetParentID", "SetParentNo", "UseParentJoint", "SyncParent",
                             "SpecifyChildAction", "SetVisibility", "StopLoopSe", "SetUsingFlag", "SetFlag", "SetPos",
                             "StopBgm", "SetFace", "Assert", "PlaySe"}) {
        const cAIUserProcess* state = command(name);
        ASSERT_NE(state, nullptr) << name;
        EXPECT_EQ(state->getOwnerClass(), &C::DTI) << name;
        EXPECT_NE(state->getParameterClass(), nullptr) << name;
    }
    EXPECT_EQ(cAISvUserProcess::find()->findContainer("PlayCamera"), nullptr);
    EXPECT_EQ(cAISvUserProcess::find()->findContainer("SetMatAnim"), nullptr);

    // The set's own defaults and lists.
    EXPECT_EQ(C::cSetInterpolation().mInterpolationFrame, 0);
    C::cUseParentJoint joint;
    KxPropertyList list;
    joint.buildPropertyList(list);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_STREQ(list.get(0)->mName, "mUseParentJoint");

    // A QK character is not this set's owner.
    nQK::uFSMCharacter other;
    C::cSetFace face;
    face.mFace = 2;
    command("SetFace")->invoke(&other, &face, nullptr, 1);
    C* character = makeCharacter(1, false);
    command("SetFace")->invoke(character, &face, nullptr, 1);
    EXPECT_EQ(character->mActionCtrl.mUpperFacialIndex, 2u);
    EXPECT_EQ(value(*character, "Face"), 2u);
}

TEST_F(VXFSMCharacterTest, SetMotionTurnsTheModelAtOnceOnEveryRun) {
    C* character = makeCharacter(1);
    C::cSetMotion motion;
    motion.mMotionNo = 0;
    motion.mAngle = 90.0f;
    command("SetMotion")->invoke(character, &motion, nullptr, 1);
    EXPECT_EQ(character->mActionCtrl.mActionNo, 0);
    EXPECT_EQ(character->mActionAngle, 90.0f);
    EXPECT_NEAR(character->mOffsetAngle.y, 1.5708f, 1e-4f);
    EXPECT_EQ(character->mOffsetAngle.x, 0.0f);
    // The same action again keeps it running but still takes the angle.
    motion.mAngle = -30.0f;
    command("SetMotion")->invoke(character, &motion, nullptr, 1);
    EXPECT_EQ(character->mActionAngle, -30.0f);
    EXPECT_NEAR(character->mOffsetAngle.y, -0.5236f, 1e-4f);

    // Talking blend: character 1's own, others the motion's or the common one.
    struct Case {
        s32 id, talking;
        bool allow;
        s32 blend;
    } cases[] = {{1, -1, true, 183}, {7, -1, true, 180}, {7, 12, true, 12}, {7, 12, false, -1}};
    for (const Case& c : cases) {
        C* who = makeCharacter(c.id);
        C::cSetMotion m;
        m.mMotionNo = 0;
        m.mTalkingMotion = c.talking;
        m.mAllowTalkingMotion = c.allow;
        command("SetMotion")->invoke(who, &m, nullptr, 1);
        EXPECT_EQ(who->mTalkingBlendNo, c.blend) << c.id << " " << c.talking << " " << c.allow;
    }
}

TEST_F(VXFSMCharacterTest, SetParentID94TakesCharacter95WhileNo94IsOnStage) {
    C* child = makeCharacter(3, false);
    nVX::uCharacter* stand = makeCharacter<nVX::uCharacter>(95, false);
    C::cSetParentID parent;
    parent.mParentID = 94;
    command("SetParentID")->invoke(child, &parent, nullptr, 1);
    EXPECT_EQ(child->mParentId, 94);
    EXPECT_EQ(child->getController(), stand);
    // With 94 there, 94 itself; other absent ids bind nothing.
    child->mpController.set(nullptr);
    nVX::uCharacter* own = makeCharacter<nVX::uCharacter>(94, false);
    command("SetParentID")->invoke(child, &parent, nullptr, 1);
    EXPECT_EQ(child->getController(), own);
    parent.mParentID = 50;
    command("SetParentID")->invoke(child, &parent, nullptr, 1);
    EXPECT_EQ(child->getController(), nullptr);
}

TEST_F(VXFSMCharacterTest, TheMoveKeepsOffsetsAndFollowsTheController) {
    C* character = makeCharacter(1);
    character->mOffsetPos = KxVector3{1.0f, 2.0f, 3.0f, 0.0f};
    character->mSubOffsetPos = KxVector3{10.0f, 20.0f, 30.0f, 0.0f};
    character->move();
    EXPECT_EQ(character->mOffsetPos.x, 1.0f);
    EXPECT_EQ(character->mOffsetPos.y, 2.0f);
    EXPECT_EQ(character->mOffsetPos.z, 3.0f);

    nVX::uCharacter* controller = makeCharacter<nVX::uCharacter>(2);
    controller->mAlphaFadeCtrl.setAlpha(0.25f);
    controller->mAlphaFadeCtrl.mDelay = 4.0f;
    character->mpController.set(controller);
    character->move();
    EXPECT_EQ(character->mAlphaFadeCtrl.getAlpha(), 0.25f);
    EXPECT_EQ(character->mAlphaFadeCtrl.mDelay, 4.0f);
    controller->setShown(false);
    character->move();
    EXPECT_FALSE(character->isShown()) << "hidden with its controller";
}

TEST_F(VXFSMCharacterTest, ARestartShowsTheActionChangeUntilTheLastPass) {
    C* character = makeCharacter(1);
    character->setFsm(mpMachineOwner->getFSM());
    character->setInitialAction(0);
    EXPECT_EQ(value(*character, "PrevAction"), value(*character, "SpecifyAction"));
    character->restartFsm();
    EXPECT_NE(value(*character, "PrevAction"), value(*character, "SpecifyAction"));
    EXPECT_NE(character->mState & nVX::uCharacter::STATE_FSM, 0u);
    character->moveFinal();
    EXPECT_EQ(value(*character, "PrevAction"), value(*character, "SpecifyAction"));
    EXPECT_EQ(character->mState & nVX::uCharacter::STATE_FSM, 0u);
}

// An action that does not loop is settled for a machine character only
// once its state has no way out ("EndAction") and the main action has
// played ("EndMotion"); a looping one only waits for its blend, and a plain
// character or one without a machine for neither.
TEST_F(VXFSMCharacterTest, ASettledActionWaitsForTheMachinesEndActionAndEndMotion) {
    C* character = makeCharacter(1);
    character->setFsm(mpMachineOwner->getFSM());
    character->setInitialAction(0);
    character->mActionCtrl.setAction(0);
    uScheduler& main = character->mActionCtrl.mScheduler;
    main.mLoop = false;
    main.mSpeed = 1.0f;
    character->mActionCtrl.mScriptStartFrame = -1.0f;
    const f32 count = f32(main.getFrameNum());
    ASSERT_GT(count, 2.0f);
    cAIFSMNode* state = character->mFsm.getCurrentState(0);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->getLinkNum(), 0u);
    struct Case {
        bool wayOut;
        f32 frame;
        bool settled;
    } cases[] = {{false, count, true}, {false, 1.0f, false}, {true, count, false}, {true, 1.0f, false}};
    for (const Case& c : cases) {
        state->mLinks.resize(c.wayOut ? 1 : 0);
        if (c.wayOut) state->mLinks.set(0, kxNew<cAIFSMLink>());
        main.setFrameF(c.frame);
        EXPECT_EQ(character->isEndAction(), !c.wayOut);
        EXPECT_EQ(character->isActionSettled(), c.settled) << c.wayOut << " " << c.frame;
    }
    // Looping, only the blend of layer 0 counts.
    main.mLoop = true;
    character->getMotionLayer(0).mInterCount = 0.0f;
    EXPECT_TRUE(character->isActionSettled()) << "a way out does not hold a looping action";
    character->getMotionLayer(0).mInterCount = 2.0f;
    EXPECT_FALSE(character->isActionSettled());
    character->getMotionLayer(0).mInterCount = 0.0f;
    main.mLoop = false;
    // setAction clears the start-pending bit only for a settled action.
    character->mState |= nVX::uCharacter::STATE_START_PENDING;
    character->setAction(0);
    EXPECT_NE(character->mState & nVX::uCharacter::STATE_START_PENDING, 0u) << "the machine has a way out";
    state->mLinks.resize(0);
    main.setFrameF(count);
    character->setAction(0);
    EXPECT_EQ(character->mState & nVX::uCharacter::STATE_START_PENDING, 0u);

    auto* plain = makeCharacter<nVX::uCharacter>(2);
    plain->setAction(0);
    plain->setAction(0);
    plain->mActionCtrl.mScheduler.mLoop = false;
    EXPECT_TRUE(plain->isActionSettled()) << "no readiness checks";
    C* unbound = makeCharacter(3, false);
    unbound->setAction(0);
    unbound->setAction(0);
    unbound->mActionCtrl.mScheduler.mLoop = false;
    EXPECT_TRUE(unbound->isActionSettled()) << "without a machine both variables read true";
    unbound->setAction(1);
    EXPECT_FALSE(unbound->isActionSettled()) << "the action changed";
}

// SE type 3 number 10 plays request 0 of the sample bank.
class VXFSMCharacterSeTest : public AppSoundFixture {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        enterSet(sLauncher::EPISODE_VX);
        nameBank(34, "sound\\se\\qk_se_001");
        mpSound->loadSeBankVX(34);
        nameSound(10, 34, 0);
        C::registerCommands();
    }
    void TearDown() override {
        mpSound->stopAllSeNow();
        mpAI.reset();
        AppSoundFixture::TearDown();
    }
    Owned<sAI> mpAI{kxNew<sAI>()};
};

TEST_F(VXFSMCharacterSeTest, PlaySeRequestsOnlyTypesBelow142) {
    C character;
    character.setBeFlag(cUnit::BE_ALIVE);
    cAIUserProcessContainer* container = cAISvUserProcess::find()->findContainer("PlaySe");
    ASSERT_NE(container, nullptr);
    cAIUserProcess* playSe = container->findProcess("state");
    C::cPlaySe se;
    se.mSeNo = 10;
    for (u32 type : {142u, 500u, u32(-1)}) {
        se.mSeType = type;
        playSe->invoke(&character, &se, nullptr, 1);
        EXPECT_EQ(mpSound->getLastRequest(), -1) << type;
    }
    se.mSeType = 3;
    playSe->invoke(&character, &se, nullptr, 1);
    EXPECT_EQ(mpSound->getLastRequest(), 0);
    EXPECT_EQ(mpSound->getLastBankVX(), 34);
}

}  // namespace
