// The court record's detail view over the sample tables: a detail opens by
// its page's detail word (a page past the last shows page 0) and grows from
// 0 over 8 frames, a stop shrinks it over 6; the page number, the page keys
// and the drag thresholds of the paged kinds; the picture's zoom and pan;
// input stops while the back log is open. Set nVX's blood-sample sheet and
// pages; the record's hand-over of the screen to the detail and back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/system/KxErrorReporter.h"

#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/investigation/CourtRecordTestSupport.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uEventcutGUIImpl.h"
#include "game/gui/story/uPageNoGUI.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/story/EventcutRows.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/support/AreaTestSupport.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/SteppedSoundFront.h"
#include "game/table/sAppTable.h"
#include "game/gui/investigation/uCourtRecordSampleGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/EventcutSamples.h"
#include "sampledata/OverlayLayouts.h"
#include "sampledata/TextcutSamples.h"

namespace {

using nSubPanelTest::Mouse;
using nSubPanelTest::noPointer;
using nSubPanelTest::pointer;
using Detail = uCourtRecordGUI::cDetail;

// Set nQK's sample rows: 1 a picture and a text page, 3 one text page, 2
// no detail, 13 three text pages.
constexpr u32 kPictureAndText = 1, kNoDetail = 2, kOneText = 3, kThreeTexts = 13;

class CourtRecordDetailTest : public CourtRecordFixture {
protected:
    void addPanelLayouts() override {
        CourtRecordFixture::addPanelLayouts();
        addLayout(nSampleData::kPageNoLayout, nSampleData::pageNoLayout());
        addLayout(nSampleData::kTextcutLayout, nSampleData::textcutLayout());
        addLayout(nSampleData::kEventcutLayout, nSampleData::eventcutLayout());
        addLayout(nSampleData::kSampleSheetLayout, nSampleData::sampleSheetLayout());
    }
    virtual s32 episodeSet() const { return sLauncher::EPISODE_QK; }
    void SetUp() override {
        CourtRecordFixture::SetUp();
        if (episodeSet() != sLauncher::EPISODE_QK) useScenarioOf(episodeSet());
        nGuiTextFixture::MessageSet sheet;
        sheet.name = "BLOOD_SAMPLE";
        for (const auto& [n, text] : nSampleData::bloodSampleMessages("jpn")) sheet.messages.push_back(text);
        ASSERT_NE(mTextures.loadMapped(*mpResource, &rGUIMessage::DTI, "msg\\blood_sample_jpn", nGuiTextFixture::writeGmd(sheet)), nullptr);
        ASSERT_NE(gui().getGUI(4), nullptr);
        mpRecord = record();
        ASSERT_NE(mpRecord, nullptr);
        // The text-page GUI and its slots, then the record's own start.
        ASSERT_NE(gui().getGUI(5), nullptr);
        mpUnits->update();
        // The controller made the record in set nQK: the set's own panels.
        if (episodeSet() != sLauncher::EPISODE_QK) mpRecord->mDetail.setup(mpRecord);
        mpUnits->update();
        mpUnits->update();
        mpRecord->setRoutine(0);
    }
    Detail& detail() { return mpRecord->mDetail; }
    uPageNoGUI* pageNo() { return detail().getPageNo(); }
    uTextcutGUI* texts() { return kxCast<uTextcutGUI>(gui().peekGUI(5)); }
    // The record showing evidence `id` alone.
    void select(u32 id) {
        mpScenario->clearEvidence();
        mpScenario->addEvidence(id);
        mpRecord->mCursor = 0;
        mpRecord->mTab = 0;
    }
    // One frame of the detail's input and step: the pointer of `mouse`,
    // `held` held with its repeat pulse (none for BUTTON_NUM).
    void frame(const Mouse& mouse = noPointer(), u32 held = sAppPad::BUTTON_NUM, bool repeat = true) {
        input(mouse);
        triggerOnly(sAppPad::BUTTON_NUM);
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) {
            reader().mOn[b] = b == held;
            reader().mRepeat[b].mRepeat = b == held && repeat;
        }
        detail().input();
        detail().update();
    }
    void frames(u32 n) {
        for (u32 f = 0; f < n; ++f) frame();
    }
    // A pointer drag at y = 540 from x0 to x1 in steps of 20 pixels, held
    // still there and released without a flick; `atEnd` runs before the release.
    template <class AtEnd>
    void drag(f32 x0, f32 x1, AtEnd atEnd) {
        frame(pointer(x0, 540.0f, true, true));
        const f32 step = x1 > x0 ? 20.0f : -20.0f;
        for (f32 x = x0 + step; (step > 0.0f) ? x < x1 : x > x1; x += step) frame(pointer(x, 540.0f, true));
        for (int f = 0; f < 10; ++f) frame(pointer(x1, 540.0f, true));
        atEnd();
        frame(pointer(x1, 540.0f, false));
    }
    void drag(f32 x0, f32 x1) {
        drag(x0, x1, [] {});
    }

    uCourtRecordGUI* mpRecord = nullptr;
};

// Set nVX, whose evidence 5 has the blood-sample pages of the sheet's rows
// 0, 2 and 3 (detail indexes 53, 56 and 67).
class CourtRecordSampleTest : public CourtRecordDetailTest {
protected:
    static constexpr u32 kBloodSample = 5;
    s32 episodeSet() const override { return sLauncher::EPISODE_VX; }
    Detail::uSampleGUI* sample() { return detail().getSample(); }
    u32 arrowSequence(u32 arrow) { return sample()->mpArrows[arrow]->getSequenceId(); }
};

}  // namespace

TEST_F(CourtRecordDetailTest, ADetailOpensByItsPagesWordAndGrowsOverEightFramesAndShrinksOverSix) {
    const struct {
        u32 id, page, kind;
    } cases[] = {
        {kPictureAndText, 0, Detail::KIND_PICTURE},
        {kPictureAndText, 1, Detail::KIND_TEXT},
        {kPictureAndText, 3, Detail::KIND_PICTURE},  // past the last page: page 0
        {kOneText, 0, Detail::KIND_TEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " page " << c.page);
        select(c.id);
        detail().setStepCallback(0, [](Detail&) { return true; });
        EXPECT_EQ(detail().open(c.page), c.kind);
        EXPECT_FALSE(detail().isBusy()) << "opening removes the step callbacks";
        EXPECT_EQ(detail().getScale(), 0.0f);
        EXPECT_TRUE(detail().isScaleRunning());
        frames(7);
        EXPECT_TRUE(detail().isScaleRunning());
        EXPECT_LT(detail().getScale(), 1.0f);
        frames(1);
        EXPECT_EQ(detail().getScale(), 1.0f);
        EXPECT_FALSE(detail().isScaleRunning());
        detail().stop();
        EXPECT_EQ(detail().getScale(), 1.0f);
        frames(5);
        EXPECT_GT(detail().getScale(), 0.0f);
        frames(1);
        EXPECT_EQ(detail().getScale(), 0.0f);
        EXPECT_FALSE(detail().isScaleRunning());
        detail().close();
        EXPECT_EQ(detail().getKind(), u32(Detail::KIND_NONE));
    }
}

TEST_F(CourtRecordDetailTest, ADetailWordOfNoKnownTypeEndsTheProgram) {
    select(kNoDetail);
    // The fatal path's message, shown by the handler the program installs.
    const KxErrorHandler printer = [](const char* message, void*) { std::fputs(message, stderr); };
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printer, nullptr);
            detail().open(0);
        },
        ::testing::ExitedWithCode(1), "不正な詳細タイプです！ detailType=0");
}

// One page: no number, keys, arrows and turns do nothing, and the page
// remembered is 0.
TEST_F(CourtRecordDetailTest, WithOnePageNothingTurnsAndNoNumberShows) {
    select(kOneText);
    ASSERT_EQ(detail().open(0), u32(Detail::KIND_TEXT));
    detail().start();
    ASSERT_NE(pageNo(), nullptr);
    EXPECT_EQ(pageNo()->getPageMax(), 0);
    EXPECT_FALSE(pageNo()->isShown()) << "no number drawn";
    for (u32 key : {11u, 13u}) {
        frame(noPointer(), key);
        frames(10);
        EXPECT_EQ(detail().mSlideState, u32(Detail::SLIDE_IDLE)) << key;
    }
    drag(960.0f, 1900.0f);
    frames(10);
    detail().prevPage();
    detail().nextPage();
    EXPECT_EQ(pageNo()->getPage(), 0);
    EXPECT_EQ(detail().getPage(), 0);
    detail().close();
    EXPECT_EQ(detail().mPage, 0u);
}

// A text of more than one page shows its page arrows, which a tap can
// turn by; one of a single page, opened after it, shows none.
TEST_F(CourtRecordDetailTest, OnlyATextOfMoreThanOnePageShowsItsPageArrows) {
    nEventcutRows::EventcutRows<nQK::sAppTable> rows;
    for (const auto& [id, shown] : {std::pair{kThreeTexts, true}, std::pair{kOneText, false}}) {
        SCOPED_TRACE(testing::Message() << "evidence " << id);
        select(id);
        ASSERT_EQ(detail().open(0), u32(Detail::KIND_TEXT));
        detail().start();
        const uTextcutGUIImpl* slot = texts()->getSlot(Detail::TEXT_SLOT);
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(texts()->mPages[Detail::TEXT_SLOT].mShown);
        for (const cGUIInstAnimation* arrow : slot->mpArrows) {
            ASSERT_NE(arrow, nullptr);
            EXPECT_EQ(arrow->getVisible(), shown);
        }
        detail().close();
    }
}

// Three text pages: back from page 0 goes to the last, on from the last to
// page 0, each with the cursor sound once; the key's repeat pulse slides
// the page out and in.
TEST_F(CourtRecordDetailTest, PagesWrapBothWaysWithOneCursorSoundEachAndTheKeysSlideThem) {
    CourtRecordSeFront front;
    ASSERT_NE(front.mFront.mpSound, nullptr);

    select(kThreeTexts);
    detail().open(0);
    detail().start();
    ASSERT_EQ(pageNo()->getPageMax(), 2);
    const struct {
        bool back;
        s32 page;
    } turns[] = {{true, 2}, {false, 0}, {false, 1}};
    for (const auto& t : turns) {
        front.clear();
        t.back ? detail().prevPage() : detail().nextPage();
        EXPECT_EQ(detail().getPage(), t.page);
        EXPECT_EQ(front.last(), 17);
        EXPECT_EQ(detail().getKind(), u32(Detail::KIND_TEXT));
        EXPECT_TRUE(detail().isScaleRunning()) << "the page opened anew";
        frames(8);
    }
    // Key 13's pulse: out to the right over 8 frames, the previous page, in
    // from the left over 8.
    frame(noPointer(), 13);
    EXPECT_EQ(detail().mSlideState, u32(Detail::SLIDE_OUT_RIGHT));
    frames(7);
    EXPECT_EQ(detail().getPage(), 1);
    frames(1);
    EXPECT_EQ(detail().getPage(), 0);
    EXPECT_EQ(detail().mSlideState, u32(Detail::SLIDE_IN_LEFT));
    frames(8);
    EXPECT_EQ(detail().mSlideState, u32(Detail::SLIDE_IDLE));
    EXPECT_EQ(detail().mSlideOffset, 0.0f);
    EXPECT_EQ(texts()->isSwiping(Detail::TEXT_SLOT), 0) << "keys are taken again";
    // Held without its pulse: nothing.
    frame(noPointer(), 11, false);
    EXPECT_EQ(detail().mSlideState, u32(Detail::SLIDE_IDLE));
}

// A drag of exactly 288 text pixels turns nothing, one more turns back or
// on by its direction.
TEST_F(CourtRecordDetailTest, ATextDragTurnsOnlyPastItsThreshold) {
    select(kThreeTexts);
    detail().open(0);
    detail().start();
    const f32 scale = texts()->getPageScaleX(Detail::TEXT_SLOT);
    ASSERT_GT(scale, 0.0f);
    const struct {
        f32 pixels;
        u32 slide;
    } cases[] = {
        {Detail::TEXT_TURN_OFFSET, Detail::SLIDE_IDLE},
        {-Detail::TEXT_TURN_OFFSET, Detail::SLIDE_IDLE},
        {Detail::TEXT_TURN_OFFSET + 1.0f, Detail::SLIDE_OUT_RIGHT},
        {-Detail::TEXT_TURN_OFFSET - 1.0f, Detail::SLIDE_OUT_LEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        drag(960.0f, 960.0f + c.pixels * scale, [&] {
            if (c.slide == Detail::SLIDE_IDLE) {
                EXPECT_EQ(detail().mSlideState, c.slide);
                EXPECT_EQ(detail().mDragging, 1);
            } else {
                EXPECT_NE(detail().mSlideState, u32(Detail::SLIDE_IDLE));
                EXPECT_EQ(detail().mDragging, 0) << "the turn drops the drag";
            }
        });
        EXPECT_EQ(detail().mDragging, 0);
        frames(20);
        EXPECT_EQ(detail().mSlideState, u32(Detail::SLIDE_IDLE));
    }
    EXPECT_EQ(detail().getPage(), 0) << "one back and one on";
}

// Without the text slot's scale (no slot layout) a drag turns no page.
TEST_F(CourtRecordDetailTest, ADragOverATextOfScaleZeroTurnsNothing) {
    select(kThreeTexts);
    detail().open(0);
    detail().start();
    cUnitRef slot(texts()->getSlot(Detail::TEXT_SLOT));
    ASSERT_NE(slot.get(), nullptr);
    texts()->mSlots[Detail::TEXT_SLOT].set(nullptr);
    ASSERT_EQ(texts()->getPageScaleX(Detail::TEXT_SLOT), 0.0f);
    drag(600.0f, 1800.0f);
    frames(20);
    EXPECT_EQ(detail().getPage(), 0);
    texts()->mSlots[Detail::TEXT_SLOT].set(slot.get());
}

// While the back log is open nothing is taken and a drag is dropped.
TEST_F(CourtRecordDetailTest, TheBackLogStopsTheInputAndDropsTheDrag) {
    gui().open(2);
    mpUnits->update();
    auto* log = kxCast<uBackLogGUICtrl>(gui().peekBackLogGUICtrl());
    ASSERT_NE(log, nullptr);
    auto* own = kxNew<uCourtRecordGUI>();
    own->mDetail.mActive = 1;
    own->mDetail.mDragging = own->mDetail.mPointerActive = 1;
    log->mPending = uBackLogGUICtrl::PENDING_OPEN;
    log->move();
    EXPECT_EQ(own->mDetail.mActive, 0);
    own->mDetail.input();
    EXPECT_EQ(own->mDetail.mDragging, 0);
    EXPECT_EQ(own->mDetail.mPointerActive, 0);
    log->mPending = uBackLogGUICtrl::PENDING_CLOSE;
    log->move();
    EXPECT_EQ(own->mDetail.mActive, 1);
    kxDelete(own);
    log->mPending = uBackLogGUICtrl::PENDING_OPEN;
    log->move();
    gui().close(2);
    mpUnits->update();
}

TEST_F(CourtRecordSampleTest, RowsZeroAndThreeNameTheSampleByTheFlagsAndRowTwoNeverChanges) {
    select(kBloodSample);
    ASSERT_NE(sample(), nullptr);
    ASSERT_EQ(sample()->mReady, 1);
    ASSERT_NE(sample()->mpFace, nullptr);
    EXPECT_FALSE(sample()->isShown()) << "hidden until a paged picture starts";
    const struct {
        u32 page;
        bool first, second;
        const char* name;
        u32 face, colour;
    } cases[] = {
        {0, false, false, "Ketsueki 6", 1000005, 1000006}, {0, true, false, "Ketsueki 7", 1000009, 1000006},
        {0, true, true, "Ketsueki 8", 1000009, 1000006},   {0, false, true, "Ketsueki 6", 1000005, 1000006},
        {2, false, false, "Ketsueki 6", 1000005, 1000006}, {2, true, true, "Ketsueki 8", 1000009, 1000006},
        {1, false, false, "Ketsueki 4", 1000000, 1000008}, {1, true, true, "Ketsueki 4", 1000000, 1000008},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << c.first << c.second);
        mpFlag->setFlag(5, 24, c.first);
        mpFlag->setFlag(5, 26, c.second);
        sample()->setPage(c.page);
        EXPECT_EQ(sample()->mNameText, c.name);
        EXPECT_EQ(sample()->mpFace->getChildSequenceId(), c.face);
        EXPECT_EQ(sample()->mpColor->getChildSequenceId(), c.colour);
    }
    // Page 3 has no sheet row, and pages past 3 none at all: the sheet stays.
    for (u32 page : {3u, 4u, 1000u}) {
        sample()->setPage(page);
        EXPECT_EQ(sample()->mNameText, "Ketsueki 4") << page;
    }
}

// The paged picture starts at the remembered page, at 0 when that lies past
// the last; close remembers the page shown and hides the sheet and its
// arrows; a page key turns the page and refills the sheet, and the pressed
// arrow goes back to idle once its press has played.
TEST_F(CourtRecordSampleTest, BloodSamplePagesStartAtTheRememberedPageAndTheKeysRefillTheSheet) {
    select(kBloodSample);
    ASSERT_NE(sample(), nullptr);
    detail().setPage(2);
    ASSERT_EQ(detail().open(0), u32(Detail::KIND_PAGES));
    detail().start();
    EXPECT_EQ(pageNo()->getPageMax(), 2);
    EXPECT_EQ(detail().getPage(), 2);
    EXPECT_TRUE(sample()->isShown());
    EXPECT_EQ(sample()->mNameText, "Ketsueki 6") << "row 3";
    for (u32 arrow : {0u, 1u}) EXPECT_EQ(arrowSequence(arrow), Detail::uSampleGUI::SEQ_IDLE);
    detail().close();
    EXPECT_EQ(detail().mPage, 2u);
    EXPECT_FALSE(sample()->isShown());
    for (u32 arrow : {0u, 1u}) EXPECT_EQ(arrowSequence(arrow), Detail::uSampleGUI::SEQ_HIDDEN);

    detail().setPage(3);
    detail().open(0);
    detail().start();
    EXPECT_EQ(detail().getPage(), 0) << "past the last page";
    frame(noPointer(), 11);
    EXPECT_EQ(detail().mSlideState, u32(Detail::SLIDE_OUT_LEFT));
    EXPECT_EQ(arrowSequence(1), Detail::uSampleGUI::SEQ_PRESSED);
    frames(16);
    EXPECT_EQ(detail().getPage(), 1);
    EXPECT_EQ(detail().mSlideState, u32(Detail::SLIDE_IDLE));
    EXPECT_EQ(sample()->mNameText, "Ketsueki 4") << "row 2";
    EXPECT_EQ(sample()->mBusy, 0);
    for (int f = 0; f < 20 && arrowSequence(1) != Detail::uSampleGUI::SEQ_IDLE; ++f) {
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
    }
    EXPECT_EQ(arrowSequence(1), Detail::uSampleGUI::SEQ_IDLE);
}

// A drag of exactly 480 picture pixels turns nothing, one more turns.
TEST_F(CourtRecordSampleTest, APictureDragTurnsOnlyPastItsThreshold) {
    select(kBloodSample);
    detail().open(0);
    detail().start();
    auto* pictures = kxCast<uEventcutGUI>(gui().peekGUI(4));
    ASSERT_NE(pictures, nullptr);
    const f32 scale = pictures->getPictureScaleX(0);
    ASSERT_GT(scale, 0.0f);
    auto picture = [&] { return pictures->getSlot(Detail::PICTURE_SLOT)->mpPicture; };
    ASSERT_NE(picture(), nullptr);
    const f32 rest = picture()->getPosX();
    const struct {
        f32 pixels;
        u32 slide;
    } cases[] = {
        {Detail::PAGES_TURN_OFFSET, Detail::SLIDE_IDLE},
        {Detail::PAGES_TURN_OFFSET + 1.0f, Detail::SLIDE_OUT_RIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        s32 page = -1;
        drag(700.0f, 700.0f + c.pixels * scale, [&] {
            page = detail().getPage();
            if (c.slide == Detail::SLIDE_IDLE) EXPECT_FLOAT_EQ(picture()->getPosX(), rest + c.pixels) << "the page follows the drag";
        });
        frames(20);
        EXPECT_FLOAT_EQ(picture()->getPosX(), rest) << "back at rest";
        EXPECT_EQ(detail().getPage(), c.slide == Detail::SLIDE_IDLE ? 0 : 2);
        EXPECT_EQ(page, c.slide == Detail::SLIDE_IDLE ? 0 : 2) << "turned while held";
    }
    EXPECT_EQ(detail().getPage(), 2) << "turned back once, from 0 to the last";
}

// The drag is measured in slot 0's picture scale: without that slot (scale
// 0) a drag over the pages turns none.
TEST_F(CourtRecordSampleTest, ADragOverAPictureOfScaleZeroTurnsNothing) {
    select(kBloodSample);
    detail().open(0);
    detail().start();
    auto* pictures = kxCast<uEventcutGUI>(gui().peekGUI(4));
    ASSERT_NE(pictures, nullptr);
    cUnitRef slot(pictures->getSlot(0));
    ASSERT_NE(slot.get(), nullptr);
    pictures->mSlots[0].set(nullptr);
    ASSERT_EQ(pictures->getPictureScaleX(0), 0.0f);
    drag(600.0f, 1800.0f);
    frames(20);
    EXPECT_EQ(detail().getPage(), 0);
    pictures->mSlots[0].set(slot.get());
}

namespace {

// The hand-over's routines stepped one post-move at a time; `flow` reports
// the layout's flow in that step.
class CourtRecordHandOverTest : public CourtRecordDetailTest {
protected:
    void step(bool flow = false) {
        mpRecord->mFlowEvent = flow ? 1 : 0;
        mpRecord->postMove();
    }
    // Steps (the flow reported in each) until the record is in `routine`;
    // the count, or -1 after 40.
    s32 stepsUntil(u32 routine) {
        for (s32 n = 1; n <= 40; ++n) {
            step(true);
            if (mpRecord->getState() == routine) return n;
        }
        return -1;
    }
    cUnit* caption() { return gui().getGUI(3); }
};

}  // namespace

// A caption shown at the opening hides and comes back at the closing; one
// hidden at the opening stays hidden. A text detail starts at once and, on
// the evidence tab, closes after eight frames; game flag (0, 9) is set
// while the detail is up.
TEST_F(CourtRecordHandOverTest, TheCaptionComesBackOnlyWhenTheOpeningHidItAndATextClosesAfterEightFrames) {
    ASSERT_NE(caption(), nullptr);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        select(kOneText);
        caption()->setShown(shown);
        mpRecord->setRoutine(uCourtRecordGUI::ROUTINE_BROWSE);
        mpRecord->requestDetailOpen();
        ASSERT_GT(stepsUntil(uCourtRecordGUI::ROUTINE_RUNNING), 0);
        EXPECT_EQ(detail().getKind(), u32(Detail::KIND_TEXT));
        EXPECT_EQ(detail().mActive, 1) << "started without waiting";
        EXPECT_FALSE(caption()->isShown());
        EXPECT_TRUE(mpFlag->getFlag(0, 9));
        EXPECT_TRUE(mpScenario->isCourtRecordOpen()) << "the scenario knows the detail is up";
        mpRecord->requestDetailClose();
        step();
        for (u32 f = 1; f < uCourtRecordGUI::DETAIL_PAGES_CLOSE_FRAMES; ++f) {
            step();
            EXPECT_EQ(mpRecord->getStep(), 2u) << f;
        }
        step();
        EXPECT_EQ(mpRecord->getStep(), 5u) << "the eighth frame";
        ASSERT_GT(stepsUntil(uCourtRecordGUI::ROUTINE_BROWSE), 0);
        EXPECT_EQ(caption()->isShown(), shown);
        EXPECT_FALSE(mpFlag->getFlag(0, 9));
        EXPECT_FALSE(mpScenario->isCourtRecordOpen());
        EXPECT_EQ(detail().getKind(), u32(Detail::KIND_NONE));
    }
}

// With the faders and the display filter up: the opening clears the model
// fader at once and keeps its colour, hides the display filter; the close
// shows the filter again and, for the default (black) colour, covers the
// stage with the model fader again.
TEST_F(CourtRecordHandOverTest, TheModelFaderAndTheDisplayFilterStepAsideWhileTheDetailIsUp) {
    nAreaTest::Owned<sAppFade> fade{kxNew<sAppFade>()};
    fade->createFaders();
    nAreaTest::Owned<sAppFilter> filters{kxNew<sAppFilter>()};
    filters->setup();
    mpUnits->update();
    uScrnFader* fader = fade->getModelFader();
    cUnit* display = filters->getDispFilter();
    ASSERT_NE(fader, nullptr);
    ASSERT_NE(display, nullptr);
    fader->start(1.0f, 1.0f, 0.0f, KxColor::BLACK);
    display->setShown(true);
    auto frame = [&] {
        mpUnits->update();
        step(true);
    };
    select(kOneText);
    mpRecord->setRoutine(uCourtRecordGUI::ROUTINE_BROWSE);
    mpRecord->requestDetailOpen();
    for (int f = 0; f < 40 && mpRecord->getState() != uCourtRecordGUI::ROUTINE_RUNNING; ++f) frame();
    ASSERT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_RUNNING);
    EXPECT_EQ(mpRecord->mFaderColor, KxColor::BLACK.toWord());
    mpUnits->update();
    EXPECT_FALSE(fader->isCovering()) << "cleared at once";
    EXPECT_FALSE(display->isShown());
    mpRecord->requestDetailClose();
    for (int f = 0; f < 60 && mpRecord->getState() != uCourtRecordGUI::ROUTINE_BROWSE; ++f) frame();
    ASSERT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_BROWSE);
    EXPECT_TRUE(display->isShown());
    EXPECT_TRUE(fader->isCovering());
}

// Under game flag (1, 73) of set nQK closing the detail closes the record.
TEST_F(CourtRecordHandOverTest, UnderGameFlag1_73ClosingTheDetailClosesTheRecord) {
    select(kOneText);
    mpRecord->setRoutine(uCourtRecordGUI::ROUTINE_BROWSE);
    mpRecord->mShown = 1;
    mpRecord->requestDetailOpen();
    ASSERT_GT(stepsUntil(uCourtRecordGUI::ROUTINE_RUNNING), 0);
    mpFlag->setFlag(1, 73, true);
    mpRecord->requestDetailClose();
    for (u32 f = 0; f < 20 && mpRecord->getState() == uCourtRecordGUI::ROUTINE_DETAIL_CLOSE; ++f) step();
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_CLOSE);
    EXPECT_EQ(mpRecord->mShown, 0);
    mpFlag->setFlag(1, 73, false);
}

TEST_F(CourtRecordHandOverTest, ThePauseTogglesAndAnInactiveDetailKeepsTheRoutineWord) {
    const struct {
        u32 from, to;
    } pauses[] = {{uCourtRecordGUI::ROUTINE_SUSPENDED, uCourtRecordGUI::ROUTINE_RUNNING},
                  {uCourtRecordGUI::ROUTINE_RUNNING, uCourtRecordGUI::ROUTINE_SUSPENDED},
                  {uCourtRecordGUI::ROUTINE_BROWSE, uCourtRecordGUI::ROUTINE_SUSPENDED}};
    for (const auto& p : pauses) {
        mpRecord->setRoutine(p.from);
        mpRecord->setStep(3);
        mpRecord->toggleDetailPause();
        EXPECT_EQ(mpRecord->getState(), p.to) << p.from;
        EXPECT_EQ(mpRecord->getStep(), 0u);
    }
    mpRecord->setRoutine(uCourtRecordGUI::ROUTINE_RUNNING);
    mpRecord->setStep(2);
    const u32 word = mpRecord->mRno;
    mpRecord->setDetailActive(false);
    EXPECT_EQ(detail().mActive, 0);
    mpRecord->setRoutine(0);
    mpRecord->setDetailActive(true);
    EXPECT_EQ(mpRecord->mRno, word);
    EXPECT_EQ(detail().mActive, 1);
}

// On the blood-sample tab the detail opens behind the fade without the
// record ever showing, and closing leaves it closed.
TEST_F(CourtRecordSampleTest, OnTheBloodSampleTabTheDetailOpensStraightAndClosesTheRecord) {
    select(kBloodSample);
    mpRecord->setRoutine(0);
    mpRecord->setShown(false);
    mpRecord->setTabNow(2);
    mpRecord->requestOpen();
    bool everShown = false;
    for (u32 f = 0; f < 40 && mpRecord->getState() != uCourtRecordGUI::ROUTINE_RUNNING; ++f) {
        mpRecord->mFlowEvent = 1;
        mpRecord->postMove();
        everShown |= mpRecord->isShown();
    }
    ASSERT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_RUNNING);
    EXPECT_EQ(detail().getKind(), u32(Detail::KIND_PAGES));
    EXPECT_TRUE(sample()->isShown());
    mpRecord->requestClose();
    for (u32 f = 0; f < 40 && mpRecord->getState() != 0; ++f) {
        mpRecord->postMove();
        everShown |= mpRecord->isShown();
    }
    EXPECT_EQ(mpRecord->getState(), 0u);
    EXPECT_FALSE(everShown);
    EXPECT_FALSE(sample()->isShown());
}

// The first pad movement zooms the picture in before it pans; button 27
// toggles the zoom either way, and the stop zooms a zoomed picture out.
TEST_F(CourtRecordDetailTest, TheFirstMovementZoomsThePictureInAndButton27TogglesTheZoom) {
    select(kPictureAndText);
    ASSERT_EQ(detail().open(0), u32(Detail::KIND_PICTURE));
    detail().start();
    frame();
    EXPECT_EQ(detail().mPictureZoomed, 0) << "no movement, no zoom";
    input(noPointer());
    triggerOnly(sAppPad::BUTTON_NUM);
    reader().mPadOn[18] = true;
    detail().input();
    reader().mPadOn[18] = false;
    EXPECT_EQ(detail().mPictureZoomed, 1);
    for (const u8 zoomed : {0, 1}) {
        input(noPointer());
        triggerOnly(27);
        detail().input();
        EXPECT_EQ(detail().mPictureZoomed, zoomed);
    }
    detail().stop();
    EXPECT_EQ(detail().mPictureZoomed, 0);
}

// The saved state's page on tab 2 is the page the blood-sample pages start
// at, and the page they show is what a store writes; a saved page past the
// evidence's last starts at page 0.
TEST_F(CourtRecordSampleTest, TheSavedBloodSamplePageIsWhereThePagesStartAndWhatAStoreWrites) {
    select(kBloodSample);
    const struct {
        s32 saved, shown;
    } cases[] = {{2, 2}, {1, 1}, {3, 0}, {-4, 0}, {99, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        u8 bytes[uCourtRecordGUI::RECORD_BYTES] = {};
        const s32 words[2] = {2, c.saved};
        std::memcpy(bytes, words, sizeof words);
        bytes[8] = 1;
        mpRecord->restoreState(bytes);
        detail().open(0);
        detail().start();
        EXPECT_EQ(detail().getPage(), c.shown);
        u8 stored[uCourtRecordGUI::RECORD_BYTES] = {};
        mpRecord->storeState(stored);
        s32 page = -1;
        std::memcpy(&page, stored + 4, 4);
        EXPECT_EQ(page, c.shown);
        detail().close();
    }
}

// Set nQK's guided examination of evidence 36 ends with its detail: game
// flag (4, 85) clears on the stop.
TEST_F(CourtRecordDetailTest, StoppingTheDetailOfEvidence36ClearsItsGuideFlag) {
    select(36);
    detail().open(0);
    mpFlag->setFlag(4, 85, true);
    detail().stop();
    EXPECT_FALSE(mpFlag->getFlag(4, 85));
}
