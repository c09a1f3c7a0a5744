// The small overlays over their sample layouts: the page number's texts,
// wrap and sequences, the intermission title that ends on its layout's
// event, the movie subtitle's operation record and the texture quad's
// reference and viewport, the event subtitles' two places and delays, the medal pop-up's
// queue and times, and the tutorial controller with its panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uInterMissionGUI.h"
#include "game/gui/framework/uMovieSubtitleGUI.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/framework/uSwitchMedalGUI.h"
#include "game/gui/framework/uSystemTutorialCtrl.h"
#include "game/gui/story/uMoviecutGUI.h"
#include "game/gui/story/uPageNoGUI.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/InMemoryResources.h"
#include "game/support/ScreenTestSupport.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "render/texture/rTexture.h"
#include "sampledata/OverlayLayouts.h"

namespace {

namespace sample = nSampleData;

u32 sequenceOf(cGUIInstance* instance) {
    return instance != nullptr && instance->isKindOf(&cGUIInstAnimation::DTI)
               ? static_cast<cGUIInstAnimation*>(instance)->getSequenceId()
               : 0;
}

class OverlayGUIsTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        for (const auto& [path, layout] : sample::overlayLayouts())
            ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        for (const char* language : {"jpn", "eng"}) {
            const std::string l = language;
            holdMessages("msgCommon\\system_title_" + l, sample::systemTitleMessages(l));
            holdMessages("msgCommon\\special_contents_medal_" + l, sample::medalMessages(l));
        }
    }
    void TearDown() override {
        mResources.releaseAll(*mpResource);
        AppResourceFixture::TearDown();
    }
    void holdMessages(const std::string& path, const sample::Messages& messages) {
        nGuiTextFixture::MessageSet set;
        set.name = path.substr(path.rfind('\\') + 1);
        for (const auto& [number, text] : messages) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        }
        ASSERT_NE(mResources.load(*mpResource, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set)), nullptr) << path;
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    void useEnglish() {
        for (u32 slot = 0; slot < sGUI::LANGUAGE_SLOT_NUM; ++slot) gui().setLanguage(1, slot);
    }
    // One frame of a GUI: its move and the GUI layer's frame.
    static void step(uAppGUI& unit, u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            unit.move();
            unit.update();
        }
    }
    InMemoryResources mResources;
};

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

TEST_F(OverlayGUIsTest, ThePageNumberShowsPageAndLastWrapsAndPlaysItsFrame) {
    Owned<uPageNoGUI> page{kxNew<uPageNoGUI>()};
    page->init();
    ASSERT_NE(page->mpParent, nullptr);
    ASSERT_NE(page->mpFrame, nullptr);
    EXPECT_FALSE(page->mpParent->getVisible()) << "hidden after the set-up";
    EXPECT_EQ(page->getPageMax(), 99);
    EXPECT_EQ(page->getTotalText(), "100");
    EXPECT_EQ(sequenceOf(page->findInstance(4)), 10012u);

    page->setPageMax(0);
    EXPECT_FALSE(page->isShown()) << "a single page shows no number";
    page->setPageMax(2);
    page->setPage(2);
    EXPECT_TRUE(page->isShown());
    EXPECT_EQ(page->getPageText(), "3");
    EXPECT_EQ(page->getTotalText(), "3");
    page->mArrowBits = 3;
    page->nextPage();
    EXPECT_EQ(page->getPageText(), "1") << "past the last page comes the first";
    EXPECT_EQ(page->mArrowBits, 0u);
    page->previousPage();
    EXPECT_EQ(page->getPage(), 2) << "before the first comes the last";
    page->mArrowBits = 2;
    EXPECT_TRUE(page->isArrowPressed(1));
    EXPECT_FALSE(page->isArrowPressed(2));

    page->show(0);
    EXPECT_TRUE(page->mpParent->getVisible());
    EXPECT_EQ(sequenceOf(page->mpFrame), uPageNoGUI::SEQ_APPEAR);
    EXPECT_FLOAT_EQ(static_cast<cGUIInstNull*>(page->mpParent)->getPosX(), 1440.0f);
    EXPECT_EQ(page->getRoutine(), uPageNoGUI::ROUTINE_APPEARING);
    for (u32 f = 0; f < 20 && page->getRoutine() != uPageNoGUI::ROUTINE_IDLE; ++f) step(*page);
    EXPECT_EQ(page->getRoutine(), uPageNoGUI::ROUTINE_IDLE);
    EXPECT_EQ(sequenceOf(page->mpFrame), uPageNoGUI::SEQ_IDLE) << "the frame rests on its idle sequence";
    page->hide();
    EXPECT_EQ(sequenceOf(page->mpFrame), uPageNoGUI::SEQ_DISAPPEAR);
    EXPECT_FALSE(page->mpParent->getVisible());
    for (u32 f = 0; f < 20 && page->getRoutine() != uPageNoGUI::ROUTINE_IDLE; ++f) step(*page);
    EXPECT_EQ(page->getRoutine(), uPageNoGUI::ROUTINE_IDLE);

    uPageNoGUI bare;
    bare.show(0);
    EXPECT_EQ(bare.getRoutine(), uPageNoGUI::ROUTINE_IDLE) << "without its root the display ignores show";
}

// The title ends when the layout's animation keys its event, not before;
// a layout without the key never ends it.
TEST_F(OverlayGUIsTest, TheIntermissionTitleEndsOnItsLayoutsEvent) {
    Owned<uInterMissionGUI> card{kxNew<uInterMissionGUI>()};
    card->init();
    ASSERT_NE(card->mpInstTitle, nullptr);
    ASSERT_NE(card->mpText, nullptr);
    EXPECT_EQ(sequenceOf(card->mpInstTitle), uInterMissionGUI::SEQ_HIDDEN);
    EXPECT_FALSE(card->mpInstBack->getVisible());
    EXPECT_EQ(card->getPriority(), uInterMissionGUI::DRAW_PRIORITY);

    card->showTitleB();
    EXPECT_TRUE(card->isShowingTitle());
    EXPECT_FALSE(card->isDone());
    EXPECT_TRUE(card->mpText->hasText()) << "message 5 of the title file";
    u32 frames = 0;
    while (!card->isDone() && frames < 40) {
        step(*card);
        ++frames;
    }
    EXPECT_TRUE(card->isDone());
    EXPECT_GE(frames, sample::kIntermissionTitleFrames - 2) << "the key stands in the title's last frame";
    EXPECT_LE(frames, sample::kIntermissionTitleFrames + 1);
    card->setTitleShown(false);
    EXPECT_EQ(sequenceOf(card->mpInstTitle), uInterMissionGUI::SEQ_HIDDEN);

    // The script players' older names: the text shows once the title played.
    card->showText(4);
    EXPECT_FALSE(card->isTextShown());
    for (u32 f = 0; f < 40 && !card->isTextShown(); ++f) step(*card);
    EXPECT_TRUE(card->isTextShown());
    card->hide();
    EXPECT_FALSE(card->isTextShown());

    nGuiLayoutFixture::Layout keyless = sample::intermissionLayout();
    keyless.animations[0].objects[0].sets[1].keyed.clear();
    mResources.releaseAll(*mpResource);
    ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, uInterMissionGUI::LAYOUT, nGuiLayoutFixture::build(keyless).bytes), nullptr);
    Owned<uInterMissionGUI> endless{kxNew<uInterMissionGUI>()};
    endless->init();
    endless->showTitleA();
    step(*endless, 60);
    EXPECT_TRUE(endless->isTitleFinished());
    EXPECT_FALSE(endless->isDone()) << "no event, no end";
}

TEST_F(OverlayGUIsTest, TheMovieSubtitleShowsWhatItsRecordSaysUnlessTheOptionTurnsItOff) {
    holdMessages("msg\\movie_subtitle_jpn", sample::movieSubtitleMessages("jpn"));
    Owned<uMovieSubtitleGUI> subtitle{kxNew<uMovieSubtitleGUI>()};
    subtitle->init();
    ASSERT_NE(subtitle->mpText, nullptr);
    EXPECT_FALSE(subtitle->mpText->getVisible());
    EXPECT_EQ(subtitle->getPriority(), uMovieSubtitleGUI::DRAW_PRIORITY);
    subtitle->mOperationData.mVisible = true;
    subtitle->mOperationData.mMsgId0 = 1;
    step(*subtitle);
    EXPECT_TRUE(subtitle->mpText->getVisible());
    EXPECT_TRUE(subtitle->mpText->hasText());
    subtitle->mOperationData.mMsgId0 = 40;
    step(*subtitle);
    EXPECT_FALSE(subtitle->mpText->hasText()) << "a missing message clears the text";
    subtitle->mOperationData.mShowType = 1;
    step(*subtitle);
    EXPECT_FALSE(subtitle->mpText->getVisible());
    subtitle->mOperationData.mShowType = 7;
    subtitle->mpText->setVisible(true);
    step(*subtitle);
    EXPECT_TRUE(subtitle->mpText->getVisible()) << "other show types change nothing";

    Owned<sOption> option{kxNew<sOption>()};
    EXPECT_TRUE(uMovieSubtitleGUI::isDrawAllowed());
    option->mSubtitleSetting = uMovieSubtitleGUI::SUBTITLES_OFF;
    EXPECT_FALSE(uMovieSubtitleGUI::isDrawAllowed()) << "computed but never drawn";
}

TEST_F(OverlayGUIsTest, TheMovieQuadHoldsItsTextureForItsLife) {
    cResource* texture = mpResource->createEntry(&rTexture::DTI, "UI\\test\\movie_frame", 0, 0);
    ASSERT_NE(texture, nullptr);
    const s32 held = texture->getRefCount();
    {
        uMovieTextureDraw quad(static_cast<rTexture*>(texture));
        EXPECT_EQ(texture->getRefCount(), held + 1);
        EXPECT_EQ(quad.getTexture(), texture);
    }
    EXPECT_EQ(texture->getRefCount(), held);
    mpResource->release(texture);
    uMovieTextureDraw none;
    EXPECT_EQ(none.getTexture(), nullptr);
}

// The movie's quad spans the viewport of the draw context it is drawn
// with, whatever the screen's size, in opaque white over the texture.
TEST_F(OverlayGUIsTest, TheMovieQuadSpansTheDrawContextsViewport) {
    cResource* texture = mpResource->createEntry(&rTexture::DTI, "UI\\test\\movie_quad", 0, 0);
    ASSERT_NE(texture, nullptr);
    {
        uMovieTextureDraw quad(static_cast<rTexture*>(texture));
        for (const cDraw::Rect viewport : {cDraw::Rect{0, 0, 1920, 1080}, cDraw::Rect{100, 50, 740, 410}}) {
            nScreenTest::PrimitiveCapture capture;
            capture.mDraw.setViewport(viewport);
            quad.draw(capture.mDraw);
            const std::vector<nScreenTest::Quad> quads = capture.quads();
            ASSERT_EQ(quads.size(), 1u);
            const nScreenTest::Quad& q = quads[0];
            ASSERT_EQ(q.mVertexCount, 4u);
            f32 low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
            for (u32 k = 0; k < 4; ++k) {
                for (u32 axis = 0; axis < 2; ++axis) {
                    low[axis] = std::min(low[axis], q.mPos[k][axis]);
                    high[axis] = std::max(high[axis], q.mPos[k][axis]);
                }
                EXPECT_EQ(q.mColor[k], 0xFFFFFFFFu);
            }
            EXPECT_EQ(low[0], 0.0f);
            EXPECT_EQ(low[1], 0.0f);
            EXPECT_EQ(high[0], f32(viewport.mRight - viewport.mLeft));
            EXPECT_EQ(high[1], f32(viewport.mBottom - viewport.mTop));
        }
    }
    mpResource->release(texture);
}

// The movie cut puts the movie's picture on screen through one quad unit at
// a time, which holds the texture while it lives.
TEST_F(OverlayGUIsTest, TheMovieCutMakesOneTextureQuadForItsPicture) {
    Owned<sAppUnit> units{kxNew<sAppUnit>()};
    cResource* texture = mpResource->createEntry(&rTexture::DTI, "UI\\test\\movie_picture", 0, 0);
    ASSERT_NE(texture, nullptr);
    const s32 held = texture->getRefCount();
    Owned<uMoviecutGUI> cut{kxNew<uMoviecutGUI>()};
    uMovieTextureDraw* first = cut->showTexture(static_cast<rTexture*>(texture));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cut->getTextureDraw(), first);
    EXPECT_EQ(texture->getRefCount(), held + 1);
    uMovieTextureDraw* second = cut->showTexture(static_cast<rTexture*>(texture));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(cut->getTextureDraw(), second);
    for (u32 f = 0; f < 3; ++f) units->update();
    EXPECT_EQ(texture->getRefCount(), held + 1) << "the first quad went with its reference";
    second->requestDelete();
    for (u32 f = 0; f < 3; ++f) units->update();
    EXPECT_EQ(texture->getRefCount(), held);
    EXPECT_EQ(cut->getTextureDraw(), nullptr);
    mpResource->release(texture);
}

class SubTitlesWindowTest : public OverlayGUIsTest {
protected:
    void SetUp() override {
        OverlayGUIsTest::SetUp();
        holdMessages(kLines, {{0, "One line"}, {1, "Two\nlines"}, {2, "Another"}});
        holdMessages(uSubTitlesWindowGUI::TITLE_MESSAGES, sample::eventCutTitleMessages());
        useEnglish();
        // Its owners allocate it: the class record makes none.
        ASSERT_EQ(kxNew<uSubTitlesWindowGUI>(), nullptr);
        void* block = kxAllocatorOf(&uSubTitlesWindowGUI::DTI)->allocTagged(sizeof(uSubTitlesWindowGUI), 16,
                                                                              uSubTitlesWindowGUI::DTI.getId());
        mpWindow = ::new (block) uSubTitlesWindowGUI();
        mpWindow->init();
        mpWindow->setMessageFile(kLines);
        mpWindow->setMode(uSubTitlesWindowGUI::MODE_LINE);
    }
    void TearDown() override {
        if (mpWindow != nullptr) kxDelete(mpWindow);
        OverlayGUIsTest::TearDown();
    }
    static constexpr const char* kLines = "msg\\test_subtitles_eng";
    uSubTitlesWindowGUI* mpWindow = nullptr;
};

// A one-line subtitle sits low while the point of interest is above the
// threshold, rises at once when it reaches it and stays up 0.75 s.
TEST_F(SubTitlesWindowTest, AOneLineSubtitleRisesAtTheThresholdAndStaysUpItsDelay) {
    mpWindow->setMessage(0);
    EXPECT_EQ(mpWindow->getLineText(), "\nOne line") << "on the lower line";
    EXPECT_EQ(mpWindow->getPlace(), uSubTitlesWindowGUI::PLACE_LOWER);
    EXPECT_FLOAT_EQ(mpWindow->getThreshold(), 300.0f);
    EXPECT_EQ(sequenceOf(mpWindow->mpLine), uSubTitlesWindowGUI::SEQ_APPEAR);
    mpWindow->updatePlace(299.0f);
    EXPECT_EQ(mpWindow->getPlace(), uSubTitlesWindowGUI::PLACE_LOWER);
    mpWindow->updatePlace(300.0f);
    EXPECT_EQ(mpWindow->getPlace(), uSubTitlesWindowGUI::PLACE_UPPER) << "at once";
    EXPECT_EQ(mpWindow->getLineText(), "One line\n");
    u32 frames = 0;
    while (mpWindow->getPlace() == uSubTitlesWindowGUI::PLACE_UPPER && frames < 60) {
        step(*mpWindow);
        mpWindow->updatePlace(0.0f);
        ++frames;
    }
    EXPECT_EQ(mpWindow->getPlace(), uSubTitlesWindowGUI::PLACE_LOWER);
    EXPECT_GE(frames, 22u) << "not before 0.75 s";
    EXPECT_LE(frames, 24u);
    EXPECT_EQ(mpWindow->getLineText(), "\nOne line");

    mpWindow->setMessage(1);
    EXPECT_EQ(mpWindow->getCurrentIndex(), 0) << "a new index within 0.5 s is ignored";
    step(*mpWindow, 16);
    mpWindow->setMessage(1);
    EXPECT_EQ(mpWindow->getCurrentIndex(), 1);
    EXPECT_EQ(mpWindow->getLineText(), "Two\nlines") << "two lines stand as they are";
    EXPECT_FLOAT_EQ(mpWindow->getThreshold(), 270.0f);
    step(*mpWindow, 16);
    mpWindow->setMessage(-1);
    EXPECT_EQ(sequenceOf(mpWindow->mpLine), uSubTitlesWindowGUI::SEQ_DISAPPEAR);
    mpWindow->hideAll();
    EXPECT_EQ(mpWindow->getLineText(), "");
    EXPECT_EQ(mpWindow->getCurrentIndex(), -1);
}

TEST_F(SubTitlesWindowTest, TitlesAnswerTheirSetsKindAndJapaneseShowsNothing) {
    mpWindow->setMode(uSubTitlesWindowGUI::MODE_TITLE);
    // In set 2 the title file is taken from the set's folder.
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    holdMessages(std::string("QK\\") + uSubTitlesWindowGUI::TITLE_MESSAGES, sample::eventCutTitleMessages());
    mpWindow->showTitle(4);
    EXPECT_NE(sequenceOf(mpWindow->mpTitle), uSubTitlesWindowGUI::SEQ_APPEAR) << "set 2 answers kind 18 only";
    mpWindow->showTitle(18);
    EXPECT_EQ(sequenceOf(mpWindow->mpTitle), uSubTitlesWindowGUI::SEQ_APPEAR);
    ASSERT_NE(mpWindow->mpTitleText[0], nullptr);
    EXPECT_TRUE(mpWindow->mpTitleText[0]->getVisible());
    EXPECT_TRUE(mpWindow->mpTitleText[1]->hasText());
    mpWindow->hideAll();
    EXPECT_EQ(sequenceOf(mpWindow->mpTitle), uSubTitlesWindowGUI::SEQ_DISAPPEAR);

    for (u32 slot = 0; slot < sGUI::LANGUAGE_SLOT_NUM; ++slot) gui().setLanguage(0, slot);
    uSubTitlesWindowGUI japanese;
    japanese.init();
    japanese.setMessageFile(kLines);
    japanese.setMessage(0);
    EXPECT_EQ(japanese.getCurrentIndex(), -1) << "with the Japanese language the window stays empty";
    EXPECT_EQ(japanese.getLineText(), "");
}

// Two medals: the first stays 6 - 2 = 4 s, the last 6 s; then the queue is
// empty and the pop-up idles.
TEST_F(OverlayGUIsTest, TheMedalPopUpShowsItsQueueWithTheCutForWaitingMedals) {
    Owned<uSwitchMedalGUI> medal{kxNew<uSwitchMedalGUI>()};
    medal->init();
    EXPECT_EQ(medal->getRoutine(), uSwitchMedalGUI::ROUTINE_IDLE);
    EXPECT_FLOAT_EQ(medal->mDisplayTime, 6.0f);
    medal->mQueue[0] = 1;
    medal->mQueue[1] = 2;
    medal->start();
    std::vector<u32> waits;
    std::vector<s32> shown;
    u32 waiting = 0;
    for (u32 f = 0; f < 800 && medal->getRoutine() != uSwitchMedalGUI::ROUTINE_IDLE; ++f) {
        step(*medal);
        if (medal->getRoutine() == uSwitchMedalGUI::ROUTINE_WAIT) {
            if (waiting++ == 0) shown.push_back(medal->mMedal.mMedalId);
        } else if (waiting != 0) {
            waits.push_back(waiting);
            waiting = 0;
        }
    }
    EXPECT_EQ(shown, (std::vector<s32>{1, 2}));
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_NEAR(f32(waits[0]), 4.0f * 30.0f, 2.0f);
    EXPECT_NEAR(f32(waits[1]), 6.0f * 30.0f, 2.0f);
    EXPECT_EQ(medal->getRoutine(), uSwitchMedalGUI::ROUTINE_IDLE);
    for (s32 id : medal->mQueue) EXPECT_EQ(id, -1);
    ASSERT_NE(medal->mMedal.mpIcon, nullptr);
    EXPECT_EQ(medal->mMedal.mpIcon->getTexture(), 2u + uSwitchMedalGUI::FIRST_ICON_TEXTURE);
    EXPECT_TRUE(medal->mMedal.mpLine->hasText()) << "message 91";

    // An id past the file reaches neither a message nor a texture.
    medal->mMedal.mMedalId = 1 << 20;
    medal->mMedal.setTexts(medal->mpMessages);
    EXPECT_FALSE(medal->mMedal.mpName->hasText());
}

TEST_F(OverlayGUIsTest, TheTutorialControllerIsOneAndItsPanelPlaysTheLayout) {
    Owned<sAppUnit> units{kxNew<sAppUnit>()};
    uSystemTutorialCtrl* ctrl = uSystemTutorialCtrl::getInstance();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(uSystemTutorialCtrl::getInstance(), ctrl) << "a second call answers the same controller";
    EXPECT_FALSE(ctrl->isPlaying()) << "no panel yet";
    ASSERT_TRUE(ctrl->openGUI());
    uSystemTutorialGUI* panel = ctrl->getGUI();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isShown());
    ctrl->showGUI();
    EXPECT_TRUE(panel->isShown());
    units->update();
    ASSERT_NE(panel->mpPanel, nullptr) << "set up on its line";
    EXPECT_NE(panel->mpText[0], nullptr);
    EXPECT_NE(panel->mpText[1], nullptr);
    EXPECT_NE(panel->mpMessages, nullptr) << "the title messages under their own name";
    EXPECT_TRUE(ctrl->isPlaying());
    u32 frames = 1;
    for (; frames < 60 && ctrl->isPlaying(); ++frames) {
        units->update();
        units->postMoveAll();
        units->updateAll();
    }
    EXPECT_FALSE(ctrl->isPlaying());
    EXPECT_GE(frames, sample::kTutorialFrames - 2);
    ctrl->requestDelete();
    EXPECT_EQ(uSystemTutorialCtrl::peekInstance(), nullptr);
    units->update();
    units->update();
}

}  // namespace
