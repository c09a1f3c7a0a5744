// The text layout with the font of FontSize 20, MaxAscent 16, MaxDescent 4
// and 'A' 12 x 16 at (1, 0) with advances 14 and 16, on a target of
// FontSize (20, 20), LetterSpace 2 and a 200 x 100 box at (0, 0): widths,
// positions, alignment, tabs, wrapping, the box's slack, shortening,
// scaling, ruby, vertical text and the layout run again.
#include <gtest/gtest.h>

#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/support/TextTestSupport.h"

namespace {

using namespace nGuiTextFixture;
using A = cGUIMessageAnalyzer;
using LoadedFont = LoadedResource<rGUIFont>;

struct Point {
    f32 x, y;
    bool operator==(const Point&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "(" << p.x << ", " << p.y << ")"; }

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() : mGui(kTextGUISettings), mFont(writeGfd(layoutFont())) {
        mTarget.fonts = {mFont.resource};
        mTarget.settings.mLetterSpace = 2;
    }
    ~LayoutTest() override { release(); }
    void release() { mGui->releaseMessageTags(&mList); }
    nGUI::MTag* lay(const std::string& text) {
        release();
        mList = analyzeText(mTarget, text, &mStatus);
        return mList;
    }
    std::vector<const nGUI::MTag*> tagsOf(u32 kind) const {
        std::vector<const nGUI::MTag*> found;
        for (const nGUI::MTag* tag = mList; tag != nullptr; tag = tag->mpNext) {
            if (tag->getKind() == kind) found.push_back(tag);
        }
        return found;
    }
    // Positions of the characters (kinds 4 and 5), in order.
    std::vector<Point> positions() const {
        std::vector<Point> out;
        for (const nGUI::MTag* tag = mList; tag != nullptr; tag = tag->mpNext) {
            if (tag->getKind() == A::KIND_CHAR || tag->getKind() == A::KIND_ICON) out.push_back({tag->getFloat(4), tag->getFloat(5)});
        }
        return out;
    }
    std::vector<f32> lineWidths() const {
        std::vector<f32> widths;
        for (const nGUI::MTag* line : tagsOf(A::KIND_LINE)) widths.push_back(line->getFloat(0));
        return widths;
    }

    ScopedGUI<TextTestGUI> mGui;
    LoadedFont mFont;
    TestTextTarget mTarget;
    nGUI::MTag* mList = nullptr;
    u32 mStatus = 0;
};

TEST_F(LayoutTest, CharactersFollowTheirAdvancesAndTheLetterSpace) {
    lay("AAA");
    EXPECT_EQ(lineWidths(), (std::vector<f32>{46}));
    EXPECT_EQ(positions(), (std::vector<Point>{{1, 0}, {17, 0}, {33, 0}}));
    const nGUI::MTag* a = tagsOf(A::KIND_CHAR)[0];
    EXPECT_EQ(a->getFloat(6), 12.0f);
    EXPECT_EQ(a->getFloat(7), 16.0f);
    EXPECT_EQ(tagsOf(A::KIND_LINE)[0]->getFloat(1), 20.0f);
    EXPECT_EQ(tagsOf(A::KIND_PAGE)[0]->getFloat(2), 46.0f);
    EXPECT_EQ(tagsOf(A::KIND_PAGE)[0]->getFloat(3), 20.0f);
    EXPECT_EQ(mStatus, 0u);
    // The same on a common baseline (LetterVAlign 3), and centred (Layout 1).
    mTarget.settings.mLetterVAlign = 3;
    lay("AAA");
    EXPECT_EQ(positions(), (std::vector<Point>{{1, 0}, {17, 0}, {33, 0}}));
    mTarget.settings.mLayout = 1;
    lay("AAA");
    EXPECT_EQ(positions(), (std::vector<Point>{{78, 0}, {94, 0}, {110, 0}}));
    // A tab is two sizes wide wherever it stands.
    mTarget.settings.mLayout = 0;
    lay("A\tA");
    EXPECT_EQ(lineWidths(), (std::vector<f32>{72}));
    EXPECT_EQ(positions()[1], (Point{59, 0}));
    EXPECT_EQ(tagsOf(A::KIND_TAB)[0]->getFloat(4), 16.0f);
}

TEST_F(LayoutTest, PagesAndLinesAlignInTheBox) {
    mTarget.settings.mOriginX = 10;
    mTarget.settings.mOriginY = 5;
    mTarget.settings.mLineSpace = 3;
    mTarget.settings.mLayout = 0x22;  // right, bottom
    lay("A\nAAA");
    // Page 46 x 43 in the 200 x 100 box; lines right-aligned as a block.
    EXPECT_EQ(positions(), (std::vector<Point>{{10 + 200 - 46 + 1, 5 + 100 - 43}, {165, 5 + 100 - 43 + 23}, {181, 85}, {197, 85}}));
    // Each line on its own (LetterHAlign 2), and an explicit centre tag.
    mTarget.settings.mLetterHAlign = 2;
    lay("A\n<CNTR>AAA");
    EXPECT_EQ(positions()[0], (Point{10 + 200 - 14 + 1, 62}));
    EXPECT_EQ(positions()[1], (Point{10 + 77 + 1, 85}));
    f32 x = 0, y = 0;
    A::getLinePosition(mList, 1, 0, x, y);
    EXPECT_EQ((Point{x, y}), (Point{87, 85}));
    A::getCharPosition(mList, 2, 1, 0, false, x, y);
    EXPECT_EQ((Point{x, y}), (Point{87 + 33, 85}));
    EXPECT_EQ(A::findChar(mList, 3, 1, 0, false), nullptr);
    EXPECT_EQ(A::countChars(mList, nullptr, false), 4u);
}

TEST_F(LayoutTest, AutoWrapBreaksAfterTheLastFittingCharacter) {
    mTarget.settings.mSizeX = 50;
    mTarget.settings.mAutoWrap = 1;
    cGUIMessageAnalyzer analyzer(&mTarget, -1);
    release();
    mList = analyzer.analyze("AAAA", 4);
    analyzer.takeList();
    EXPECT_EQ(lineWidths(), (std::vector<f32>{46, 14}));
    EXPECT_EQ(positions(), (std::vector<Point>{{1, 0}, {17, 0}, {33, 0}, {1, 20}}));
    EXPECT_EQ(analyzer.getPageHeight(), 40.0f);
    EXPECT_EQ(analyzer.getStatus() & A::STATUS_TOO_WIDE, 0u);
    // A wrap point breaks earlier and shows a hyphen; WWNH does not.
    lay("A<WW>AAA");
    EXPECT_EQ(charsOf(mList), U"A-AAA");
    EXPECT_EQ(lineWidths(), (std::vector<f32>{30, 46}));
    lay("A<WWNH>AAA");
    EXPECT_EQ(charsOf(mList), U"AAAA");
    EXPECT_EQ(lineWidths(), (std::vector<f32>{14, 46}));
    // Mode 2 breaks after a blank of the wrap-point list; mode 1 does not.
    mTarget.settings.mSizeX = 60;
    mTarget.settings.mAutoWrap = 2;
    lay("A AAA");
    EXPECT_EQ(lineWidths(), (std::vector<f32>{30, 46})) << "after the blank";
    mTarget.settings.mAutoWrap = 1;
    lay("A AAA");
    EXPECT_EQ(lineWidths(), (std::vector<f32>{46, 30})) << "after the last character that fits";
}

TEST_F(LayoutTest, OneCharacterWiderThanTheBoxStaysAndIsReported) {
    mTarget.settings.mSizeX = 10;
    mTarget.settings.mAutoWrap = 1;
    lay("AAA");
    EXPECT_EQ(lineWidths(), (std::vector<f32>{46})) << "no break fits before the first character";
    EXPECT_NE(mStatus & A::STATUS_TOO_WIDE, 0u);
    // One character a line; the inserted lines never outnumber the characters.
    mTarget.settings.mSizeX = 20;
    lay("AAA");
    EXPECT_EQ(lineWidths(), (std::vector<f32>{14, 14, 14}));
    EXPECT_EQ(mStatus & A::STATUS_TOO_WIDE, 0u);
    lay(std::string(200, 'A'));
    EXPECT_EQ(lineWidths().size(), 200u);
}

TEST_F(LayoutTest, TheBoxHasHalfAUnitOfSlackAndZeroMeansUnlimited) {
    const struct {
        f32 width;
        bool overflows;
    } cases[] = {{45.5f, false}, {45.49f, true}, {46.0f, false}, {0.0f, false}};
    for (const auto& c : cases) {
        mTarget.settings.mSizeX = c.width;
        lay("AAA");
        EXPECT_EQ((mStatus & A::STATUS_TOO_WIDE) != 0, c.overflows) << c.width;
    }
    // A box of 0 neither wraps, shortens nor scales.
    mTarget.settings.mSizeX = 0;
    mTarget.settings.mSizeY = 0;
    for (int mode = 0; mode < 3; ++mode) {
        mTarget.settings.mAutoWrap = mode == 0 ? 1 : 0;
        mTarget.settings.mAutoShortening = mode == 1;
        mTarget.settings.mAutoScale = mode == 2;
        lay(std::string(50, 'A') + "\n" + std::string(50, 'A'));
        EXPECT_EQ(lineWidths(), (std::vector<f32>{798, 798})) << mode;
        EXPECT_EQ(mStatus, 0u) << mode;
    }
    // A line taller than the box sets the other bit.
    mTarget.settings.mSizeY = 19;
    lay("A");
    EXPECT_NE(mStatus & A::STATUS_TOO_TALL, 0u);
}

TEST_F(LayoutTest, ShorteningCutsTheFirstOverflowingLineAndDropsTheRest) {
    mTarget.settings.mSizeX = 50;
    mTarget.settings.mAutoShortening = true;
    mTarget.settings.mTypes = true;
    lay("AAAAA\nA<PAGE>B");
    EXPECT_EQ(charsOf(mList), U"AAA") << "cut after the last fitting character; later lines and pages go";
    EXPECT_EQ(tagsOf(A::KIND_PAGE).size(), 1u);
    mGui->setEllipsis(".");
    lay("AAAAA");
    // "." is 14 wide: with it reserved only two A fit.
    EXPECT_EQ(charsOf(mList), U"AA.");
    EXPECT_EQ(lineWidths(), (std::vector<f32>{46}));
    mGui->setEllipsis("");
}

TEST_F(LayoutTest, AutoScaleShrinksCharactersButNotIcons) {
    mTarget.settings.mSizeX = 23;
    mTarget.settings.mAutoScale = true;
    lay("AA");
    // 30 wide into 23: factor 23 / 30 for advances, quads and the letter space.
    const f32 factor = 23.0f / 30.0f;
    ASSERT_EQ(lineWidths().size(), 1u);
    EXPECT_NEAR(lineWidths()[0], 23.0f, 1e-4f);
    const std::vector<Point> at = positions();
    EXPECT_NEAR(at[0].x, factor * 1, 1e-4f);
    EXPECT_NEAR(at[1].x, factor * (1 + 16), 1e-4f);
    EXPECT_NEAR(tagsOf(A::KIND_CHAR)[0]->getFloat(6), 12 * factor, 1e-4f);
    EXPECT_EQ(mStatus & A::STATUS_TOO_WIDE, 0u);
}

TEST_F(LayoutTest, RubySpreadsOverItsBaseAndReservesItsBand) {
    mGui->setRubyAlignment(3);
    mTarget.settings.mUseRuby = true;
    lay("<RUBY><RB>AAA</RB><RT>AA</RT></RUBY>");
    // Ruby size 10 (0.5 x 20): 'A' 7 wide; base 0..46, ruby 7 + 2 + 7 = 16:
    // gaps of (46 - 14) / 3, the letter space not in between.
    const std::vector<Point> at = positions();
    ASSERT_EQ(at.size(), 5u);
    const f32 band = 20 * 0.5f;  // FontSize x RubyRatio + RubyLineSpace
    EXPECT_EQ(at[0], (Point{1, band}));
    const f32 gap = (46.0f - 14.0f) / 3.0f;
    EXPECT_NEAR(at[3].x, gap + 0.5f, 1e-4f);
    EXPECT_NEAR(at[4].x, gap + 7 + gap + 0.5f, 1e-4f);
    EXPECT_NEAR(at[3].y, band - 8, 1e-4f) << "above the base's top by its own height";
    EXPECT_EQ(tagsOf(A::KIND_LINE)[0]->getFloat(1), 20 + band);
}

TEST_F(LayoutTest, VerticalTextRunsDownColumnsFromTheRight) {
    Font font = layoutFont();
    font.verticalCellHeight = 20;
    LoadedFont vertical(writeGfd(font));
    mTarget.fonts = {vertical.resource};
    mTarget.settings.mTextDirection = 1;
    mTarget.settings.mRightEdge = 200;
    lay("AA\nA");
    // Columns 20 wide (MaxAscent + MaxDescent) from the right edge; the
    // first character of a column centred in its 20-high cell, the next
    // 16 + 2 below it.
    EXPECT_EQ(positions(), (std::vector<Point>{{180 + 3 + 1, 2}, {184, 20}, {160 + 3 + 1, 2}}));
    EXPECT_EQ(lineWidths(), (std::vector<f32>{20, 20}));
    EXPECT_EQ(tagsOf(A::KIND_LINE)[0]->getFloat(1), 36.0f);
    release();
}

TEST_F(LayoutTest, RelayoutLaysAnExistingListOutForNewSettings) {
    lay("AAA");
    mTarget.settings.mLayout = 2;
    cGUIMessageAnalyzer analyzer(&mTarget, -1);
    mList = analyzer.relayout(mList);
    analyzer.takeList();
    EXPECT_EQ(positions(), (std::vector<Point>{{155, 0}, {171, 0}, {187, 0}}));
}

}  // namespace
