// The QK set's state-machine character over the generated sample character
// and the sample machine: its variables, the machine driving the face and
// the talking blend, restarts, and the commands' handlers with the checks of
// their parameter and owner.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppPad.h"
#include "game/app/sLauncher.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/setqk/character/FSMCharacterCommands.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/sAppUnit.h"
#include "model/support/ModelTestSupport.h"
#include "platform/win/WindowSystem.h"
#include "render/material/DrawMaterial.h"
#include "stage_writer/CharacterSamples.h"
#include "world/ai/cAIFSMData.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/rAIFSM.h"
#include "world/ai/sAI.h"

namespace {

using C = nQK::uFSMCharacter;

class FSMCharacterTest : public ModelTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        C::registerCommands();
        ASSERT_EQ(cAISvUserProcess::find()->getContainerNum(), 17u);
        // Character 1 with the sample machine named by its resource, 2 without.
        std::string error;
        ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), 1, error, true)) << error;
        ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), 2, error)) << error;
        for (int number : {1, 2}) {
            cResource* resource = mpManager->getResource(
                &nQK::rCharacter::DTI, nStageWriter::characterPath(number).c_str(), sResource::OPTION_SYNC);
            ASSERT_NE(resource, nullptr);
            mpResources[number - 1] = static_cast<nQK::rCharacter*>(resource);
        }
        cResource* fsm = mpResources[0]->getFSM();
        ASSERT_NE(fsm, nullptr);
        ASSERT_TRUE(fsm->isKindOf(&rAIFSM::DTI));
        ASSERT_TRUE(fsm->isLoaded());
        mpFsm = static_cast<rAIFSM*>(fsm);
        EXPECT_EQ(mpResources[1]->getFSM(), nullptr);
    }
    void TearDown() override {
        for (cUnit* unit : mUnits) {
            if (unit->getMoveLine() == cUnit::MOVE_LINE_NONE) kxDelete(unit);
        }
        mUnits.clear();
        mpUnits.reset();
        for (nQK::rCharacter* resource : mpResources) {
            if (resource != nullptr) mpManager->release(resource);
        }
        mpAI.reset();
        ModelTest::TearDown();
    }
    // A character on the character line, alive, with the sample resource of
    // character 1 (its machine) or 2 (none).
    template <class T = C>
    T* makeCharacter(bool machine = true) {
        T* character = kxNew<T>();
        EXPECT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, 0));
        character->setBeFlag(cUnit::BE_ALIVE);
        character->mDeltaTime = 1.0f;
        character->setResource(mpResources[machine ? 0 : 1]);
        mUnits.push_back(character);
        return character;
    }
    // The "state" process of a command.
    static cAIUserProcess* command(const char* name) {
        cAIUserProcessContainer* container = cAISvUserProcess::find()->findContainer(name);
        return container != nullptr ? container->findProcess("state") : nullptr;
    }
    static bool variable(KxObject& object, const char* name) {
        KxPropertyList list;
        object.buildPropertyList(list);
        const KxProperty* property = list.findByName(name);
        return property != nullptr && property->getU8() != 0;
    }

    Owned<sAI> mpAI{kxNew<sAI>()};
    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    nQK::rCharacter* mpResources[2] = {};
    rAIFSM* mpFsm = nullptr;
    std::vector<cUnit*> mUnits;
};

TEST(FSMCharacterMotionNo, BustUpNumbersMapBothWays) {
    const struct {
        u32 raw;
        u32 reported;
    } back[] = {{103, 3}, {143, 63}, {101, 101}, {198, 198}, {99, 99}, {163, 163}, {110, 10}, {149, 69}, {197, 97}};
    for (const auto& c : back) EXPECT_EQ(nQK::mapBustUpActionBack(c.raw), c.reported) << c.raw;
    const struct {
        s32 motion;
        s32 action;
    } forth[] = {{3, 103}, {63, 143}, {1, 1}, {43, 43}, {97, 197}, {98, 98}, {-1, -1}, {69, 149}, {95, 95}};
    for (const auto& c : forth) EXPECT_EQ(nQK::mapBustUpMotion(c.motion), c.action) << c.motion;

    C character(0);
    character.mId = 112;
    character.mActionCtrl.mActionNo = 103;
    KxPropertyList list;
    character.buildPropertyList(list);
    EXPECT_EQ(list.findByName("MotionNo")->getU32(), 103u) << "standing, not as a bust-up";
    character.setCancelCamera(true);
    EXPECT_EQ(list.findByName("MotionNo")->getU32(), 3u);
    character.mId = 113;
    EXPECT_EQ(list.findByName("MotionNo")->getU32(), 103u) << "only character 112 maps";
}

TEST(FSMCharacterVariables, TheNineteenVariablesComeFirstWithTheirFlags) {
    C character(0);
    KxPropertyList list;
    character.buildPropertyList(list);
    const char* const names[] = {"EndMotion", "EndLoop",     "EndAction",       "IsTalking",       "IsForcedTalking",
                                 "SpecifyAction", "PrevAction", "MotionNo",     "Loops",           "EndBlend1Motion",
                                 "EndBlend2Motion", "EndBlend3Motion", "IsFlagOn", "FlagType",      "FlagNo",
                                 "Face",      "NoReturnMotion", "DirectTransition", "IsBustup"};
    // In this order among the character's properties, each flagged.
    s32 previous = -1;
    for (const char* name : names) {
        const KxProperty* property = list.findByName(name);
        ASSERT_NE(property, nullptr) << name;
        s32 index = 0;
        for (const KxProperty* p = list.first(); p != nullptr && p != property; p = p->mNext) ++index;
        EXPECT_GT(index, previous) << name;
        previous = index;
        EXPECT_NE(property->mAttr & 0x10000u, 0u) << name;
        const bool field = std::string(name) == "FlagType" || std::string(name) == "FlagNo";
        EXPECT_EQ((property->mAttr & 0x800000u) != 0, !field) << name;
    }
    // Without a machine both ends read true; "IsFlagOn" needs a flag.
    EXPECT_NE(list.findByName("EndMotion")->getU8(), 0);
    EXPECT_NE(list.findByName("EndAction")->getU8(), 0);
    EXPECT_EQ(list.findByName("IsFlagOn")->getU8(), 0);
    EXPECT_EQ(list.findByName("EndLoop")->getU8(), 0) << "no pad";
    // "EndLoop": button 3 of reader 0 pressed this frame, not while held.
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    std::unique_ptr<nWin::System> windows = nWin::System::create(config);
    Owned<sAppPad> pads{kxNew<sAppPad>()};
    for (sPad::Pad& pad : pads->mPad) pad.Be_flag = 0;  // no device
    pads->setup();
    pads->update();
    EXPECT_EQ(list.findByName("EndLoop")->getU8(), 0) << "nothing pressed";
    pads->mReaders[0].pressButton(C::END_LOOP_BUTTON, 2.0f);
    pads->update();
    EXPECT_NE(list.findByName("EndLoop")->getU8(), 0) << "pressed this frame";
    pads->update();
    EXPECT_EQ(list.findByName("EndLoop")->getU8(), 0) << "the press was one frame";
}

TEST_F(FSMCharacterTest, TheSampleMachineSetsTheFaceAndTheTalkingBlend) {
    C* character = makeCharacter();
    EXPECT_EQ(character->getFsmResource(), mpFsm);
    ASSERT_NE(character->mFsm.getCurrentState(0), nullptr);
    EXPECT_TRUE(variable(*character, "EndAction")) << "a state without links is the machine's end";
    character->setInitialAction(0);
    character->move();
    EXPECT_EQ(character->getLowerFacial(), 1u);
    EXPECT_EQ(character->getUpperFacial(), 1u);
    EXPECT_EQ(character->mActionCtrl.mActionNo, 0);
    EXPECT_EQ(character->mTalkingBlendNo, 2);
    const s32 quiet = character->mActionCtrl.mBlendNo1;
    character->mState |= nQK::uCharacter::STATE_TALKING;
    for (u32 frame = 0; frame < 2; ++frame) character->move();
    const s32 talking = character->mActionCtrl.mBlendNo1;
    EXPECT_NE(quiet, talking) << "the lower-face layer follows the talking bit";
    character->mState &= ~nQK::uCharacter::STATE_TALKING;
    character->move();
    EXPECT_EQ(character->mActionCtrl.mBlendNo1, quiet);

    // Without a machine the commands never run.
    C* plain = makeCharacter(false);
    plain->move();
    EXPECT_EQ(plain->getLowerFacial(), 0u);
    EXPECT_TRUE(variable(*plain, "EndMotion"));
    EXPECT_TRUE(variable(*plain, "EndAction"));
}

// The machine's first action rebuilds the character's materials, which
// clears their animation slots; character 124 gives the animation that slot
// 2 of its first playing material of type 2 had back to its type-2
// materials, other characters do not.
TEST_F(FSMCharacterTest, Character124KeepsTheSlot2AnimationOfItsType2Materials) {
    const std::string lines = "face\nid2 jaw\nid2 body\nhair\n";
    writeNative("chr\\kept", "tmat", std::vector<u8>(lines.begin(), lines.end()));
    rTestMaterials* materials = requestMaterials("chr\\kept");
    ASSERT_NE(materials, nullptr);
    constexpr u32 slot = C::KEPT_ANIMATION_SLOT;
    for (s32 number : {C::KEPT_ANIMATION_CHARACTER, 0}) {
        SCOPED_TRACE(number);
        const bool keeps = number == C::KEPT_ANIMATION_CHARACTER;
        C* character = makeCharacter();
        character->mId = number;
        character->setMaterialData(materials);
        ASSERT_EQ(character->getMaterialNum(), 4u);
        ASSERT_EQ(character->getMaterial(1)->getID(), C::KEPT_ANIMATION_MATERIAL_TYPE);
        character->setInitialAction(1);  // the machine's SetMotion then starts action 0
        ASSERT_EQ(character->getMaterial(1)->getAnimation(slot), -1);
        character->getMaterial(2)->setAnimation(slot, 5);
        character->getMaterial(2)->setAnimationTime(slot, 12.0f);
        character->move();
        ASSERT_EQ(character->mActionCtrl.mActionNo, 0) << "the action started, and the materials were rebuilt";
        for (u32 m = 0; m < 4; ++m) {
            const nDraw::Material* material = character->getMaterial(m);
            const bool typed = m == 1 || m == 2;
            EXPECT_EQ(material->getAnimation(slot), keeps && typed ? 5 : -1) << m;
            EXPECT_EQ(material->getAnimationTime(slot), keeps && typed ? 12.0f : 0.0f) << m;
        }
        if (!keeps) continue;
        character->getMaterial(1)->setAnimation(slot, 7);
        character->getMaterial(2)->setAnimation(slot, -1);
        character->move();
        EXPECT_EQ(character->getMaterial(1)->getAnimation(slot), 7);
        EXPECT_EQ(character->getMaterial(2)->getAnimation(slot), -1)
            << "the first type-2 material playing its own ends the restore";
    }
    mpManager->release(materials);
}

TEST_F(FSMCharacterTest, ARestartShowsTheActionChangeForOneFrameOnly) {
    C* character = makeCharacter();
    character->setInitialAction(1);
    character->postMove();
    EXPECT_EQ(character->mPreviousActionNo, 1) << "acknowledged by the last pass";
    character->restartFsm();
    EXPECT_NE(character->mPreviousActionNo, character->mActionNo);
    EXPECT_NE(character->mState & nQK::uCharacter::STATE_FSM_RESTART, 0u);
    character->postMove();
    EXPECT_EQ(character->mPreviousActionNo, 1);
    EXPECT_EQ(character->mState & nQK::uCharacter::STATE_FSM_RESTART, 0u);
}

// A way out of the current state, whose condition never holds: the machine
// stays where it is but is not done.
void addWayOut(cAIFSMNode& state) {
    auto* link = kxNew<cAIFSMLink>();
    link->mDestinationNodeId = state.mUniqueId;
    state.mLinks.push(link);
}

// Idle: no machine, or every level entered and in a state with no way out.
TEST_F(FSMCharacterTest, TheMachineIsIdleOnceItsStateIsEnteredAndHasNoWayOut) {
    EXPECT_TRUE(makeCharacter(false)->isFsmIdle()) << "no machine";
    C* character = makeCharacter();
    EXPECT_FALSE(character->isFsmIdle()) << "its first state is still to be entered";
    character->move();
    EXPECT_TRUE(character->isFsmIdle());
    character->restartFsm();
    EXPECT_FALSE(character->isFsmIdle()) << "restarted: the first state again";
    character->move();
    EXPECT_TRUE(character->isFsmIdle());
    cAIFSMNode* state = character->mFsm.getCurrentState(0);
    ASSERT_NE(state, nullptr);
    addWayOut(*state);
    for (u32 frame = 0; frame < 3; ++frame) {
        character->move();
        EXPECT_FALSE(character->isFsmIdle()) << frame;
    }
    EXPECT_EQ(character->mFsm.getCurrentState(0), state) << "the machine has not moved";
}

// The music panel's character acts until its machine is idle (not until the
// acting schedule ends): finished for one frame, then idle.
TEST_F(FSMCharacterTest, TheVoicePanelsActingEndsWhenThePreviewCharactersMachineIsIdle) {
    using Music = uSpecialContentsMusicGUI;
    C* character = makeCharacter();
    Music music;
    music.mPreviewCharacter.set(character);
    music.mActingState = Music::ACTING;
    music.followVoiceStream(false);
    EXPECT_EQ(music.mActingState, Music::ACTING) << "the machine's first state is still to be entered";
    character->move();
    cAIFSMNode* state = character->mFsm.getCurrentState(0);
    ASSERT_NE(state, nullptr);
    addWayOut(*state);
    for (u32 frame = 0; frame < 4; ++frame) {
        character->move();
        music.followVoiceStream(false);
        EXPECT_EQ(music.mActingState, Music::ACTING) << frame;
    }
    state->mLinks.clear();
    std::string states;
    for (u32 frame = 0; frame < 3; ++frame) {
        character->move();
        music.followVoiceStream(false);
        states += char('0' + music.mActingState);
    }
    EXPECT_EQ(states, "200");
    // A character without a machine has nothing to wait for.
    music.mPreviewCharacter.set(makeCharacter(false));
    music.mActingState = Music::ACTING;
    music.followVoiceStream(false);
    EXPECT_EQ(music.mActingState, Music::ACTING_FINISHED);
    music.mPreviewCharacter.set(nullptr);
}

TEST_F(FSMCharacterTest, HandlersRunOnlyForTheirCommandClassAndTheirSetsCharacter) {
    C* character = makeCharacter(false);
    nQK::uCharacter* plain = makeCharacter<nQK::uCharacter>();
    nVX::uFSMCharacter other;
    cAIUserProcess* setFace = command("SetFace");
    ASSERT_NE(setFace, nullptr);
    C::cSetFace face;
    face.mFace = 2;
    C::cSetFlag flag;
    setFace->invoke(character, &flag, nullptr, 1);
    EXPECT_EQ(character->getLowerFacial(), 0u) << "another command's parameter";
    setFace->invoke(plain, &face, nullptr, 1);
    EXPECT_EQ(plain->getLowerFacial(), 0u) << "no state-machine character";
    setFace->invoke(&other, &face, nullptr, 1);
    setFace->invoke(character, nullptr, nullptr, 1);
    EXPECT_EQ(character->getLowerFacial(), 0u) << "no parameter";
    setFace->invoke(character, &face, nullptr, 1);
    EXPECT_EQ(character->getLowerFacial(), 2u);
    EXPECT_EQ(command("SetMatAnim"), nullptr);

    // Flags through the character's flag pair only, which starts unset.
    C::cSetFlag on;
    on.mFlag = true;
    command("SetFlag")->invoke(character, &on, nullptr, 1);
    EXPECT_FALSE(mpFlags->getFlag(2, 5));
    C::cSetUsingFlag pair;
    pair.mFlagType = 2;
    pair.mFlagNo = 5;
    command("SetUsingFlag")->invoke(character, &pair, nullptr, 1);
    command("SetFlag")->invoke(character, &on, nullptr, 1);
    EXPECT_TRUE(mpFlags->getFlag(2, 5));
    EXPECT_TRUE(variable(*character, "IsFlagOn"));

    // Registering again keeps the containers there are.
    cAIUserProcessContainer* first = cAISvUserProcess::find()->findContainer("SetMotion");
    C::registerCommands();
    EXPECT_EQ(cAISvUserProcess::find()->getContainerNum(), 17u);
    EXPECT_EQ(cAISvUserProcess::find()->findContainer("SetMotion"), first);
}

TEST_F(FSMCharacterTest, SetMotionKeepsItsActionRunningAndJumpsOnceToALaterFrame) {
    C* character = makeCharacter(false);
    cAIUserProcess* setMotion = command("SetMotion");
    C::cSetMotion motion;
    motion.mMotionNo = 0;
    setMotion->invoke(character, &motion, nullptr, 1);
    nQK::uCharacter::cActionCtrl& action = character->mActionCtrl;
    ASSERT_EQ(action.mActionNo, 0);
    for (u32 i = 0; i < 4; ++i) action.update();
    const f32 running = action.getFrame();
    EXPECT_GT(running, 2.0f);
    setMotion->invoke(character, &motion, nullptr, 1);
    EXPECT_EQ(action.getFrame(), running) << "a lasting state does not restart the action";
    motion.mFrame = 20.0f;
    setMotion->invoke(character, &motion, nullptr, 1);
    EXPECT_NEAR(action.getFrame(), 20.0f, 0.5f);
    action.update();
    const f32 later = action.getFrame();
    setMotion->invoke(character, &motion, nullptr, 1);
    EXPECT_EQ(action.getFrame(), later) << "the jump happens once";

    // Without the script frame allowed, a requested frame drops the command.
    C::cSetMotion scripted;
    scripted.mMotionNo = 1;
    scripted.mAllowScriptFrame = false;
    action.mScriptStartFrame = 3.0f;
    setMotion->invoke(character, &scripted, nullptr, 1);
    EXPECT_EQ(action.mActionNo, 0);
    action.mScriptStartFrame = -1.0f;
    setMotion->invoke(character, &scripted, nullptr, 1);
    EXPECT_EQ(action.mActionNo, 1);
    // An action the resource lacks changes nothing and clears the start frame.
    scripted.mMotionNo = 40;
    action.mStartFrame = 4.0f;
    setMotion->invoke(character, &scripted, nullptr, 1);
    EXPECT_EQ(action.mActionNo, 1);
    EXPECT_EQ(action.mStartFrame, -1.0f);
}

TEST_F(FSMCharacterTest, SetVisibilityFalseHidesEveryFrameUntilTrue) {
    C* character = makeCharacter(false);
    C::cSetVisibility visibility;
    command("SetVisibility")->invoke(character, &visibility, nullptr, 1);
    EXPECT_EQ(character->mVisibleRequest, -1);
    for (u32 frame = 0; frame < 3; ++frame) {
        character->setShown(true);
        character->move();
        EXPECT_FALSE(character->cUnit::isShown()) << frame;
    }
    visibility.mFlag = true;
    command("SetVisibility")->invoke(character, &visibility, nullptr, 1);
    EXPECT_EQ(character->mVisibleRequest, 1);
}

}  // namespace
