// The back log over the sample layout and name files: the ring and its
// remaps, the save block, the line texts by kind with their button icons,
// and the screen's layout, scrolling and opening cycle, in both sets.
#include "game/gui/story/uBackLogGUI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "core/support/RecordingAllocator.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/story/BackLogText.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/font/rGUIFont.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/SubPanelLayouts.h"

namespace {

// Script files 1-3 of the tests: "msg\\backlog_test_<n>".
constexpr s32 kRunningScript = 1;

std::string scriptPathOf(s32 file) { return "msg\\backlog_test_" + std::to_string(file); }

// The running script is file 1; files 1-3 name the tests' script files.
template <class Base>
class tBackLogScenario : public Base {
public:
    const char* getScriptNameText(s32 file) const override {
        static std::string names[4];
        if (file < 1 || file > 3) return "";
        names[file] = scriptPathOf(file);
        return names[file].c_str();
    }
    s32 getScriptNo() const override { return mRunning; }
    void setMsgInput(cUnit* input) { this->mMsgInputRef.set(input); }
    s32 mRunning = kRunningScript;
};

class sBackLogScenarioQK : public tBackLogScenario<nQK::sScenario> {
    KX_DECLARE_CLASS(sBackLogScenarioQK)
};
class sBackLogScenarioVX : public tBackLogScenario<nVX::sScenario> {
    KX_DECLARE_CLASS(sBackLogScenarioVX)
};

}  // namespace

KX_DEFINE_CLASS(sBackLogScenarioQK, nQK::sScenario, 0);
KX_DEFINE_CLASS(sBackLogScenarioVX, nVX::sScenario, 0);

namespace {

using namespace nSubPanelTest;

// Message n of a script file: "File f line n", the system texts at 7-29
// with "%s" where a kind formats names (two in kind 9's label 12).
std::string scriptMessage(s32 file, u32 n) {
    if (n == 12) return "%s and %s";
    if (n == 8 || n == 9 || n == 13 || n == 26 || n == 27 || n == 28) return "Text " + std::to_string(n) + " %s";
    if (n == 29) return "Nothing read yet";
    return "File " + std::to_string(file) + " line " + std::to_string(n);
}

// Evidence and cast rows name message row + 1.
s32 nameOfRow(s32, u32 row) { return s32(row) + 1; }

class BackLogGUITest : public SubPanelFixture {
protected:
    // Room for the tags of 50 lines.
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(sGUI::Settings{32768, 1024, 1024, 0}); }
    void SetUp() override {
        SubPanelFixture::SetUp();
        uBackLogGUI::spEvidenceNameNo = &nameOfRow;
        uBackLogGUI::spCastNameNo = &nameOfRow;
        mpFont = nScriptTest::useSampleFont(gui());
        ASSERT_NE(mpFont, nullptr);
        useBackLogScenario(sLauncher::EPISODE_QK);
        addLayout(nSampleData::kBackLogLayout, nSampleData::backLogLayout());
        holdScripts();
    }
    // The tests' script files, at the paths of the running set.
    void holdScripts() {
        for (s32 file = 1; file <= 3; ++file) {
            std::vector<std::pair<u32, std::string>> messages;
            for (u32 n = 0; n < 40; ++n) messages.push_back({n, scriptMessage(file, n)});
            holdMessages(scriptPathOf(file), messages);
        }
    }
    // The name files of both sets in the text language (the resource
    // manager maps every language code to it).
    void holdNameFiles(const char* language) {
        for (const char* set : {"QK", "VX"}) {
            const nGuiTextFixture::MessageSet names = nSampleData::nameMessages(std::string(set) == "QK", language);
            std::vector<std::pair<u32, std::string>> numbered;
            for (u32 n = 0; n < names.messages.size(); ++n) numbered.push_back({n, names.messages[n]});
            holdMessages(std::string(set) + "\\msg\\name_" + language, numbered);
            holdMessages(std::string(set) + "\\msg\\choice_" + language, nSampleData::choiceMessages(language));
            for (const nSampleData::BackLogNameFile& file : nSampleData::backLogNameFiles(set, language))
                holdMessages(file.path, file.messages);
        }
    }
    void TearDown() override {
        uBackLogGUI::spEvidenceNameNo = nullptr;
        uBackLogGUI::spCastNameNo = nullptr;
        gui().closeAll();
        mpUnits->update();
        mpUnits->update();
        mMessages.releaseAll(*mpResource);
        gui().setFontSlot(nullptr, 0);
        kxDelete(mpFont);
        SubPanelFixture::TearDown();
    }
    void holdMessages(const std::string& path, const std::vector<std::pair<u32, std::string>>& messages) {
        nGuiTextFixture::MessageSet set;
        set.name = path.substr(path.rfind('\\') + 1);
        for (const auto& [number, text] : messages) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        }
        ASSERT_NE(mMessages.loadMapped(*mpResource, &rGUIMessage::DTI, path.c_str(), nGuiTextFixture::writeGmd(set)), nullptr) << path;
    }
    void useBackLogScenario(s32 set) {
        mpLauncher->changeEpisodeSet(set);
        kxDelete(mpScenario);
        if (set == sLauncher::EPISODE_VX)
            mpScenario = reinterpret_cast<nQK::sScenario*>(kxNew<sBackLogScenarioVX>());
        else
            mpScenario = kxNew<sBackLogScenarioQK>();
        mpScenario->mStatus |= 1u << 1;
        mpScenario->setRunning();
    }
    // The back log (GUI 2) set up in the language (0 Japanese, 1 English).
    uBackLogGUI* openLog(u32 language = 0) {
        for (u32 slot = 0; slot < sGUI::LANGUAGE_SLOT_NUM; ++slot) gui().setLanguage(language, slot);
        holdNameFiles(language == 0 ? "jpn" : "eng");
        gui().open(2);
        mpUnits->update();
        cUnit* unit = gui().peekGUI(2);
        return kxCast<uBackLogGUI>(unit);
    }
    // Frames of the unit passes with `held` held (sAppPad::BUTTON_NUM: none).
    void frames(u32 count, u32 held = sAppPad::BUTTON_NUM) {
        for (u32 f = 0; f < count; ++f) {
            for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) reader().mOn[b] = b == held;
            mpUnits->update();
            mpUnits->postMoveAll();
            mpUnits->updateAll();
        }
    }
    void fill(uBackLogGUI& log, s32 count, s32 firstName = 3) {
        for (s32 i = 0; i < count; ++i) log.addLineQK(1 + i % 3, 30 + i % 10, 0, firstName + i, 0, 0, 0, 0);
    }
    static void appendUtf8(std::string& out, u32 code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | code >> 6);
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | code >> 12);
            out += char(0x80 | (code >> 6 & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    // The characters a text object holds, as UTF-8.
    static std::string textOf(const cGUIObjMessage* object) {
        std::string out;
        for (const nGUI::MTag* tag = object != nullptr ? object->getTags() : nullptr; tag != nullptr; tag = tag->mpNext)
            if (tag->getKind() == cGUIMessageAnalyzer::KIND_CHAR) {
                const auto* glyph = tag->getPointer<const rGUIFont::Glyph>(2);
                appendUtf8(out, glyph != nullptr ? u32(glyph->Code) : u32('?'));
            }
        return out;
    }
    InMemoryResources mMessages;
    rGUIFont* mpFont = nullptr;
};

// ---- The ring ----

TEST_F(BackLogGUITest, TheFiftyFirstLineOverwritesTheOldestAndTheQKRemapsFollowTheFlags) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    for (s32 i = 0; i < 51; ++i) log->addLineQK(2, i, 0, 3, 0, 0, 0, 0);
    EXPECT_EQ(log->mLogNum, 50);
    EXPECT_EQ(log->mLogTop, 0);
    EXPECT_EQ(log->mLogNext, 1);
    EXPECT_EQ(log->getRecord(0).mLabelNo, 50);
    EXPECT_EQ(log->getLine(49)->mLabelNo, 1) << "the oldest kept";

    struct Case {
        const char* what;
        s32 file, label, name;
        bool flag38;
        s32 storedLabel, storedName;
    };
    const Case cases[] = {
        {"name 100 before flag 87", 2, 20, 100, false, 20, 100},
        {"name 0, label 9, running script", kRunningScript, 9, 0, true, 17, 0},
        {"name 0, label 9, another file", 2, 9, 0, true, 9, 0},
        {"name 0, label 9, flag 38 clear", kRunningScript, 9, 0, false, 9, 0},
        {"name 4 keeps label 7", kRunningScript, 7, 4, true, 7, 4},
        {"name 4 turns 8 into 16", kRunningScript, 8, 4, true, 16, 4},
        {"name 0, label 15 stays", kRunningScript, 15, 0, true, 15, 0},
    };
    for (const Case& c : cases) {
        mpFlag->setFlag(0, 38, c.flag38);
        log->addLineQK(c.file, c.label, 0, c.name, 0, 1, 0, 0);
        EXPECT_EQ(log->getLine(0)->mLabelNo, c.storedLabel) << c.what;
        EXPECT_EQ(log->getLine(0)->mNameIdQK, c.storedName) << c.what;
        EXPECT_EQ(log->getLine(0)->mNameIdVX, cBackLogLine::NO_NAME_VX) << c.what;
    }
    mpFlag->setFlag(0, 87);
    log->addLineQK(2, 20, 0, 100, 0, 0, 0, 0);
    EXPECT_EQ(log->getLine(0)->mNameIdQK, 94);
    EXPECT_EQ(uBackLogGUI::getNameIdQK(100), 94);
    mpFlag->setFlag(0, 88);
    EXPECT_EQ(uBackLogGUI::getNameIdQK(2), 49);
}

TEST_F(BackLogGUITest, AVXLineOfNameFourIsNeverRemappedAndAVXStoreLeavesTheQKColumn) {
    useBackLogScenario(sLauncher::EPISODE_VX);
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    mpFlag->setFlag(0, 38);
    log->addLineVX(kRunningScript, 8, 0, 4, 0, 1, 0, 0);
    EXPECT_EQ(log->getLine(0)->mLabelNo, 8);
    log->addLineVX(kRunningScript, 8, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(log->getLine(0)->mLabelNo, 16);
    EXPECT_EQ(log->getLine(0)->mNameIdQK, cBackLogLine::NO_NAME_QK);

    u8 block[uBackLogGUI::RECORD_BYTES];
    std::memset(block, 0xA5, sizeof(block));
    log->storeToSave(block);
    for (u32 i = 0; i < 200; ++i) EXPECT_EQ(block[nBackLogSaveBlock::NAME_QK + i], 0xA5) << i;
    s32 nameVX;
    std::memcpy(&nameVX, block + nBackLogSaveBlock::NAME_VX + 4, sizeof(nameVX));
    EXPECT_EQ(nameVX, 0);

    // Loaded on set QK, the untouched column is the one used.
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    log->loadFromSave(block);
    EXPECT_EQ(log->mLogNum, 2);
    EXPECT_EQ(log->getLine(0)->mNameIdQK, s32(0xA5A5A5A5));
    EXPECT_EQ(log->getLine(0)->mNameIdVX, 0) << "the VX column of the ring stays";
}

TEST_F(BackLogGUITest, ABlockWhoseIndexesBreakTheRingLoadsAsAnEmptyRing) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    struct Case {
        s32 next, top, num;
        bool kept;
    };
    const Case cases[] = {{1, 0, 1, true},   {0, 0, 0, true},   {7, 6, 50, true},  {0, 49, 50, true},
                          {50, 49, 50, false}, {3, 2, 51, false}, {-1, 0, 0, false}, {2, 0, 2, false},
                          {5, 4, 3, false},  {7, 3, 50, false}, {1, 0, -4, false}};
    for (const Case& c : cases) {
        u8 block[uBackLogGUI::RECORD_BYTES] = {};
        for (u32 i = 0; i < 50; ++i) block[nBackLogSaveBlock::LABEL_NO + 4 * i] = u8(i + 1);
        std::memcpy(block + nBackLogSaveBlock::LOG_NEXT, &c.next, 4);
        std::memcpy(block + nBackLogSaveBlock::LOG_TOP, &c.top, 4);
        std::memcpy(block + nBackLogSaveBlock::LOG_NUM, &c.num, 4);
        fill(*log, 4);
        log->loadFromSave(block);
        EXPECT_EQ(log->mLogNum, c.kept ? c.num : 0) << c.next << " " << c.top << " " << c.num;
        EXPECT_EQ(log->mLogNext, c.kept ? c.next : 0);
        EXPECT_EQ(log->getRecord(0).mLabelNo, c.kept ? 1 : 0);
    }
}

// ---- Line texts ----

TEST(BackLogTextTest, TheSubstitutionTakesOnlyPercentSAndCutsOnAWholeCharacter) {
    struct Case {
        const char* format;
        std::vector<const char*> names;
        std::string shown;
    };
    const Case cases[] = {
        {"%s and %s", {"A", "B"}, "A and B"},
        {"%s and %s", {"A"}, "A and "},
        {"%d %x %n %p %*s 100%%", {"A"}, "%d %x %n %p %*s 100%"},
        {"ends in %", {}, "ends in %"},
        {"no names", {"A"}, "no names"},
    };
    for (const Case& c : cases) {
        char out[nBackLogText::TEXT_SIZE];
        nBackLogText::substitute(c.format, c.names.data(), u32(c.names.size()), out);
        EXPECT_EQ(std::string(out), c.shown) << c.format;
    }
    // 341 three-byte characters fill 1,023 bytes; one more name byte in front cuts the last.
    std::string wide;
    for (u32 i = 0; i < 400; ++i) wide += "\xE3\x81\x82";
    const char* names[] = {wide.c_str()};
    char out[nBackLogText::TEXT_SIZE];
    EXPECT_EQ(nBackLogText::substitute("%s", names, 1, out), 1023u);
    EXPECT_EQ(nBackLogText::substitute("a%s", names, 1, out), 1021u);
    EXPECT_EQ(nBackLogText::lengthBeforeCutTag("X<BLCT></BLCT>Y"), 1u);
    EXPECT_EQ(nBackLogText::lengthBeforeCutTag("XY"), 2u);
}

TEST_F(BackLogGUITest, EachKindBuildsItsTextFromTheCachedFileAndTheNameFiles) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    struct Case {
        s32 kind, label;
        u16 param0, param1;
        const char* shown;
    };
    const Case cases[] = {
        {0, 3, 0, 0, "File 1 line 3"},
        {3, 8, 0, 2, "Text 8 Shouko 3"},
        {4, 9, 1, 0, "Text 9 Jinbutsu 1"},  // cast name 1 is cut at its tag
        {3, 8, 1, 7, "Text 8 "},            // beyond the name file
        {13, 26, 1, 0, "Text 26 \xE3\x81\xAF\xE3\x81\x84"},
        {14, 27, 2, 0, "Text 27 Wadai 2"},
        {15, 28, 3, 0, "Text 28 Basho 3"},
        {15, 28, 900, 0, "Text 28 "},
        {9, 12, 1, 2, " and "},  // no character table: empty names
    };
    log->mMsgCache = nAppMessageFile::load(scriptPathOf(1).c_str());
    ASSERT_NE(log->mMsgCache, nullptr);
    cBackLogLine line = log->getRecord(0);
    for (const Case& c : cases) {
        line.mKind = c.kind;
        line.mLabelNo = c.label;
        line.mParam0 = c.param0;
        line.mParam1 = c.param1;
        line.mpObjText->setText("before");
        log->buildLineText(line);
        EXPECT_EQ(textOf(line.mpObjText), c.shown) << "kind " << c.kind;
    }
    // An item of another table and a kind above 15 leave the text as it was.
    for (const auto& [kind, param0] : {std::pair{3, 2}, std::pair{16, 0}, std::pair{-1, 0}}) {
        line.mKind = kind;
        line.mParam0 = u16(param0);
        line.mpObjText->setText("before");
        log->buildLineText(line);
        EXPECT_EQ(textOf(line.mpObjText), "before") << kind;
    }
}

TEST_F(BackLogGUITest, EnglishGamesAskForThePlaceFileInJapaneseAndUseTheEnglishEvidenceNames) {
    uBackLogGUI* log = openLog(1);
    ASSERT_NE(log, nullptr);
    // The resource manager turns the asked "place_jpn" into the text language's.
    ASSERT_NE(log->mpPlaceFile, nullptr);
    EXPECT_STREQ(log->mpPlaceFile->getName(), "place_eng");
    ASSERT_NE(log->mpNameFile, nullptr);
    EXPECT_STREQ(log->mpNameFile->getName(), "name_eng");
    log->mMsgCache = nAppMessageFile::load(scriptPathOf(1).c_str());
    ASSERT_NE(log->mMsgCache, nullptr);
    cBackLogLine line = log->getRecord(0);
    line.mKind = 3;
    line.mLabelNo = 8;
    line.mParam0 = 0;
    line.mParam1 = 1;
    log->buildLineText(line);
    EXPECT_EQ(textOf(line.mpObjText), "Text 8 Evidence 2");
    for (u16 row : {33, 34, 67}) {
        line.mParam1 = row;  // names 34, 35 and 68
        log->buildLineText(line);
        EXPECT_EQ(textOf(line.mpObjText), std::string("Text 8 ") + nBackLogText::englishName(row == 67 ? nBackLogText::EVIDENCE_SECOND : nBackLogText::EVIDENCE_FIRST));
    }
}

TEST_F(BackLogGUITest, ButtonIconCodesOfBothSetsMapToTheirButtons) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->addButtonIconQK(698));
    EXPECT_EQ(cTutorialButtonIconList::iconOf(log->getIconList().mEntries[0]), 60u);
    EXPECT_EQ(cTutorialButtonIconList::glyphSetOf(log->getIconList().mEntries[0]), 3u);
    EXPECT_EQ(log->getIconList().mPositions[0].x, -150.0f);
    mpScenario->mScenarioNo = 1;
    EXPECT_TRUE(log->addButtonIconQK(698));
    EXPECT_EQ(cTutorialButtonIconList::iconOf(log->getIconList().mEntries[1]), 60u) << "QK ignores the scenario";
    EXPECT_TRUE(log->addButtonIconVX(694));
    EXPECT_EQ(cTutorialButtonIconList::iconOf(log->getIconList().mEntries[2]), 55u);
    for (s32 code : {692, 694, 699, 686, 713, -5}) EXPECT_FALSE(log->addButtonIconQK(code)) << code;
    for (s32 code : {688, 690, 695, 682, 709, 0x7FFFFFFF}) EXPECT_FALSE(log->addButtonIconVX(code)) << code;
    while (log->addButtonIconQK(687)) {
    }
    EXPECT_EQ(log->getIconList().mEntryCount, 50u) << "the list stops at 50";
}

// The guide's one item (button 1, priority 630) carries the icon style of
// the input mode it was built under.
TEST_F(BackLogGUITest, TheButtonGuideItemTakesKeyIconsForThePointerAndTheKeyboardAndPadIconsOtherwise) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    const std::pair<s32, u32> cases[] = {{sInputAction::MODE_PAD, 3u}, {sInputAction::MODE_POINTER, 4u},
                                         {sInputAction::MODE_KEYBOARD, 4u}, {sInputAction::MODE_PAD, 3u}};
    for (const auto& [mode, style] : cases) {
        mpInput->mInputMode = mode;
        log->buildLog();
        u32 shown = 0;
        std::memcpy(&shown, log->mButtonGuide.mItems[0].mBar + uBackLogGUI::GUIDE_ICON_STYLE_OFFSET, sizeof(shown));
        EXPECT_EQ(shown, style) << "mode " << mode;
        EXPECT_EQ(log->mButtonGuide.mItems[0].mAction, 1);
        EXPECT_EQ(log->mButtonGuide.mPriority, 630);
    }
    mpInput->mInputMode = sInputAction::MODE_PAD;
}

TEST_F(BackLogGUITest, APageWithThreeIconCodesGetsIconsNumberedAfterNewerLines) {
    cRecordingAllocator nodes;
    cSlotOverride slot(sAppGUI::NODE_SLOT, &nodes);
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    holdMessages(scriptPathOf(3), {{0, "Press <S687> then <S688> or <S690> to go on"}, {1, "Older <S689>"}, {29, "-"}});
    log->addLineQK(3, 1, 0, 3, 0, 0, 0, 0);
    log->addLineQK(3, 0, 0, 4, 0, 0, 0, 0);
    log->buildLog();
    const cBackLogLine& newest = *log->getLine(0);
    const cBackLogLine& older = *log->getLine(1);
    EXPECT_EQ(newest.mIconNum, 3);
    EXPECT_EQ(older.mIconNum, 1);
    EXPECT_EQ(newest.mIconNo[0], 0);
    EXPECT_EQ(newest.mIconNo[2], 2);
    EXPECT_EQ(older.mIconNo[0], 3) << "numbered after the newer line's";
    EXPECT_EQ(cTutorialButtonIconList::iconOf(log->getIconList().mEntries[3]), 2u);
}

// ---- The screen ----

TEST_F(BackLogGUITest, ThreeLinesFitAndShowAtTheirPlacesWithTheRepeatedSpeakerUnnamed) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    log->addLineQK(1, 3, 0, 3, 0, 0, 0, 0);
    log->addLineQK(2, 4, 0, 5, 0, 0, 0, 0);
    log->addLineQK(1, 5, 0, 5, 0, 0, 0, 0);
    log->buildLog();
    log->open();
    EXPECT_TRUE(log->fitsOnOneScreen());
    EXPECT_EQ(log->mMaxScrollY, 0.0f);
    frames(6);
    EXPECT_EQ(log->mState, uBackLogGUI::STATE_SHOWN);
    for (u32 i = 0; i < 3; ++i) {
        const cBackLogLine& line = *log->getLine(i);
        const auto* placed = static_cast<const cGUIInstNull*>(line.mpInst);
        EXPECT_FLOAT_EQ(placed->getPosY(), 450.0f - 213.0f * f32(i)) << i;
        EXPECT_TRUE(line.mpInst->getVisible()) << i;
    }
    EXPECT_EQ(textOf(log->getLine(0)->mpObjText), "File 1 line 5");
    EXPECT_EQ(textOf(log->getLine(1)->mpObjText), "File 2 line 4");
    EXPECT_EQ(textOf(log->getLine(0)->mpObjName), "") << "the newer of one speaker's two lines is unnamed";
    EXPECT_EQ(textOf(log->getLine(1)->mpObjName), "\xE4\xBA\xBA" "5");
    EXPECT_EQ(textOf(log->getLine(2)->mpObjName), "\xE4\xBA\xBA" "3");
    frames(10, uBackLogGUI::BUTTON_OLDER);
    EXPECT_EQ(log->mBasePosY, 0.0f) << "a log that fits does not scroll";
    uSubPanelBacklogBarGUI* bar = mpCtrl->getBacklogBarGUI();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->mRangeSet);
    EXPECT_EQ(log->mScrollBarMaxY, -48.0f);
}

TEST_F(BackLogGUITest, TheScrollRangeAndKnobFollowTheLineCount) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    struct Case {
        s32 lines;
        f32 maxScroll, knob;
    };
    for (const Case& c : {Case{6, 363.0f, 245.0f}, Case{21, 3558.0f, 175.0f}, Case{50, 9735.0f, 105.0f}}) {
        log->resetLog();
        fill(*log, c.lines);
        log->buildLog();
        EXPECT_FALSE(log->fitsOnOneScreen()) << c.lines;
        EXPECT_FLOAT_EQ(log->mMaxScrollY, c.maxScroll) << c.lines;
        EXPECT_FLOAT_EQ(log->mScrollBarSize, c.knob) << c.lines;
        EXPECT_FLOAT_EQ(log->mScrollBarMaxY, (350.0f - c.knob) * 2.0f) << c.lines;
    }
}

TEST_F(BackLogGUITest, HoldingOlderDoublesTheRateAfterThreeQuartersOfASecondAndTheWheelStepsTwice) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    fill(*log, 50);
    log->buildLog();
    log->open();
    frames(6);
    ASSERT_EQ(log->mState, uBackLogGUI::STATE_SHOWN);
    frames(1, uBackLogGUI::BUTTON_OLDER);
    EXPECT_FLOAT_EQ(log->mBasePosY, 48.0f);
    // 30 frames a second: the 23rd held frame passes 0.75 s.
    frames(21, uBackLogGUI::BUTTON_OLDER);
    EXPECT_FLOAT_EQ(log->mSpeedRate, 1.0f);
    frames(1, uBackLogGUI::BUTTON_OLDER);
    EXPECT_FLOAT_EQ(log->mSpeedRate, 2.0f);
    const f32 before = log->mBasePosY;
    frames(1, uBackLogGUI::BUTTON_OLDER);
    EXPECT_FLOAT_EQ(log->mBasePosY - before, 96.0f);
    frames(1);
    EXPECT_FLOAT_EQ(log->mSpeedRate, 1.0f) << "released";
    frames(1, uBackLogGUI::BUTTON_NEWER);
    EXPECT_FLOAT_EQ(log->mBasePosY, before + 48.0f);
    const f32 atNewer = log->mBasePosY;
    sInputAction::MouseFrame wheel = noPointer();
    wheel.mWheel = 1;
    mpInput->captureMouse(wheel);
    mpInput->step(wheel, false, false);
    frames(1);
    EXPECT_FLOAT_EQ(log->mBasePosY - atNewer, 96.0f) << "a wheel step is twice a button step";
}

TEST_F(BackLogGUITest, AnEmptyLogShowsTheRunningScriptsLabelAndIsEmptyAgainAfterClosing) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    log->buildLog();
    ASSERT_EQ(log->mLogNum, 1);
    EXPECT_EQ(log->getLine(0)->mMsgFileNo, kRunningScript);
    EXPECT_EQ(log->getLine(0)->mLabelNo, 29);
    EXPECT_EQ(log->getLine(0)->mNameIdQK, 49);
    log->open();
    EXPECT_TRUE(mpScenario->isBackLogOpen());
    frames(6);
    EXPECT_EQ(textOf(log->getLine(0)->mpObjText), "Nothing read yet");
    log->close();
    EXPECT_EQ(log->mState, uBackLogGUI::STATE_CLOSING);
    frames(6);
    EXPECT_EQ(log->mState, uBackLogGUI::STATE_IDLE);
    EXPECT_FALSE(log->isOpen());
    EXPECT_FALSE(mpScenario->isBackLogOpen());
    EXPECT_EQ(log->mLogNum, 0);
    EXPECT_EQ(log->mPlaceholder, 0);
}

}  // namespace

namespace {

// Set VX: the placeholder line takes the VX no-name entry, the screen opens
// and closes through its flows, and the lines of one VX speaker share a plate.
TEST_F(BackLogGUITest, SetVXOpensItsEmptyLogAndNamesOnlyTheOlderOfOneSpeakersLines) {
    useBackLogScenario(sLauncher::EPISODE_VX);
    holdScripts();
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    log->buildLog();
    ASSERT_EQ(log->mLogNum, 1);
    EXPECT_EQ(log->getLine(0)->mNameIdVX, 68);
    log->open();
    frames(6);
    EXPECT_EQ(log->mState, uBackLogGUI::STATE_SHOWN);
    EXPECT_EQ(textOf(log->getLine(0)->mpObjText), "Nothing read yet");
    log->close();
    frames(6);
    EXPECT_EQ(log->mLogNum, 0);

    log->addLineVX(1, 3, 0, 5, 0, 0, 0, 0);
    log->addLineVX(2, 4, 0, 5, 0, 0, 0, 0);
    log->buildLog();
    EXPECT_EQ(textOf(log->getLine(1)->mpObjName), "\xE4\xBA\xBA" "5");
    EXPECT_EQ(textOf(log->getLine(0)->mpObjName), "");
    const auto* newest = static_cast<const cGUIInstAnimation*>(log->getLine(0)->mpInst);
    EXPECT_EQ(newest->getSequenceId(), uBackLogGUI::SEQ_NAMED);
}

}  // namespace

namespace {

using C = uSubPanelCtrlGUI;

// The whole road in both sets: the back-log button opens the log through
// the sub-panel's state 26, the pad and the wheel scroll it, cancel closes
// it and the panel returns to the state it was in.
TEST_F(BackLogGUITest, ThePadOpensScrollsAndClosesTheLogThroughTheSubPanelInBothSets) {
    for (s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        SCOPED_TRACE(set);
        useBackLogScenario(set);
        mpScenario->mStatus |= 1u << 8;  // the menu may open
        holdScripts();
        uBackLogGUI* log = openLog();
        ASSERT_NE(log, nullptr);
        log->resetLog();
        for (s32 i = 0; i < 8; ++i) {
            if (set == sLauncher::EPISODE_VX)
                log->addLineVX(1 + i % 3, 30 + i, 0, 3 + i, 0, 0, 0, 0);
            else
                log->addLineQK(1 + i % 3, 30 + i, 0, 3 + i, 0, 0, 0, 0);
        }
        const s32 before = mpCtrl->mState;
        reader().mTrigger[uBackLogGUICtrl::BUTTON_BACKLOG] = true;
        frames(1);
        reader().mTrigger[uBackLogGUICtrl::BUTTON_BACKLOG] = false;
        for (int f = 0; f < 40 && log->mState != uBackLogGUI::STATE_SHOWN; ++f) frames(1);
        ASSERT_EQ(mpCtrl->mState, C::STATE_BACKLOG);
        ASSERT_EQ(log->mState, uBackLogGUI::STATE_SHOWN);
        EXPECT_TRUE(mpScenario->isBackLogOpen());
        EXPECT_EQ(textOf(log->getLine(0)->mpObjText), scriptMessage(2, 37));
        for (int f = 0; f < 40 && mpCtrl->isChangingState(); ++f) frames(1);
        uSubPanelBacklogBarGUI* bar = mpCtrl->getBacklogBarGUI();
        ASSERT_NE(bar, nullptr);
        frames(3, uBackLogGUI::BUTTON_OLDER);
        EXPECT_GT(log->mBasePosY, 0.0f) << "button 10 scrolls to older lines";
        EXPECT_EQ(bar->mScrolling, 1) << "the bar shows the scrolling";
        const f32 older = log->mBasePosY;
        frames(1, uBackLogGUI::BUTTON_NEWER);
        EXPECT_LT(log->mBasePosY, older) << "button 12 back to newer ones";
        frames(1);
        EXPECT_EQ(bar->mScrolling, 0) << "nothing held";
        const f32 newer = log->mBasePosY;
        sInputAction::MouseFrame wheel = noPointer();
        wheel.mWheel = 1;
        mpInput->captureMouse(wheel);
        mpInput->step(wheel, false, false);
        frames(1);
        EXPECT_GT(log->mBasePosY, newer) << "the wheel scrolls";
        EXPECT_EQ(bar->mScrolling, 1);
        mpInput->captureMouse(noPointer());
        mpInput->step(noPointer(), false, false);
        reader().mTrigger[uBackLogGUICtrl::BUTTON_CANCEL] = true;
        frames(1);
        reader().mTrigger[uBackLogGUICtrl::BUTTON_CANCEL] = false;
        for (int f = 0; f < 40 && (log->mState != uBackLogGUI::STATE_IDLE || mpCtrl->isChangingState()); ++f) frames(1);
        EXPECT_EQ(log->mState, uBackLogGUI::STATE_IDLE);
        EXPECT_FALSE(log->isOpen());
        EXPECT_FALSE(mpScenario->isBackLogOpen());
        EXPECT_EQ(mpCtrl->mState, before);
        EXPECT_EQ(log->mLogNum, 8) << "the lines stay";
        gui().close(2);
        mpUnits->update();
    }
}

}  // namespace

namespace {

// A line is shown while its place lies in -170 to 1,080.
TEST_F(BackLogGUITest, ALineIsShownFromMinus170To1080) {
    uBackLogGUI* log = openLog();
    ASSERT_NE(log, nullptr);
    fill(*log, 50);
    log->buildLog();
    log->open();
    frames(6);
    ASSERT_EQ(log->mState, uBackLogGUI::STATE_SHOWN);
    struct Case {
        f32 basePos;
        u32 age;
        bool shown;
    };
    // Line i of 50 lies at 770 - 213 i plus the scroll offset.
    for (const Case& c : {Case{125.0f, 5, true}, Case{124.0f, 5, false}, Case{310.0f, 0, true}, Case{311.0f, 0, false}}) {
        log->mBasePosY = c.basePos;
        frames(1);
        const cBackLogLine& line = *log->getLine(c.age);
        EXPECT_FLOAT_EQ(static_cast<const cGUIInstNull*>(line.mpInst)->getPosY(), 770.0f - 213.0f * f32(c.age) + c.basePos);
        EXPECT_EQ(line.mpInst->getVisible(), c.shown) << c.basePos << " " << c.age;
    }
}

}  // namespace

namespace {

// Closing while button 1 is held sets the message input's guard, so the
// closing press does not also advance the message window.
TEST_F(BackLogGUITest, ClosingWhileButtonOneIsHeldGuardsTheMessageWindow) {
    for (const bool held : {true, false}) {
        uBackLogGUI* log = openLog();
        ASSERT_NE(log, nullptr);
        auto* input = kxNew<uMsgInput>();
        static_cast<sBackLogScenarioQK*>(mpScenario)->setMsgInput(input);
        log->buildLog();
        log->open();
        frames(6);
        log->close();
        frames(6, held ? uBackLogGUI::BUTTON_CANCEL : sAppPad::BUTTON_NUM);
        EXPECT_EQ(log->mState, uBackLogGUI::STATE_IDLE);
        EXPECT_EQ(input->mWaitCancelRelease, held ? 1 : 0) << held;
        static_cast<sBackLogScenarioQK*>(mpScenario)->setMsgInput(nullptr);
        kxDelete(input);
    }
}

}  // namespace
