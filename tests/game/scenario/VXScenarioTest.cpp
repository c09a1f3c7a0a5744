// The VX set's scenario manager: its numbers and tables after a reset, the
// operations that differ from the QK set's, the start's episode flag, the
// menu rule on the VX system flag, the visited places and the override
// texture of place 16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"
#include "game/scenario/VXScenario.h"
#include "game/support/AreaTestSupport.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "model/draw/uBaseModel.h"
#include "render/texture/rTexture.h"

namespace {

using nAreaTest::AreaSystems;
using nAreaTest::Owned;

class VXScenarioTest : public ::testing::Test {
protected:
    void SetUp() override { mSystems.setEpisodeSet(sLauncher::EPISODE_VX); }
    nVX::sScenario& s() { return *mpScenario; }
    nVX::uScene* placeScene(u8 place) {
        if (mpScene == nullptr) mpScene.reset(kxNew<nVX::uScene>());
        mpScene->enterPlace(place);
        s().setScene(mpScene.get());
        return mpScene.get();
    }

    AreaSystems mSystems;
    Owned<nVX::sScenario> mpScenario{kxNew<nVX::sScenario>()};
    Owned<nVX::uScene> mpScene;
};

TEST_F(VXScenarioTest, AResetLeavesNoScenarioAndTheNumbersKeepToTheSixteenBlocks) {
    EXPECT_EQ(sScenario::getCurrent(), mpScenario.get());
    EXPECT_EQ(s().mScenarioNo, 999u);
    EXPECT_EQ(s().getScriptNo(), 1336) << "(999, 0, 0) is found nowhere";
    EXPECT_EQ(s().toGlobalScriptNo(14, 0), 1761);
    EXPECT_EQ(s().getSystemScriptBase(), 1761);
    EXPECT_EQ(s().toGlobalScriptNo(40, 3), 1905 + 3) << "only the 16 block sizes are added";
    s32 block = 0;
    s32 row = 1904;
    EXPECT_EQ(s().fromGlobalScriptNo(block, row), 79);
    EXPECT_EQ(block, 15);
    EXPECT_EQ(s().getTextSpeed(20), 5.0f);
    EXPECT_EQ(s().getTextSpeed(3), 1.4f);
    EXPECT_EQ(s().getChapterCount(3), 11);
    EXPECT_EQ(s().getChapterCount(5), 0);
    EXPECT_EQ(s().getChapterRow(0, 6), nullptr);
    ASSERT_NE(s().getChapterRow(4, 16), nullptr);
    EXPECT_EQ(s().getChapterRow(4, 16)->mLabelKind, 21);
    EXPECT_FALSE(s().isAddOnScenario());
    s().mScenarioNo = 6;
    EXPECT_TRUE(s().isAddOnScenario());
    EXPECT_EQ(s().getPlayerCharacterId(), 0);
    EXPECT_EQ(s().getTmpPlaceId(), 32);
}

TEST_F(VXScenarioTest, ThePropertiesAreTheQKListWithoutItsSetOwnEntries) {
    KxPropertyList list;
    s().buildPropertyList(list);
    std::vector<std::string> names;
    for (s32 i = 0; i < s32(list.count()); ++i) names.push_back(list.get(i)->mName);
    const std::vector<std::string> own = {"mState",    "mPostInit", "mPostInitResult", "mPostInitRno", "Pause",
                                          "mScenarioNo", "mChapterNo", "mSceneNo",     "mSceMode",    "mPlayer",
                                          "mLife",     "mTopicAdded", "Mouth Off",     "mReg",        "mTextSpeed"};
    ASSERT_GE(names.size(), own.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - s32(own.size()), names.end()), own);
    EXPECT_EQ(list.findByName("mScriptNo"), nullptr);
    EXPECT_EQ(list.findByName("TmpNowPlaceId"), nullptr);
    EXPECT_EQ(list.findByName("mIsMacroSkip"), nullptr);
    EXPECT_EQ(list.findByName("mTextSpeed")->mCount, 11u);
}

TEST_F(VXScenarioTest, MovesTakeTheirEntryFromThePlaceMapOfEightEntries) {
    for (u32 place : {31u, 32u, 40u, 255u}) EXPECT_FALSE(s().setMoveLabels(place, 1, 2, 3)) << place;
    ASSERT_TRUE(s().setMoveLabels(25, 70000, 2, 3));
    EXPECT_EQ(s().getMoveLabel0(1), 70000) << "labels are 32 bits wide";
    s().addMove(21, 1, 5, 0);  // entry 7, the last
    EXPECT_EQ(s().getMoveCount(), 1u);
    EXPECT_EQ(s().getFirstMove(), 7u);
    s().clearMoves();
    EXPECT_EQ(s().getFirstMove(), 8u) << "8 when none is used";
    EXPECT_EQ(s().getMovePlaceId(0), 32);
    // Places outside the 32-bit set are never visited.
    s().setPlaceVisited(40, true);
    EXPECT_FALSE(s().isPlaceVisited(40));
    EXPECT_FALSE(s().isPlaceVisited(1000));
    placeScene(25);
    EXPECT_TRUE(s().isPlaceVisited(25)) << "the scene marks the place it enters";
    s().addMove(25, 1, 0, 0);
    EXPECT_TRUE(s().isCurrentPlaceMove(1));
    EXPECT_TRUE(s().isMovePlaceVisited(1));
}

TEST_F(VXScenarioTest, TheVXDirectOperationsKeepTheirOwnAnswers) {
    s().addEvidence(4);
    s().addEvidence(6);
    EXPECT_EQ(s().replaceEvidence(9, 4), 2u) << "an absent old id answers the length";
    EXPECT_EQ(s().getEvidenceAt(0), 4u);
    EXPECT_EQ(s().replaceEvidence(6, 8), 1u);
    s().setWitness(2, 0, 1);
    EXPECT_EQ(s().findWitness(0), 2);
    s().addStatement(0, 0, 10, 0, 0, 0);  // its label is no press key
    s().setDefaultLabel(0x12345);
    EXPECT_EQ(s().getPressLabel(99), 0x12345);
}

// A witness stand's camera comes from the VX set's own POSITION rows, even
// while a QK table set is live beside it.
TEST_F(VXScenarioTest, StandCamerasComeFromTheVXPositionRows) {
    Owned<nVX::sAppTable> vx{kxNew<nVX::sAppTable>()};
    Owned<nQK::sAppTable> qk{kxNew<nQK::sAppTable>()};
    nVX::APP_TABLE_POSITION vxRows{};
    nQK::APP_TABLE_POSITION qkRows{};
    vxRows.list[2].camera = 5;
    qkRows.list[2].camera = 9;
    vx->mPOSITION = &vxRows;
    qk->mPOSITION = &qkRows;
    nVX::sScenario::useVXTables(vx.get());
    nQK::sScenario::useTables(qk.get());
    s().setStand(0, 2, 14);
    s().setStand(1, -1, 15);
    EXPECT_EQ(s().getStandCamera(0), 5);
    EXPECT_EQ(s().findStandByCamera(5), 0);
    EXPECT_EQ(s().findStandByCamera(9), -1);
    EXPECT_EQ(s().getStandCamera(1), 0) << "a stand without a position";
    nVX::sScenario::useVXTables(nullptr);
    nQK::sScenario::useTables(nullptr);
    vx->mPOSITION = nullptr;
    qk->mPOSITION = nullptr;
}

// The labels, ids and values of the testimony tables are 32 bits wide in the
// VX set and cut to their low 16 bits in the QK set.
TEST_F(VXScenarioTest, TheTestimonyNumbersAreThirtyTwoBitsWideAndSixteenInTheQKSet) {
    Owned<nQK::sScenario> qk{kxNew<nQK::sScenario>()};
    for (nQK::sScenario* sc : {static_cast<nQK::sScenario*>(mpScenario.get()), qk.get()}) {
        const bool wide = sc == mpScenario.get();
        SCOPED_TRACE(wide ? "VX" : "QK");
        const u32 mask = wide ? 0xFFFFFFFFu : 0xFFFFu;
        sc->addStatement(0, 0, 0x10005u, 0x10006u, 0x10007u, 0x10008u);
        const nQK::cStatement* st = sc->getStatement(0);
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->mLabel, 0x10005u & mask);
        EXPECT_EQ(st->mValue2, 0x10006u & mask);
        EXPECT_EQ(st->mValue3, 0x10007u & mask);
        EXPECT_EQ(st->mValue4, 0x10008u & mask);
        sc->addStatementMarker(0xFFFF0001u);
        EXPECT_EQ(sc->getStatement(1)->mLabel, 0xFFFF0001u & mask);
        // A present entry of kind -1 answers an item presented as kind -1 only
        // where the kind keeps its 32 bits.
        sc->addPresentEntry(0x10007u, 0xFFFFFFFFu, 6);
        sc->setPresentedItem(6, -1);
        EXPECT_EQ(sc->isCorrectPresent(), wide);
        sc->setPresentedItem(6, wide ? -1 : 0xFFFF);
        EXPECT_TRUE(sc->isCorrectPresent());
        sc->setPressResult(3, 0xFFFFFFFEu);
        sc->setAnswered();
        EXPECT_EQ(sc->getPressLabelOf(3), wide ? -2 : 0xFFFE);
        sc->addPressLabel(8, 0x20009u);
        EXPECT_EQ(sc->getPressLabelOf(8), wide ? 0x20009 : 9);
        sc->setPressEntry(1, 10, 0x3000Au);
        sc->setPressDone(1);
        EXPECT_EQ(sc->getPressLabelOf(10), wide ? 0x3000A : 0xA);
        sc->setDefaultLabel(0x12345u);
        EXPECT_EQ(sc->getPressLabel(99), wide ? 0x12345 : 0x2345);
        sc->addChoice(1, 0x10001u);
        EXPECT_EQ(sc->getSelectedChoiceValue(), wide ? 0x10001u : 1u);
    }
}

TEST_F(VXScenarioTest, WithoutTablesOrPlayersNoScriptStarts) {
    EXPECT_STREQ(s().getNameText(16, 0), "");
    EXPECT_STREQ(s().getScriptNameText(1761), "");
    s().setJumpRequest(0);
    EXPECT_FALSE(s().startMainScript());
    EXPECT_EQ(s().getJumpRequest(), 1);
    s().setJumpRequest(0);
    EXPECT_FALSE(s().checkScenarioData());
    EXPECT_EQ(s().getJumpRequest(), 1);
    EXPECT_FALSE(s().startSystemScript());
    EXPECT_FALSE(s().requestCheckMessage()) << "no player 0 to run the check";
}

TEST_F(VXScenarioTest, AMarkerAsCurrentStatementIsPositionZero) {
    s().addStatement(0, 0, 10, 0, 0, 0);
    s().addStatement(0, 0, 11, 0, 0, 0);
    s().addStatementMarker(12);
    s().addStatement(0, 0, 13, 0, 0, 0);
    s().setStatementIndex(3);
    EXPECT_EQ(s().getStatementPosition(), 2u);
    s().setStatementIndex(2);
    EXPECT_EQ(s().getStatementPosition(), 0u);
    // The walks take index order even with the linked bit set.
    s().setLinkedStatements(true);
    s().gotoFirstStatement();
    EXPECT_EQ(s().getStatementIndex(), 0u);
    s().gotoNextStatement();
    EXPECT_EQ(s().getStatementIndex(), 1u);
}

TEST_F(VXScenarioTest, StoringAndClearingPlaceTopicsLeaveTheCurrentTopics) {
    placeScene(5);
    s().clearPlaceTopics();
    s().addPlaceTopic(5, 41, 1);
    s().loadPlaceTopics();
    ASSERT_EQ(s().getCurrentTopics().mSlots[0].mTopic, 41);
    s().setTopicAdded(true);
    s().storePlaceTopics();
    EXPECT_EQ(s().getCurrentTopics().mSlots[0].mTopic, 41);
    EXPECT_TRUE(s().isTopicAdded());
    s().clearPlaceTopics();
    EXPECT_EQ(s().getCurrentTopics().mSlots[0].mTopic, 41);
    for (u32 n = 0; n < 8; ++n) EXPECT_EQ(s().getPlaceEntry(n).mKey, 32) << n;
    s().setTopicAdded(true);
    s().loadPlaceTopics();
    EXPECT_TRUE(s().isTopicAdded()) << "loading leaves it";
}

// Inserting a topic and giving one a follow-up reach only the stored place
// entries, never the current topics of the place.
TEST_F(VXScenarioTest, InsertsAndFollowUpsReachOnlyTheStoredPlaceEntries) {
    placeScene(5);
    s().clearPlaceTopics();
    s().addPlaceTopic(5, 41, 1);
    s().loadPlaceTopics();
    s().clearPlaceTopics();  // the current topics of place 5 stay
    ASSERT_EQ(s().getCurrentTopics().mKey, 5);
    EXPECT_FALSE(s().addTopicAt(5, 0, 42, 1));
    s().setTopicFollowUp(5, 41, 43, 2);
    const nQK::cTopicSlot& current = s().getCurrentTopics().mSlots[0];
    EXPECT_EQ(current.mTopic, 41);
    EXPECT_EQ(current.mFollowUp, 0);
    EXPECT_EQ(current.mFollowUpValue, 0);
    EXPECT_EQ(s().getCurrentTopics().mSlots[1].mTopic, 0);
    // A stored entry takes both.
    s().addPlaceTopic(6, 44, 1);
    EXPECT_TRUE(s().addTopicAt(6, 44, 45, 3));
    s().setTopicFollowUp(6, 45, 46, 4);
    const nQK::cPlaceTopics& stored = s().getPlaceEntry(0);
    ASSERT_EQ(stored.mKey, 6);
    bool followed = false;
    for (const nQK::cTopicSlot& slot : stored.mSlots) followed |= slot.mTopic == 45 && slot.mFollowUp == 46 && slot.mFollowUpValue == 4;
    EXPECT_TRUE(followed);
}

// Clearing a chain's new marks leaves the topic-added mark in the VX set and
// clears it in the QK set.
TEST_F(VXScenarioTest, ClearingATopicChainKeepsTheTopicAddedMarkOnlyInTheVXSet) {
    Owned<nQK::sScenario> qk{kxNew<nQK::sScenario>()};
    for (nQK::sScenario* sc : {static_cast<nQK::sScenario*>(mpScenario.get()), qk.get()}) {
        const bool vx = sc == mpScenario.get();
        SCOPED_TRACE(vx ? "VX" : "QK");
        sc->clearPlaceTopics();
        sc->addPlaceTopic(6, 44, 1);
        ASSERT_TRUE(sc->addTopicAt(6, 0, 45, 3));
        sc->setTopicAdded(true);
        sc->clearTopicChain(6);
        EXPECT_EQ(sc->isTopicAdded(), vx);
        EXPECT_EQ(sc->countPlaceTopics(6), 2u);
        const nQK::cPlaceTopics& stored = sc->getPlaceEntry(0);
        ASSERT_EQ(stored.mKey, 6);
        for (const nQK::cTopicSlot& slot : stored.mSlots) EXPECT_EQ(slot.mNew, 0) << slot.mTopic;
    }
}

TEST_F(VXScenarioTest, ANewGameSetsSystemFlag95AndNoStartStepClearsFlag27) {
    sAppFlag& flags = *mSystems.mpFlag;
    mSystems.request().mKind = 0xF0000000u;
    ASSERT_TRUE(s().startStep()) << "the first step clears the game and resets";
    flags.setFlag(0, 27);
    for (u32 step = 0; step < 4 && s().startStep(); ++step) {
    }
    EXPECT_TRUE(flags.getFlag(0, 95));
    EXPECT_TRUE((flags.mSysFlagVX.mRaw[2] >> 31 & 1u) != 0);
    EXPECT_FALSE(flags.getFlag(0, 80));
    EXPECT_TRUE(flags.getFlag(0, 27));
    EXPECT_EQ(s().mScriptNo, sScenario::NO_SCRIPT) << "no script number is kept";
}

TEST_F(VXScenarioTest, TheMenuWaitsOnTheVXSystemFlag40Only) {
    s().setStatusA01(true);
    EXPECT_TRUE(s().isMenuAllowed()) << "an allowing bit answers at once";
    s().setStatusA01(false);
    s().mStatusEx = 1u << 3;
    EXPECT_FALSE(s().isMenuAllowed()) << "bit 3 of word B does not allow it here";
    EXPECT_TRUE(s().isStatusB11());
    mSystems.mpFlag->mSysFlagVX.mRaw[1] = 1u << 8;
    mSystems.mpFlag->mSysFlagQK.mRaw[1] = 0;
    EXPECT_FALSE(s().isMenuAllowed());
}

TEST_F(VXScenarioTest, PlaceSixteenTakesItsTextureOnceAndAgainWithoutReloading) {
    Owned<sResource> resources(kxNew<sResource>());
    auto* texture = static_cast<rTexture*>(resources->createEntry(&rTexture::DTI, nVX::sScenario::OVERRIDE_TEXTURE, 0, 0));
    ASSERT_NE(texture, nullptr);
    texture->addState(cResource::STATE_LOADED);
    Owned<nVX::uAppLayout> layout(kxNew<nVX::uAppLayout>());
    layout->setOrnamentModel(1, nullptr);  // the layout's own ornament unit out of slot 1
    Owned<uBaseModel> ornament(kxNew<uBaseModel>());
    nVX::uScene* scene = placeScene(16);
    s().applyPlaceOverrideTexture();
    EXPECT_FALSE(s().isPlaceOverrideApplied()) << "no layout";
    scene->setLayout(layout.get());
    s().applyPlaceOverrideTexture();
    EXPECT_FALSE(s().isPlaceOverrideApplied()) << "no ornament model 1";
    EXPECT_EQ(s().getOverrideLoadCount(), 0u);
    layout->setOrnamentModel(1, ornament.get());
    s().applyPlaceOverrideTexture();
    EXPECT_TRUE(s().isPlaceOverrideApplied());
    EXPECT_EQ(s().getOverrideLoadCount(), 1u);
    // Another place clears the byte; coming back applies it again from the held texture.
    scene->enterPlace(3);
    s().clearPlaceOverrideApplied();
    s().applyPlaceOverrideTexture();
    EXPECT_FALSE(s().isPlaceOverrideApplied());
    scene->enterPlace(16);
    s().applyPlaceOverrideTexture();
    EXPECT_TRUE(s().isPlaceOverrideApplied());
    EXPECT_EQ(s().getOverrideLoadCount(), 1u);
    scene->setLayout(nullptr);
    const s32 held = texture->getRefCount();
    mpScenario.reset();  // releases its texture before the manager goes
    EXPECT_EQ(texture->getRefCount(), held - 1);
    resources->release(texture);
}

}  // namespace
