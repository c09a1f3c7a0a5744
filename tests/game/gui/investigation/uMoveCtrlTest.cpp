// The move controller with its main screen and list over the generated
// layouts: the explanation texts and their defaults, which entries can be
// chosen, the main screen's marks and look by visit and place, its empty
// texts while it opens and the hint's 1.5 seconds at any frame rate, its
// text drawn only while it shows.
#include <gtest/gtest.h>

#include "game/gui/investigation/MoveEntries.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/support/InvestigationPointerSupport.h"
#include "game/support/MoveScreenTestSupport.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObject.h"
#include "gui/object/cGUIObjMessage.h"

namespace {

using nMoveTest::MoveScreen;
using nMoveTest::OwnedMessages;

class MoveCtrlScreen : public MoveScreen {
public:
    explicit MoveCtrlScreen(s32 set = sLauncher::EPISODE_QK) : MoveScreen(set) {
        mCtrl.mMainGUI.set(&mMain.mGUI);
        mCtrl.mListGUI.set(&mList.mGUI);
        mList->mpCtrl = &mCtrl;
        mCtrl.mpExplainContents = mContents.get();
        mCtrl.mpExplainSupports = mSupports.get();
    }
    ~MoveCtrlScreen() {
        mCtrl.mpExplainContents = mCtrl.mpExplainSupports = nullptr;
        mList->mpCtrl = nullptr;
        mCtrl.mMainGUI.set(nullptr);
        mCtrl.mListGUI.set(nullptr);
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            frame();
            mMain->advanceFrame(1.0f);
            mMain->move();
            mCtrl.move();
        }
    }
    void openAll(bool withHint) {
        mCtrl.open(withHint);
        for (u32 f = 0; f < 60 && (mCtrl.isBusy() || mList->getState() != uMoveSubGUI::STATE_INPUT); ++f) step();
    }
    const char* shownContent() const { return mMain.mGUI.mpShownContent; }
    const char* shownSupport() const { return mMain.mGUI.mpShownSupport; }

    OwnedMessages mContents{{"C0", "C1", "C2", "C3"}};
    OwnedMessages mSupports{{"S0", "S1"}};
    nMoveTest::LaidOut<uMoveMainGUI> mMain{nSampleData::kMoveMainLayout};
    uMoveCtrl mCtrl;
};

// Message numbers within their files show those messages; beyond them the
// content falls back to the place's default and the support to message 0.
TEST(MoveCtrl, MessagesBeyondTheFilesFallBackToThePlacesDefaults) {
    struct Case {
        s32 place, content, support;
        const char* shownContent;
        const char* shownSupport;
    };
    // Place 5 of set nQK defaults to content 2, place 7 to 0.
    for (const Case& c : {Case{5, 1, 1, "C1", "S1"}, Case{5, 9, 9, "C2", "S0"}, Case{7, 40, -1, "C0", "S0"}}) {
        MoveCtrlScreen screen;
        screen.setEntry(0, c.place, true, c.content, c.support);
        screen.setCurrent(-1);
        screen.openAll(false);
        EXPECT_STREQ(screen.shownContent(), c.shownContent) << c.place << " " << c.content;
        EXPECT_STREQ(screen.shownSupport(), c.shownSupport) << c.place << " " << c.support;
    }
    EXPECT_EQ(uMoveCtrl::defaultContent(21, false), 28);
    EXPECT_EQ(uMoveCtrl::defaultContent(44, true), 28);
    EXPECT_EQ(uMoveCtrl::defaultContent(60, true), 0);
}

TEST(MoveCtrl, OnlyAnEnabledEntryAwayFromHereCanBeChosen) {
    MoveCtrlScreen screen;
    screen.setEntry(0, 1);
    screen.setEntry(1, 2, false);
    screen.setEntry(2, 3);
    screen.setCurrent(0);
    screen.openAll(false);
    struct Case {
        u16 selected;
        bool movable;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{7, false}}) {
        screen.mList->mSelected = c.selected;
        EXPECT_EQ(screen.mCtrl.isSelectedMovable(), c.movable) << c.selected;
    }
    screen.mList->mSelected = 2;
    screen.mCtrl.commitChoice();
    EXPECT_EQ(screen.mCtrl.getSelection(), 2);
    EXPECT_EQ(screen.mCtrl.mSwipeRequest, uMoveCtrl::SWIPE_LOCKED) << "no drags after a choice";
    screen.mCtrl.open(false);
    EXPECT_EQ(screen.mCtrl.mSwipeRequest, uMoveCtrl::SWIPE_NONE) << "until the next opening";
}

// A never-visited place shows the new mark and hides the main panel, but
// for the places the story shows at once; the current place shows its mark.
TEST(MoveCtrl, TheMainScreensMarksAndLookFollowVisitsAndTheListedPlaces) {
    struct Case {
        s32 set, place;
        u32 scenarioNo;
        bool visited, current;
        u32 sequence;
        bool nowMark, newMark;
    };
    const s32 QK = sLauncher::EPISODE_QK, VX = sLauncher::EPISODE_VX;
    const Case cases[] = {
        {QK, 7, 1, false, false, 10012, false, true}, {QK, 7, 1, true, false, 1, false, false},
        {QK, 5, 3, false, false, 1, false, true},     {QK, 5, 2, false, false, 10012, false, true},
        {QK, 8, 2, false, false, 1, false, true},     {QK, 17, 1, false, false, 10012, false, true},
        {VX, 18, 4, false, false, 1, false, true},    {VX, 18, 3, false, false, 10012, false, true},
        {VX, 7, 1, true, true, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " place " << c.place << " scenario " << c.scenarioNo);
        MoveCtrlScreen screen(c.set);
        screen.scenario().mScenarioNo = c.scenarioNo;
        screen.setEntry(0, c.place);
        if (c.visited) screen.setVisited(c.place);
        screen.setCurrent(c.current ? 0 : -1);
        screen.openAll(false);
        const uMoveMainGUI& main = screen.mMain.mGUI;
        ASSERT_EQ(main.getState(), uMoveMainGUI::STATE_IDLE);
        EXPECT_EQ(main.mpMainPanel->getSequenceId(), c.sequence);
        EXPECT_EQ(main.mpNowMark->getVisible(), c.nowMark);
        EXPECT_EQ(main.mpNewMark->getVisible(), c.newMark);
    }
}

TEST(MoveCtrl, WhileTheMainScreenOpensWithoutTheHintBothTextsAreEmpty) {
    MoveCtrlScreen screen;
    screen.setEntry(0, 5, true, 1, 1);
    screen.mCtrl.open(false);
    ASSERT_EQ(screen.mMain->getState(), uMoveMainGUI::STATE_OPENING);
    EXPECT_STREQ(screen.shownContent(), "");
    EXPECT_STREQ(screen.shownSupport(), "");
    screen.step();
    EXPECT_STREQ(screen.shownContent(), "") << "still opening";
    for (u32 f = 0; f < 30 && screen.mMain->getState() != uMoveMainGUI::STATE_IDLE; ++f) screen.step();
    screen.step();
    EXPECT_STREQ(screen.shownContent(), "C1");
    EXPECT_STREQ(screen.shownSupport(), "S1");
}

// Whether the layout draws `object`: it and every part above it visible.
bool drawn(const cGUIObject* object) {
    for (; object != nullptr; object = object->getParent()) {
        if (!object->getVisible()) return false;
    }
    return true;
}

// The hint opens once the list has opened, then stays 1.5 seconds after its
// own opening sequence before it closes, at 30 and at 60 frames a second;
// its text, kept while it is hidden, draws only while it shows.
TEST(MoveCtrl, TheHintStaysOneAndAHalfSecondsAtAnyFrameRate) {
    for (f32 fps : {30.0f, 60.0f}) {
        SCOPED_TRACE(fps);
        nScreenTest::Owned<sMain> main{kxNew<sInvestigationTestMain>()};
        main->mFps = fps;
        MoveCtrlScreen screen;
        screen.useEntries(3);
        screen.mCtrl.open(true);
        EXPECT_FALSE(screen.mMain->isOpen()) << "the main screen waits for the list";
        const cGUIObjMessage* text = screen.mMain.mGUI.mpHintText;
        ASSERT_NE(text, nullptr);
        u32 frames = 0;
        for (; frames < 400 && screen.mMain->getState() != uMoveMainGUI::STATE_HINT_SHOWN; ++frames) screen.step();
        ASSERT_EQ(screen.mMain->getState(), uMoveMainGUI::STATE_HINT_SHOWN);
        EXPECT_TRUE(screen.mCtrl.isHintShowing());
        EXPECT_TRUE(drawn(text)) << "the hint's text while it shows";
        u32 shown = 0;
        for (; shown < 400 && screen.mMain->getState() == uMoveMainGUI::STATE_HINT_SHOWN; ++shown) screen.step();
        // The pop-up's opening takes frames (two of its sequence lengths,
        // whatever the rate); the rest is 1.5 s.
        const f32 seconds = f32(shown - 2 * nSampleData::kMoveSequenceFrames) / fps;
        EXPECT_NEAR(seconds, 1.5f, 1.5f / fps);
        for (u32 f = 0; f < 30 && screen.mMain->isHintShowing(); ++f) screen.step();
        EXPECT_EQ(screen.mMain->getState(), uMoveMainGUI::STATE_IDLE);
        screen.step();
        EXPECT_FALSE(drawn(text)) << "the hint's text once it has gone";
    }
}

// The sample data's destinations, set as its script sets them, are three
// entries of their own that can be chosen, each showing its explanations
// from the sample files rather than a default.
TEST(MoveCtrl, TheSamplePlacesShowTheirOwnExplanations) {
    const auto texts = [](bool support) {
        std::vector<std::string> list;
        for (const auto& [number, text] : nSampleData::moveExplainMessages(support, "eng")) {
            if (list.size() <= number) list.resize(number + 1);
            list[number] = text;
        }
        return list;
    };
    for (const s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        const bool qk = set == sLauncher::EPISODE_QK;
        SCOPED_TRACE(qk ? "QK" : "VX");
        MoveCtrlScreen screen(set);
        OwnedMessages contents{texts(false)}, supports{texts(true)};
        screen.mCtrl.mpExplainContents = contents.get();
        screen.mCtrl.mpExplainSupports = supports.get();
        // Set nVX's scenario is built on set nQK's, whose moves it keeps.
        auto& scenario = static_cast<nQK::sScenario&>(screen.scenario());
        scenario.mScenarioNo = nSampleData::kMoveScenarioQK;
        const std::vector<nSampleData::MovePlace> places = nSampleData::movePlaces(qk);
        for (const nSampleData::MovePlace& place : places) scenario.addMove(place.place, 2, s32(place.content), s32(place.support));
        ASSERT_EQ(scenario.getMoveCount(), places.size()) << "each place has an entry of its own";
        screen.setCurrent(-1);
        screen.openAll(false);
        for (const nSampleData::MovePlace& place : places) {
            s32 entry = 0;
            while (entry < s32(nMoveEntries::limit()) && nMoveEntries::placeId(entry) != s32(place.place)) ++entry;
            screen.mList->mSelected = u16(entry);
            screen.step();
            EXPECT_TRUE(screen.mCtrl.isSelectedMovable()) << place.place;
            EXPECT_EQ(std::string(screen.shownContent()), texts(false).at(place.content)) << place.place;
            EXPECT_EQ(std::string(screen.shownSupport()), texts(true).at(place.support)) << place.place;
        }
    }
}

}  // namespace
