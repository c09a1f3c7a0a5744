// A generated investigation script typed by either set's player 3: views
// and examine points with first and repeat labels, the examined point's
// jump, a court-record update with its item notice, an event picture faded in and out, a text
// page and a tutorial icon at the typed text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/story/EventcutRows.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/script/ScriptPlayerFixture.h"
#include "game/support/TutorialIconsSupport.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"

namespace {

using nScriptTest::QKPlayerTest;
using nScriptTest::VXPlayerTest;
using M = nGUI::MessageText;

// The script's first page: the investigation and its points, a court-record
// item, the event picture in and out, a text page and an icon after "AB".
constexpr const char* kScript =
    "<SPD 0><S311 9><S312 0 1><S312 0 2><S321 0 1><S313 0 3 21 22 2 40><S313 0 4 23 24 2 41>"
    "<S100 0 17><S103 17><S300 5 1><S305>A<S301 1><S305><S302 3>B<S698>C<PAGE>A";

template <class Tables, class Fixture, class Player>
void runScript(Fixture& f, Player& p, cGUIObjScript& t, bool qk) {
    sAppGUI& gui = *f.mSystems.mpGUI;
    gui.setFontSlot(nullptr, 0);
    f.mSystems.mpGUI.reset();
    void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
    f.mSystems.mpGUI.reset(::new (block) sAppGUI(sGUI::Settings{256, 1024, 1024, 0}));
    sAppGUI& fresh = *f.mSystems.mpGUI;
    fresh.setFontSlot(f.mFont.resource, 0);
    // Made after the font swaps, which a resource manager would count.
    // Row 5 has a texture; the script's text page is a row of the set's
    // text-page table.
    nEventcutRows::EventcutRows<Tables> pictures;
    fresh.getSubPanelCtrlGUI();
    nTutorialIconsTest::HeldLayout iconLayout;
    fresh.open(73);
    p.mFlag[0] = 1;
    t.setText(kScript);
    u32 frames = 0;
    for (; frames < 200 && t.getTypingState() != M::WAIT_PAGE; ++frames) {
        t.update(1.0f);
        f.mSystems.step();
        f.frame(3);
    }
    ASSERT_EQ(t.getTypingState(), u32(M::WAIT_PAGE)) << "the page was typed to its end";
    // The waits on the fades held the typing for their frames.
    EXPECT_GE(frames, u32(2 * cScriptPlayerCore::getFadeFrames(1)));

    uInvestigationGUI* inv = uInvestigationGUI::getInstance();
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->mViewCount, 2u);
    EXPECT_EQ(inv->mViews[1], 2u);
    inv->mPickedSpot = 3;
        EXPECT_EQ(inv->getResultLabel(), 21u) << "first label";
    EXPECT_TRUE(f.mSystems.mpFlag->getFlag(2, 40));
    inv->mPickedSpot = 3;
        EXPECT_EQ(inv->getResultLabel(), 22u) << "repeat label";
    inv->mPickedSpot = uInvestigationGUI::NONE;
        EXPECT_EQ(inv->getResultLabel(), 9u) << "nothing here";
    EXPECT_TRUE(f.scenario().hasEvidence(17));
    const uSubPanelCtrlGUI* panel = static_cast<uSubPanelCtrlGUI*>(fresh.peekGUI(33));
    EXPECT_EQ(panel->mGetItemId, 17) << "the item notice names the new evidence";
    EXPECT_EQ(panel->mGetItemType, 0);

    cUnit* eventcutUnit = fresh.peekGUI(4);
    ASSERT_TRUE(eventcutUnit != nullptr && eventcutUnit->isKindOf(&uEventcutGUI::DTI));
    const uEventcutGUI& eventcut = *static_cast<uEventcutGUI*>(eventcutUnit);
    EXPECT_EQ(eventcut.getPictureId(0), -1) << "faded out";
    EXPECT_FALSE(eventcut.isSlotShown(0, 0));
    EXPECT_FALSE(f.mSystems.mpFlag->getFlag(0, 3));
    cUnit* textcut = fresh.peekGUI(5);
    ASSERT_TRUE(textcut != nullptr && textcut->isKindOf(&uTextcutGUI::DTI));
    EXPECT_EQ(static_cast<uTextcutGUI*>(textcut)->mPages[0].mRow, 3);
    EXPECT_TRUE(f.mSystems.mpFlag->getFlag(0, 7));

    cUnit* iconsUnit = fresh.peekGUI(73);
    ASSERT_TRUE(iconsUnit != nullptr && iconsUnit->isKindOf(&uTutorialButtonIconGUI::DTI));
    const uTutorialButtonIconGUI& icons = *static_cast<uTutorialButtonIconGUI*>(iconsUnit);
    const std::vector<nTutorialIconsTest::Icon> row = nTutorialIconsTest::iconsOf(icons, 1);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].mButton, qk ? 60 : 21);
    // "AB" typed: the icon stands at the third character of line 0.
    f32 cx = 0.0f, cy = 0.0f;
    t.getCharPosition(2, 0, 0, true, cx, cy);
    EXPECT_EQ(row[0].mX, std::nearbyint(cx)) << "the text object stands at 0, 0";
    EXPECT_EQ(row[0].mY, std::nearbyint(cy) + 2.0f);
    // The page's end takes its glyphs away with its text.
    p.clearPage(0);
    EXPECT_EQ(icons.getListCount(1), 0u) << "the row cleared at the page end";
    EXPECT_FALSE(icons.getParts(1, 0)->mpInstance->getVisible());

    // The examined point's jump, typed on the next text.
    inv->mPickedSpot = 4;
    t.setText("<SPD 0><S314 0 4 33>A");
    for (u32 n = 0; n < 4; ++n) {
        t.update(1.0f);
        f.mSystems.step();
        p.move();
        if (p.testBit(nScriptBits::REQ_LABEL)) break;
        p.update();
    }
    EXPECT_TRUE(p.testBit(nScriptBits::REQ_LABEL));
    EXPECT_EQ(p.mReqLabelNo, 33u);
}

TEST_F(QKPlayerTest, AGeneratedInvestigationScriptRuns) { runScript<nQK::sAppTable>(*this, player(3), text(3), true); }
TEST_F(VXPlayerTest, AGeneratedInvestigationScriptRuns) { runScript<nVX::sAppTable>(*this, player(3), text(3), false); }

}  // namespace
