// A generated investigation script typed by either set's player 3 while the
// event-picture GUI draws headless with the programs the build writes: the
// investigation's views and examine points with their first and repeat
// labels, a court-record item with its notice, event picture 5 faded in
// (drawn from its table row's picture in the text language), a text page
// and a tutorial icon at the typed text, then, on the next text, the
// picture faded out and the examined point's jump. Both pictures are
// written as PNG files.
#include "game/gui/story/EventcutPicture.h"

#include <cmath>
#include <memory>
#include <type_traits>

#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/script/ScriptPlayerFixture.h"
#include "game/support/TutorialIconsSupport.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"

namespace {

using namespace nEventcutPicture;
using M = nGUI::MessageText;

constexpr const char* kShowScript =
    "<SPD 0><S311 9><S312 0 1><S312 0 2><S321 0 1><S313 0 3 21 22 2 40><S313 0 4 23 24 2 41><S100 0 17><S103 17>"
    "<S300 5 1><S305>A<S302 3>B<S698>C<PAGE>A";
constexpr const char* kHideScript = "<SPD 0><S301 1><S305>B<PAGE>B";
constexpr const char* kJumpScript = "<SPD 0><S314 0 4 33>A";

class InvestigationScriptPictureTest : public PictureRender {
protected:
    // Types `script` on player 3 to its page end; the frames it took.
    template <class Fixture>
    static u32 typePage(Fixture& f, cGUIObjScript& text, const char* script) {
        text.setText(script);
        u32 frames = 0;
        for (; frames < 300 && text.getTypingState() != M::WAIT_PAGE; ++frames) {
            text.update(1.0f);
            f.mSystems.step();
            f.frame(3);
        }
        EXPECT_EQ(text.getTypingState(), u32(M::WAIT_PAGE)) << script;
        return frames;
    }

    template <class Scenario, class Player, class Tables>
    void run(s32 set, const char* name) {
        SCOPED_TRACE(name);
        auto f = std::make_unique<nScriptTest::PlayerFixture<Scenario, Player>>(set);
        // A GUI system with device buffers, the text in English.
        f->mSystems.mpGUI->setFontSlot(nullptr, 0);
        f->mSystems.mpGUI.reset();
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        f->mSystems.mpGUI.reset(::new (block) sAppGUI(sGUI::Settings{4096, 65536, 16384, 1}));
        sAppGUI& gui = *f->mSystems.mpGUI;
        gui.setFontSlot(f->mFont.resource, 0);
        gui.setLanguage(1, false);
        gui.getSubPanelCtrlGUI();
        nTutorialIconsTest::HeldLayout iconLayout;
        gui.open(73);
        loadLayoutAndPictures();
        if (HasFatalFailure()) return;
        // Row 5 of the event pictures names the picture.
        Tables* tables = static_cast<Tables*>(Tables::DTI.newInstance());
        tables->mEVENTCUT = kxNew<std::remove_pointer_t<decltype(tables->mEVENTCUT)>>();
        tables->mEVENTCUT->list[5].path = KxString(kRowPath);
        tables->mEVENTCUT->list[5].topview = -1;
        // The script's text page is a row of the set's text-page table.
        tables->mTEXTCUT = kxNew<std::remove_pointer_t<decltype(tables->mTEXTCUT)>>();
        nScriptPlayerServices::useTables(tables);
        Player* player = Player::create(3);
        cGUIObjScript* text = kxNew<cGUIObjScript>();
        player->bindTextObject(text);
        f->scenario().setScriptPlayer(3, player);
        f->mPlayers[3] = player;
        f->mTexts[3] = text;
        player->mFlag[0] = 1;

        EXPECT_GE(typePage(*f, *text, kShowScript), u32(cScriptPlayerCore::getFadeFrames(1)));
        uInvestigationGUI* inv = uInvestigationGUI::getInstance();
        ASSERT_NE(inv, nullptr);
        EXPECT_EQ(inv->mViewCount, 2u);
        EXPECT_EQ(inv->mViews[1], 2u);
        inv->mPickedSpot = 3;
        EXPECT_EQ(inv->getResultLabel(), 21u) << "first label";
        EXPECT_TRUE(f->mSystems.mpFlag->getFlag(2, 40));
        inv->mPickedSpot = 3;
        EXPECT_EQ(inv->getResultLabel(), 22u) << "repeat label";
        inv->mPickedSpot = uInvestigationGUI::NONE;
        EXPECT_EQ(inv->getResultLabel(), 9u) << "nothing here";
        EXPECT_TRUE(f->scenario().hasEvidence(17));
        EXPECT_EQ(f->scenario().getEvidenceAt(0), 17u);
        const auto* panel = static_cast<const uSubPanelCtrlGUI*>(gui.peekGUI(33));
        EXPECT_EQ(panel->mGetItemId, 17) << "the item notice names the new evidence";
        cUnit* textcut = gui.peekGUI(5);
        ASSERT_TRUE(textcut != nullptr && textcut->isKindOf(&uTextcutGUI::DTI));
        EXPECT_EQ(static_cast<uTextcutGUI*>(textcut)->mPages[0].mRow, 3);
        EXPECT_TRUE(f->mSystems.mpFlag->getFlag(0, 7)) << "a text page is shown";
        cUnit* iconsUnit = gui.peekGUI(73);
        ASSERT_TRUE(iconsUnit != nullptr && iconsUnit->isKindOf(&uTutorialButtonIconGUI::DTI));
        const auto& icons = *static_cast<uTutorialButtonIconGUI*>(iconsUnit);
        const std::vector<nTutorialIconsTest::Icon> row = nTutorialIconsTest::iconsOf(icons, 1);
        ASSERT_EQ(row.size(), 1u);
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        EXPECT_EQ(row[0].mButton, qk ? 60 : 21);
        // "AB" typed: the icon stands two below the third character of line 0.
        f32 cx = 0.0f, cy = 0.0f;
        text->getCharPosition(2, 0, 0, true, cx, cy);
        EXPECT_EQ(row[0].mX, std::nearbyint(cx)) << "the text object stands at 0, 0";
        EXPECT_EQ(row[0].mY, std::nearbyint(cy) + 2.0f);
        cUnit* unit = gui.peekGUI(4);
        ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uEventcutGUI::DTI));
        auto& eventcut = *static_cast<uEventcutGUI*>(unit);
        uEventcutGUIImpl* main = eventcut.getSlot(0);
        ASSERT_TRUE(main != nullptr && main->getLayout() != nullptr) << "the main slot bound the generated layout";
        showBoard(*main);
        EXPECT_FLOAT_EQ(eventcut.getPictureAlpha(0), 1.0f) << "305 waited for the fade in";
        std::vector<u8> picture = drawUnit(gui, *main);
        if (picture.empty()) {
            nScriptPlayerServices::useTables(nullptr);
            kxDelete(tables);
            FAIL() << "the root package has no program for the GUI's quads";
        }
        writePicture(picture, std::string(name) + "-shown.png");
        expectSlot0(picture, 1.0f, "after 300 and its wait");

        typePage(*f, *text, kHideScript);
        EXPECT_EQ(eventcut.getPictureId(0), -1);
        for (u32 frame = 0; frame < 2; ++frame) f->mSystems.step();  // the hide step runs one update later
        EXPECT_FALSE(eventcut.isSlotShown(0, 0));
        picture = drawUnit(gui, *main);
        writePicture(picture, std::string(name) + "-hidden.png");
        expectSlot0(picture, 0.0f, "after 301 and its wait");
        EXPECT_FALSE(f->mSystems.mpFlag->getFlag(0, 3)) << "the picture's layer flag";

        // The examined point's jump, typed on the next text.
        inv->mPickedSpot = 4;
        text->setText(kJumpScript);
        for (u32 n = 0; n < 4 && !player->testBit(nScriptBits::REQ_LABEL); ++n) {
            text->update(1.0f);
            f->mSystems.step();
            player->move();
            if (!player->testBit(nScriptBits::REQ_LABEL)) player->update();
        }
        EXPECT_TRUE(player->testBit(nScriptBits::REQ_LABEL));
        EXPECT_EQ(player->mReqLabelNo, 33u);

        nScriptPlayerServices::useTables(nullptr);
        kxDelete(tables);
    }
};

}  // namespace

TEST_F(InvestigationScriptPictureTest, TheEventPictureOfAGeneratedScriptDraws) {
    run<nQK::sScenario, nQK::uScriptPlayer, nQK::sAppTable>(sLauncher::EPISODE_QK, "qk");
    run<nVX::sScenario, nVX::uScriptPlayer, nVX::sAppTable>(sLauncher::EPISODE_VX, "vx");
}
