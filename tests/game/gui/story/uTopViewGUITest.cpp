// The top view over the sample demo layouts: showing demo, scroll and big
// pictures in its panels, the fade and pan of panel 0, the one-frame hide,
// the set QK backward play and the 80-byte record.
#include "game/gui/story/uTopViewGUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/app/SaveBlocks.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/story/uTopViewGUIImpl.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObject.h"
#include "sampledata/TopViewSamples.h"

namespace {

using namespace nSubPanelTest;
using P = uTopViewGUIImpl;

constexpr u32 kLongRow = 20;

class TopViewGUITest : public AppResourceFixture, public ::testing::WithParamInterface<s32> {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpLauncher->changeEpisodeSet(GetParam());
        for (const auto& [path, layout] : nSampleData::topViewLayouts()) {
            rGUI* held = holdLayout(*mpResource, path.c_str(), layout);
            ASSERT_NE(held, nullptr) << path;
            mHeld.push_back(held);
        }
        mpFlag = kxNew<sAppFlag>();
        if (qk()) makeTables<nQK::sAppTable>(mpQK);
        else makeTables<nVX::sAppTable>(mpVX);
        mpView = kxNew<uTopViewGUI>();
        ASSERT_NE(panel(0), nullptr);
        ASSERT_NE(panel(1), nullptr);
    }
    void TearDown() override {
        kxDelete(mpView);
        nScriptPlayerServices::useTables(nullptr);
        if (mpQK != nullptr) kxDelete(mpQK);
        if (mpVX != nullptr) kxDelete(mpVX);
        kxDelete(mpFlag);
        for (rGUI* layout : mHeld) mpResource->release(layout);
        AppResourceFixture::TearDown();
    }
    template <class Tables>
    void makeTables(Tables*& set) {
        set = static_cast<Tables*>(Tables::DTI.newInstance());
        set->mDEMO = kxNew<std::remove_pointer_t<decltype(set->mDEMO)>>();
        for (const nSampleData::TopViewDemoRow& row : nSampleData::topViewDemoRows()) {
            set->mDEMO->list[row.row].resPath = KxString(row.path);
            set->mDEMO->list[row.row].hide = row.hide ? 1 : 0;
        }
        // A path longer than the panel's copy.
        set->mDEMO->list[kLongRow].resPath = KxString((std::string(140, 'x') + "_jpn").c_str());
        nScriptPlayerServices::useTables(set);
    }
    bool qk() const { return GetParam() == sLauncher::EPISODE_QK; }
    P* panel(s32 n) const { return mpView->getPanel(n); }
    // One frame: the units' moves, then the GUIs' animation step.
    void frame() {
        mpView->move();
        for (s32 n = 0; n < 2; ++n) {
            panel(n)->move();
            panel(n)->update();
        }
    }
    bool shownFlag() const { return mpFlag->getFlag(0, P::SHOWN_FLAG); }

    std::vector<rGUI*> mHeld;
    sAppFlag* mpFlag = nullptr;
    nQK::sAppTable* mpQK = nullptr;
    nVX::sAppTable* mpVX = nullptr;
    uTopViewGUI* mpView = nullptr;
};

std::string nameOf(const ::testing::TestParamInfo<s32>& info) { return info.param == sLauncher::EPISODE_QK ? "QK" : "VX"; }

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothSets, TopViewGUITest, ::testing::Values(sLauncher::EPISODE_VX, sLauncher::EPISODE_QK), nameOf);

// A demo binds its layout's "Null" and "i_demo" and plays the sequence at
// its index (clamped to the table); rows outside the table show nothing.
TEST_P(TopViewGUITest, ADemoBindsItsLayoutAndPlaysItsSequence) {
    mpView->showDemo(0, 2, 0, 0);
    P& p = *panel(0);
    ASSERT_NE(p.mpInstNull, nullptr);
    ASSERT_NE(p.mpInstDemo, nullptr);
    EXPECT_STREQ(p.getResourcePath(), "UI\\2_doc\\24_demo\\demo00");
    EXPECT_TRUE(mpView->isShown(0));
    EXPECT_FALSE(mpView->isShown(1));
    EXPECT_EQ(p.mpInstDemo->getSequenceId(), nSampleData::kTopViewDemoSequences[2]);
    EXPECT_EQ(p.mpInstNull->getDrawPass(), 3u);
    EXPECT_EQ(p.mpInstNull->getDepthState(), 3u);
    EXPECT_EQ(mpView->getSequence(0), 2);
    EXPECT_TRUE(mpView->isBusy(0)) << "a forward play runs";
    mpView->play(9, 0, 3);
    EXPECT_EQ(p.mpInstDemo->getSequenceId(), nSampleData::kTopViewDemoSequences[2]) << "index clamped";
    EXPECT_FLOAT_EQ(p.mpInstDemo->getSpeed(), qk() ? 0.0f : 1.0f) << "set VX plays type 0 only";
    for (s32 row : {-1, 2, 40}) {
        mpView->showDemo(row, 0, 1, 0);
        EXPECT_FALSE(mpView->isShown(1)) << row;
        EXPECT_EQ(panel(1)->mRow, -1) << row;
    }
}

// Rows 5-10, 13-17 and 22 switch the virtual screen on, the others off;
// the plain form leaves it as it was.
TEST_P(TopViewGUITest, ADemoSwitchesTheVirtualScreenByItsRow) {
    const struct {
        s32 row;
        bool on;
    } cases[] = {{4, false}, {5, true}, {9, true}, {10, true}, {11, false}, {12, false},
                 {13, true}, {17, true}, {18, false}, {22, true}, {23, false}};
    for (const auto& c : cases) EXPECT_EQ(uTopViewGUI::usesVirtualScreen(c.row), c.on) << c.row;
    mpView->showDemo(9, 0, 0, 2);
    EXPECT_TRUE(panel(0)->getVirtualScreen());
    mpView->showDemo(11, 0, 0, 2);
    EXPECT_FALSE(panel(0)->getVirtualScreen());
    mpView->showDemo(9, 0, 0, 2);
    mpView->showDemoPlain(11, 0, 0);
    EXPECT_TRUE(panel(0)->getVirtualScreen()) << "the plain form leaves it";
    EXPECT_EQ(panel(0)->mPlayType, P::PLAY_FORWARD);
}

// An English game loads "_eng" for the first "_jpn"; the tutorial's
// frame sequence hides the other language's frames; a long path is cut
// at 127 characters and still ends.
TEST_P(TopViewGUITest, ADemoPathTakesTheTextLanguage) {
    for (u32 language : {0u, 1u}) {
        SCOPED_TRACE(language);
        static_cast<sAppGUI*>(mpGUI)->setLanguage(language, false);
        mpView->showDemo(1, 1, 0, 0);
        P& p = *panel(0);
        EXPECT_STREQ(p.getResourcePath(),
                     language == 0 ? "UI\\2_doc\\24_demo\\tutorial_sce2_jpn" : "UI\\2_doc\\24_demo\\tutorial_sce2_eng");
        ASSERT_NE(p.mpInstDemo, nullptr);
        for (const char* name : {"upFrame_jpn", "underFrame_jpn", "upFrame_eng", "underFrame_eng"}) {
            const cGUIObject* object = p.findChild(p.mpInstDemo, name);
            ASSERT_NE(object, nullptr) << name;
            const bool own = std::strstr(name, language == 0 ? "_jpn" : "_eng") != nullptr;
            EXPECT_EQ(object->getVisible(), own) << name;
        }
    }
    char path[P::DEMO_PATH_BYTES];
    P::demoPathOf(s32(kLongRow), path);
    EXPECT_EQ(std::strlen(path), P::DEMO_PATH_BYTES - 1);
    EXPECT_EQ(std::string(path), std::string(127, 'x')) << "the token past the cut is not replaced";
}

// Fades: a negative duration keeps the running fade, 0 leaves panel 0 at
// alpha 0; a finished fade-in stops, a finished fade-out keeps its duration.
TEST_P(TopViewGUITest, FadesRunOnPanelZero) {
    mpView->showDemo(11, 0, 0, 2);
    EXPECT_TRUE(shownFlag()) << "a hide row is up";
    mpView->fadeIn(4.0f);
    EXPECT_FALSE(shownFlag());
    EXPECT_FLOAT_EQ(panel(0)->mAlpha, 0.0f);
    frame();
    mpView->fadeIn(-1.0f);
    EXPECT_FLOAT_EQ(mpView->mFade.mDuration, 4.0f) << "kept";
    EXPECT_FLOAT_EQ(mpView->mFade.mTime, 1.0f) << "kept";
    frame();
    EXPECT_FLOAT_EQ(panel(0)->mAlpha, 0.5f);
    EXPECT_TRUE(mpView->isBusy(0));
    frame();
    frame();
    EXPECT_FLOAT_EQ(panel(0)->mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(mpView->mFade.mDuration, 0.0f) << "a finished fade-in stops";
    EXPECT_TRUE(shownFlag()) << "completed on a hide row";
    EXPECT_FALSE(mpView->isBusy(0));

    mpView->fadeOut(2.0f);
    EXPECT_FALSE(shownFlag());
    for (s32 i = 0; i < 4; ++i) frame();
    EXPECT_FLOAT_EQ(panel(0)->mAlpha, 0.0f);
    EXPECT_FLOAT_EQ(mpView->mFade.mDuration, 2.0f) << "a finished fade-out keeps its duration";
    EXPECT_FALSE(mpView->isBusy(0));

    mpView->fadeIn(0.0f);
    frame();
    EXPECT_FLOAT_EQ(panel(0)->mAlpha, 0.0f) << "no fade runs";
    EXPECT_FALSE(mpView->isBusy(0));
}

// Colours reach the "Null" of a shown panel times its alpha.
TEST_P(TopViewGUITest, ColoursTakeThePanelsAlpha) {
    const KxVector4 red{1.0f, 0.0f, 0.0f, 0.8f};
    mpView->setColor(red, 1);
    mpView->showDemo(0, 0, 0, 2);
    panel(0)->mAlpha = 0.5f;
    mpView->setColor(red, 0);
    const KxVector4 colour = panel(0)->mpInstNull->getColorScale();
    EXPECT_FLOAT_EQ(colour.x, 1.0f);
    EXPECT_FLOAT_EQ(colour.y, 0.0f);
    EXPECT_FLOAT_EQ(colour.w, 0.4f);
    mpView->setColor(red, 5);
}

// A pan starts from where the last one stands; finishing at once puts the
// time at its end; a horizontal pan over a bound layout scales by 4.8.
TEST_P(TopViewGUITest, PansMoveTheScrollPicture) {
    mpView->showScroll(0);
    P& p = *panel(0);
    ASSERT_NE(p.mpInstDemo, nullptr);
    EXPECT_EQ(p.mMode, P::MODE_SCROLL);
    EXPECT_EQ(p.getVirtualScreen(), false);
    const f32 y = p.mpInstDemo->getPosY();
    mpView->pan(KxVector2{10.0f, 20.0f}, 4.0f, 0, false);
    EXPECT_FLOAT_EQ(mpView->mPan.mEnd.x, 40.0f);
    frame();
    frame();
    EXPECT_FLOAT_EQ(p.mpInstDemo->getPosX(), -20.0f) << "half way, across only";
    EXPECT_FLOAT_EQ(p.mpInstDemo->getPosY(), y);
    EXPECT_TRUE(mpView->isBusy(0));
    mpView->pan(KxVector2{0.0f, 0.0f}, 4.0f, 0, true);
    EXPECT_FLOAT_EQ(mpView->mPan.mStart.x, 20.0f);
    frame();
    EXPECT_FLOAT_EQ(p.mpInstDemo->getPosX(), 0.0f);
    EXPECT_FALSE(mpView->isBusy(0));
    mpView->panX(5.0f, 2.0f, 1);
    EXPECT_FLOAT_EQ(mpView->mPan.mEnd.x, 5.0f * 4.8f * 4.0f);
    EXPECT_EQ(mpView->mPan.mKind, 1);
    for (s32 row : {16, -1}) {
        mpView->showScroll(row);
        EXPECT_EQ(p.mRow, 0) << row;
    }
}

// Hiding keeps the layout for one frame, then releases it.
TEST_P(TopViewGUITest, HidingKeepsTheLayoutForOneFrame) {
    mpView->showDemo(11, 1, 0, 0);
    mpView->hide(0);
    EXPECT_FALSE(shownFlag());
    frame();
    EXPECT_TRUE(panel(0)->hasLayout());
    EXPECT_TRUE(mpView->isShown(0));
    frame();
    EXPECT_FALSE(panel(0)->hasLayout());
    EXPECT_FALSE(mpView->isShown(0));
    EXPECT_EQ(panel(0)->mRow, -1);
    EXPECT_EQ(panel(0)->mSeq, -1);
    EXPECT_EQ(panel(0)->mMode, P::MODE_DEMO) << "the mode stays";
    mpView->showDemo(0, 0, 0, 0);
    mpView->hide(0);
    mpView->showDemo(9, 0, 0, 0);
    frame();
    frame();
    EXPECT_TRUE(mpView->isShown(0)) << "a show in between cancels the hide";
}

// Play type 1 stops exactly at frame 0 with its speed 0.
TEST_P(TopViewGUITest, ABackwardPlayEnds) {
    mpView->showDemo(0, 0, 0, 1);
    const cGUIInstAnimation& demo = *panel(0)->mpInstDemo;
    EXPECT_FLOAT_EQ(demo.getFrame(), f32(nSampleData::kTopViewDemoFrames - 1));
    EXPECT_FLOAT_EQ(demo.getSpeed(), -1.0f);
    s32 frames = 0;
    while (mpView->isBusy(0) && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_FALSE(mpView->isBusy(0));
    EXPECT_EQ(demo.getFrame(), 0.0f);
    EXPECT_EQ(demo.getSpeed(), 0.0f);
    EXPECT_LE(frames, s32(nSampleData::kTopViewDemoFrames) + 1);
}

// A save during a pan and a fade loads with both at their ends; the mode
// bytes bring the picture back.
TEST_P(TopViewGUITest, ASaveDuringAPanLoadsAtItsEnd) {
    mpView->showScroll(1);
    mpView->pan(KxVector2{25.0f, 0.0f}, 10.0f, 2, false);
    mpView->fadeIn(10.0f);
    frame();
    u8 record[uTopViewGUI::RECORD_BYTES];
    std::memset(record, 0xEE, sizeof(record));
    mpView->storeToSave(record);
    EXPECT_EQ(record[0], u8(P::MODE_SCROLL));
    EXPECT_EQ(record[1], 1);
    EXPECT_EQ(nSaveBlock::readU32(record, 4), 0u) << "reserved";

    uTopViewGUI* loaded = kxNew<uTopViewGUI>();
    loaded->loadFromSave(record);
    P& p = *loaded->getPanel(0);
    EXPECT_EQ(p.mMode, P::MODE_SCROLL);
    EXPECT_EQ(p.mRow, 1);
    EXPECT_FALSE(loaded->isBusy(0));
    loaded->move();
    ASSERT_NE(p.mpInstDemo, nullptr);
    EXPECT_FLOAT_EQ(p.mpInstDemo->getPosX(), -100.0f) << "the pan's end";
    EXPECT_FLOAT_EQ(p.mAlpha, 1.0f) << "the fade's end";

    mpView->showDemo(0, 2, 0, 1);
    mpView->storeToSave(record);
    loaded->loadFromSave(record);
    EXPECT_EQ(p.mMode, P::MODE_DEMO);
    EXPECT_EQ(p.mSeq, 2);
    EXPECT_FLOAT_EQ(p.mpInstDemo->getFrame(), 0.0f) << "a backward play loads ended";
    EXPECT_FLOAT_EQ(p.mpInstDemo->getSpeed(), 0.0f);
    kxDelete(loaded);
}

// Modes, rows, sequences, play types and values outside their ranges load
// as nothing shown and finished moves.
TEST_P(TopViewGUITest, ABadRecordLoadsAsNothingShown) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const struct {
        const char* what;
        u8 mode, row, sequence, playType;
    } cases[] = {
        {"mode 5", 5, 0, 0, 0},        {"mode -2", 0xFE, 0, 0, 0},   {"demo row 40", 0, 40, 0, 0},
        {"demo row 3", 0, 3, 0, 0},    {"play type 4", 0, 0, 0, 4},  {"negative sequence", 0, 0, 0xF0, 0},
        {"scroll row 16", 1, 16, 0, 0}, {"big row -1", 2, 0xFF, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uTopViewGUI* loaded = kxNew<uTopViewGUI>();
        u8 record[uTopViewGUI::RECORD_BYTES] = {c.mode, c.row, c.sequence, c.playType};
        std::memcpy(record + 36, &nan, 4);
        std::memcpy(record + 76, &nan, 4);
        nSaveBlock::writeU32(record, 8, 77);
        loaded->loadFromSave(record);
        EXPECT_FALSE(loaded->isShown(0));
        EXPECT_FALSE(loaded->isBusy(0));
        EXPECT_EQ(loaded->mPan.mKind, 0);
        EXPECT_FLOAT_EQ(loaded->mFade.mDuration, 0.0f);
        loaded->move();
        kxDelete(loaded);
    }
}
