// The game's own layout element kinds: the colour codes of script, back-log
// and pair-reasoning texts, the script text's answers to the players, the
// topic text's zoom and the opening-demo message's scenario.
#include <gtest/gtest.h>

#include <memory>

#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cGUIObjBackLog.h"
#include "game/gui/framework/cGUIObjOpeningDemoMessage.h"
#include "game/gui/framework/cGUIObjPairReasoningTopicText.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/pairreasoning/cGUIObjPairReasoning.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPlayerCore.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/cScriptParam.h"
#include "game/script/uScriptPlayer.h"
#include "gui/filter/cGUIFontFilter.h"
#include "gui/support/TextTestSupport.h"

namespace {

using A = cGUIMessageAnalyzer;

cScriptParam record(u32 opcode) {
    cScriptParam r{};
    r.id = opcode;
    return r;
}

class GameGUIElementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpGUI = ::new (block) sAppGUI(sGUI::Settings{1024, 1024, 1024, 0});
        mpGUI->setFontSlot(mFont.resource, 0);
        mpLauncher = kxNew<sLauncher>();
        mpScenario = kxNew<nQK::sScenario>();
    }
    void TearDown() override {
        kxDelete(mpScenario);
        kxDelete(mpLauncher);
        mpGUI->setFontSlot(nullptr, 0);
        kxDelete(mpGUI);
    }
    void useSet(s32 set) { mpLauncher->changeEpisodeSet(set); }

    LoadedResource<rGUIFont> mFont{nGuiTextFixture::writeGfd(layoutFont({'A', 'B', ' '}))};
    sAppGUI* mpGUI = nullptr;
    sLauncher* mpLauncher = nullptr;
    nQK::sScenario* mpScenario = nullptr;
};

constexpr u32 kRed = 0x800000FFu;

TEST_F(GameGUIElementsTest, BackLogLinesSaveAndRestoreTheirColourBySet) {
    struct Case {
        const char* name;
        s32 set;
        u32 mode;
        u32 op;           // after a line coloured kRed
        u32 text;         // text colour afterwards
        u32 second;       // second colour afterwards
        u32 savedBefore;  // the saved colour before the opcode
        u32 savedAfter;
    };
    const u32 lower6 = cScriptPlayerCore::getTextColor(6, false);
    const Case cases[] = {
        {"QK 516 saves nothing", sLauncher::EPISODE_QK, 2, 516, kRed, 7, 0, 0},
        {"VX 516 saves", sLauncher::EPISODE_VX, 2, 516, kRed, 7, 0, kRed},
        {"507 saves in both", sLauncher::EPISODE_QK, 2, 507, kRed, 7, 0, kRed},
        {"519 in mode 1", sLauncher::EPISODE_QK, 1, 519, 0x40112233u, 0x40FFFFFFu, 0x40112233u, 0x40112233u},
        {"519 before any save", sLauncher::EPISODE_VX, 2, 519, 0, 0, 0, 0},
        {"519 in mode 0", sLauncher::EPISODE_VX, 0, 519, 0x40112233u, 0xFFFFFFFFu, 0x40112233u, 0x40112233u},
        {"519 in mode 3 keeps the second", sLauncher::EPISODE_VX, 3, 519, 0x40112233u, 7, 0x40112233u, 0x40112233u},
        {"colour 6 of the table", sLauncher::EPISODE_QK, 2, 6, lower6, lower6, 0, 0},
        {"another code", sLauncher::EPISODE_QK, 2, 20, kRed, 7, 0, 0},
        {"collection level", sLauncher::EPISODE_COLLECTION, 2, 6, kRed, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useSet(c.set);
        cGUIObjBackLog line;
        cGUIInstBackLog inst;
        line.setIconColorType(c.mode);
        inst.setIconColorType(c.mode);
        line.mSavedColor = inst.mSavedColor = c.savedBefore;
        nGUI::GlyphContext a, b;
        a.mTextColor = b.mTextColor = kRed;
        a.mIconColor = b.mIconColor = 7;
        line.applyCodeStyle(a, record(c.op));
        inst.applyCodeStyle(b, record(c.op));
        for (auto [context, saved] : {std::pair{&a, line.mSavedColor}, std::pair{&b, inst.mSavedColor}}) {
            EXPECT_EQ(context->mTextColor, c.text);
            EXPECT_EQ(context->mIconColor, c.second);
            EXPECT_EQ(saved, c.savedAfter);
        }
    }
}

TEST_F(GameGUIElementsTest, ScriptTextsColourOnlyForTheRunningSetsPlayer) {
    useSet(sLauncher::EPISODE_QK);
    std::unique_ptr<nQK::uScriptPlayer, void (*)(nQK::uScriptPlayer*)> qk(nQK::uScriptPlayer::create(3),
                                                                            [](nQK::uScriptPlayer* p) { kxDelete(p); });
    struct Case {
        uGUI* owner;
        bool applies;
    };
    for (const Case& c : {Case{qk.get(), true}, Case{nullptr, false}}) {
        cGUIObjScript script;
        cGUIObjPairReasoning pair;
        script.mpOwner = pair.mpOwner = c.owner;
        nGUI::GlyphContext a, b;
        a.mTextColor = b.mTextColor = kRed;
        script.applyCodeStyle(a, record(507));
        pair.applyCodeStyle(b, record(507));
        EXPECT_EQ(script.mSavedColor, c.applies ? kRed : 0u);
        EXPECT_EQ(pair.mSavedColor, c.applies ? kRed : 0u);
    }
    // The VX set's player is not the running set's.
    useSet(sLauncher::EPISODE_VX);
    cGUIObjScript script;
    script.mpOwner = qk.get();
    nGUI::GlyphContext a;
    a.mTextColor = kRed;
    script.applyCodeStyle(a, record(507));
    EXPECT_EQ(script.mSavedColor, 0u);
}

TEST_F(GameGUIElementsTest, PageResumingCommandsDifferBySet) {
    struct Case {
        u32 op;
        bool vx, qk;
    };
    const Case cases[] = {{33, true, true},    {39, true, false},  {220, true, true}, {224, true, true},
                          {307, true, true},   {469, true, true},  {650, true, true}, {651, true, false},
                          {40, false, false}, {803, false, false}};
    for (const Case& c : cases) {
        useSet(sLauncher::EPISODE_VX);
        EXPECT_EQ(cGUIObjScript::isPageResumeCommand(c.op), c.vx) << c.op;
        useSet(sLauncher::EPISODE_QK);
        EXPECT_EQ(cGUIObjScript::isPageResumeCommand(c.op), c.qk) << c.op;
        useSet(sLauncher::EPISODE_COLLECTION);
        EXPECT_FALSE(cGUIObjScript::isPageResumeCommand(c.op)) << c.op;
    }
}

TEST_F(GameGUIElementsTest, SavedPageCommandsCompareWithTheSaveData) {
    std::unique_ptr<sAppSaveData, void (*)(sAppSaveData*)> save(kxNew<sAppSaveData>(), [](sAppSaveData* s) { kxDelete(s); });
    useSet(sLauncher::EPISODE_QK);
    save->mSavedPageCommand[1] = {{4, 9}, "page"};
    cGUIObjScript text;
    cScriptParam r = record(33);
    r.arg[0] = 4;
    r.arg[1] = 9;
    std::memcpy(r.str[2], "page", 5);
    EXPECT_TRUE(text.isSavedCommand(r));
    r.str[3][0] = 'x';
    EXPECT_FALSE(text.isSavedCommand(r)) << "all 128 bytes of the two words count";
    useSet(sLauncher::EPISODE_VX);
    save->mSavedCommand651 = 2;
    cScriptParam v = record(651);
    v.arg[0] = 2;
    EXPECT_TRUE(text.isSavedCommand(v));
    save->mSavedCommand651 = 1;
    v.arg[0] = 1;
    EXPECT_FALSE(text.isSavedCommand(v)) << "only a stored 2 matches";
    EXPECT_TRUE(text.isSavedCommand(record(39))) << "others: the page-resuming commands";
}

// Command 48 stops talking only in the QK set; the checks look at the node
// at the typing position and two places after it.
TEST_F(GameGUIElementsTest, TheScriptTextAnswersAboutTheNodesAroundTheTypingPosition) {
    for (s32 set : {sLauncher::EPISODE_VX, sLauncher::EPISODE_QK}) {
        useSet(set);
        cUnit* player = set == sLauncher::EPISODE_QK ? static_cast<cUnit*>(nQK::uScriptPlayer::create(3))
                                                     : static_cast<cUnit*>(nVX::uScriptPlayer::create(3));
        cGUIObjScript text;
        text.mpOwner = static_cast<uGUI*>(player);
        text.setText("<S330>A<S048>B<S023>A<PAGE>B");
        EXPECT_TRUE(text.hasWaitCodeBeforeText());
        s32 index = 0;
        s32 at48 = -1, at23 = -1;
        for (const nGUI::MTag* tag = text.getTags(); tag != nullptr; tag = tag->mpNext, ++index) {
            const auto* r = tag->getKind() == A::KIND_COMMAND ? static_cast<const cScriptParam*>(tag->getPayload()) : nullptr;
            if (r != nullptr && r->id == 48) at48 = index;
            if (r != nullptr && r->id == 23) at23 = index;
        }
        ASSERT_GE(at48, 0);
        ASSERT_GE(at23, 0);
        text.setTypingPosition(at48, nGUI::MessageText::TYPING);
        EXPECT_EQ(text.isAtTalkStopCode(), set == sLauncher::EPISODE_QK) << set;
        text.setTypingPosition(at23, nGUI::MessageText::TYPING);
        EXPECT_TRUE(text.isAtTalkStopCode());
        EXPECT_TRUE(text.isPageEndAhead());
        const nGUI::MTag* found =
            text.findNodeFrom([](const nGUI::MTag* tag) { return tag->getKind() == A::KIND_PAGE; });
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getKind(), u32(A::KIND_PAGE));
        text.clearMessage();
        text.setText("A<S330>");
        EXPECT_FALSE(text.hasWaitCodeBeforeText());
        text.clearMessage();
        kxDelete(player);
    }
}

TEST_F(GameGUIElementsTest, AMarkedTopicCharacterShrinksOntoItsGlyph) {
    cGUIObjPairReasoningTopicText topic;
    EXPECT_EQ(topic.mTextSizeOffset, 10);
    topic.startZoom({100, 50, 120, 70});
    EXPECT_EQ(topic.getZoomRect().left, 90);
    EXPECT_EQ(topic.getZoomRect().bottom, 80);
    topic.advanceZoom(1.0f);
    const KxRect half = topic.getZoomRect();
    EXPECT_EQ(half.left, 95);
    EXPECT_EQ(half.top, 45);
    EXPECT_EQ(half.right, 125);
    EXPECT_EQ(half.bottom, 75);
    topic.setZoomPaused(true);
    topic.advanceZoom(1.0f);
    EXPECT_EQ(topic.getZoomRect().left, 95) << "paused";
    topic.setZoomPaused(false);
    topic.advanceZoom(5.0f);
    EXPECT_EQ(topic.getZoomRect().left, 100) << "clamped to its duration";
    // Ease-in at the middle: t³ = 1/8 of the way.
    topic.setZoomCurve(1);
    topic.startZoom({100, 50, 120, 70});
    topic.advanceZoom(1.0f);
    EXPECT_EQ(topic.getZoomRect().left, 91);
}

TEST_F(GameGUIElementsTest, TheOpeningDemoMessageTakesScenariosOneToFourInTheSets) {
    useSet(sLauncher::EPISODE_VX);
    cGUIObjOpeningDemoMessage message;
    EXPECT_EQ(message.getScenarioId(), 1u);
    EXPECT_EQ(message.getMessageId(), cGUIObjOpeningDemoMessage::NO_MESSAGE);
    for (u32 id : {5u, 0u}) {
        message.setScenarioId(id);
        EXPECT_EQ(message.getScenarioId(), 1u) << id;
    }
    message.setScenarioId(4);
    EXPECT_EQ(message.getScenarioId(), 4u);
    message.setMessageId(3);
    EXPECT_EQ(message.getMessageId(), 3u) << "stored without a file";
    useSet(sLauncher::EPISODE_COLLECTION);
    cGUIObjOpeningDemoMessage collection;
    EXPECT_EQ(collection.getScenarioId(), 0u);
    collection.setScenarioId(5);
    EXPECT_EQ(collection.getScenarioId(), 5u);
}

}  // namespace
