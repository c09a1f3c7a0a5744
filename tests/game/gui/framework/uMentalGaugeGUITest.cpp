// The life gauge over a generated layout: its marks for the life and the
// penalty preview, the break, the record and its bounds; the judge cut-in's
// takes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/uJudgeGUI.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"

namespace {

using namespace nGuiLayoutFixture;

constexpr u32 kFrames = 4;
constexpr u32 kHidden = uMentalGaugeGUI::SEQ_HIDDEN;

Animation animationOf(u32 id, std::initializer_list<u32> sequences) {
    Animation animation;
    animation.id = id;
    animation.name = "a" + std::to_string(id);
    for (u32 sequence : sequences) animation.sequences.push_back({sequence, kFrames, "s" + std::to_string(sequence)});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.sets.resize(animation.sequences.size());
    animation.objects = {root};
    return animation;
}

// The gauge's root (id 2) over its first mark (id 3).
Layout gaugeLayout() {
    Layout layout;
    layout.animations = {animationOf(1, {1, 2, 3, kHidden, 1000000, 1000001})};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                        Instance{3, "mark", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}};
    return layout;
}

Layout judgeLayout() {
    Layout layout;
    layout.animations = {animationOf(1, {kHidden, 1000000, 1000001})};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {Instance{2, "i_judge", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}};
    return layout;
}

class MentalGaugeGUITest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpUnits = kxNew<sAppUnit>();
        mpScenario = kxNew<nQK::sScenario>();
        addLayout(nGameGUILayout::MENTAL_GAUGE, gaugeLayout());
        addLayout(nGameGUILayout::JUDGE, judgeLayout());
        addLayout(nGameGUILayout::JUDGE_UK, judgeLayout());
    }
    void TearDown() override {
        for (cResource* held : mHeld) mpResource->release(held);
        gui().closeAll();
        mpUnits->update();
        mpUnits->update();
        kxDelete(mpScenario);
        kxDelete(mpUnits);
        AppResourceFixture::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    void addLayout(const char* path, const Layout& description) {
        auto* layout = static_cast<rGUI*>(mpResource->createEntry(&rGUI::DTI, path, 0, 0));
        ASSERT_NE(layout, nullptr);
        const std::vector<uint8_t> bytes = build(description).bytes;
        ASSERT_TRUE(layout->loadImage(bytes.data(), u32(bytes.size())));
        layout->addState(cResource::STATE_LOADED);
        mHeld.push_back(layout);
    }
    template <class T>
    T* open(u32 id) {
        gui().open(id);
        mpUnits->update();
        cUnit* unit = gui().peekGUI(id);
        EXPECT_TRUE(unit != nullptr && unit->isKindOf(&T::DTI));
        return static_cast<T*>(unit);
    }
    uMentalGaugeGUI* gauge() {
        uMentalGaugeGUI* g = open<uMentalGaugeGUI>(16);
        for (cGUIInstance* mark : g->mpMarks) EXPECT_NE(mark, nullptr);
        return g;
    }
    static u32 sequenceOf(const cGUIInstance* instance) {
        return instance != nullptr && instance->isKindOf(&cGUIInstAnimation::DTI)
                   ? static_cast<const cGUIInstAnimation*>(instance)->getSequenceId()
                   : 0;
    }
    std::vector<u32> marks(const uMentalGaugeGUI& g) const {
        std::vector<u32> sequences;
        for (const cGUIInstance* mark : g.mpMarks) sequences.push_back(sequenceOf(mark));
        return sequences;
    }
    static void finish(cGUIInstance* instance) { static_cast<cGUIInstAnimation*>(instance)->setFrame(f32(kFrames), true); }

    template <class Judge>
    void checkJudge(Judge* judge) {
        ASSERT_NE(judge->getJudgeInstance(), nullptr);
        EXPECT_EQ(judge->getJudgeInstance()->getSequenceId(), uJudgeGUI::SEQ_HIDDEN);
        EXPECT_EQ(judge->getPriority(), uJudgeGUI::DRAW_PRIORITY);
        judge->start(2);
        EXPECT_FALSE(judge->isPlaying());
        EXPECT_FALSE(judge->isShown());
        judge->start(1);
        EXPECT_TRUE(judge->isPlaying());
        EXPECT_TRUE(judge->isShown());
        EXPECT_EQ(judge->getJudgeInstance()->getSequenceId(), 1000001u);
        finish(judge->getJudgeInstance());
        mpUnits->update();
        EXPECT_FALSE(judge->isPlaying());
        EXPECT_FALSE(judge->isShown());
        EXPECT_EQ(judge->getJudgeInstance()->getSequenceId(), uJudgeGUI::SEQ_HIDDEN);
    }

    sAppUnit* mpUnits = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    std::vector<cResource*> mHeld;
};

TEST_F(MentalGaugeGUITest, SetUpMakesFiveHiddenMarksInARow) {
    uMentalGaugeGUI* g = gauge();
    EXPECT_EQ(marks(*g), std::vector<u32>(5, kHidden));
    EXPECT_EQ(g->mGaugeState, uMentalGaugeGUI::HIDDEN);
    EXPECT_TRUE(g->mGaugeTmpVisible);
    EXPECT_EQ(g->getPriority(), uMentalGaugeGUI::DRAW_PRIORITY);
    EXPECT_FALSE(g->isShown());
}

TEST_F(MentalGaugeGUITest, APenaltyPreviewsTheMarksAtStakeThenBreaksThem) {
    uMentalGaugeGUI* g = gauge();
    mpScenario->mLife = 3;
    g->appear(true);
    g->setDamage(1);
    EXPECT_EQ(g->mGaugeState, uMentalGaugeGUI::PREVIEW);
    EXPECT_EQ(marks(*g), (std::vector<u32>{1, 1, 1000001, kHidden, kHidden}));
    g->applyDamage();
    EXPECT_EQ(g->mGaugeState, uMentalGaugeGUI::PENALTY);
    EXPECT_EQ(sequenceOf(g->mpMarks[2]), 1000000u);
    EXPECT_EQ(mpScenario->mLife, 2);
    EXPECT_TRUE(g->isBusy());
    finish(g->mpMarks[2]);
    mpUnits->update();
    EXPECT_EQ(g->mGaugeState, uMentalGaugeGUI::SHOWN);
    EXPECT_EQ(marks(*g), (std::vector<u32>{1, 1, kHidden, kHidden, kHidden}));
}

TEST_F(MentalGaugeGUITest, AppearingIgnoresASecondAppearAndADisappearanceRestartsIt) {
    uMentalGaugeGUI* g = gauge();
    mpScenario->mLife = 2;
    g->appear(false);
    EXPECT_EQ(g->mGaugeState, uMentalGaugeGUI::APPEARING);
    EXPECT_EQ(marks(*g), (std::vector<u32>{2, 2, kHidden, kHidden, kHidden}));
    g->mGaugeState = uMentalGaugeGUI::APPEARING;
    g->appear(false);
    EXPECT_EQ(sequenceOf(g->mpMarks[0]), 2u);
    g->mGaugeState = uMentalGaugeGUI::SHOWN;
    g->disappear(false);
    EXPECT_EQ(g->mGaugeState, uMentalGaugeGUI::DISAPPEARING);
    EXPECT_EQ(sequenceOf(g->mpMarks[0]), 3u);
    g->appear(false);
    EXPECT_EQ(g->mGaugeState, uMentalGaugeGUI::APPEARING);
}

// A life outside 0-5 leaves the marks alone; a negative penalty never
// raises the life; a penalty above the life empties it without a preview.
TEST_F(MentalGaugeGUITest, OutOfRangeLivesAndPenaltiesChangeNoMark) {
    uMentalGaugeGUI* g = gauge();
    mpScenario->mLife = 9;
    g->appear(true);
    EXPECT_EQ(marks(*g), std::vector<u32>(5, kHidden));
    mpScenario->mLife = 2;
    g->setDamage(-3);
    g->applyDamage();
    EXPECT_EQ(mpScenario->mLife, 2);
    g->setDamage(4);
    EXPECT_EQ(marks(*g), (std::vector<u32>{1, 1, kHidden, kHidden, kHidden}));
    g->applyDamage();
    EXPECT_EQ(mpScenario->mLife, 0);
    // A restored damage of any size against a life outside the gauge.
    mpScenario->mLife = -27;
    const u8 huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 3, 0, 0, 0};
    g->restoreState(huge);
    g->applyDamage();
    EXPECT_EQ(mpScenario->mLife, 0);
}

TEST_F(MentalGaugeGUITest, TheRecordKeepsPenaltyAndStateAndRestoresOnlyKnownStates) {
    uMentalGaugeGUI* g = gauge();
    mpScenario->mLife = 4;
    g->appear(true);
    g->setDamage(2);
    u8 record[uMentalGaugeGUI::RECORD_BYTES] = {};
    g->storeState(record);
    const u8 expected[] = {2, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(record, expected, sizeof expected));
    g->disappear(true);
    g->restoreState(record);
    EXPECT_EQ(g->mGaugeState, uMentalGaugeGUI::PREVIEW);
    EXPECT_EQ(g->mDamage, 2);
    EXPECT_EQ(marks(*g), (std::vector<u32>{1, 1, 1000001, 1000001, kHidden}));
    const u8 wild[] = {0xFF, 0xFF, 0xFF, 0xFF, 77, 0, 0, 0};
    g->restoreState(wild);
    EXPECT_EQ(g->mGaugeState, uMentalGaugeGUI::HIDDEN);
    EXPECT_EQ(g->mDamage, 0);
}

// Both judge cut-ins, on their own layouts.
TEST_F(MentalGaugeGUITest, TheJudgesPlayATakeAndHideWhenItEnds) {
    checkJudge(open<uJudgeGUI>(44));
    checkJudge(open<uJudgeUKGUI>(45));
}

}  // namespace
