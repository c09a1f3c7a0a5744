// The court cut-in: its sound table by set, court mode, kind and column,
// its sequence table, the remap under flag (0, 38), the pictures loaded once
// per kind and variant, and the routine over a generated layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"

namespace {

using namespace nGuiLayoutFixture;
using Se = uObjectionGUI::Se;

constexpr s32 QK = sLauncher::EPISODE_QK;
constexpr s32 VX = sLauncher::EPISODE_VX;

TEST(ObjectionSeTest, TheSoundFollowsSetCourtModeKindAndColumn) {
    struct Case {
        s32 set, mode, kind, column;
        bool plays;
        s32 type, number;
    };
    const Case cases[] = {
        {VX, 0, 0, 0, true, 1, 2},    {VX, 0, 5, 3, true, 1, 7},   {VX, 0, 7, 2, true, 1, 6},
        {VX, 0, 2, 4, false, 0, 0},   {QK, 8, 2, 7, true, 10, 5},  {QK, 8, 3, 0, true, 10, 0},
        {QK, 0, 4, 1, true, 3, 53},   {QK, 0, 5, 2, true, 7, 14},  {QK, 0, 0, 3, false, 0, 0},
        {QK, 0, 0, -1, false, 0, 0},  {QK, 9, 0, 0, true, 11, 1},  {QK, 9, 2, 1, true, 11, 2},
        {QK, 0, 8, 0, false, 0, 0},   {QK, 0, -1, 0, false, 0, 0}, {3, 0, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        const Se se = uObjectionGUI::seFor(c.set, c.mode, c.kind, c.column);
        EXPECT_EQ(se.mPlays, c.plays) << c.set << " " << c.mode << " " << c.kind << " " << c.column;
        if (!c.plays) continue;
        EXPECT_EQ(se.mType, c.type) << c.kind << " " << c.column;
        EXPECT_EQ(se.mNumber, c.number) << c.kind << " " << c.column;
    }
}

TEST(ObjectionSeTest, CourtModeNineGivesKindThreeTypeOneNumberFourInEveryColumn) {
    for (s32 column : {0, 1, 2, 3, 9, -4}) {
        const Se se = uObjectionGUI::seFor(QK, 9, 3, column);
        EXPECT_TRUE(se.mPlays) << column;
        EXPECT_EQ(se.mType, 1);
        EXPECT_EQ(se.mNumber, 4);
    }
}

TEST(ObjectionSeTest, TheSequenceTableByKindEmphasisAndVariant) {
    struct Case {
        s32 kind;
        bool emphasis;
        s32 variant;
        u32 sequence;
    };
    const Case cases[] = {{0, false, 0, 1},        {1, true, 0, 1000019},  {0, false, 1, 1000021}, {1, true, 1, 1000022},
                          {2, false, 1, 1000023}, {2, true, 1, 1000024},  {4, true, 0, 1000019},  {5, true, 1, 1},
                          {3, false, 1, 1},       {7, false, 0, 1000020}, {7, true, 1, 1000020}};
    for (const Case& c : cases)
        EXPECT_EQ(uObjectionGUI::sequenceFor(c.kind, c.emphasis, c.variant), c.sequence) << c.kind << c.emphasis << c.variant;
    EXPECT_STREQ(uObjectionGUI::pictureName(2, 1), "bigfont_uk_wait");
    EXPECT_STREQ(uObjectionGUI::pictureName(3, 1), "bigfont_gift");
    EXPECT_EQ(uObjectionGUI::pictureName(8, 0), nullptr);
    EXPECT_STREQ(uObjectionGUI::balloonName(1, 1), "bigfont_uk_hukidasi");
    EXPECT_STREQ(uObjectionGUI::balloonName(3, 1), "bigfont_hukidasi");
}

// The cut-in instance over a root with its three pictures.
Layout cutInLayout() {
    Animation animation;
    animation.id = 1;
    animation.name = "bigfont";
    for (u32 sequence : {1u, 10012u, 1000019u, 1000020u, 1000021u, 1000022u, 1000023u, 1000024u})
        animation.sequences.push_back({sequence, 4, "s" + std::to_string(sequence)});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.sets.resize(animation.sequences.size());
    animation.objects = {root};
    Layout layout;
    layout.animations = {animation};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {Instance{2, "i_BigFont", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}};
    return layout;
}

class ObjectionGUITest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpUnits = kxNew<sAppUnit>();
        mpFlag = kxNew<sAppFlag>();
        mpScenario = kxNew<nQK::sScenario>();
        mpLauncher->changeEpisodeSet(QK);
        auto* layout = static_cast<rGUI*>(mpResource->createEntry(&rGUI::DTI, nGameGUILayout::OBJECTION, 0, 0));
        ASSERT_NE(layout, nullptr);
        const std::vector<uint8_t> bytes = build(cutInLayout()).bytes;
        ASSERT_TRUE(layout->loadImage(bytes.data(), u32(bytes.size())));
        layout->addState(cResource::STATE_LOADED);
        mpLayout = layout;
        gui().open(1);
        mpUnits->update();
        mpCutIn = static_cast<uObjectionGUI*>(gui().peekGUI(1));
        ASSERT_TRUE(mpCutIn != nullptr && mpCutIn->isKindOf(&uObjectionGUI::DTI));
        ASSERT_NE(mpCutIn->mpInstCutIn, nullptr);
    }
    void TearDown() override {
        gui().closeAll();
        mpUnits->update();
        mpUnits->update();
        mpResource->release(mpLayout);
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_NONE);
        kxDelete(mpScenario);
        kxDelete(mpFlag);
        kxDelete(mpUnits);
        AppResourceFixture::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    void finish() { mpCutIn->mpInstCutIn->setFrame(4.0f, true); }

    sAppUnit* mpUnits = nullptr;
    sAppFlag* mpFlag = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    cResource* mpLayout = nullptr;
    uObjectionGUI* mpCutIn = nullptr;
};

TEST_F(ObjectionGUITest, ACutInPlaysItsSequenceAndHidesAtTheEndWithoutTheKeepFlag) {
    EXPECT_FALSE(mpCutIn->isBusy());
    mpCutIn->startVX(2, 0, false, false, false, 7);
    EXPECT_EQ(mpCutIn->getRoutine(), uObjectionGUI::ROUTINE_PLAYING);
    EXPECT_TRUE(mpCutIn->isBusy());
    EXPECT_TRUE(mpCutIn->isShown());
    EXPECT_EQ(mpCutIn->mpInstCutIn->getSequenceId(), 1000023u) << "the second variant of the wait";
    EXPECT_EQ(mpCutIn->mCurrentKind, 2);
    EXPECT_EQ(mpCutIn->mCurrentVariant, 1);
    finish();
    mpUnits->update();
    EXPECT_EQ(mpCutIn->getRoutine(), uObjectionGUI::ROUTINE_RESET);
    EXPECT_TRUE(mpCutIn->isBusy()) << "resetting";
    EXPECT_FALSE(mpCutIn->isShown());
    mpUnits->update();
    EXPECT_EQ(mpCutIn->getRoutine(), uObjectionGUI::ROUTINE_IDLE);
    EXPECT_FALSE(mpCutIn->isBusy());
    EXPECT_EQ(mpCutIn->mCurrentKind, uObjectionGUI::KIND_NONE) << "the pictures were reset";
    // A hide asks for the reset and is busy until it has run.
    mpCutIn->hide();
    EXPECT_TRUE(mpCutIn->isBusy());
    mpUnits->update();
    mpUnits->update();
    EXPECT_FALSE(mpCutIn->isBusy());
}

// Without its cut-in instance a start plays nothing, so nothing waits for it.
TEST_F(ObjectionGUITest, WithoutItsCutInInstanceAStartLeavesTheCutInIdle) {
    uObjectionGUI bare;
    bare.startQK(0, 0, false, false, false, 0);
    EXPECT_EQ(bare.getRoutine(), uObjectionGUI::ROUTINE_HIDDEN);
    EXPECT_FALSE(bare.isBusy());
    bare.show(2, 0, false, 0, true, 49);
    EXPECT_FALSE(bare.isBusy());
}

TEST_F(ObjectionGUITest, TheKeepFlagKeepsTheCutInAndItsPictures) {
    mpCutIn->startQK(0, 0, false, false, false, 0);
    EXPECT_TRUE(mpCutIn->isHeld()) << "the QK start sets the keep flag";
    finish();
    mpUnits->update();
    mpUnits->update();
    EXPECT_TRUE(mpCutIn->isShown());
    EXPECT_EQ(mpCutIn->mCurrentKind, 0);
    mpCutIn->hide();
    EXPECT_FALSE(mpCutIn->isShown());
    EXPECT_EQ(mpCutIn->getRoutine(), uObjectionGUI::ROUTINE_HIDE);
}

TEST_F(ObjectionGUITest, ASecondStartWithTheSameKindAndVariantLoadsNoPicture) {
    mpCutIn->startQK(3, 1, false, false, false, 0);
    const u32 loads = mpCutIn->mPictureLoads;
    mpCutIn->startQK(3, 2, false, false, false, 1);
    EXPECT_EQ(mpCutIn->mPictureLoads, loads);
    mpCutIn->startQK(3, 2, false, false, false, 7);
    EXPECT_EQ(mpCutIn->mPictureLoads, loads + 1) << "another variant";
}

TEST_F(ObjectionGUITest, KindsOutsideTheTableStartNothingAndTheRemapFollowsFlag38) {
    mpCutIn->startVX(9, 0, true, false, false, 0);
    EXPECT_NE(mpCutIn->getRoutine(), uObjectionGUI::ROUTINE_PLAYING);
    EXPECT_EQ(mpCutIn->mCurrentKind, uObjectionGUI::KIND_NONE);
    mpFlag->setFlag(0, 38);
    mpCutIn->startQK(2, 0, false, true, false, 0);
    EXPECT_EQ(mpCutIn->mCurrentKind, 5) << "column 0 shouts kind 5";
    mpCutIn->startQK(2, 1, false, true, false, 0);
    EXPECT_EQ(mpCutIn->mCurrentKind, 2) << "column 1 keeps kind 2";
    mpCutIn->startQK(4, 1, false, true, false, 0);
    EXPECT_EQ(mpCutIn->mCurrentKind, 5);
    mpCutIn->startQK(6, 0, false, true, false, 0);
    EXPECT_EQ(mpCutIn->mCurrentKind, 6);
}

}  // namespace
