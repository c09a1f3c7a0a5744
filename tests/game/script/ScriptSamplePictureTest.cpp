// The sample chapter's first line as each set's player draws it headless with
// the programs the build writes: player 3 binds the sample player layout,
// types START in a font generated over the sample texts, and the read-back
// picture of its text object is compared with the glyphs painted from the
// font's pages; the pictures are written as PNG files, in Japanese and
// English.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/resource/sAppResource.h"
#include "game/script/ScriptCanvas.h"
#include "game/script/ScriptPictureSupport.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/InMemoryResources.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui/support/TextPicture.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"
#include "sampledata/ScriptSample.h"

namespace {

using M = nGUI::MessageText;

// The player places its text in the message window of a 1920 x 1080 screen.
constexpr u32 kWidth = 1920, kHeight = 1080;

class ScriptSamplePictureTest : public RootPackageRender {
public:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        if (sScene::getInstance() == nullptr) mpScene = kxNew<sScene>();
        // The player draws while its message window shows.
        mScreen.open(kWidth, kHeight);
        mpGUI = mScreen.gui;
        mpCanvas = std::make_unique<nScriptPicture::Canvas>(kWidth, kHeight);
        mpLauncher = kxNew<sLauncher>();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        mResources.releaseAll(*mpManager);
        mpCanvas.reset();
        if (mpScenario != nullptr) kxDelete(mpScenario);
        if (mpLauncher != nullptr) kxDelete(mpLauncher);
        mScreen.close();
        if (mpScene != nullptr) kxDelete(mpScene);
        RootPackageRender::TearDown();
    }

    // The episode set and its sample scenario manager, running.
    template <class Scenario>
    void startSet(s32 set) {
        mpLauncher->changeEpisodeSet(set);
        mpScenario = kxNew<Scenario>();
        mpScenario->setRunning();
    }
    // The main font of `language` over the sample texts, with its pages as
    // textures, loaded and made active by the GUI system.
    bool useFont(const std::string& language) {
        return nScriptPicture::useFont(*mpGUI, *mpManager, mResources, language, mFonts);
    }
    // The sample player layout whose text objects name the generated font.
    bool addLayout() { return nScriptPicture::addLayout(*mpManager, mResources); }

    // The GUI's picture, drawn into one frame; empty when a draw found no
    // program.
    std::vector<u8> draw(uGUI& gui) { return mpCanvas->draw(render(), *mpGUI, gui); }
    static std::string scratchPath(const std::string& name) { return nScriptPicture::scratchPath(name); }

    sScene* mpScene = nullptr;
    nScriptPicture::MessageScreen mScreen;
    sAppGUI* mpGUI = nullptr;
    sLauncher* mpLauncher = nullptr;
    sScenario* mpScenario = nullptr;
    std::unique_ptr<nScriptPicture::Canvas> mpCanvas;
    InMemoryResources mResources;
    std::vector<nGuiTextFixture::GeneratedFont> mFonts;
};

}  // namespace

// The first words of the speaker's line, typed frame by frame up to its
// coloured word, are the glyphs of the generated font at the text object's
// place; then the whole page is typed and written as a picture too.
template <class Scenario, class Player>
void typeFirstWords(ScriptSamplePictureTest& f, s32 set) {
    f.startSet<Scenario>(set);
    Scenario& scenario = *static_cast<Scenario*>(f.mpScenario);
    for (const nScriptPicture::FirstWords& l : nScriptPicture::kFirstWords) {
        SCOPED_TRACE(l.name);
        for (u32 entry = 0; entry < sGUI::LANGUAGE_SLOT_NUM; ++entry) f.mpGUI->setLanguage(l.language, entry);
        ASSERT_TRUE(f.useFont(l.name));
        ASSERT_TRUE(f.addLayout());
        Player* player = Player::create(3);
        scenario.setScriptPlayer(3, player);
        player->init();
        ASSERT_NE(player->mpScriptObj, nullptr) << "the layout's text object is bound";
        // The layout's show flow makes the text's instance active.
        cGUIInstance* box = nScriptPicture::startTyping(*player);
        ASSERT_NE(box, nullptr);
        cGUIObjScript& text = *player->mpScriptObj;
        text.setText(nSampleData::scriptSampleMessages(set == sLauncher::EPISODE_QK, l.name).messages[0].c_str());
        const u32 wanted = u32(nTextPicture::plainCodes(l.words).size());
        nScriptPicture::typeUpTo(*player, text, wanted, [] {});
        // A frame may type two characters; the one after the words is still
        // plain (the full stop).
        ASSERT_GE(text.getShownChars(), wanted);
        ASSERT_LE(text.getShownChars(), wanted + 1);
        player->advanceFrame(0.0f);
        ASSERT_TRUE(player->isDrawn()) << "the running player's window shows";
        // The text stands where the player put its instance in the window.
        ASSERT_TRUE(box->isKindOf(&cGUIInstNull::DTI));
        const f32 textX = static_cast<cGUIInstNull*>(box)->getPosX();
        const f32 textY = static_cast<cGUIInstNull*>(box)->getPosY();
        EXPECT_GT(textY, 800.0f) << "the window's text line";

        const std::vector<u8> picture = f.draw(*player);
        if (picture.empty()) {
            scenario.setScriptPlayer(3, nullptr);
            kxDelete(player);
            FAIL() << "the root package has no program for the GUI's text";
        }
        ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
        const std::string name = std::string("first-words-set") + std::to_string(set) + "-" + l.name + ".png";
        EXPECT_TRUE(nGpu::writePng(f.scratchPath(name), nGpu::Image{kWidth, kHeight, picture}));
        nTextPicture::Picture expected(kWidth, kHeight, 0);
        nTextPicture::paintShown(expected, text, f.mFonts.back(), textX, textY);
        EXPECT_EQ(nTextPicture::countDifferences(picture, expected, name), 0u);

        for (u32 frame = 0; frame < 2000 && text.getTypingState() == M::TYPING; ++frame) {
            player->move();
            player->update();
            player->advanceFrame(1.0f);
        }
        EXPECT_EQ(text.getTypingState(), u32(M::WAIT_PAGE)) << "the page types to its end";
        EXPECT_GT(text.getShownChars(), wanted);
        const std::vector<u8> page = f.draw(*player);
        ASSERT_EQ(page.size(), picture.size());
        const std::string pageName = std::string("page-set") + std::to_string(set) + "-" + l.name + ".png";
        EXPECT_TRUE(nGpu::writePng(f.scratchPath(pageName), nGpu::Image{kWidth, kHeight, page}));
        // The coloured word shows red and the aside in the aside colour.
        u32 red = 0, aside = 0;
        for (size_t i = 0; i < page.size(); i += 4) {
            red += page[i] > 150 && page[i + 1] < 120 && page[i + 2] < 120 ? 1 : 0;
            aside += page[i + 2] > 150 && page[i] < 100 ? 1 : 0;
        }
        EXPECT_GT(red, 20u);
        EXPECT_GT(aside, 20u);
        text.clearMessage();
        scenario.setScriptPlayer(3, nullptr);
        kxDelete(player);
    }
}

TEST_F(ScriptSamplePictureTest, TheSpeakersTypedLineShowsTheFontsGlyphsInSetTwo) {
    typeFirstWords<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(*this, sLauncher::EPISODE_QK);
}

TEST_F(ScriptSamplePictureTest, TheSpeakersTypedLineShowsTheFontsGlyphsInSetOne) {
    typeFirstWords<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(*this, sLauncher::EPISODE_VX);
}

