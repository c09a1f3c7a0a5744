// The game GUI system's message tags by the owner of the text: script
// records, preset codes and their gate, back-log records, system dialog
// nodes with the texts they insert, and the nodes' memory in slot 22.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/support/RecordingAllocator.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cSysMsgTagNode.h"
#include "game/gui/trial/uStartProductionGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/cScriptParam.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/uPreSetScript.h"
#include "game/setvx/uPreSetScript.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "game/gui/framework/cGUIObjSysMsg.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/support/AppResourceFixture.h"
#include "gui/message/rGUIMessage.h"
#include "gui/support/TextTestSupport.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/SampleData.h"
#include "sampledata/VerdictSamples.h"

namespace {

using A = cGUIMessageAnalyzer;

void printFatal(const char* message, void*) { std::fputs(message, stderr); }

// An analyser whose list goes back to the pool, with the nodes' data, when
// it goes.
class Parsed : public A {
public:
    explicit Parsed(nGUI::TextTarget& target) : A(&target, -1) {}
    ~Parsed() override {
        nGUI::MTag* list = takeList();
        sGUI::getInstance()->releaseMessageTags(&list);
    }
};

class AppGUITagsTest : public AppResourceFixture {
protected:
    // Room for texts of many nodes.
    sGUI* makeGUI() override {
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        return ::new (block) sAppGUI(sGUI::Settings{4096, 1024, 1024, 0});
    }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpGUI = static_cast<sAppGUI*>(AppResourceFixture::mpGUI);
        mpGUI->setFontSlot(mFont.resource, 0);
        mTarget.fonts = {mFont.resource};
        mTarget.settings.mSizeX = 4000;
        mTarget.settings.mSizeY = 4000;
        mpUnits = kxNew<sAppUnit>();
        mpFlag = kxNew<sAppFlag>();
    }
    void TearDown() override {
        kxDelete(mpScenario);
        for (cUnit* unit : mOwners) kxDelete(unit);
        mpGUI->closeAll();
        mpUnits->update();
        mpGUI->setFontSlot(nullptr, 0);
        kxDelete(mpFlag);
        kxDelete(mpUnits);
        for (cResource* held : mHeld) mpResource->release(held);
        AppResourceFixture::TearDown();
    }
    // A message file at `path`, made in memory.
    void addMessages(const char* path, const std::vector<std::string>& messages) {
        nGuiTextFixture::MessageSet set;
        set.name = "title";
        set.messages = messages;
        std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(set);
        cResource* file = mpResource->createEntry(&rGUIMessage::DTI, path, 0, 0);
        ASSERT_NE(file, nullptr);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(file->load(stream));
        file->addState(cResource::STATE_LOADED);
        mHeld.push_back(file);
    }
    // Set 1 or 2 with its manager at (scenario, chapter, scene).
    void useSet(s32 set, u32 scenario = 0, u32 chapter = 0, u32 scene = 0) {
        mpLauncher->changeEpisodeSet(set);
        kxDelete(mpScenario);
        mpScenario = set == sLauncher::EPISODE_VX ? kxNew<nVX::sScenario>() : kxNew<nQK::sScenario>();
        mpScenario->mScenarioNo = scenario;
        mpScenario->mChapterNo = chapter;
        mpScenario->mSceneNo = scene;
    }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(mpScenario); }
    template <class T>
    T* own(T* unit) {
        mOwners.push_back(unit);
        return unit;
    }
    // The tags of `text` owned by `owner`; the list stays with the analyser.
    std::vector<const nGUI::MTag*> analyze(A& analyzer, uGUI* owner, const std::string& text) {
        mTarget.owner = owner;
        std::vector<const nGUI::MTag*> tags;
        for (const nGUI::MTag* tag = analyzer.analyze(text.c_str(), u32(text.size())); tag != nullptr; tag = tag->mpNext)
            tags.push_back(tag);
        return tags;
    }
    std::vector<const void*> payloads(A& analyzer, uGUI* owner, const std::string& text) {
        std::vector<const void*> out;
        for (const nGUI::MTag* tag : analyze(analyzer, owner, text))
            if (tag->getKind() == A::KIND_COMMAND) out.push_back(tag->getPayload());
        return out;
    }
    // The characters of the text's list, as ASCII.
    static std::string charsOf(const std::vector<const nGUI::MTag*>& tags) {
        std::string out;
        for (const nGUI::MTag* tag : tags)
            if (tag->getKind() == A::KIND_CHAR) {
                const auto* glyph = tag->getPointer<const rGUIFont::Glyph>(2);
                out += glyph != nullptr ? char(glyph->Code) : '?';
            }
        return out;
    }
    // Runs a preset text through a preset script of the QK set.
    void runPreset(const std::string& text) {
        Parsed analyzer(mTarget);
        analyze(analyzer, own(kxNew<nQK::uPreSetScript>()), text);
    }

    LoadedResource<rGUIFont> mFont{nGuiTextFixture::writeGfd(layoutFont(
        {'A', 'B', 'C', ' ', '-', '.', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'E', 'P', 'T', 'x'}))};
    TestTextTarget mTarget;
    sAppGUI* mpGUI = nullptr;
    sAppUnit* mpUnits = nullptr;
    sAppFlag* mpFlag = nullptr;
    std::vector<cResource*> mHeld;
    sScenario* mpScenario = nullptr;
    std::vector<cUnit*> mOwners;
};

TEST_F(AppGUITagsTest, EachOwnerClassTurnsTagsIntoItsOwnKind) {
    useSet(sLauncher::EPISODE_QK);
    cRecordingAllocator nodes;
    cSlotOverride slot(sAppGUI::NODE_SLOT, &nodes);
    struct Case {
        const char* name;
        uGUI* owner;
        u32 nodes;
        u32 tag;
    };
    const Case cases[] = {
        {"script player", own(nQK::uScriptPlayer::create(3)), 2, sAppGUI::NODE_TAG_SCRIPT},
        {"back log", own(kxNew<uBackLogGUI>()), 1, sAppGUI::NODE_TAG_BACKLOG},
        {"system dialog", own(kxNew<uSysMsgGUI>()), 2, sAppGUI::NODE_TAG_SCRIPT},
        {"another GUI", own(kxNew<uStartProductionGUI>()), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nodes.mAllocs = 0;
        Parsed analyzer(mTarget);
        // S005 is a colour code the back log keeps, S100 is not.
        const std::vector<const void*> made = payloads(analyzer, c.owner, "A<S005 1>B<S100 2>");
        EXPECT_EQ(made.size(), c.nodes);
        EXPECT_EQ(nodes.mAllocs, c.nodes);
        if (c.nodes == 0) continue;
        EXPECT_EQ(nodes.mLastTag, c.tag);
        EXPECT_EQ(nodes.mLastAlignment, sAppGUI::NODE_ALIGNMENT);
    }
    // Records are whole command records; dialog nodes 36 bytes.
    Parsed analyzer(mTarget);
    const std::vector<const void*> made = payloads(analyzer, cases[0].owner, "<MCRE 4 5>");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(static_cast<const cScriptParam*>(made[0])->id, 803u);
    EXPECT_EQ(static_cast<const cScriptParam*>(made[0])->arg[1], 5);
    EXPECT_EQ(nodes.mLastSize, sizeof(cScriptParam));
    // The collection level makes no script record and no back-log record.
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    Parsed collection(mTarget);
    EXPECT_TRUE(payloads(collection, cases[0].owner, "<S005 1>").empty());
    EXPECT_TRUE(payloads(collection, cases[1].owner, "<S005 1>").empty());
}

TEST_F(AppGUITagsTest, TheBackLogKeepsItsSetsOpcodesOnly) {
    auto* log = own(kxNew<uBackLogGUI>());
    struct Case {
        s32 set;
        const char* tag;
        bool kept;
    };
    const Case cases[] = {
        {sLauncher::EPISODE_VX, "S516", true},  {sLauncher::EPISODE_VX, "S683", true},
        {sLauncher::EPISODE_VX, "S688", false}, {sLauncher::EPISODE_VX, "S708", true},
        {sLauncher::EPISODE_VX, "S709", false}, {sLauncher::EPISODE_QK, "S516", false},
        {sLauncher::EPISODE_QK, "S687", true},  {sLauncher::EPISODE_QK, "S692", false},
        {sLauncher::EPISODE_QK, "S712", true},  {sLauncher::EPISODE_QK, "S519", true},
        {sLauncher::EPISODE_QK, "S041", true},  {sLauncher::EPISODE_QK, "S020", false},
        {sLauncher::EPISODE_QK, "MCRE", false}, {sLauncher::EPISODE_VX, "RDFG", false},
    };
    for (const Case& c : cases) {
        useSet(c.set);
        Parsed analyzer(mTarget);
        EXPECT_EQ(payloads(analyzer, log, std::string("A<") + c.tag + " 1>").size(), c.kept ? 1u : 0u)
            << "set " << c.set << " " << c.tag;
    }
}

// A word longer than the record's word buffer keeps its first 63
// characters, and the words after it keep their places, for the script
// and back-log owners alike.
TEST_F(AppGUITagsTest, ALongWordKeepsTheFollowingWordsInPlaceForEveryOwner) {
    useSet(sLauncher::EPISODE_QK);
    const std::string word(70, 'x');
    struct Case {
        const char* name;
        uGUI* owner;
    };
    const Case cases[] = {{"script player", own(nQK::uScriptPlayer::create(3))}, {"back log", own(kxNew<uBackLogGUI>())}};
    for (const Case& c : cases) {
        Parsed analyzer(mTarget);
        const std::vector<const void*> got = payloads(analyzer, c.owner, "A<S687 " + word + " 5 6>");
        ASSERT_EQ(got.size(), 1u) << c.name;
        const auto* param = static_cast<const cScriptParam*>(got[0]);
        EXPECT_EQ(std::string(param->str[0]), word.substr(0, 63)) << c.name;
        EXPECT_STREQ(param->str[1], "5") << c.name;
        EXPECT_EQ(param->arg[1], 5) << c.name;
        EXPECT_EQ(param->arg[2], 6) << c.name;
    }
}

TEST_F(AppGUITagsTest, Opcode517TypesItsWordInTheQKSetOnlyAndOnlyOneLevelDeep) {
    auto* log = own(kxNew<uBackLogGUI>());
    struct Case {
        s32 set;
        bool player;
        const char* text;
        const char* chars;
    };
    const Case cases[] = {
        {sLauncher::EPISODE_QK, true, "A<S517 BC>A", "ABCA"},
        {sLauncher::EPISODE_VX, true, "A<S517 BC>A", "AA"},
        {sLauncher::EPISODE_QK, false, "A<S517 BC>A", "ABCA"},
        {sLauncher::EPISODE_VX, false, "A<S517 BC>A", "AA"},
    };
    for (const Case& c : cases) {
        useSet(c.set);
        uGUI* owner = c.player ? static_cast<uGUI*>(own(c.set == sLauncher::EPISODE_QK
                                                             ? static_cast<cUnit*>(nQK::uScriptPlayer::create(3))
                                                             : static_cast<cUnit*>(nVX::uScriptPlayer::create(3))))
                               : log;
        Parsed analyzer(mTarget);
        EXPECT_EQ(charsOf(analyze(analyzer, owner, c.text)), c.chars) << c.text << " set " << c.set;
    }
}

TEST_F(AppGUITagsTest, ThePresetGateOpensOnlyPastItsPosition) {
    struct Case {
        const char* name;
        s32 set;
        u32 scenario, chapter, scene;
        const char* gate;
        bool open;
    };
    const Case cases[] = {
        {"QK at the position", sLauncher::EPISODE_QK, 2, 3, 40, "<P750 2 3 40>", false},
        {"QK one scene past", sLauncher::EPISODE_QK, 2, 3, 40, "<P750 2 3 39>", true},
        {"QK chapters count by 1000", sLauncher::EPISODE_QK, 1, 150, 0, "<P750 1 149 9999>", true},
        {"VX chapters count by 100", sLauncher::EPISODE_VX, 2, 0, 0, "<P750 1 100 0>", false},
        {"VX earlier", sLauncher::EPISODE_VX, 2, 3, 40, "<P750 2 3 39>", true},
    };
    for (const Case& c : cases) {
        useSet(c.set, c.scenario, c.chapter, c.scene);
        mpGUI->runPresetScriptCode(A::tagCode("P750"), std::string(c.gate).substr(6, std::string(c.gate).size() - 7).c_str());
        EXPECT_EQ(mpGUI->mPresetGate, c.open) << c.name;
    }
    // Through a preset text of the QK set: 751 adds evidence only behind an
    // open gate, and the gate carries over to the next text.
    useSet(sLauncher::EPISODE_QK, 2, 3, 40);
    runPreset("<P750 2 3 40><P751 0 7>");
    EXPECT_FALSE(scenario().hasEvidence(7));
    runPreset("<P750 2 3 39>");
    runPreset("<P751 0 7><P751 1 9>");
    EXPECT_TRUE(scenario().hasEvidence(7));
    EXPECT_TRUE(scenario().hasCast(9));
}

TEST_F(AppGUITagsTest, PresetCodesChangeTheStoryStateOfTheirSet) {
    useSet(sLauncher::EPISODE_QK, 5);
    mpGUI->mPresetGate = true;
    runPreset("<P751 0 3><P751 0 4><P752 0 3><P754 0 5><P761 2><P766 1 7><P767 2 1 12><P767 2 0 4><P759 6>");
    EXPECT_FALSE(scenario().hasEvidence(3));
    EXPECT_TRUE(scenario().hasEvidence(4));
    EXPECT_TRUE(mpFlag->getFlag(0, 5));
    EXPECT_TRUE(scenario().isTopicHeard(2));
    EXPECT_EQ(scenario().mReg[1], 7u);
    EXPECT_EQ(scenario().mReg[2], 8u);
    EXPECT_EQ(scenario().mPlayer, 6);
    runPreset("<P755 0 5><P753>");
    EXPECT_FALSE(mpFlag->getFlag(0, 5));
    EXPECT_EQ(scenario().getEvidenceCount(), 0u);

    // Register numbers outside 0-3, negative flag types and indexes and
    // the unused codes change nothing.
    u32 regs[4];
    for (u32 i = 0; i < 4; ++i) regs[i] = scenario().mReg[i];
    runPreset("<P766 4 9><P766 -1 9><P767 7 1 255><P754 -1 3><P754 0 -3><P757 1><P758 1><P760 1><P765 1><P773 1>");
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(scenario().mReg[i], regs[i]) << i;
    EXPECT_FALSE(mpFlag->getFlag(0, 3));

    // Code 764 reaches the trial start, opened when absent; before its
    // layout has loaded the face stays, once it has code 764 picks it.
    runPreset("<P764 3>");
    auto* start = static_cast<uStartProductionGUI*>(mpGUI->peekGUI(43));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->mMode, uStartProductionGUI::MODE_INITIAL);
    auto* layout = static_cast<rGUI*>(mpResource->createEntry(&rGUI::DTI, uStartProductionGUI::LAYOUT, 0, 0));
    ASSERT_NE(layout, nullptr);
    const std::vector<uint8_t> image = nGuiLayoutFixture::build(nSampleData::startProductionLayout()).bytes;
    ASSERT_TRUE(layout->loadImage(image.data(), u32(image.size())));
    layout->addState(cResource::STATE_LOADED);
    mHeld.push_back(layout);
    start->init();
    runPreset("<P764 1>");
    EXPECT_EQ(start->mMode, 1);

    // Set 1 leaves the QK-only codes alone; set 3 runs no code at all.
    useSet(sLauncher::EPISODE_VX);
    mpGUI->mPresetGate = true;
    mpGUI->runPresetScriptCode(A::tagCode("P766"), "1 7");
    mpGUI->runPresetScriptCode(A::tagCode("P751"), "0 12");
    EXPECT_EQ(scenario().mReg[1], 0u);
    EXPECT_TRUE(scenario().hasEvidence(12));
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    mpGUI->runPresetScriptCode(A::tagCode("P751"), "0 13");
    mpGUI->runPresetScriptCode(A::tagCode("P750"), "9 9 9");
    EXPECT_FALSE(scenario().hasEvidence(13));
    EXPECT_TRUE(mpGUI->mPresetGate);
}

TEST_F(AppGUITagsTest, AFlagTypeAboveNineEndsTheProgramAsTheFlagStoreSays) {
    useSet(sLauncher::EPISODE_QK);
    mpGUI->mPresetGate = true;
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            mpGUI->runPresetScriptCode(A::tagCode("P754"), "10 1");
        },
        ::testing::ExitedWithCode(1), "type:10");
}

TEST_F(AppGUITagsTest, DialogNodesKeepThirtyCharactersOfTheirArgument) {
    useSet(sLauncher::EPISODE_QK);
    auto* dialog = own(kxNew<uSysMsgGUI>());
    Parsed analyzer(mTarget);
    const std::string forty(40, 'x');
    const std::vector<const void*> made = payloads(analyzer, dialog, "<CLS " + forty + ">A<PRGD>");
    ASSERT_EQ(made.size(), 2u);
    const auto* first = static_cast<const cSysMsgTagNode*>(made[0]);
    EXPECT_EQ(first->code, A::tagCode("CLS"));
    EXPECT_EQ(std::string(first->text), std::string(30, 'x'));
    const auto* second = static_cast<const cSysMsgTagNode*>(made[1]);
    EXPECT_EQ(second->code, A::tagCode("PRGD"));
    EXPECT_STREQ(second->text, "");
}

TEST_F(AppGUITagsTest, ReleasingATextGivesEveryNodeBackToSlot22) {
    cRecordingAllocator nodes;
    cSlotOverride slot(sAppGUI::NODE_SLOT, &nodes);
    useSet(sLauncher::EPISODE_VX);
    std::string script, backLog, dialog;
    for (u32 i = 0; i < 50; ++i) script += "A<S100 " + std::to_string(i) + ">";
    for (u32 i = 0; i < 10; ++i) backLog += "A<S507>";
    for (u32 i = 0; i < 5; ++i) dialog += "A<CLS>";
    const u32 before = nodes.mAllocs - nodes.mFrees;
    Parsed a(mTarget), b(mTarget), c(mTarget);
    EXPECT_EQ(payloads(a, own(nVX::uScriptPlayer::create(3)), script).size(), 50u);
    EXPECT_EQ(payloads(b, own(kxNew<uBackLogGUI>()), backLog).size(), 10u);
    EXPECT_EQ(payloads(c, own(kxNew<uSysMsgGUI>()), dialog).size(), 5u);
    EXPECT_EQ(nodes.mAllocs - nodes.mFrees, before + 65u);
    // The texts own their lists; releasing them frees the nodes' data.
    for (Parsed* analyzer : {&a, &b, &c}) {
        nGUI::MTag* list = analyzer->takeList();
        mpGUI->releaseMessageTags(&list);
    }
    EXPECT_EQ(nodes.mAllocs - nodes.mFrees, before);
}

// The VX set's check text runs through its preset script: the set's own
// codes act, the QK set's register code does not.
TEST_F(AppGUITagsTest, TheVXPresetScriptRunsItsCheckTextsCodes) {
    useSet(sLauncher::EPISODE_VX, 0, 1, 0);
    addMessages("VX\\msg\\vx_check_s00", {"<P750 0 0 0><P754 0 5><P751 0 3><P751 1 4><P761 2><P766 1 7>"});
    auto* check = own(kxNew<nVX::uPreSetScript>());
    ASSERT_TRUE(check->load("VX\\msg\\vx_check_s00"));
    auto& vx = *static_cast<nVX::sScenario*>(mpScenario);
    EXPECT_TRUE(mpFlag->getFlag(0, 5));
    EXPECT_TRUE(vx.hasEvidence(3));
    EXPECT_TRUE(vx.hasCast(4));
    EXPECT_TRUE(vx.isTopicHeard(2));
    EXPECT_EQ(vx.mReg[1], 0u);
    EXPECT_FALSE(check->load("VX\\msg\\absent"));
}

// The sample data set's check message of scenario 0, found as the scenario
// start finds it: the set's tables out of its table archive name row 1 of
// the system scripts, whose text lies in the set's title-message archive.
class AppGUISampleCheckTest : public AppGUITagsTest {
protected:
    // The data set written and loaded through the title phase of `set`, at
    // scenario 0, chapter 1; the set's tables, or null.
    template <class Tables>
    Tables* loadSampleSet(s32 set) {
        std::string error;
        EXPECT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
        mpResource->enableArchives();
        useSet(set, 0, 1, 0);
        EXPECT_TRUE(loadStartPhases());
        auto* tables = kxNew<Tables>();
        if (tables != nullptr && finish([tables] { return tables->pollLoad(); })) return tables;
        kxDelete(tables);
        return nullptr;
    }
    template <class Scenario>
    void expectStoryState(const Scenario& scenario) {
        EXPECT_EQ(scenario.getJumpRequest(), 0) << "the check message was found";
        EXPECT_TRUE(mpFlag->getFlag(0, 5));
        EXPECT_TRUE(scenario.hasEvidence(3));
        EXPECT_TRUE(scenario.isTopicHeard(2));
    }
};

// Set 2 runs it through the scenario's own check.
TEST_F(AppGUISampleCheckTest, TheQKCheckMessageSetsFlagsCourtRecordAndRegisters) {
    nQK::sAppTable* tables = loadSampleSet<nQK::sAppTable>(sLauncher::EPISODE_QK);
    ASSERT_NE(tables, nullptr);
    nQK::sScenario::useTables(tables);
    EXPECT_STREQ(scenario().getNameText(15, 1), nSampleData::checkMessagePath(nSampleData::CheckSet::QK).c_str());
    EXPECT_TRUE(mpScenario->checkScenarioData());
    nQK::sScenario::useTables(nullptr);
    kxDelete(tables);
    expectStoryState(scenario());
    EXPECT_EQ(scenario().mReg[1], 7u);
}

// Set 1 runs row 1's text through its preset script (its manager reads the
// tables of the main system): the cast list gains its entry, and no
// register code is in its text.
TEST_F(AppGUISampleCheckTest, TheVXCheckMessageSetsFlagsAndCourtRecordLists) {
    nVX::sAppTable* tables = loadSampleSet<nVX::sAppTable>(sLauncher::EPISODE_VX);
    ASSERT_NE(tables, nullptr);
    const auto* row = kxTableRow(tables->mID_SYS_SCRIPT, 1);
    ASSERT_NE(row, nullptr);
    const std::string path = row->script.text();
    kxDelete(tables);
    EXPECT_EQ(path, nSampleData::checkMessagePath(nSampleData::CheckSet::VX));
    auto* check = kxNew<nVX::uPreSetScript>();
    EXPECT_TRUE(check->load(path.c_str()));
    kxDelete(check);
    const auto& vx = *static_cast<nVX::sScenario*>(mpScenario);
    expectStoryState(vx);
    EXPECT_TRUE(vx.hasCast(4));
}

// GUI 23 shows the QK set at episode 2, whose title holds an inserting
// tag of its own.
TEST_F(AppGUITagsTest, DialogTagsInsertTheSelectedEpisodeOneLevelDeep) {
    useSet(sLauncher::EPISODE_QK);
    addMessages("QK\\msg\\title_jpn", {"T0", "T1", "TA<NSCE 5>B", "T3", "T4", "0", "1", "E2", "3", "4"});
    auto* dialog = own(kxNew<uSysMsgGUI>());
    {
        Parsed closed(mTarget);
        const std::vector<const nGUI::MTag*> tags = analyze(closed, dialog, "<NSCE>A");
        EXPECT_EQ(charsOf(tags), "A") << "nothing is inserted while GUI 23 is closed";
    }
    mpGUI->open(23);
    auto* episodes = static_cast<uTitleScenarioGUI*>(mpGUI->peekGUI(23));
    ASSERT_NE(episodes, nullptr);
    mpUnits->update();  // set up: the title files load
    episodes->setSet(1);
    episodes->mCursor = 2;
    struct Case {
        const char* tag;
        const char* chars;
    };
    for (const Case& c : {Case{"SCE", "TAB"}, Case{"NUM", "E2"}, Case{"NSCE", "E2 TAB"}}) {
        Parsed analyzer(mTarget);
        std::vector<u32> codes;
        const std::vector<const nGUI::MTag*> tags = analyze(analyzer, dialog, std::string("<") + c.tag + ">.");
        for (const nGUI::MTag* tag : tags)
            if (tag->getKind() == A::KIND_COMMAND) codes.push_back(static_cast<const cSysMsgTagNode*>(tag->getPayload())->code);
        EXPECT_EQ(charsOf(tags), std::string(c.chars) + ".") << c.tag;
        // The title's own tag makes its node (without inserting again), then
        // the tag's node follows.
        ASSERT_EQ(codes.size(), c.tag == std::string("NUM") ? 1u : 2u) << c.tag;
        EXPECT_EQ(codes.back(), A::tagCode(c.tag));
        if (codes.size() == 2) {
            EXPECT_EQ(codes.front(), A::tagCode("NSCE"));
        }
    }
}

// The dialog's text hands both nodes to the dialog as typing reaches them;
// without a dialog they are passed over.
TEST_F(AppGUITagsTest, TheDialogTextHandsItsNodesToItsDialog) {
    useSet(sLauncher::EPISODE_VX);
    auto* dialog = own(kxNew<uSysMsgGUI>());
    for (bool bound : {false, true}) {
        auto* text = kxNew<cGUIObjSysMsg>();
        text->mpOwner = dialog;
        if (bound) text->setDialog(dialog);
        text->setText("<SPD 0>A<NSCE>B<CLS 1>C");
        text->update(1.0f);
        kxDelete(text);
    }
    const std::vector<uSysMsgGUI::TagNode>& got = dialog->getTagNodes();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, A::tagCode("NSCE"));
    EXPECT_EQ(got[1].code, A::tagCode("CLS"));
    EXPECT_EQ(got[1].text, "1");
}

}  // namespace
