// The tutorial button icons over the sample button-guide layout: the typed
// row on template 26 and its clones, the placed list on template 25, the
// glyph sheets and cells by input device, the switch between the lists, and
// requests with buttons, counts and positions out of range.
#include "game/gui/front/uTutorialButtonIconGUI.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/support/FrontGUIFixture.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjTexture.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/OverlayLayouts.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

using Icons = uTutorialButtonIconGUI;
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
// Cancel (button 1): pad bit 13 in cell (0, 0); key Z, keyboard entry 29 in
// cell (5, 3).
constexpr s32 kCancel = 1;

cTutorialButtonIconList requestOf(std::initializer_list<s32> buttons, f32 x = 100.0f, f32 y = 200.0f) {
    cTutorialButtonIconList request;
    for (s32 button : buttons) request.add(u32(button), 0, x, y += 10.0f);
    return request;
}

class TutorialIconsTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mWindows = nFrontTest::scriptedWindows();
        mPads.reset(kxNew<sAppPad>());
        mInput.reset(kxNew<sInputAction>());
        mpLayout = nSubPanelTest::holdLayout(*mpResource, nSampleData::kButtonGuideLayout, nSampleData::buttonGuideLayout());
        ASSERT_NE(mpLayout, nullptr);
        mIcons.reset(kxNew<Icons>());
        mIcons->init();
    }
    void TearDown() override {
        mIcons.reset();
        if (mpLayout != nullptr) mpResource->release(mpLayout);
        mInput.reset();
        mPads.reset();
        mWindows.reset();
        AppResourceFixture::TearDown();
    }
    // The input device changes as the input actions' frame changes it.
    void switchTo(s32 mode) {
        mInput->mInputModeOld = mInput->mInputMode;
        mInput->mInputMode = mode;
    }
    void settle() {
        mInput->mInputModeOld = mInput->mInputMode;
        mIcons->move();
    }
    const Icons::cTutorialButtonIconParts& part(s32 list, u32 i) const { return *mIcons->getParts(list, i); }
    static KxVector4 rectOf(const Icons::cTutorialButtonIconParts& p) { return p.mpGlyph->getTextureRect(); }

    std::unique_ptr<nWin::System> mWindows;
    Owned<sAppPad> mPads;
    Owned<sInputAction> mInput;
    rGUI* mpLayout = nullptr;
    Owned<Icons> mIcons;
};

TEST_F(TutorialIconsTest, SetUpHidesTheTemplatesAndTheBarsItems) {
    for (u32 id : {25u, 26u, 19u, 23u}) {
        ASSERT_NE(mIcons->findInstance(id), nullptr) << id;
        EXPECT_FALSE(mIcons->findInstance(id)->getVisible()) << id;
    }
    ASSERT_NE(mIcons->mpGroup, nullptr);
    EXPECT_TRUE(mIcons->mpGroup->getVisible());
    EXPECT_EQ(mIcons->getCurrentListKind(), 1);
}

// The first icon is template 26 itself, the next a clone beside it; each
// stands at its request's first position with the pad sheet's cell.
TEST_F(TutorialIconsTest, TheRowGrowsOnTheTemplateAndItsClonesAtTheTypingPositions) {
    cTutorialButtonIconList first = requestOf({kCancel});
    mIcons->addIcon(first);
    cTutorialButtonIconList second = requestOf({0}, 300.0f, 40.0f);
    mIcons->addIcon(second);
    ASSERT_EQ(mIcons->getListCount(1), 2u);
    EXPECT_EQ(part(1, 0).mpInstance, mIcons->findInstance(Icons::TEMPLATE_ADDED));
    ASSERT_NE(part(1, 1).mpInstance, nullptr);
    EXPECT_NE(part(1, 1).mpInstance, part(1, 0).mpInstance);
    EXPECT_EQ(part(1, 1).mpInstance->getParent(), part(1, 0).mpInstance->getParent());
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_TRUE(part(1, i).mpInstance->getVisible()) << i;
        ASSERT_NE(part(1, i).mpGlyph, nullptr) << i;
        EXPECT_EQ(part(1, i).mpGlyph->getTexture(), 18u) << i;
        EXPECT_EQ(part(1, i).mIconKind, Icons::ICON_PAD) << i;
    }
    EXPECT_EQ(part(1, 0).mpInstance->getPosX(), 100.0f);
    EXPECT_EQ(part(1, 0).mpInstance->getPosY(), 210.0f);
    EXPECT_EQ(part(1, 1).mpInstance->getPosX(), 300.0f);
    EXPECT_EQ(rectOf(part(1, 0)).x, 0.0f);
    EXPECT_EQ(rectOf(part(1, 0)).z, 64.0f);
    EXPECT_EQ(cTutorialButtonIconList::glyphSetOf(first.mEntries[0]), 3u) << "the icon kind is written back";
}

TEST_F(TutorialIconsTest, PadToKeyboardTurnsTheShownRowIntoKeyGlyphsInTheNextUpdate) {
    for (s32 button : {kCancel, kCancel}) {
        cTutorialButtonIconList request = requestOf({button});
        mIcons->addIcon(request);
    }
    settle();
    switchTo(sInputAction::MODE_KEYBOARD);
    EXPECT_EQ(part(1, 1).mpGlyph->getTexture(), 18u) << "until the update";
    mIcons->move();
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(part(1, i).mIconKind, Icons::ICON_KEYBOARD) << i;
        EXPECT_EQ(part(1, i).mpGlyph->getTexture(), 20u) << i;
        EXPECT_EQ(rectOf(part(1, i)).x, 320.0f) << i;
        EXPECT_EQ(rectOf(part(1, i)).y, 192.0f) << i;
        EXPECT_TRUE(part(1, i).mpInstance->getVisible()) << i;
    }
    // The last keys of the table stand on the second sheet.
    for (const auto& [key, texture] : {std::pair<u32, u32>{99, 20}, {100, 21}}) {
        mPads->mKey[kCancel] = key;
        mIcons->refreshIcons();
        EXPECT_EQ(part(1, 0).mpGlyph->getTexture(), texture) << key;
    }
}

// Three placed icons and then one: one shown, the two clones kept hidden and
// used again by the next list. Placed icons keep their key sheet through
// the sequence switch that shows them.
TEST_F(TutorialIconsTest, ASmallerPlacedListHidesTheClonesItNoLongerNeedsAndReusesThemLater) {
    mInput->mInputMode = mInput->mInputModeOld = sInputAction::MODE_KEYBOARD;
    cTutorialButtonIconList three = requestOf({kCancel, 0, kCancel});
    mIcons->setIconList(three);
    ASSERT_EQ(mIcons->getListCount(2), 3u);
    EXPECT_EQ(mIcons->getCurrentListKind(), 2);
    EXPECT_EQ(part(2, 0).mpInstance, mIcons->findInstance(Icons::TEMPLATE_SET));
    const cGUIInstAnimation* clones[] = {part(2, 1).mpInstance, part(2, 2).mpInstance};
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_TRUE(part(2, i).mpInstance->getVisible()) << i;
        EXPECT_EQ(part(2, i).mpGlyph->getTexture(), 20u) << i;
    }
    cTutorialButtonIconList one = requestOf({0});
    mIcons->setIconList(one);
    EXPECT_EQ(mIcons->getListCount(2), 1u);
    EXPECT_TRUE(part(2, 0).mpInstance->getVisible());
    for (u32 i = 1; i < 3; ++i) {
        EXPECT_EQ(part(2, i).mpInstance, clones[i - 1]) << "kept for reuse";
        EXPECT_FALSE(part(2, i).mpInstance->getVisible()) << i;
    }
    mIcons->setIconList(three);
    EXPECT_EQ(part(2, 2).mpInstance, clones[1]);
    EXPECT_TRUE(part(2, 2).mpInstance->getVisible());
}

TEST_F(TutorialIconsTest, OnlyTheCurrentListIsShownAndOnlyThePlacedListMoves) {
    cTutorialButtonIconList row = requestOf({kCancel});
    mIcons->addIcon(row);
    cTutorialButtonIconList placed = requestOf({0, 0});
    mIcons->setIconList(placed);
    EXPECT_FALSE(part(1, 0).mpInstance->getVisible()) << "the row is put away";
    mIcons->moveIcon(1, 640.0f, 480.0f);
    EXPECT_EQ(part(2, 1).mpInstance->getPosX(), 640.0f);
    mIcons->moveIcon(2, 1.0f, 1.0f);  // past the list: nothing
    mIcons->moveIcon(1, kNaN, 1.0f);
    EXPECT_EQ(part(2, 1).mpInstance->getPosX(), 640.0f);
    mIcons->selectList(1);
    EXPECT_TRUE(part(1, 0).mpInstance->getVisible());
    EXPECT_FALSE(part(2, 0).mpInstance->getVisible());
    mIcons->moveIcon(0, 5.0f, 5.0f);
    EXPECT_EQ(part(2, 0).mpInstance->getPosX(), 100.0f) << "the row is current";
    mIcons->clearList(2);
    EXPECT_EQ(mIcons->getListCount(2), 0u);
    EXPECT_EQ(part(2, 1).mButton, -1);
    EXPECT_NE(part(2, 1).mpInstance, nullptr);
    mIcons->clearList(1);
    mIcons->clearList(1);
    EXPECT_EQ(mIcons->getListCount(1), 0u);
    EXPECT_FALSE(part(1, 0).mpInstance->getVisible());
}

// Buttons outside 0-60 keep the rectangle the icon had; counts are cut to
// 0-50; positions that are not finite leave the icon where it stood.
TEST_F(TutorialIconsTest, RequestsOutOfRangeAreCut) {
    cTutorialButtonIconList good = requestOf({kCancel});
    mIcons->addIcon(good);
    settle();
    switchTo(sInputAction::MODE_KEYBOARD);
    mIcons->move();
    const KxVector4 keyRect = rectOf(part(1, 0));
    for (s32 button : {-1, 61, 1000}) {
        mIcons->mList[0][0].mButton = button;
        mIcons->refreshIcons();
        EXPECT_EQ(rectOf(part(1, 0)).x, keyRect.x) << button;
        EXPECT_EQ(part(1, 0).mGlyphRect[1], keyRect.y) << button;
    }
    mIcons->clearList(1);

    struct Case {
        s64 count;
        u32 expected;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{51, 50}, Case{1000, 50}}) {
        cTutorialButtonIconList request = requestOf({kCancel});
        request.mEntryCount = u64(c.count);
        mIcons->setIconList(request);
        EXPECT_EQ(mIcons->getListCount(2), c.expected) << c.count;
        EXPECT_EQ(mIcons->findInstance(Icons::TEMPLATE_SET)->getVisible(), c.expected > 0) << c.count;
    }
    for (u32 i = 0; i < 51; ++i) {
        cTutorialButtonIconList request = requestOf({0});
        mIcons->addIcon(request);
    }
    EXPECT_EQ(mIcons->getListCount(1), 50u) << "a full row takes no more";

    mIcons->clearList(1);
    cTutorialButtonIconList placed = requestOf({0});
    placed.mPositions[0] = {kNaN, 5.0f};
    mIcons->addIcon(placed);
    EXPECT_EQ(part(1, 0).mpInstance->getPosY(), 210.0f) << "the place it had";
}

}  // namespace
