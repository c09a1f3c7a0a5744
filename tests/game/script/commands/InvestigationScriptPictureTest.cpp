// A generated investigation script typed by either set's player 3 while the
// event-picture GUI draws headless with the programs the build writes: the
// investigation's views and an examine point, a court-record item, then
// event picture 5 faded in (drawn from its table row's picture in the text
// language) and, on the next text, faded out. Both pictures are written as
// PNG files.
#include "game/gui/story/EventcutPicture.h"

#include <memory>
#include <type_traits>

#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/script/ScriptPlayerFixture.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"

namespace {

using namespace nEventcutPicture;
using M = nGUI::MessageText;

constexpr const char* kShowScript =
    "<SPD 0><S311 9><S312 0 1><S312 0 2><S321 0 1><S313 0 3 21 22 2 40><S100 0 17><S300 5 1><S305>A<PAGE>A";
constexpr const char* kHideScript = "<SPD 0><S301 1><S305>B<PAGE>B";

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
        loadLayoutAndPictures();
        if (HasFatalFailure()) return;
        // Row 5 of the event pictures names the picture.
        Tables* tables = static_cast<Tables*>(Tables::DTI.newInstance());
        tables->mEVENTCUT = kxNew<std::remove_pointer_t<decltype(tables->mEVENTCUT)>>();
        tables->mEVENTCUT->list[5].path = KxString(kRowPath);
        tables->mEVENTCUT->list[5].topview = -1;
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
        EXPECT_EQ(inv->mViewListCount, 2u);
        EXPECT_EQ(inv->examinePoint(3), 21) << "first label";
        EXPECT_TRUE(f->scenario().hasEvidence(17));
        cUnit* unit = gui.peekGUI(4);
        ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uEventcutGUI::DTI));
        auto& eventcut = *static_cast<uEventcutGUI*>(unit);
        ASSERT_NE(eventcut.getLayout(), nullptr) << "the GUI bound the generated layout";
        showBoard(eventcut);
        EXPECT_FLOAT_EQ(eventcut.getPictureAlpha(0), 1.0f) << "305 waited for the fade in";
        std::vector<u8> picture = drawUnit(gui, eventcut);
        if (picture.empty()) {
            nScriptPlayerServices::useTables(nullptr);
            kxDelete(tables);
            GTEST_SKIP() << "the root package has no program for the GUI's quads";
        }
        writePicture(picture, std::string(name) + "-shown.png");
        expectSlot0(picture, 1.0f, "after 300 and its wait");

        typePage(*f, *text, kHideScript);
        EXPECT_FALSE(eventcut.mPictures[0].mShown);
        picture = drawUnit(gui, eventcut);
        writePicture(picture, std::string(name) + "-hidden.png");
        expectSlot0(picture, 0.0f, "after 301 and its wait");

        nScriptPlayerServices::useTables(nullptr);
        kxDelete(tables);
    }
};

}  // namespace

TEST_F(InvestigationScriptPictureTest, TheEventPictureOfAGeneratedScriptDraws) {
    run<nQK::sScenario, nQK::uScriptPlayer, nQK::sAppTable>(sLauncher::EPISODE_QK, "qk");
    run<nVX::sScenario, nVX::uScriptPlayer, nVX::sAppTable>(sLauncher::EPISODE_VX, "vx");
}
