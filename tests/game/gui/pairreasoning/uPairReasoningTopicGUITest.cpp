// The topic banner over the generated "together_topic_jpn": kind 10 and
// the ranges that start nothing, the full topic of kind 8 with its line
// chosen by characters, the two branches of kind 3, the script's pass in
// the frame of a layout event during kind 6, and the closing kinds that
// hide the banner and flag the nQK manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/pairreasoning/uPairReasoningTopicGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "game/support/TestTableLink.h"
#include "game/table/TableSetFixture.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/PairReasoningSamples.h"
#include "gui/support/TextTestSupport.h"

namespace {

using Topic = uPairReasoningTopicGUI;

template <class Table>
void putTopicSampleRows(Table*& slot) {
    std::string error;
    KxObject* table = nTableWriter::buildTable(Table::DTI.getName(), nSampleData::withPairReasoningRows(Table::DTI.getName(), {}), error);
    ASSERT_NE(table, nullptr) << error;
    ::sAppTable::destroy(slot);
    slot = static_cast<Table*>(table);
}

class PairReasoningTopicGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        // Room for the tags of the texts laid out here.
        mSystems.mpGUI.reset();
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mSystems.mpGUI.reset(::new (block) sAppGUI(sGUI::Settings{1024, 1024, 1024, 0}));
        // The layouts bind their font when they load.
        ASSERT_NE(mResources.load(*mpManager, &rGUIFont::DTI, nSampleData::kMsgWndFont, fontBytes()), nullptr);
        for (const auto& [path, layout] : nSampleData::pairReasoningLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpQK = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
        ASSERT_NE(mpQK, nullptr);
        putTopicSampleRows(mpQK->mPR_TOPIC_MSG);
        putTopicSampleRows(mpQK->mPR_TOPIC_TEX);
        mpLink = std::make_unique<TestTableLink>(mpQK);
    }
    void TearDown() override {
        mpTopic.reset();
        mResources.releaseAll(*mpManager);
        mpLink.reset();
        kxDelete(mpQK);
    }
    // A font with every character of the texts typed here.
    static std::vector<uint8_t> fontBytes() {
        std::vector<uint32_t> codes;
        for (uint32_t c = ' '; c <= 'z'; ++c) codes.push_back(c);
        for (uint32_t c = 0x3041; c <= 0x3057; ++c) codes.push_back(c);
        return nGuiTextFixture::writeGfd(layoutFont(codes));
    }
    // The banner with `texts` as its message file (message n of row n).
    void make(const std::vector<std::string>& texts) {
        for (const bool titles : {true, false}) {
            nGuiTextFixture::MessageSet messages = nSampleData::pairTopicMessages(titles, "jpn");
            if (!titles && !texts.empty()) messages.messages = texts;
            const std::string path = std::string(titles ? nSampleData::kPairTopicTitles : nSampleData::kPairTopicTexts) + "jpn";
            ASSERT_NE(mResources.load(*mpManager, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(messages)), nullptr);
        }
        mpTopic.reset(kxNew<Topic>());
        mpTopic->init();
        ASSERT_NE(mpTopic->mpTitleMsg, nullptr);
        ASSERT_NE(mpTopic->mpMessageMsg, nullptr);
        ASSERT_NE(mpTopic->mpBase[0], nullptr);
        ASSERT_NE(mpTopic->mpLine[0], nullptr);
    }
    // A frame as the unit passes run it, faders included.
    void frame(u32 count = 1) {
        for (u32 i = 0; i < count; ++i) {
            mSystems.step();
            mpTopic->mDeltaTime = 1.0f;
            mpTopic->move();
            mpTopic->update();
        }
    }
    // Frames until the routine ends (false when it does not within `limit`).
    bool runOut(u32 limit = 1500) {
        for (u32 i = 0; i < limit && mpTopic->mRoutine != nullptr; ++i) frame();
        return mpTopic->mRoutine == nullptr;
    }
    u32 lineSequence() const { return mpTopic->mpLine[0]->getSequenceId(); }

    nAreaTest::Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    nAreaTest::Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    InMemoryResources mResources;
    nQK::sAppTable* mpQK = nullptr;
    std::unique_ptr<TestTableLink> mpLink;
    nAreaTest::Owned<Topic> mpTopic;
};

TEST_F(PairReasoningTopicGUITest, KindTenHidesAndRangesOutsideTheTablesDoNothing) {
    make({});
    EXPECT_FALSE(mpTopic->isShown());
    EXPECT_EQ(mpTopic->mTopicType, 20);
    EXPECT_EQ(mpTopic->mTopicKind, 10);
    EXPECT_FALSE(mpTopic->isBusy());

    mpTopic->start(0, 0);
    ASSERT_NE(mpTopic->mRoutine, nullptr);
    const Topic::Routine running = mpTopic->mRoutine;
    mpTopic->start(1, 10);
    EXPECT_FALSE(mpTopic->isShown());
    EXPECT_EQ(mpTopic->mTopicKind, 10);
    EXPECT_EQ(mpTopic->mRoutine, running) << "kind 10 leaves the routine";

    mpTopic->mRoutine = nullptr;
    struct Case {
        s32 row, kind;
    };
    for (const Case c : {Case{2, 0}, Case{-1, 0}, Case{0, 11}, Case{0, -1}}) {
        mpTopic->start(c.row, c.kind);
        EXPECT_EQ(mpTopic->mRoutine, nullptr) << c.row << " " << c.kind;
        EXPECT_FALSE(mpTopic->isShown()) << c.row << " " << c.kind;
    }
    // Rows beyond the tables and the title variants past 2 are left alone.
    mpTopic->setTopic(2, 0, 0);
    mpTopic->setTopic(0, 99, 99);
    EXPECT_EQ(mpTopic->mMsgRow[0], 99);
    EXPECT_EQ(mpTopic->mBaseStr, std::string(nSampleData::pairTopicMessages(false, "jpn").messages[0]));
    mpTopic->setTitleTexture(3);
    EXPECT_EQ(mpTopic->mTitleVariant, 0u);
    mpTopic->setTopicType(20);
    EXPECT_EQ(mpTopic->mTopicType, 20);
}

// Kind 8 ends on the whole banner's sequence and stays shown; the line's
// length counts characters (three bytes each here).
TEST_F(PairReasoningTopicGUITest, TheFullTopicEndsShownWithItsLineByCharacters) {
    struct Case {
        const char* text;
        u32 line;
    };
    for (const Case c : {Case{"あいうえおかき", 1000007}, Case{"あいうえおかきく", 1000008},
                         Case{"あいうえおかきくけこさし", 1000009}}) {
        make({c.text, "", "", "Kotae"});
        // Message row 5 is beyond the table: message 0 of the file.
        mpTopic->setTopic(0, 5, 0);
        mpTopic->start(0, 8);
        EXPECT_TRUE(mpTopic->isShown());
        EXPECT_TRUE(mpTopic->isBusy());
        ASSERT_TRUE(runOut()) << c.text << " step " << (mpTopic->mRno & 0xFF);
        EXPECT_EQ(lineSequence(), c.line) << c.text;
        EXPECT_TRUE(mpTopic->isShown());
        EXPECT_EQ(mpTopic->mTopicType, 16);
        EXPECT_EQ(mpTopic->mTopicKind, 8);
        // Kind 8 is one that no longer keeps the script waiting.
        EXPECT_FALSE(mpTopic->isBusy());
        EXPECT_FALSE(mpTopic->isActive());
    }
}

TEST_F(PairReasoningTopicGUITest, KindThreeOnARestingBannerTypesTheTitle) {
    make({});
    mpTopic->setTopic(0, 0, 0);
    mpTopic->setTopic(1, 1, 1);
    struct Case {
        s32 row, before, after;
    };
    for (const Case c : {Case{0, 0, 14}, Case{1, 8, 6}, Case{0, 1, 13}, Case{1, 9, 5}}) {
        mpTopic->setTopicType(c.before);
        mpTopic->start(c.row, 3);
        frame();
        EXPECT_EQ(mpTopic->mTopicType, c.after) << c.before;
        ASSERT_TRUE(runOut()) << c.before;
        EXPECT_FALSE(mpTopic->isShown()) << "kind 3 closes";
        EXPECT_EQ(mpTopic->mTopicKind, 10);
    }
}

TEST_F(PairReasoningTopicGUITest, AnEventDuringKindSixPassesTheScriptInItsFrame) {
    make({});
    mpTopic->setTopic(0, 0, 0);
    mpTopic->start(0, 6);
    // Past the layout's own events of the switch sequence.
    frame(2 + nSampleData::kPairTopicStateFrames);
    ASSERT_NE(mpTopic->mRoutine, nullptr);
    EXPECT_TRUE(mpTopic->isBusy());
    mpTopic->onObjectEvent(0, 0, 2);
    EXPECT_FALSE(mpTopic->isBusy());
    frame();
    EXPECT_TRUE(mpTopic->isBusy()) << "only in that frame";
    mpTopic->onObjectEvent(0, 0, 5);
    EXPECT_TRUE(mpTopic->isBusy()) << "other events pass nothing";

    // It closes: hidden, and the nQK manager marked.
    ASSERT_TRUE(runOut());
    EXPECT_FALSE(mpTopic->isShown());
    const auto* scenario = static_cast<const nQK::sScenario*>(mSystems.mpScenario.get());
    EXPECT_TRUE(scenario->isStatusBBit(4));
}

// Kinds 6 and 7 over the generated banner: its switch sequences send the
// events themselves, each of events 0 and 2 passing the script in its
// frame only, and event 1 raising the banner's flag.
TEST_F(PairReasoningTopicGUITest, TheSwitchSequencesSendTheEventsThatPassTheScript) {
    for (const s32 kind : {6, 7}) {
        make({});
        mpTopic->setTopic(0, 0, 0);
        mSystems.mpFlag->setFlag(0, 24, false);
        mpTopic->start(0, kind);
        u32 passes = 0, frames = 0;
        bool passedTwiceRunning = false, flagged = false;
        for (bool passedBefore = false; mpTopic->mRoutine != nullptr && frames < 1500; ++frames) {
            frame();
            const bool passed = mpTopic->mRoutine != nullptr && !mpTopic->isBusy();
            passes += passed ? 1 : 0;
            passedTwiceRunning = passedTwiceRunning || (passed && passedBefore);
            passedBefore = passed;
            flagged = flagged || mSystems.mpFlag->getFlag(0, 24);
        }
        EXPECT_LT(frames, 1500u) << kind;
        EXPECT_EQ(passes, 2u) << "events 0 and 2, kind " << kind;
        EXPECT_FALSE(passedTwiceRunning) << "each only in its frame, kind " << kind;
        EXPECT_TRUE(flagged) << "event 1, kind " << kind;
        EXPECT_FALSE(mpTopic->isShown()) << kind;
        EXPECT_FALSE(mSystems.mpFlag->getFlag(0, 24)) << "the close clears it, kind " << kind;
    }
}

}  // namespace
