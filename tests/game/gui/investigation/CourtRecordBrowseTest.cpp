// Browsing the court record over the sample layout: nine entries make two
// pages that the pad turns with their wrap and direction; one page keeps
// the arrows and the page indicator hidden; the strip's slots wrap over
// pages x 8 positions; a closed back log is needed for input, and the back
// log's listeners follow it; the 12-byte
// state restores inside its bounds, and opening the blood-sample tab
// without a sample ends the program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/system/KxErrorReporter.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/investigation/CourtRecordTables.h"
#include "game/gui/investigation/CourtRecordTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/story/uPageNoGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/SteppedSoundFront.h"
#include "game/table/sAppTable.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"

namespace {

using nSubPanelTest::pointer;

class CourtRecordBrowseTest : public CourtRecordFixture {
protected:
    void SetUp() override {
        CourtRecordFixture::SetUp();
        mpPlaceholder = addTexture(nCourtRecordTable::PLACEHOLDER_PICTURE);
        mpRecord = record();
        ASSERT_NE(mpRecord, nullptr);
        mpRecord->loadLayout(nSampleData::kCourtRecordLayout);
        mpRecord->advanceFrame(0.0f);
        activateAll(mpRecord);
        mpRecord->bindParts();
        place(mpRecord);
    }
    // Evidence 1 .. count in the scenario's list, their pictures held.
    void listEvidence(u32 count) {
        for (u32 id = 1; id <= count; ++id) {
            mpScenario->addEvidence(id);
            const char* picture = uCourtRecordGUI::getEntryPicture(0, s32(id));
            if (picture[0] == '\0') continue;
            // A picture held already is found with a reference of its own.
            if (cResource* held = mpResource->getResource(&rTexture::DTI, picture, sResource::OPTION_FIND_ONLY))
                mpResource->release(held);
            else
                addTexture(picture);
        }
    }
    void browse() {
        mpRecord->setRoutine(uCourtRecordGUI::ROUTINE_BROWSE);
        mpRecord->setStep(0);
    }
    // Hidden, stopped and closed, as the record waits to be opened.
    void closed() {
        mpRecord->setPlay(false);
        mpRecord->setShown(false);
        mpRecord->setRoutine(0);
    }
    u32 flowId() const { return mpRecord->getCurrentFlow() != nullptr ? mpRecord->getCurrentFlow()->mId : 0u; }
    // Frames until the layout's flow rests in its shown record 15 (at most 60).
    bool untilShownFlow() {
        for (int f = 0; f < 60 && flowId() != 15; ++f) playFrame();
        return flowId() == 15;
    }
    // Frames until the record is back to browsing (at most 60).
    bool untilBrowsing() {
        for (int f = 0; f < 60 && mpRecord->getState() != uCourtRecordGUI::ROUTINE_BROWSE; ++f) playFrame();
        return mpRecord->getState() == uCourtRecordGUI::ROUTINE_BROWSE;
    }
    u32 slotSequence(u32 slot) const { return mpRecord->mThumbnails[slot].mpChild->getChildSequenceId(); }
    std::string restore(s32 tab, s32 position, u8 closed) {
        u8 bytes[uCourtRecordGUI::RECORD_BYTES] = {};
        std::memcpy(bytes, &tab, 4);
        std::memcpy(bytes + 4, &position, 4);
        bytes[8] = closed;
        mpRecord->setRoutine(0);
        mpRecord->restoreState(bytes);
        return std::to_string(mpRecord->getTab()) + " " + std::to_string(mpRecord->getCursor()) + " " +
               (mpRecord->mShown != 0 ? "open" : "closed");
    }

    uCourtRecordGUI* mpRecord = nullptr;
    cResource* mpPlaceholder = nullptr;
};

}  // namespace

TEST_F(CourtRecordBrowseTest, NineEntriesMakeTwoPagesThatThePadTurnsWithTheirWrap) {
    listEvidence(9);
    mpRecord->moveCursor(8, false, false, true);
    browse();
    EXPECT_EQ(mpRecord->mPageNum, 2);
    EXPECT_TRUE(mpRecord->mpPageIndicator->getVisible());
    EXPECT_EQ(mpRecord->mpPageIndicator->getSequenceId(), 1000004u);

    // From entry 8, down wraps to entry 0 and turns forwards.
    playFrame(12);
    EXPECT_EQ(mpRecord->getCursor(), 0u);
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_PAGE_TURN);
    EXPECT_EQ(mpRecord->mpThumbnailInstance->getSequenceId(), 1000013u);
    EXPECT_EQ(mpRecord->mPage, 0);
    ASSERT_TRUE(untilBrowsing());
    EXPECT_EQ(mpRecord->mpThumbnailInstance->getSequenceId(), 1u);
    EXPECT_EQ(mpRecord->mTextureQueueNum, 0);

    // From entry 0, up selects the last entry and turns backwards.
    playFrame(10);
    EXPECT_EQ(mpRecord->getCursor(), 8u);
    EXPECT_EQ(mpRecord->mpThumbnailInstance->getSequenceId(), 1000014u);
    EXPECT_EQ(mpRecord->mPage, 1);
    ASSERT_TRUE(untilBrowsing());

    // Within a page the cursor moves without a turn.
    mpRecord->moveCursor(0, false, false, true);
    mpRecord->moveCursor(3, true, true, true);
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_BROWSE);
    EXPECT_EQ(mpRecord->getCursor(), 3u);
}

// Opening, the tab switch and closing each wait for the layout's flow
// (opening 16, shown 15, closing 14, closed 17); a hidden, stopped record
// has nothing to close, and set nQK's game flag (1, 73) closes it at once.
TEST_F(CourtRecordBrowseTest, OpeningTheTabSwitchAndClosingRunOnTheLayoutsFlow) {
    listEvidence(9);
    mpScenario->addCast(1);
    const auto untilClosed = [&] {
        for (int f = 0; f < 60 && mpRecord->getState() != 0; ++f) playFrame();
        return mpRecord->getState() == 0;
    };
    closed();
    mpRecord->requestClose();
    EXPECT_EQ(mpRecord->getState(), 0u) << "hidden and stopped: nothing to close";

    mpRecord->requestOpen();
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_OPEN);
    EXPECT_EQ(mpRecord->mShown, 1);
    playFrame();
    EXPECT_TRUE(mpRecord->isShown() && mpRecord->getPlay());
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_OPEN) << "until the opening flow reports";
    ASSERT_TRUE(untilBrowsing()) << "once the flow has entered its opening";
    ASSERT_TRUE(untilShownFlow());
    mpRecord->requestOpen();
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_BROWSE) << "open already";

    mpRecord->moveCursor(5, false, false, true);
    mpRecord->setTab(1, false);
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_TAB_SWITCH);
    EXPECT_EQ(mpRecord->mListTab, 0) << "the list changes once the strip is out";
    ASSERT_TRUE(untilBrowsing());
    EXPECT_EQ(mpRecord->mListTab, 1);
    EXPECT_EQ(mpRecord->getCursor(), 0u);
    EXPECT_EQ(mpRecord->getSelectedItem().mId, 1);
    ASSERT_TRUE(untilShownFlow());

    mpRecord->moveCursor(0, false, false, true);
    mpRecord->requestClose();
    EXPECT_EQ(mpRecord->mShown, 0);
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_CLOSE);
    ASSERT_TRUE(untilClosed());
    EXPECT_EQ(flowId(), 0u) << "stopped";
    EXPECT_FALSE(mpRecord->isShown());
    EXPECT_EQ(entryTexture(mpRecord, uCourtRecordGUI::cPlate::PICTURE_ENTRY), mpPlaceholder);

    // At once: closeNow, and set nQK's game flag (1, 73), which also sends
    // the sub-panel to its state 1.
    for (bool flag : {false, true}) {
        mpRecord->setTab(0, true);
        mpRecord->requestOpen();
        ASSERT_TRUE(untilBrowsing());
        ASSERT_TRUE(untilShownFlow());
        mpRecord->moveCursor(3, false, false, true);
        if (flag) {
            mpFlag->setFlag(1, 73, true);
            mpRecord->requestClose();
            mpRecord->postMove();
        } else {
            mpRecord->closeNow();
        }
        EXPECT_EQ(mpRecord->getState(), 0u) << flag;
        EXPECT_FALSE(mpRecord->isShown()) << flag;
        EXPECT_EQ(mpRecord->getCursor(), 0u) << flag;
        if (flag) EXPECT_TRUE(mpCtrl->mStateNext == 1 || mpCtrl->mState == 1);
    }
    mpFlag->setFlag(1, 73, false);
}

// An open request while the record still plays its closing is not taken:
// the record reports itself busy until it has closed, and its callers (the
// sub-panel's state change, the court-record page) wait for that before
// they ask. Asked again once closed, a list tab browses and the
// blood-sample tab opens the sample's detail.
TEST_F(CourtRecordBrowseTest, AnOpenRequestDuringTheClosingWaitsUntilTheRecordHasClosed) {
    useScenarioOf(sLauncher::EPISODE_VX);
    mpScenario->addEvidence(2);
    mpScenario->addEvidence(5);
    mpScenario->addCast(1);
    const auto closing = [&](s32 tab) {
        mpRecord->setTab(1, true);
        closed();
        mpRecord->requestOpen();
        if (!untilBrowsing() || !untilShownFlow()) return false;
        mpRecord->requestClose();
        playFrame();
        playFrame();
        mpRecord->setTab(tab, true);
        return mpRecord->getState() == uCourtRecordGUI::ROUTINE_CLOSE && mpRecord->isShown() && mpRecord->getPlay();
    };
    const auto askedOnceClosed = [&] {
        mpRecord->requestOpen();
        EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_CLOSE) << "the closing goes on";
        EXPECT_EQ(mpRecord->mShown, 0);
        u32 frames = 0;
        for (; frames < 60 && mpRecord->isBusy(); ++frames) playFrame();
        EXPECT_GT(frames, 0u) << "busy while it closes";
        EXPECT_EQ(mpRecord->getState(), 0u);
        EXPECT_FALSE(mpRecord->isShown() || mpRecord->getPlay());
        mpRecord->requestOpen();
        EXPECT_EQ(mpRecord->mShown, 1);
    };

    ASSERT_TRUE(closing(1));
    askedOnceClosed();
    EXPECT_TRUE(untilBrowsing());
    EXPECT_TRUE(untilShownFlow());
    EXPECT_TRUE(mpRecord->isShown());

    ASSERT_TRUE(closing(2));
    askedOnceClosed();
    mpRecord->postMove();
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_DETAIL_OPEN);
    EXPECT_EQ(mpRecord->getCursor(), 1u) << "the blood sample";
    EXPECT_FALSE(mpRecord->isShown() || mpRecord->getPlay()) << "the list stays closed under the detail";
}

// The pointer over the sample strip: a slot pressed and released selects
// its entry, a second click on the selection asks for the detail view only
// while it can be examined, an arrow turns the page, and a swipe past the
// swipe distance turns it while the pointer stays down; with one page the
// swipe springs back. The back log, the options screen and the sub-panel's
// event flags hold every input.
TEST_F(CourtRecordBrowseTest, ThePointerSelectsAsksForTheDetailTurnsAndSwipes) {
    using nSampleData::kStripStep;
    using nSampleData::kStripX;
    using nSampleData::kStripY;
    const auto slotX = [](s32 slot) { return kStripX + f32(slot - 1) * kStripStep - 3.5f * kStripStep; };
    const auto click = [&](f32 x) {
        playFrame(sAppPad::BUTTON_NUM, pointer(x, kStripY, true, true));
        playFrame(sAppPad::BUTTON_NUM, pointer(x, kStripY, false));
    };
    listEvidence(9);
    mpRecord->moveCursor(0, false, false, true);
    browse();
    click(slotX(3));
    EXPECT_EQ(mpRecord->getCursor(), 2u) << "evidence 3";
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_BROWSE);
    click(slotX(3));
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_DETAIL_REQUEST) << "evidence 3 has a text page";
    EXPECT_EQ(mpRecord->mDetailByPointer, 1);

    // Evidence 2 has nothing to examine; on the profile tab nothing is.
    for (s32 tab : {0, 1}) {
        if (tab == 1) mpScenario->addCast(1);
        mpRecord->setTab(tab, true);
        mpRecord->moveCursor(tab == 0 ? 1 : 0, false, false, true);
        mpRecord->mDetailByPointer = 0;
        mpRecord->mTouch.clear();
        browse();
        click(slotX(tab == 0 ? 2 : 1));
        click(slotX(tab == 0 ? 2 : 1));
        EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_BROWSE) << tab;
        EXPECT_EQ(mpRecord->mDetailByPointer, 0) << tab;
    }
    mpRecord->setTab(0, true);

    // The right arrow turns to the next page.
    mpRecord->moveCursor(2, false, false, true);
    browse();
    playFrame(sAppPad::BUTTON_NUM, pointer(nSampleData::kArrowRightX, kStripY, true, true));
    EXPECT_EQ(mpRecord->getCursor(), 8u);
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_PAGE_TURN);
    playFrame(sAppPad::BUTTON_NUM, pointer(nSampleData::kArrowRightX, kStripY, false));
    ASSERT_TRUE(untilBrowsing());

    // A swipe to the left past 128 turns forwards and ends, the pointer down.
    const f32 start = slotX(5);
    playFrame(sAppPad::BUTTON_NUM, pointer(start, kStripY, true, true));
    EXPECT_EQ(mpRecord->mDragging, 1);
    playFrame(sAppPad::BUTTON_NUM, pointer(start - 100.0f, kStripY, true));
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_BROWSE) << "not yet past the distance";
    playFrame(sAppPad::BUTTON_NUM, pointer(start - 140.0f, kStripY, true));
    EXPECT_EQ(mpRecord->getCursor(), 0u) << "from the last page to the first";
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_PAGE_TURN);
    EXPECT_EQ(mpRecord->mDragging, 0) << "ended with the pointer down";
    playFrame(sAppPad::BUTTON_NUM, pointer(start - 140.0f, kStripY, false));
    ASSERT_TRUE(untilBrowsing());
    for (int f = 0; f < 10; ++f) playFrame();
    EXPECT_LT(std::abs(mpRecord->mpSwipeObject->getPosX()), 1.0f) << "sprung back";

    // One page: the swipe does not follow the pointer and springs back.
    mpScenario->removeEvidence(9);
    mpRecord->moveCursor(0, false, false, true);
    mpRecord->mpSwipeObject->setPosX(64.0f);
    playFrame(sAppPad::BUTTON_NUM, pointer(start, kStripY, true, true));
    playFrame(sAppPad::BUTTON_NUM, pointer(start - 200.0f, kStripY, true));
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_BROWSE);
    EXPECT_EQ(mpRecord->getCursor(), 0u);
    EXPECT_LE(std::abs(mpRecord->mpSwipeObject->getPosX()), 16.0f) << "halved each frame";
    playFrame(sAppPad::BUTTON_NUM, pointer(start - 200.0f, kStripY, false));

    // Held: the back log, the options screen and the sub-panel's event flags
    // (bits 0-30 in set nQK).
    sOption* own = sOption::getInstance() == nullptr ? kxNew<sOption>() : nullptr;
    sOption* option = sOption::getInstance();
    ASSERT_NE(option, nullptr);
    enum Hold { BACK_LOG, OPTIONS };
    for (Hold hold : {BACK_LOG, OPTIONS}) {
        mpRecord->moveCursor(0, false, false, true);
        browse();
        if (hold == BACK_LOG) mpRecord->mInputEnabled = 0;
        if (hold == OPTIONS) option->mOptionOpen = true;
        click(slotX(4));
        playFrame(11);
        EXPECT_EQ(mpRecord->getCursor(), 0u) << int(hold);
        mpRecord->mInputEnabled = 1;
        option->mOptionOpen = false;
    }
    for (u32 bit : {0u, 30u, 31u}) {
        mpCtrl->mEventFlagQK[0] = 1u << bit;
        EXPECT_EQ(mpRecord->isBrowsingHeld(), bit <= 30) << bit;
    }
    mpCtrl->mEventFlagQK[0] = 0;
    click(slotX(4));
    EXPECT_EQ(mpRecord->getCursor(), 3u) << "free again";
    kxDelete(own);
}

// While the message window shows its speaker's name tag the plate and the
// "Null_alpha" group sit higher; without the tag they go back.
TEST_F(CourtRecordBrowseTest, ThePlateAndTheGroupMakeRoomForTheSpeakersNameTag) {
    const auto make = [](auto* type, auto... args) {
        using T = std::remove_pointer_t<decltype(type)>;
        void* block = kxAllocatorOf(&T::DTI)->allocTagged(sizeof(T), 32, T::DTI.getId());
        return ::new (block) T(args...);
    };
    uMsgWndGUI* window = make(static_cast<uMsgWndGUI*>(nullptr), 0);
    uNameTagGUI* tag = make(static_cast<uNameTagGUI*>(nullptr), window, 0);
    window->attachChildren(tag, nullptr, nullptr);
    gui().setGUI(0, window);
    for (bool shown : {true, false}) {
        tag->setShown(shown);
        mpRecord->move();
        EXPECT_EQ(mpRecord->mPlate.mpInstance->getPosY(), shown ? -15.0f : 0.0f) << shown;
        EXPECT_EQ(mpRecord->mpGroupInstance->getPosY(), shown ? -50.0f : 0.0f) << shown;
    }
    gui().setGUI(0, nullptr);
    kxDelete(tag);
    kxDelete(window);
}

// The set-up binds the record's own layout and leaves it stopped, closed and
// drawn in the first view only, at priority 220, so that the first request
// opens it; it holds the placeholder picture until the record goes, once
// however often it is set up. A layout loaded anew drops the old one's parts.
TEST_F(CourtRecordBrowseTest, TheSetUpLeavesTheRecordStoppedSoThatARequestOpensIt) {
    const s32 references = mpPlaceholder->getRefCount();
    auto* own = kxNew<uCourtRecordGUI>();
    own->mRno = 0x0306;
    own->init();
    EXPECT_FALSE(own->getPlay());
    EXPECT_EQ(own->mRno, 0u);
    EXPECT_EQ(own->getDrawView(), 1u);
    EXPECT_EQ(own->getPriority(), 220u);
    EXPECT_EQ(own->mButtonGuides[0].itemCount(), 3u);
    EXPECT_EQ(own->mpPlaceholderTexture, mpPlaceholder);
    EXPECT_NE(own->mpThumbnailInstance, nullptr) << "the record's own layout, bound at set-up";
    own->init();
    EXPECT_EQ(mpPlaceholder->getRefCount(), references + 1);
    own->requestOpen();
    EXPECT_EQ(own->getState(), uCourtRecordGUI::ROUTINE_OPEN);
    // The parts went with the layout they lay in.
    own->loadLayout(nSampleData::kCourtRecordLayout);
    EXPECT_EQ(own->mpThumbnailInstance, nullptr);
    EXPECT_EQ(own->mThumbnails[0].mpChild, nullptr);
    own->advanceFrame(0.0f);
    kxDelete(own);
    EXPECT_EQ(mpPlaceholder->getRefCount(), references);
}

// The set-up gives the detail view its owner, its panels hidden on their GUI
// lines and its four requests; a second set-up makes the panels anew, and
// they go with the record.
TEST_F(CourtRecordBrowseTest, TheDetailViewsSetUpFilesItsPanelsHiddenAndTheyGoWithTheRecord) {
    using Detail = uCourtRecordGUI::cDetail;
    auto* own = kxNew<uCourtRecordGUI>();
    own->init();
    cUnitRef earlier(own->mDetail.getPanel(Detail::PANEL_PAGE_NO));
    own->init();
    EXPECT_EQ(own->mDetail.mOwner.get(), own);
    const struct {
        u32 panel;
        const KxDTI* kind;
        u32 line;
    } panels[] = {
        {Detail::PANEL_EVIDENCE, &uPairReasoningSubGUI::DTI, sAppUnit::LINE_GUI_00},
        {Detail::PANEL_POINT_OUT, &uInvestigationPointOutPanelGUI::DTI, sAppUnit::LINE_GUI_00},
        {Detail::PANEL_SUBTITLES, &uSubTitlesWindowGUI::DTI, sAppUnit::LINE_GUI_00},
        {Detail::PANEL_PAGE_NO, &uPageNoGUI::DTI, sAppUnit::LINE_GUI_01},
    };
    cUnitRef made[Detail::PANEL_NUM];
    for (const auto& p : panels) {
        cUnit* unit = own->mDetail.getPanel(p.panel);
        ASSERT_NE(unit, nullptr) << p.panel;
        EXPECT_TRUE(unit->isKindOf(p.kind)) << p.panel;
        EXPECT_FALSE(unit->isShown()) << p.panel;
        EXPECT_EQ(unit->getMoveLine(), p.line) << p.panel;
        made[p.panel].set(unit);
    }
    const std::vector<s32> guides[Detail::GUIDE_NUM] = {{1}, {28, 2, 56}, {27, 1}, {56}};
    for (u32 n = 0; n < Detail::GUIDE_NUM; ++n) {
        const cButtonGuideRequest& request = own->mDetail.mGuides[n];
        std::vector<s32> actions;
        for (u32 k = 0; k < request.itemCount(); ++k) actions.push_back(request.mItems[k].mAction);
        EXPECT_EQ(actions, guides[n]) << n;
        EXPECT_EQ(request.mItems[0].mBar[0], 3u) << "the pad's icons";
    }
    mpUnits->update();
    mpUnits->update();
    EXPECT_EQ(earlier.get(), nullptr) << "the first set-up's panel is gone";
    kxDelete(own);
    mpUnits->update();
    mpUnits->update();
    for (const cUnitRef& panel : made) EXPECT_EQ(panel.get(), nullptr);
}

// A record deleted while its page turns gives back the pictures it was
// loading for the strip (page 2 forwards wraps its slot 10 onto evidence 1).
TEST_F(CourtRecordBrowseTest, ARecordDeletedDuringAPageTurnGivesBackTheStripsPictures) {
    listEvidence(9);
    cResource* first = mpResource->getResource(&rTexture::DTI, uCourtRecordGUI::getEntryPicture(0, 1), sResource::OPTION_FIND_ONLY);
    ASSERT_NE(first, nullptr);
    const s32 references = first->getRefCount();
    auto* own = kxNew<uCourtRecordGUI>();
    own->moveCursor(8, true, false, true);
    ASSERT_EQ(own->getState(), uCourtRecordGUI::ROUTINE_PAGE_TURN);
    EXPECT_EQ(first->getRefCount(), references + 1) << "queued for the strip";
    kxDelete(own);
    EXPECT_EQ(first->getRefCount(), references);
    mpResource->release(first);
}

// The cursor's sounds over a sound front whose system table plays row n as
// request n (row 0 marks "none yet"): a move within the page plays SE 17
// only with two or more entries, a move onto another page SE 31.
TEST_F(CourtRecordBrowseTest, AMoveWithinThePageSoundsOnlyWithTwoOrMoreEntries) {
    constexpr s32 kNone = CourtRecordSeFront::NONE;
    CourtRecordSeFront front;
    ASSERT_NE(front.mFront.mpSound, nullptr);
    const struct {
        u32 count;
        s32 from, to, request;
    } cases[] = {
        {1, 0, 1, kNone},  // wraps onto the only entry
        {1, 0, 0, kNone},
        {2, 0, 1, 17},
        {2, 1, -1, 17},
        {9, 0, 8, 31},
    };
    for (const auto& c : cases) {
        mpScenario->clearEvidence();
        listEvidence(c.count);
        mpRecord->moveCursor(c.from, false, false, true);
        browse();
        front.clear();
        mpRecord->moveCursor(c.to, true, true, true);
        EXPECT_EQ(front.last(), c.request) << c.count << " " << c.from << " " << c.to;
    }
}

TEST_F(CourtRecordBrowseTest, OnePageKeepsArrowsAndIndicatorHiddenAndTheStripWrapsOverWholePages) {
    listEvidence(8);
    mpRecord->moveCursor(7, false, false, true);
    mpRecord->refresh(true, true);
    EXPECT_FALSE(mpRecord->mpPageIndicator->getVisible());
    for (const auto& arrow : mpRecord->mArrows) EXPECT_EQ(arrow.mpInstance->getSequenceId(), 7u);
    // One page: slot 0 (before the page) and slot 9 (after it) are empty.
    EXPECT_EQ(slotSequence(0), 7u);
    EXPECT_EQ(slotSequence(9), 7u);
    EXPECT_EQ(slotSequence(8), 5u) << "the selection";
    // A move past the end stays on the page.
    mpRecord->moveCursor(8, true, false, true);
    EXPECT_EQ(mpRecord->getCursor(), 0u);
    EXPECT_EQ(mpRecord->getState(), 0u);

    mpScenario->addEvidence(9);
    addTexture(uCourtRecordGUI::getEntryPicture(0, 9));
    mpRecord->moveCursor(8, false, false, true);
    mpRecord->refresh(true, true);
    for (const auto& arrow : mpRecord->mArrows) EXPECT_EQ(arrow.mpInstance->getSequenceId(), 1u);
    // The last page: entry 8 selected, seven empty slots, slot 9 wraps to
    // entry 0 and slot 0 is entry 7.
    EXPECT_EQ(slotSequence(1), 5u);
    for (u32 slot = 2; slot <= 8; ++slot) EXPECT_EQ(slotSequence(slot), 7u) << slot;
    EXPECT_EQ(slotSequence(9), 1u);
    EXPECT_EQ(slotSequence(0), 1u);
    // The first page: slot 0 is position 15, empty while the last page is not full.
    mpRecord->moveCursor(2, false, false, true);
    mpRecord->refresh(true, false);
    EXPECT_EQ(slotSequence(0), 7u);
    EXPECT_EQ(slotSequence(3), 5u);
    EXPECT_EQ(slotSequence(9), 1u) << "entry 8";
}

TEST_F(CourtRecordBrowseTest, WhileTheBackLogIsOpenThePadMovesNothingAndTheSelectionNamesItsTab) {
    listEvidence(3);
    mpScenario->addCast(5);
    mpRecord->moveCursor(1, false, false, true);
    browse();
    mpRecord->mInputEnabled = 0;
    playFrame(12);
    EXPECT_EQ(mpRecord->getCursor(), 1u);
    mpRecord->mInputEnabled = 1;
    playFrame(10);
    EXPECT_EQ(mpRecord->getCursor(), 2u) << "up on the first page selects the last entry";

    EXPECT_EQ(mpRecord->getSelectedItem().mId, 3);
    mpRecord->mTab = 1;
    EXPECT_EQ(mpRecord->getItemAt(0).mTab, 1);
    EXPECT_EQ(mpRecord->getItemAt(0).mId, 5);
    mpRecord->setTabNow(2);
    EXPECT_EQ(mpRecord->getSelectedItem().mTab, 0);
    EXPECT_EQ(mpRecord->getSelectedItem().mId, 0);
}

TEST_F(CourtRecordBrowseTest, SavedStatesRestoreInsideTheirBounds) {
    listEvidence(5);
    struct Case {
        s32 tab, position;
        u8 closed;
        const char* restored;
    };
    const Case cases[] = {
        {0, 3, 1, "0 3 closed"},  {0, -1, 1, "0 4 closed"},       {0, 5, 1, "0 0 closed"},
        {7, 2, 1, "0 2 closed"},  {-3, 1000000, 1, "0 0 closed"}, {1, 4, 1, "1 0 closed"},
        // No evidence of set nQK has a blood-sample page.
        {2, 1, 0, "0 1 closed"},
    };
    for (const Case& c : cases) EXPECT_EQ(restore(c.tab, c.position, c.closed), c.restored) << c.tab << " " << c.position;
    mpRecord->mTab = 1;
    mpRecord->mCursor = 0;
    u8 bytes[uCourtRecordGUI::RECORD_BYTES] = {};
    mpRecord->storeState(bytes);
    s32 words[2];
    std::memcpy(words, bytes, sizeof words);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(bytes[8], 1u) << "closed";
}

TEST_F(CourtRecordBrowseTest, TheBloodSampleTabRestoresWithASampleAndAnOpenerWithoutOneEndsTheProgram) {
    useScenarioOf(sLauncher::EPISODE_VX);
    mpScenario->addEvidence(2);
    mpScenario->addEvidence(5);
    EXPECT_EQ(mpRecord->findBloodSample(), 1);
    EXPECT_EQ(restore(2, 1, 1), "2 0 closed");
    EXPECT_EQ(mpRecord->mDetailPage, 1);
    mpRecord->setTabNow(2);
    closed();
    mpRecord->requestOpen();
    mpRecord->postMove();
    EXPECT_EQ(mpRecord->getCursor(), 1u);
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_DETAIL_OPEN);

    mpScenario->removeEvidence(5);
    mpRecord->setTabNow(2);
    // The fatal path's message, shown by the handler the program installs.
    const KxErrorHandler printer = [](const char* message, void*) { std::fputs(message, stderr); };
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printer, nullptr);
            closed();
            mpRecord->requestOpen();
            mpRecord->postMove();
        },
        ::testing::ExitedWithCode(1), "血液標本を入手してません！");
}

TEST_F(CourtRecordBrowseTest, TheBackLogsListenersTurnInputOffAndOnAndGoWithTheRecord) {
    gui().open(2);
    mpUnits->update();
    cUnit* unit = gui().peekBackLogGUICtrl();
    ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uBackLogGUICtrl::DTI));
    auto* log = static_cast<uBackLogGUICtrl*>(unit);
    auto* own = kxNew<uCourtRecordGUI>();
    ASSERT_EQ(own->mInputEnabled, 1);
    log->mPending = uBackLogGUICtrl::PENDING_OPEN;
    log->move();
    EXPECT_EQ(own->mInputEnabled, 0);
    log->mPending = uBackLogGUICtrl::PENDING_CLOSE;
    log->move();
    EXPECT_EQ(own->mInputEnabled, 1);
    kxDelete(own);
    // The deleted record is no longer called.
    log->mPending = uBackLogGUICtrl::PENDING_OPEN;
    log->move();
    gui().close(2);
    mpUnits->update();
}

TEST_F(CourtRecordBrowseTest, TheBrowsingGuideFollowsTheSubPanelAndTheSelectionAndAClosedRestoreShowsTheAddEntryGuide) {
    const cButtonGuideRequest& examine = mpRecord->mButtonGuides[2];
    ASSERT_EQ(examine.itemCount(), 4u);
    EXPECT_EQ(examine.mItems[0].mAction, 3);
    EXPECT_EQ(examine.mItems[3].mAction, 1);
    EXPECT_EQ(mpRecord->mButtonGuides[15].itemCount(), 4u);
    struct Case {
        s32 tab, state, from;
        u32 evidence;  // 3 can be examined, 2 cannot
        s32 request;
    };
    const Case cases[] = {
        {0, 5, 4, 3, 3},   {0, 21, 0, 2, 1}, {0, 17, 0, 3, 7},  {0, 17, 0, 2, 5}, {0, 9, 7, 3, 2},
        {0, 13, 0, 3, 13}, {0, 44, 0, 2, 13}, {0, 45, 0, 2, 14}, {0, 9, 0, 2, 0},  {0, 26, 0, 3, -1},
        {1, 13, 0, 3, 12}, {1, 17, 0, 3, 10}, {1, 9, 0, 3, 9},   {2, 9, 0, 3, -1},
    };
    for (const Case& c : cases) {
        mpScenario->clearEvidence();
        mpScenario->addEvidence(c.evidence);
        mpRecord->mTab = u8(c.tab);
        mpRecord->mCursor = 0;
        mpCtrl->mState = c.state;
        mpCtrl->mStateCFilePrev = c.from;
        EXPECT_EQ(mpRecord->chooseButtonGuide(), c.request) << c.tab << " " << c.state << " " << c.from << " " << c.evidence;
    }
    mpCtrl->mState = uSubPanelCtrlGUI::STATE_MESSAGE;
    // Button 29 in use: a closed restore shows the add-entry guide at once.
    cSubPanelButton* button = mpCtrl->getButtonGUI()->getButtonOfKind(29);
    ASSERT_NE(button, nullptr);
    button->setKind(29);
    button->setState(1, true);
    restore(0, 0, 1);
    const cButtonGuideRequest* filed = gui().findButtonGuide(mpRecord);
    ASSERT_NE(filed, nullptr);
    EXPECT_TRUE(filed->showsSameAs(mpRecord->mButtonGuides[uCourtRecordGUI::GUIDE_ADD_ENTRY]));
}

TEST_F(CourtRecordBrowseTest, EachFrameTheIndicatorFollowsTheListAndTheLoupeTheSelection) {
    listEvidence(9);
    mpRecord->mCursor = 2;  // evidence 3: a text page
    mpRecord->update();
    EXPECT_TRUE(mpRecord->mpPageIndicator->getVisible());
    EXPECT_EQ(mpRecord->mPage, 0);
    EXPECT_TRUE(mpRecord->mPlate.mpLoupe->getVisible());
    mpRecord->mCursor = 1;  // evidence 2: nothing to examine
    mpRecord->update();
    EXPECT_FALSE(mpRecord->mPlate.mpLoupe->getVisible());
    mpRecord->mCursor = 2;
    mpScenario->mStatus |= 1u << 28;  // no examination
    mpRecord->update();
    EXPECT_FALSE(mpRecord->mPlate.mpLoupe->getVisible());
    mpScenario->mStatus &= ~(1u << 28);
    mpRecord->mTab = 1;
    mpRecord->update();
    EXPECT_FALSE(mpRecord->mPlate.mpLoupe->getVisible());
    mpRecord->mTab = 0;
    mpScenario->removeEvidence(9);
    mpRecord->mCursor = 7;
    mpRecord->update();
    EXPECT_FALSE(mpRecord->mpPageIndicator->getVisible()) << "one page left";
}

TEST_F(CourtRecordBrowseTest, FlowRecordsHideAndShowTheStripAndRaiseTheFrameEvent) {
    listEvidence(9);
    mpRecord->onFlowEntered(14);
    EXPECT_EQ(mpRecord->mpThumbnailInstance->getSequenceId(), 3u);
    for (const auto& arrow : mpRecord->mArrows) EXPECT_EQ(arrow.mpInstance->getSequenceId(), 7u);
    EXPECT_EQ(mpRecord->mFlowEvent, 1);
    mpRecord->postMove();
    EXPECT_EQ(mpRecord->mFlowEvent, 0) << "cleared by the frame's step";
    mpRecord->onFlowEntered(16);
    EXPECT_EQ(mpRecord->mpThumbnailInstance->getSequenceId(), 2u);
    EXPECT_EQ(slotSequence(1), 5u);
    mpRecord->onFlowEntered(15);
    for (const auto& arrow : mpRecord->mArrows) EXPECT_EQ(arrow.mpInstance->getSequenceId(), 1u) << "two pages";
}
