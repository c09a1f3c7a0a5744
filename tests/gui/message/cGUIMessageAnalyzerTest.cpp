// The tag analyser: UTF-8 and escapes, the tag syntax, the built-in tags,
// one wanted page, the hand-off of unknown tags to the GUI system, and the
// tag pool running out.
#include "gui/message/cGUIMessageAnalyzer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gui/font/rGUIIconInfo.h"
#include "gui/support/TextTestSupport.h"

namespace {

using namespace nGuiTextFixture;
using A = cGUIMessageAnalyzer;
using LoadedFont = LoadedResource<rGUIFont>;

class AnalyzerTest : public ::testing::Test {
protected:
    AnalyzerTest() : mGui(kTextGUISettings), mFont(writeGfd(layoutFont({'A', 'B', 'C', 'x', ';', '&', '<', '>', 'E', 'F'}))) {
        mTarget.fonts = {mFont.resource};
        mTarget.settings.mTypes = true;
        mTarget.settings.mTypingSpeed = 2.0f;
    }
    ~AnalyzerTest() override { release(); }
    nGUI::MTag* analyze(const std::string& text, s32 page = -1) {
        release();
        mList = analyzeText(mTarget, text, &mStatus, page);
        return mList;
    }
    void release() { mGui->releaseMessageTags(&mList); }
    // Tags of one kind, in order.
    std::vector<const nGUI::MTag*> tagsOf(u32 kind) const {
        std::vector<const nGUI::MTag*> found;
        for (const nGUI::MTag* tag = mList; tag != nullptr; tag = tag->mpNext) {
            if (tag->getKind() == kind) found.push_back(tag);
        }
        return found;
    }

    ScopedGUI<TextTestGUI> mGui;
    LoadedFont mFont;
    TestTextTarget mTarget;
    nGUI::MTag* mList = nullptr;
    u32 mStatus = 0;
};

const std::vector<u32> kStart = {A::KIND_PAGE, A::KIND_LINE, A::KIND_FONT, A::KIND_SIZE, A::KIND_SPEED};

TEST_F(AnalyzerTest, TheListStartsWithPageLineFontSizeAndSpeed) {
    ASSERT_NE(analyze("AB"), nullptr);
    std::vector<u32> expected = kStart;
    expected.insert(expected.end(), {A::KIND_CHAR, A::KIND_CHAR});
    EXPECT_EQ(kindsOf(mList), expected);
    EXPECT_EQ(mList->mSlot[4] & 0xFF, 0xFFu) << "the page takes the target's Layout";
    EXPECT_EQ(mList->mpNext->mpNext->getPointer<rGUIFont>(2), mFont.resource);
    const nGUI::MTag* size = tagsOf(A::KIND_SIZE)[0];
    EXPECT_EQ(size->mSlot[2] & 0xFF, 1u) << "the target's own FontSize";
    EXPECT_EQ(tagsOf(A::KIND_SPEED)[0]->getFloat(2), 2.0f);
    EXPECT_NE(tagsOf(A::KIND_CHAR)[0]->mKind & A::TAG_ADVANCE, 0u);
    EXPECT_EQ(mStatus, 0u);
    // A target that does not type has no speed tag.
    mTarget.settings.mTypes = false;
    analyze("A");
    EXPECT_EQ(kindsOf(mList), (std::vector<u32>{A::KIND_PAGE, A::KIND_LINE, A::KIND_FONT, A::KIND_SIZE, A::KIND_CHAR}));
}

TEST_F(AnalyzerTest, EscapesControlCharactersAndLineEnds) {
    const struct {
        std::string text;
        std::u32string shown;
        u32 lines;
    } cases[] = {
        {"&<;", U"<", 1},
        {"&>;A", U">A", 1},
        {"&x;", U"&x;", 1},
        {"A\x01\x1F" "B", U"AB", 1},
        {"A\nB\r\nC\rA", U"ABCA", 4},
        {"A<", U"A", 1},
        {std::string("A\0B", 3), U"A", 1},
    };
    for (const auto& c : cases) {
        analyze(c.text);
        EXPECT_EQ(charsOf(mList), c.shown) << c.text;
        EXPECT_EQ(tagsOf(A::KIND_LINE).size(), c.lines) << c.text;
    }
    // The byte length ends the text; a character cut by it is not used.
    release();
    cGUIMessageAnalyzer analyzer(&mTarget, -1);
    analyzer.analyze("AB\xE3\x81\x82", 4);
    mList = analyzer.takeList();
    EXPECT_EQ(charsOf(mList), U"AB");
    // With tags off, '<' and '&' are characters.
    mTarget.settings.mTextFlags = 0;
    analyze("<A>&<;");
    EXPECT_EQ(charsOf(mList), U"<A>&<;");
}

TEST_F(AnalyzerTest, UnknownTagsGoToTheGuiSystemWhichMayAppendCommands) {
    int payload = 0;
    mGui->mOnTag = [&](cGUIMessageAnalyzer& analyzer, u32 code, const char*, bool closing) {
        if (code == A::tagCode("CMD") && !closing) analyzer.addCommandNode(&payload, 0.0f, 0.0f);
    };
    uGUI* owner = reinterpret_cast<uGUI*>(&mTarget);
    mTarget.owner = owner;
    analyze("A<CMD 12 x>B</CMD>");
    ASSERT_EQ(mGui->mTagCalls.size(), 2u);
    EXPECT_EQ(mGui->mTagCalls[0].code, 0x00444D43u);
    EXPECT_EQ(mGui->mTagCalls[0].argument, "12 x");
    EXPECT_FALSE(mGui->mTagCalls[0].closing);
    EXPECT_EQ(mGui->mTagCalls[0].owner, owner);
    EXPECT_TRUE(mGui->mTagCalls[1].closing);
    std::vector<u32> expected = kStart;
    expected.insert(expected.end(), {A::KIND_CHAR, A::KIND_COMMAND, A::KIND_CHAR});
    EXPECT_EQ(kindsOf(mList), expected);
    const nGUI::MTag* command = tagsOf(A::KIND_COMMAND)[0];
    EXPECT_EQ(command->getPayload(), &payload);
    EXPECT_EQ(command->mKind & A::TAG_ADVANCE, 0u) << "no width: typing passes over it";
    release();
    EXPECT_EQ(mGui->mPayloads.back(), &payload) << "the payload is released with its tag";

    // Five letters: the code of four, the fifth dropped, '>' shown.
    mGui->mTagCalls.clear();
    analyze("<ABCDE>");
    ASSERT_EQ(mGui->mTagCalls.size(), 1u);
    EXPECT_EQ(mGui->mTagCalls[0].code, A::tagCode("ABCD"));
    EXPECT_EQ(charsOf(mList), U">");
    // An argument over 255 bytes is cut; a tag the text ends in is dropped.
    mGui->mTagCalls.clear();
    analyze("<LONG " + std::string(300, 'x') + ">A<OPEN x");
    ASSERT_EQ(mGui->mTagCalls.size(), 1u);
    EXPECT_EQ(mGui->mTagCalls[0].argument.size(), 255u);
    EXPECT_EQ(charsOf(mList), U"A");
}

TEST_F(AnalyzerTest, ColoursAndStacksCloseBackToTheTarget) {
    analyze("<COL FF000080>A<COL 00ff00zz>B</COL></COL></COL><RGB 0A0B0C>C</RGB>");
    const std::vector<const nGUI::MTag*> colors = tagsOf(A::KIND_COLOR);
    ASSERT_EQ(colors.size(), 5u);
    EXPECT_EQ(colors[0]->mSlot[2], 0x800000FFu);
    EXPECT_EQ(colors[1]->mSlot[2], 0x0000FF00u) << "non-hex digits count as 0";
    EXPECT_EQ(colors[2]->mSlot[2], 0x800000FFu) << "closing gives the colour below";
    EXPECT_NE(colors[3]->mKind & A::TAG_CLOSE, 0u) << "then the target's Color";
    EXPECT_NE(colors[4]->mKind & A::TAG_CLOSE, 0u);
    const std::vector<const nGUI::MTag*> rgb = tagsOf(A::KIND_RGB);
    ASSERT_EQ(rgb.size(), 2u);
    EXPECT_EQ(rgb[0]->mSlot[2], 0x000C0B0Au);
    EXPECT_NE(rgb[1]->mKind & A::TAG_CLOSE, 0u);
    // Closing a font or speed never opened gives the target's again.
    analyze("</FONT></SPD><SPD 0.25>A</SPD><SIZE 30>B</SIZE>");
    const std::vector<const nGUI::MTag*> fonts = tagsOf(A::KIND_FONT);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[1]->getPointer<rGUIFont>(2), mFont.resource);
    const std::vector<const nGUI::MTag*> speeds = tagsOf(A::KIND_SPEED);
    ASSERT_EQ(speeds.size(), 4u);
    EXPECT_EQ(speeds[1]->getFloat(2), 2.0f);
    EXPECT_EQ(speeds[2]->getFloat(2), 0.25f);
    EXPECT_EQ(speeds[3]->getFloat(2), 2.0f);
    const std::vector<const nGUI::MTag*> sizes = tagsOf(A::KIND_SIZE);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[1]->getFloat(3), 30.0f);
    EXPECT_NE(sizes[2]->mKind & A::TAG_CLOSE, 0u);
    EXPECT_EQ(sizes[2]->mSlot[2] & 0xFF, 1u);
    // A font id the target does not have, or a negative one, is ignored.
    analyze("<FONT 3>A<FONT -1>B");
    EXPECT_EQ(tagsOf(A::KIND_FONT).size(), 1u);
}

TEST_F(AnalyzerTest, TypingTagsNeedATypingTarget) {
    analyze("<TIME 30>A<DISP 5><STAY>");
    EXPECT_EQ(tagsOf(A::KIND_TIME)[0]->mSlot[2], 30u);
    EXPECT_EQ(tagsOf(A::KIND_DISP)[0]->mSlot[2], 5u);
    EXPECT_EQ(tagsOf(A::KIND_STAY).size(), 1u);
    EXPECT_EQ(mStatus & A::STATUS_NOT_TYPING, 0u);
    mTarget.settings.mTypes = false;
    for (const char* text : {"<TIME 30>", "<SPD 3>", "<STAY>", "<PAGE>", "<DISP 1>"}) {
        analyze(text);
        EXPECT_EQ(kindsOf(mList), (std::vector<u32>{A::KIND_PAGE, A::KIND_LINE, A::KIND_FONT, A::KIND_SIZE})) << text;
        EXPECT_NE(mStatus & A::STATUS_NOT_TYPING, 0u) << text;
    }
}

TEST_F(AnalyzerTest, PagesRepeatTheStyleAndSwallowOneLineEnd) {
    const std::vector<u32> pageTags = {A::KIND_PAGE, A::KIND_LINE, A::KIND_FONT, A::KIND_SIZE, A::KIND_COLOR, A::KIND_SPEED};
    analyze("A<PAGE>\nB");
    std::vector<u32> expected = kStart;
    expected.push_back(A::KIND_CHAR);
    expected.insert(expected.end(), pageTags.begin(), pageTags.end());
    expected.push_back(A::KIND_CHAR);
    EXPECT_EQ(kindsOf(mList), expected);
    // The swallowed line end is the first one, wherever it stands.
    analyze("<PAGE>A\nB\nC");
    EXPECT_EQ(tagsOf(A::KIND_LINE).size(), 3u) << "the start, the page's, and the one after B";
    // PGLO sets the current page's alignment.
    analyze("<PGLO CB>A<PAGE><PGLO RC><PAGE><PGLO xB>");
    const std::vector<const nGUI::MTag*> pages = tagsOf(A::KIND_PAGE);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0]->mSlot[4], 0x21u);
    EXPECT_EQ(pages[1]->mSlot[4], 0x12u);
    EXPECT_EQ(pages[2]->mSlot[4], 0x1Fu) << "0xFF + 0x20 in a byte";
}

TEST_F(AnalyzerTest, OneWantedPageHoldsItsStyleAndEndsAtItsPage) {
    analyze("A<PAGE>B<PAGE>C", 1);
    std::vector<u32> expected = kStart;
    expected.push_back(A::KIND_CHAR);
    expected.insert(expected.end(), {A::KIND_PAGE, A::KIND_LINE, A::KIND_FONT, A::KIND_SIZE, A::KIND_COLOR, A::KIND_SPEED});
    EXPECT_EQ(kindsOf(mList), expected);
    EXPECT_EQ(charsOf(mList), U"B");
    // Style tags of earlier pages still apply; others there do not.
    mTarget.settings.mTypes = false;
    analyze("<COL 11223344><TIME 3>A<PAGE>\nB", 1);
    EXPECT_EQ(charsOf(mList), U"B");
    EXPECT_EQ(tagsOf(A::KIND_COLOR).size(), 1u);
    EXPECT_EQ(tagsOf(A::KIND_TIME).size(), 0u);
    EXPECT_EQ(tagsOf(A::KIND_LINE).size(), 1u) << "the line end after the page is skipped";
    EXPECT_EQ(mStatus & A::STATUS_NOT_TYPING, 0u) << "never while one page is wanted";
}

TEST_F(AnalyzerTest, GlyphsMissingOrPastUnicodeAreReported) {
    // A character the font lacks, and five- and six-byte sequences.
    analyze("AZ\xF8\x88\x80\x80\x80\xFC\x84\x80\x80\x80\x80");
    EXPECT_EQ(charsOf(mList), std::u32string(U"A") + U'\0' + U'\0' + U'\0');
    EXPECT_NE(mStatus & A::STATUS_MISSING_GLYPH, 0u);
    EXPECT_EQ(mGui->mMissing, (std::vector<u32>{'Z', 0x200000u, 0x4000000u}));
    EXPECT_EQ(tagsOf(A::KIND_CHAR)[1]->mKind & A::TAG_ADVANCE, 0u);
    // The hook may drop them instead.
    mGui->mDropMissing = true;
    analyze("AZ");
    EXPECT_EQ(charsOf(mList), U"A");
    EXPECT_EQ(mStatus & A::STATUS_MISSING_GLYPH, 0u);
    // A glyph whose texture the font lacks, between two that have theirs.
    mGui->mDropMissing = false;
    mGui->mMissing.clear();
    Font twoPages = layoutFont({'A', 'C'});
    twoPages.glyphs[1].location = 1;
    LoadedFont lacking(writeGfd(twoPages));
    ASSERT_TRUE(lacking.ok);
    mTarget.fonts = {lacking.resource};
    analyze("ACA");
    EXPECT_EQ(mGui->mMissing, (std::vector<u32>{'C'}));
    EXPECT_EQ(tagsOf(A::KIND_CHAR)[1]->getPointer<const rGUIFont::Glyph>(2), nullptr);
    EXPECT_NE(tagsOf(A::KIND_CHAR)[2]->getPointer<const rGUIFont::Glyph>(2), nullptr);
    // No font at all.
    mTarget.fonts.clear();
    analyze("A");
    EXPECT_EQ(charsOf(mList), U"");
    EXPECT_NE(mStatus & A::STATUS_NO_FONT, 0u);
}

TEST_F(AnalyzerTest, IconsComeFromTheIconFontByName) {
    analyze("<ICON OK>");
    EXPECT_NE(mStatus & A::STATUS_NO_FONT, 0u) << "no icon font";
    LoadedResource<rGUIIconInfo> icons(writeGii({{"OK", 'B'}, {"X", 'Q'}}));
    ASSERT_TRUE(icons.ok);
    mGui->setIconInfo(icons.resource);
    LoadedFont iconFont(writeGfd(layoutFont({'B'})));
    mGui->setIconFont(iconFont.resource);
    analyze("A<ICON OK><ICON NONE>");
    const std::vector<const nGUI::MTag*> iconTags = tagsOf(A::KIND_ICON);
    ASSERT_EQ(iconTags.size(), 2u);
    EXPECT_EQ(iconTags[0]->getPointer<const rGUIFont::Glyph>(2), iconFont->findGlyph('B'));
    EXPECT_EQ(iconTags[1]->getPointer<const rGUIFont::Glyph>(2), nullptr) << "an unknown name: code 0xFFFFFFFF";
    EXPECT_EQ(mGui->mMissing, (std::vector<u32>{0xFFFFFFFFu}));
    // The icon font is pushed around the icon and the text font comes back.
    const std::vector<const nGUI::MTag*> fonts = tagsOf(A::KIND_FONT);
    ASSERT_EQ(fonts.size(), 5u);
    EXPECT_EQ(fonts[1]->getPointer<rGUIFont>(2), iconFont.resource);
    EXPECT_EQ(fonts[2]->getPointer<rGUIFont>(2), mFont.resource);
    mGui->setIconFont(nullptr);
}

TEST_F(AnalyzerTest, AlternativesRubyAlignmentAndWrapTags) {
    release();
    {
        cGUIMessageAnalyzer analyzer(&mTarget, -1);
        analyzer.setSpeakerAlternative(2);
        const char* text = "<SPKR {AB}{C}><LSNR {E}{F}>";
        analyzer.analyze(text, u32(std::strlen(text)));
        mList = analyzer.takeList();
    }
    EXPECT_EQ(charsOf(mList), U"CE");
    analyze("A<CNTR>B<RB>x</RT><RUBY 12><RB>A</RB><RT>B</RT></RUBY><WW><WWNH>");
    std::vector<u32> kinds = kindsOf(mList);
    EXPECT_EQ(kinds[2], u32{A::KIND_CENTER}) << "behind the line tag";
    const nGUI::MTag* group = tagsOf(A::KIND_RUBY)[0];
    EXPECT_EQ(group->getFloat(2), 12.0f);
    EXPECT_EQ(group->mSlot[5], 3u);
    EXPECT_EQ(tagsOf(A::KIND_RUBY_BASE).size(), 2u) << "RB outside RUBY does nothing";
    EXPECT_EQ(tagsOf(A::KIND_RUBY_TEXT).size(), 2u);
    const std::vector<const nGUI::MTag*> wraps = tagsOf(A::KIND_WRAP);
    ASSERT_EQ(wraps.size(), 2u);
    EXPECT_EQ(wraps[0]->mSlot[2], 1u);
    EXPECT_EQ(wraps[1]->mSlot[2], 0u);
}

TEST_F(AnalyzerTest, AnEmptyPoolGivesNoListAndEveryTagBack) {
    ScopedGUI<TextTestGUI> small(sGUI::Settings{40, 1024, 1024, 0});
    {
        cGUIMessageAnalyzer analyzer(&mTarget, -1);
        const std::string text(100, 'A');
        EXPECT_EQ(analyzer.analyze(text.c_str(), u32(text.size())), nullptr);
        EXPECT_NE(analyzer.getStatus() & A::STATUS_POOL_EMPTY, 0u);
        EXPECT_EQ(analyzer.getHead(), nullptr);
    }
    EXPECT_GE(small->mEmptyCalls, 1);
    EXPECT_EQ(small->getFreeTagCount(), 40u) << "the partial list, the stacks and the spares all went back";
}

}  // namespace
