// The game GUI system's loaders (fonts, common messages, episode messages),
// the font hand-over and the text-language switch, and the button-guide
// requests, over resources held by the game's resource manager.
#include "game/app/sAppGUI.h"

#include <gtest/gtest.h>

#include "core/io/KxMemoryStream.h"
#include "game/gui/framework/cGUIObjOpeningDemoMessage.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "sampledata/OverlayLayouts.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/font/rGUIFont.h"
#include "gui/message/rGUIMessage.h"
#include "gui/support/TextTestSupport.h"
#include "gui/unit/uGUI.h"

namespace {

constexpr const char* kMainJapanese = "UI\\0_system\\00_font\\font00_jpn";
constexpr const char* kMainEnglish = "UI\\0_system\\00_font\\font00_eng";

class AppGUIFontsTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void TearDown() override {
        // The GUI system lets its references go before the entries do.
        kxDelete(mpGUI);
        mpGUI = nullptr;
        for (cResource* resource : mHeld) mpResource->release(resource);
        AppResourceFixture::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    // A loaded (or, with `loaded` false, still loading) entry of the manager.
    cResource* add(KxDTI& record, const char* path, bool loaded = true) {
        cResource* resource = mpResource->createEntry(&record, path, 0, 0);
        EXPECT_NE(resource, nullptr) << path;
        if (loaded) resource->addState(cResource::STATE_LOADED);
        mHeld.push_back(resource);
        return resource;
    }

    std::vector<cResource*> mHeld;
};

TEST_F(AppGUIFontsTest, TheFontLoaderWaitsForLoadingFontsAndCountsMissingOnesAsLoaded) {
    cResource* japanese = add(rGUIFont::DTI, kMainJapanese, false);
    EXPECT_EQ(gui().getFontLoadState(), sAppGUI::LOAD_REQUEST);
    EXPECT_FALSE(gui().updateFontLoad());
    EXPECT_EQ(gui().getFontLoadState(), sAppGUI::LOAD_WAIT);
    EXPECT_EQ(gui().getFont(sAppGUI::FONT_MAIN), japanese);
    EXPECT_EQ(gui().getFont(sAppGUI::FONT_RUBY), japanese) << "the ruby font of Japanese text";
    EXPECT_EQ(gui().getFont(sAppGUI::FONT_02), nullptr) << "absent";
    EXPECT_FALSE(gui().updateFontLoad());
    japanese->addState(cResource::STATE_LOADED);
    EXPECT_TRUE(gui().updateFontLoad());
    EXPECT_TRUE(gui().updateFontLoad());

    gui().prepareTextOptions();
    EXPECT_EQ(gui().getEnableRubySpace() & 2u, 2u);
    gui().activateFonts();
    EXPECT_EQ(gui().getFontSlot(0), japanese);
    EXPECT_EQ(gui().getRubyFont(), japanese);
    EXPECT_FLOAT_EQ(gui().getRubyRatio(), 0.43f);
    EXPECT_EQ(gui().getRubyLineSpace(), 1);
    EXPECT_EQ(gui().getFontSlot(2), nullptr);
}

TEST_F(AppGUIFontsTest, TogglingTheTextLanguageReloadsTheMainFontBetweenJapaneseAndEnglish) {
    cResource* japanese = add(rGUIFont::DTI, kMainJapanese);
    cResource* english = add(rGUIFont::DTI, kMainEnglish);
    ASSERT_TRUE(gui().updateFontLoad());
    gui().activateFonts();
    const s32 englishCount = english->getRefCount();
    gui().toggleTextLanguage();
    EXPECT_TRUE(gui().isLanguageChanged());
    EXPECT_EQ(gui().getLanguage(0), 1u);
    EXPECT_EQ(gui().getFontSlot(0), english);
    EXPECT_EQ(gui().getFont(sAppGUI::FONT_MAIN), english);
    EXPECT_EQ(gui().getRubyFont(), nullptr);
    EXPECT_EQ(english->getRefCount(), englishCount + 2) << "the slot's and the GUI system's";
    gui().clearLanguageChanged();
    gui().toggleTextLanguage();
    EXPECT_EQ(gui().getFontSlot(0), japanese);
    EXPECT_EQ(english->getRefCount(), englishCount);

    // From any other language nothing happens.
    gui().setLanguage(2, false);
    gui().clearLanguageChanged();
    gui().toggleTextLanguage();
    EXPECT_FALSE(gui().isLanguageChanged());
    EXPECT_EQ(gui().getLanguage(0), 2u);
    EXPECT_EQ(gui().getFontSlot(0), japanese);
}

TEST_F(AppGUIFontsTest, CommonMessagesLoadInTheTextLanguageThroughThreeStates) {
    cResource* english = add(rGUIMessage::DTI, "msgCommon\\UI_eng");
    gui().setLanguage(1, false);
    EXPECT_FALSE(gui().loadCommonMessages());
    EXPECT_EQ(gui().getCommonMessageState(), sAppGUI::LOAD_WAIT);
    EXPECT_FALSE(gui().loadCommonMessages());
    EXPECT_TRUE(gui().loadCommonMessages());
    cResource* held = gui().getCommonMessage();
    EXPECT_EQ(held, english);
    mpResource->release(held);
    gui().releaseCommonMessages();
    EXPECT_EQ(gui().getCommonMessage(), nullptr);
    EXPECT_EQ(gui().getCommonMessageState(), sAppGUI::LOAD_REQUEST);
    // Without the file the loader still finishes.
    gui().setLanguage(0, false);
    for (int step = 0; step < 2; ++step) EXPECT_FALSE(gui().loadCommonMessages());
    EXPECT_TRUE(gui().loadCommonMessages());
    EXPECT_EQ(gui().getCommonMessage(), nullptr);
}

TEST_F(AppGUIFontsTest, EpisodeMessagesAndTheSignatureFontFollowTheSet) {
    cResource* first = add(rGUIMessage::DTI, "QK\\msg\\opdemo01_jpn");
    cResource* fifth = add(rGUIMessage::DTI, "QK\\msg\\opdemo05_jpn");
    cResource* signature = add(rGUIFont::DTI, "UI\\0_system\\00_font\\font_signature_jpn");
    mpLauncher->changeEpisodeSet(2);
    EXPECT_TRUE(gui().updateEpisodeMessageLoad());
    EXPECT_EQ(gui().getEpisodeMessage(0), nullptr) << "entry 0 is never loaded";
    cResource* one = gui().getEpisodeMessage(1);
    cResource* four = gui().getEpisodeMessage(4);
    EXPECT_EQ(one, first);
    EXPECT_EQ(four, fifth);
    mpResource->release(one);
    mpResource->release(four);
    EXPECT_EQ(gui().getEpisodeMessage(5), nullptr);
    gui().applySignatureFont();
    EXPECT_EQ(gui().getFontSlot(1), signature);

    // The collection level has no episode messages.
    mpLauncher->changeEpisodeSet(3);
    EXPECT_EQ(gui().getEpisodeMessage(1), nullptr);
    gui().releaseEpisodeMessages();
    EXPECT_EQ(gui().getFontSlot(1), nullptr);
    EXPECT_EQ(gui().getEpisodeMessageState(), sAppGUI::LOAD_REQUEST);
    mpLauncher->changeEpisodeSet(2);
    EXPECT_EQ(gui().getEpisodeMessage(1), nullptr) << "released";
}

// The opening-demo message shows message mMessageId of its scenario's file
// of the set, clears its text for an empty message and keeps it past the
// file's messages.
TEST_F(AppGUIFontsTest, TheOpeningDemoMessageShowsAMessageOfItsEpisodesFile) {
    LoadedResource<rGUIFont> font{nGuiTextFixture::writeGfd(layoutFont({'A', 'B'}))};
    gui().setFontSlot(font.resource, 0);
    nGuiTextFixture::MessageSet set;
    set.name = "opdemo02";
    set.messages = {"AB", "", "B"};
    const std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(set);
    cResource* file = add(rGUIMessage::DTI, "QK\\msg\\opdemo02_jpn", false);
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(file->load(stream));
    file->addState(cResource::STATE_LOADED);
    mpLauncher->changeEpisodeSet(2);
    EXPECT_TRUE(gui().updateEpisodeMessageLoad());
    {
        cGUIObjOpeningDemoMessage message;
        message.setMessageId(0);
        EXPECT_FALSE(message.hasText()) << "scenario 1 has no file here";
        message.setScenarioId(2);
        EXPECT_EQ(message.getShownCharCount(), 2u);
        message.setMessageId(2);
        EXPECT_EQ(message.getShownCharCount(), 1u);
        message.setMessageId(1);
        EXPECT_FALSE(message.hasText()) << "an empty message clears the text";
        message.setMessageId(2);
        message.setMessageId(7);
        EXPECT_EQ(message.getShownCharCount(), 1u) << "past the file's messages nothing changes";
    }
    gui().releaseEpisodeMessages();
    gui().setFontSlot(nullptr, 0);
}

// A GUI unit that owns button-guide requests.
struct Owner {
    Owner() : unit(kxNew<uGUI>()) {}
    ~Owner() { kxDelete(unit); }
    uGUI* unit;
};

// The button-guide bar open as GUI 72 for the test's span.
// The bar (GUI 72) set up over the sample bar layout.
struct OpenBar {
    OpenBar(sAppGUI& gui, sResource& resources)
        : mGUI(gui),
          mResources(resources),
          mpLayout(nSubPanelTest::holdLayout(resources, nSampleData::kButtonGuideLayout, nSampleData::buttonGuideLayout())),
          mpBar(kxNew<uButtonGuideGUI>()) {
        mpBar->init();
        gui.setGUI(72, mpBar);
    }
    ~OpenBar() {
        mGUI.setGUI(72, nullptr);
        kxDelete(mpBar);
        if (mpLayout != nullptr) mResources.release(mpLayout);
    }
    sAppGUI& mGUI;
    sResource& mResources;
    rGUI* mpLayout;
    uButtonGuideGUI* mpBar;
};

cButtonGuideRequest guide(std::initializer_list<s32> actions, s32 priority) {
    cButtonGuideRequest request;
    for (s32 action : actions) request.mItems[request.mCount++].mAction = action;
    request.mPriority = priority;
    return request;
}

s32 shownFirstAction(const sAppGUI& gui) {
    return gui.getShownButtonGuide().mCount != 0 ? gui.getShownButtonGuide().mItems[0].mAction : -1;
}

TEST_F(AppGUIFontsTest, TheButtonGuideShowsTheLastRequestOfTheHighestPriority) {
    OpenBar bar(gui(), *mpResource);
    Owner first, second, third;
    gui().setButtonGuide(first.unit, guide({0, 1}, 5));
    gui().setButtonGuide(second.unit, guide({3}, 5));
    gui().setButtonGuide(nullptr, guide({9}, 50));
    EXPECT_EQ(gui().getButtonGuideCount(), 2u);
    gui().update();
    EXPECT_EQ(shownFirstAction(gui()), 3);
    EXPECT_TRUE(gui().isGuideButtonShown(second.unit, 3));
    EXPECT_FALSE(gui().isGuideButtonShown(second.unit, 0));
    EXPECT_TRUE(gui().isGuideButtonShown(first.unit, 0)) << "the owner's stored request while the bar shows";

    // A request that is not shown stays when withdrawn; the shown one goes.
    gui().removeButtonGuide(first.unit);
    EXPECT_EQ(gui().getButtonGuideCount(), 2u);
    gui().removeButtonGuide(second.unit);
    EXPECT_EQ(gui().getButtonGuideCount(), 1u);
    EXPECT_FALSE(gui().isGuideButtonShown(second.unit, 3));
    gui().update();
    EXPECT_EQ(shownFirstAction(gui()), 0);
    EXPECT_TRUE(gui().isGuideButtonShown(first.unit, 1));

    // Priority -1 takes the owner's draw priority + 1; replacing keeps the place.
    third.unit->setPriority(7);
    gui().setButtonGuide(third.unit, guide({4}, -1));
    gui().update();
    EXPECT_EQ(shownFirstAction(gui()), 4);
    gui().setButtonGuide(third.unit, guide({6}, -1));
    gui().update();
    EXPECT_EQ(shownFirstAction(gui()), 6);

    // Without a press on the bar no button is clicked.
    gui().trackButtonGuidePointer();
    EXPECT_EQ(gui().takeButtonGuideButton(), -1);
    gui().clearButtonGuides();
    EXPECT_EQ(gui().getButtonGuideCount(), 0u);
    EXPECT_FALSE(gui().isGuideButtonShown(third.unit, 6));
}

TEST_F(AppGUIFontsTest, RequestsOfDeadOwnersAreDroppedWhenTheNextIsFiled) {
    OpenBar bar(gui(), *mpResource);
    Owner kept;
    auto* dying = kxNew<uGUI>();
    gui().setButtonGuide(dying, guide({2}, 9));
    gui().setButtonGuide(kept.unit, guide({1}, 1));
    gui().update();
    EXPECT_TRUE(gui().isGuideButtonShown(dying, 2));
    kxDelete(dying);
    gui().update();
    EXPECT_EQ(shownFirstAction(gui()), 1) << "a dead owner's request is never shown";
    gui().setButtonGuide(kept.unit, guide({1}, 1));
    EXPECT_EQ(gui().getButtonGuideCount(), 1u);
}

}  // namespace
