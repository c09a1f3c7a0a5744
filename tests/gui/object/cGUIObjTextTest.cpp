// Message and text objects and instances without a device: the typing
// machine (speed, "SPD", waits, pages, ruby text, fast forwards, negative
// deltas, page selection, typing positions), the notifications to the GUI
// unit, message labels through the layout's message table, the font
// filters' lookup and the instances' events.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "gui/filter/cGUIFontFilter.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/support/LayoutLoad.h"
#include "gui/support/TextTestSupport.h"

namespace {

// File-object values that are plain words.
std::vector<nGuiLayoutFixture::FileValue> words(std::initializer_list<u32> list) {
    std::vector<nGuiLayoutFixture::FileValue> values;
    for (u32 word : list) values.push_back({word, std::nullopt, std::nullopt});
    return values;
}

using M = nGUI::MessageText;
using State = cTestGUIUnit::State;

class TextObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mFont.ok);
        mGui->setFontSlot(mFont.resource, 0);
        mpUnit = kxNew<cTestGUIUnit>();
    }
    void TearDown() override {
        mGui->setFontSlot(nullptr, 0);
        kxDelete(mpUnit);
    }
    template <class T>
    T* make() {
        T* text = kxNew<T>();
        text->mpOwner = mpUnit;
        return text;
    }
    // Frames of `delta` until the state is `state` or `limit` frames passed; the frames run.
    template <class T>
    u32 runUntil(T* text, u32 state, u32 limit, f32 delta = 1.0f) {
        u32 frames = 0;
        while (text->getTypingState() != state && frames < limit) {
            text->update(delta);
            ++frames;
        }
        return frames;
    }

    ScopedGUI<TextTestGUI> mGui{kTextGUISettings};
    LoadedResource<rGUIFont> mFont{nGuiTextFixture::writeGfd(layoutFont({' ', '-', '.', 'A', 'B', 'C', 'D', 'E'}))};
    cTestGUIUnit* mpUnit = nullptr;
};

TEST_F(TextObjectTest, TypingShowsOneCharacterAnIntervalAndReportsEveryStep) {
    cGUIObjText* text = make<cGUIObjText>();
    text->setTypingFlags(M::TYPING_EVENT | M::TYPING_REPORT_CHARS);
    text->setText("ABC");
    ASSERT_TRUE(text->hasText());
    EXPECT_EQ(text->getTypingState(), M::TYPING);
    EXPECT_TRUE(text->getVisible());
    std::vector<u32> shownAt;
    for (u32 frame = 1; frame <= 40 && text->getTypingState() == M::TYPING; ++frame) {
        const u32 before = text->getShownChars();
        text->update(1.0f);
        if (text->getShownChars() != before) shownAt.push_back(frame);
    }
    EXPECT_EQ(shownAt, (std::vector<u32>{10, 20, 30})) << "TypingSpeed 10 with a delta of 1";
    EXPECT_EQ(text->getTypingState(), M::IDLE) << "no page tags: idle after the last character";
    EXPECT_EQ(mpUnit->mTyped, (std::vector<u32>{'A', 'B', 'C'}));
    EXPECT_EQ(mpUnit->mCounts, (std::vector<u32>{1, 1, 1}));
    EXPECT_EQ(mpUnit->mStates.front(), (State{M::TYPING, M::IDLE}));
    EXPECT_EQ(mpUnit->mStates.back(), (State{M::IDLE, M::TYPING}));
    kxDelete(text);
    EXPECT_EQ(mGui->getFreeTagCount(), mGui->getTagCount()) << "every tag back in the pool";
}

TEST_F(TextObjectTest, WaitsPagesAndFastForwards) {
    cGUIObjText* text = make<cGUIObjText>();
    // "SPD 0" shows everything up to the next stop in one frame.
    text->setText("<SPD 0>AB<STAY>C<PAGE>DE");
    text->update(1.0f);
    EXPECT_EQ(text->getShownChars(), 2u);
    EXPECT_EQ(text->getTypingState(), M::WAIT_STAY);
    text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::WAIT_STAY) << "the wait holds without StayCancel";
    text->raiseTypingFlags(M::TYPING_STAY_CANCEL);
    text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::TYPING);
    EXPECT_EQ(text->getTypingFlags() & M::TYPING_STAY_CANCEL, 0u);
    text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::WAIT_PAGE);
    EXPECT_EQ(text->getShownChars(), 3u);
    EXPECT_EQ(text->getCurrentPage(), 0u) << "waiting on the page tag, still on the first page";
    for (int i = 0; i < 3; ++i) text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::WAIT_PAGE);
    text->raiseTypingFlags(M::TYPING_NEXT_PAGE);
    text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::TYPING);
    EXPECT_EQ(text->getShownChars(), 0u) << "the next page starts with nothing shown";
    EXPECT_EQ(text->getCurrentPage(), 1u);
    text->update(1.0f);
    EXPECT_EQ(text->getShownChars(), 2u);
    EXPECT_EQ(text->getTypingState(), M::IDLE);

    // Showing the rest of the page during a "STAY" wait stops at the page end.
    text->setText("A<STAY>BC<PAGE>D");
    EXPECT_EQ(runUntil(text, M::WAIT_STAY, 100) > 0, true);
    text->raiseTypingFlags(M::TYPING_SHOW_PAGE);
    text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::WAIT_PAGE);
    // Bit 11 types up to the next stop, the elapsed time going negative.
    text->setText("ABCD");
    text->raiseTypingFlags(M::TYPING_SKIP_TO_STOP);
    text->update(1.0f);
    EXPECT_EQ(text->getShownChars(), 4u);
    EXPECT_EQ(text->getTypingState(), M::IDLE);
    EXPECT_LT(text->getElapsed(), 0.0f);
    kxDelete(text);
}

TEST_F(TextObjectTest, TimedWaitsHideAndRubyTextNeverWaits) {
    cGUIObjText* text = make<cGUIObjText>();
    text->setText("<SPD 0>A<TIME 5>B<DISP 3>");
    text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::TIMED_WAIT);
    EXPECT_EQ(runUntil(text, M::TYPING, 20), 5u) << "the wait lasts its time";
    text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::WAIT_HIDE);
    EXPECT_EQ(runUntil(text, M::IDLE, 20), 3u);
    EXPECT_FALSE(text->getVisible()) << "DISP hides the object when its time has passed";

    text->setUseRuby(true);
    text->setText("<SPD 1><RUBY><RB>AB</RB><RT>CDE</RT></RUBY>E");
    runUntil(text, M::IDLE, 40);
    EXPECT_EQ(text->getShownChars(), 3u) << "the three ruby characters do not count";
    kxDelete(text);
}

TEST_F(TextObjectTest, ObjectsAddTheDeltasSizeInstancesTheDelta) {
    cGUIObjText* object = make<cGUIObjText>();
    cGUIInstText* instance = make<cGUIInstText>();
    object->setText("AB");
    instance->setText("AB");
    object->update(-3.0f);
    instance->update(-3.0f);
    EXPECT_EQ(object->getElapsed(), 3.0f);
    EXPECT_EQ(instance->getElapsed(), -3.0f);
    kxDelete(object);
    kxDelete(instance);
}

TEST_F(TextObjectTest, PagesPositionsAndTheFailedAnalysis) {
    cGUIObjText* text = make<cGUIObjText>();
    text->setText("AB<PAGE>CD<PAGE>E");
    EXPECT_EQ(text->setPage(7, true), nullptr);
    EXPECT_EQ(text->getTypingState(), M::TYPING) << "a page that does not exist changes nothing";
    ASSERT_NE(text->setPage(1, false), nullptr);
    EXPECT_EQ(text->getTypingState(), M::WAIT_PAGE) << "without typing the page is shown to its end";
    EXPECT_EQ(text->getCurrentPage(), 1u);
    s32 index = 0;
    u32 state = 0;
    text->getTypingPosition(index, state);
    EXPECT_GT(index, 0);
    EXPECT_EQ(state, M::WAIT_PAGE);
    cGUIObjText* copy = make<cGUIObjText>();
    copy->setText("AB<PAGE>CD<PAGE>E");
    copy->setTypingPosition(index, state);
    EXPECT_EQ(copy->getCurrentTag()->getKind(), u32(cGUIMessageAnalyzer::KIND_PAGE));
    EXPECT_EQ(copy->getCurrentPage(), 1u);
    EXPECT_EQ(copy->getShownChars(), 2u) << "the characters of the current page before the tag";
    EXPECT_EQ(copy->getPageStart()->getKind(), u32(cGUIMessageAnalyzer::KIND_PAGE));
    copy->setTypingPosition(-1, M::IDLE);
    EXPECT_EQ(copy->getTypingState(), M::WAIT_PAGE) << "a negative index is ignored";

    // A text whose analysis runs out of tags shows nothing and stays in state 1.
    nGUI::MTag* hoard = mGui->takeMessageTags(mGui->getFreeTagCount() - 8);
    cGUIObjText* starved = make<cGUIObjText>();
    starved->setText("ABCDEFGH ABCDEFGH");
    EXPECT_FALSE(starved->hasText());
    EXPECT_EQ(starved->getTypingState(), M::TYPING);
    for (int i = 0; i < 30; ++i) starved->update(1.0f);
    EXPECT_EQ(starved->getTypingState(), M::TYPING);
    kxDelete(starved);
    mGui->releaseMessageTags(&hoard);
    kxDelete(copy);
    kxDelete(text);
}

TEST_F(TextObjectTest, MessageLabelsComeFromTheLayoutsMessageSet) {
    nGuiTextFixture::MessageSet set;
    set.name = "msg";
    set.messages = {"AB", "CD"};
    set.labels = {{"FIRST", 0}, {"SECOND", 1}};
    LoadedResource<rGUIMessage> messages(nGuiTextFixture::writeGmd(set));
    ASSERT_TRUE(messages.ok);
    nGuiLayoutFixture::Layout description;
    description.messages = {{5, std::string("gui\\msg")}, {6, std::string("gui\\msg2")}};
    description.fonts = {{0, {}}};
    LoadedLayout layout(description);
    ASSERT_TRUE(layout.ok);
    // Loaded before the layout binds them, as the game's loading phases do;
    // with a layout the fonts are the layout's.
    layout.header().mpFonts[0].mpResource = mFont.resource;
    layout.header().mpMessages[0].mpResource = messages.resource;
    layout.header().mpMessages[1].mpResource = messages.resource;

    cGUIObjText* text = make<cGUIObjText>();
    text->mpLayout = layout.layout;
    text->setMessageIndex("FIRST");
    EXPECT_FALSE(text->hasText()) << "MessageId -1 names no message set";
    text->setMessageId(5);
    text->setMessageIndex("FIRST");
    ASSERT_TRUE(text->hasText());
    EXPECT_EQ(charsOf(text->getTags()), U"AB");
    nGUI::MTag* tags = text->getTags();
    text->setMessageId(6);
    text->setMessageIndex("FIRST");
    EXPECT_EQ(text->getTags(), tags) << "the same label does not reload, even from another set";
    text->setMessageIndex("NONE");
    EXPECT_EQ(text->getTags(), tags) << "a label the set lacks leaves the text";
    text->setMessageIndex("SECOND");
    EXPECT_EQ(charsOf(text->getTags()), U"CD");
    text->mpLayout = nullptr;
    kxDelete(text);
    layout.header().mpFonts[0].mpResource = nullptr;
    layout.header().mpMessages[0].mpResource = nullptr;
    layout.header().mpMessages[1].mpResource = nullptr;
}

TEST_F(TextObjectTest, FilterIdsFindLayoutFiltersAndSetTheReplacingFlag) {
    nGuiLayoutFixture::Layout description;
    description.fileObjects = {{"cGUIFontFilterBorder", 9, words({1, 2, 0xFF000000})},
                               {"cGUIFontFilterGradationOverlay", 10, {{0, std::string("rTexture"), {}}}}};
    LoadedLayout layout(description);
    ASSERT_TRUE(layout.ok);
    cGUIObjMessage* text = make<cGUIObjMessage>();
    text->mpLayout = layout.layout;
    EXPECT_EQ(text->findFontFilter(9), layout->findFileObject(9));
    EXPECT_EQ(text->findFontFilter(M::FILTER_NONE), nullptr);
    EXPECT_EQ(text->findFontFilter(9 | M::FILTER_SYSTEM), nullptr) << "the GUI system has no filter resource";
    text->setFontFilter0(9);
    EXPECT_EQ(text->getFontFilterId(0), 9u);
    EXPECT_EQ(text->getTextFlags() & M::TEXT_FILTER_REPLACES_BASE, 0u) << "a Border skips icons";
    text->setFontFilter1(10);
    EXPECT_EQ(text->getTextFlags() & M::TEXT_FILTER_REPLACES_BASE, 0u) << "an overlay without texture skips icons too";
    text->mpLayout = nullptr;
    kxDelete(text);
}

TEST_F(TextObjectTest, InstancesTakeThePageFeedAsEventsAndPassOverStopCommands) {
    cGUIInstText* text = make<cGUIInstText>();
    KxPropertyList events;
    text->buildEventList(events);
    ASSERT_NE(events.findByName("StayCancel"), nullptr);
    ASSERT_NE(events.findByName("NextPage"), nullptr);
    text->setText("<SPD 0>A<STAY>B<PAGE>C");
    text->update(1.0f);
    ASSERT_EQ(text->getTypingState(), M::WAIT_STAY);
    events.findByName("StayCancel")->fireEvent();
    text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::TYPING) << "typing resumes at the next frame";
    text->update(1.0f);
    ASSERT_EQ(text->getTypingState(), M::WAIT_PAGE);
    events.findByName("NextPage")->fireEvent();
    text->update(1.0f);
    text->update(1.0f);
    EXPECT_EQ(text->getTypingState(), M::IDLE);
    events.clear();

    // Properties: the scale ones are gone, ResolutionAdjust follows Alignment.
    KxPropertyList list;
    text->buildPropertyList(list);
    EXPECT_EQ(list.findByName("SclX"), nullptr);
    KxProperty* alignment = list.findByName("Alignment");
    ASSERT_NE(alignment, nullptr);
    ASSERT_NE(alignment->mNext, nullptr);
    EXPECT_STREQ(alignment->mNext->mName, "ResolutionAdjust");
    EXPECT_NE(list.findByName("Billboard"), nullptr);
    EXPECT_NE(list.findByName("TypingSpeed"), nullptr);
    list.clear();
    kxDelete(text);
}

}  // namespace
