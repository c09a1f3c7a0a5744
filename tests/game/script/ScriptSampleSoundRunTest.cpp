// The sample chapter's first page with the sound front running, in both
// sets and both languages: player 3 types the page with the speaker's name
// tag and typing sound, the sample BGM starts, the page waits until a
// press of pad button 0 by program (then, in a repeat, auto-play's press)
// closes it, the press sounds the page SE, and the last command clears the
// player. The front is read back frame by frame, and with the build's
// shader package the typed page is drawn, written as PNG and compared with
// the glyphs of the generated font. A run saved and loaded at three points
// sounds, speaks and turns its pages as one without the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/app/area/cScriptFileName.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptCanvas.h"
#include "game/script/ScriptPictureSupport.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/sound/AppSoundFixture.h"
#include "game/support/MenuTestSupport.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/support/TextPicture.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "platform/gpu/SwapChain.h"
#include "render/camera/uFreeCamera.h"
#include "render/scene/sScene.h"
#include "render/shader/sShader2.h"
#include "render/support/HeadlessRender.h"
#include "sampledata/ScriptSample.h"

namespace {

using namespace nScriptTest;
using M = nGUI::MessageText;

// The typing sound is SE (0, 0): bank 0, request 0. The data set gives the
// page SE (0, 20) its own request, 1, so the two are told apart in the
// front.
constexpr s32 kTypingRequest = 0;
constexpr s32 kPageRequest = s32(nSampleData::kPageSeRequest);
constexpr u32 kPageSeRow = nSampleData::kPageSeRow;
// The shader package and root archive the build writes, under the data
// folder the tests start in; the picture of a typed page needs them.
constexpr const char* kShaderFiles[] = {"nativeDX11x64/custom_shaders/CustomShaderPackage.mfx",
                                        "nativeDX11x64/sa/DX11_64/root.arc"};
// The player places its text in the message window of a 1920 x 1080 screen.
constexpr u32 kWidth = 1920, kHeight = 1080;

class ScriptSampleSoundRunTest : public AppSoundFixture {
protected:
    void SetUp() override {
        const std::filesystem::path data = std::filesystem::current_path();
        bool shaders = true;
        for (const char* file : kShaderFiles) shaders = shaders && std::filesystem::exists(data / file);
        if (shaders) {
            sRender::setHandshakeLimit(5000);
            mpRender = HeadlessRender::startIn(mRenderBlock);
            mpRender->applyDisplayChanges();
            mpRender->mSRGBEnable = false;
        }
        AppSoundFixture::SetUp();
        // A tag pool large enough for the sample's pages, and vertex and
        // index buffers for a drawn page.
        kxDelete(mpGUI);
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpAppGUI = ::new (block) sAppGUI(sGUI::Settings{4096, 65536, 16384, 1});
        mpGUI = mpAppGUI;
        mpFont = useSampleFont(*mpGUI);
        ASSERT_NE(mpFont, nullptr);
        mpWindow = kxNew<uMsgWndGUI>();
        mpAppGUI->setGUI(0, mpWindow);
        if (mpRender != nullptr) startPictures(data);
    }
    void TearDown() override {
        mpAppGUI->setGUI(0, nullptr);
        kxDelete(mpWindow);
        mpGUI->setFontSlot(nullptr, 0);
        kxDelete(mpFont);
        releaseHeld();
        stopPictures();
        nScriptPlayerServices::useTables(nullptr);
        AppSoundFixture::TearDown();
        if (mpRender != nullptr) {
            HeadlessRender::stopIn(mpRender);
            sRender::setHandshakeLimit(~0u);
        }
    }

    // The shader system (over the data folder's shader files, linked into
    // the scratch folder), the scene, a screen camera and the canvas the
    // typed page is drawn on.
    void startPictures(const std::filesystem::path& data) {
        for (const char* file : kShaderFiles) {
            const std::filesystem::path linked = mDir.host(file);
            std::filesystem::create_directories(linked.parent_path());
            std::error_code error;
            std::filesystem::create_symlink(data / file, linked, error);
            ASSERT_FALSE(error) << error.message();
        }
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        mpShader = ::new (block) sShader2("custom_shaders\\CustomShaderPackage", true);
        ASSERT_NE(mpShader->getPackageSlot(0), nullptr) << "the root package loads at start-up";
        if (sScene::getInstance() == nullptr) mpScene = kxNew<sScene>();
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, s32(kWidth), s32(kHeight)};
        mpScreenCamera = kxNew<uFreeCamera>();
        mpCameras->setViewportCamera(0, mpScreenCamera);
        mpCanvas = std::make_unique<nScriptPicture::Canvas>(kWidth, kHeight);
    }
    void stopPictures() {
        if (mpRender != nullptr && mpRender->isFrameBegun()) mpRender->endFrame();
        mPictureResources.releaseAll(*mpResource);
        mpCanvas.reset();
        if (mpScreenCamera != nullptr) {
            mpCameras->setViewportCamera(0, nullptr);
            kxDelete(mpScreenCamera);
        }
        if (mpScene != nullptr) kxDelete(mpScene);
        if (mpShader != nullptr) kxDelete(mpShader);
    }
    bool drawsPictures() const { return mpCanvas != nullptr && mpCanvas->isMade(); }
    // The generated font of `language` with its pages as textures, in the
    // GUI system's slot 0 in place of the sample's resident font; null when
    // it does not load.
    const nGuiTextFixture::GeneratedFont* useDrawnFont(const std::string& language) {
        auto made = mDrawnFonts.find(language);
        if (made == mDrawnFonts.end()) {
            cResource* font = nScriptPicture::loadFont(*mpResource, mPictureResources, language, mFonts);
            if (font == nullptr || !font->isKindOf(&rGUIFont::DTI)) return nullptr;
            made = mDrawnFonts.emplace(language, std::make_pair(static_cast<rGUIFont*>(font), mFonts.size() - 1)).first;
        }
        mpGUI->setFontSlot(made->second.first, 0);
        return &mFonts[made->second.second];
    }
    // The typed page of `player` drawn and written as PNG, compared with
    // the glyphs painted from the generated font at the text's place; the
    // coloured word and the aside show in their colours.
    template <class Player>
    void expectTypedPage(Player& player, const nGuiTextFixture::GeneratedFont& font, const std::string& name);
    void releaseHeld() {
        for (cResource* resource : mHeld) mpResource->release(resource);
        mHeld.clear();
    }
    // The layout and the sample script of the set in `language`, as loaded
    // entries under the paths the player resolves; a `drawn` layout gives
    // its text the generated font's size.
    void addSample(bool qk, const char* language, bool drawn) {
        char layoutPath[cScriptFileName::PATH_SIZE];
        sAppResource::substituteLanguage(layoutPath, nSampleData::kScriptPlayerLayout, sAppResource::LANGUAGE_TEXT);
        auto* layout = static_cast<rGUI*>(mpResource->createEntry(&rGUI::DTI, layoutPath, 0, 0));
        ASSERT_NE(layout, nullptr);
        mLayoutBytes = drawn ? nScriptPicture::drawnLayoutBytes() : nSampleData::scriptPlayerLayoutBytes();
        ASSERT_TRUE(layout->loadImage(mLayoutBytes.data(), u32(mLayoutBytes.size())));
        layout->addState(cResource::STATE_LOADED);
        mHeld.push_back(layout);
        rGUIMessage* messages = addSampleScript(*mpResource, qk, nSampleData::scriptSampleMessages(qk, language), mMessageBytes);
        ASSERT_NE(messages, nullptr);
        mHeld.push_back(messages);
    }
    // The data set's rows the sample's sounds need: the speakers' name tags
    // type with SE type 0, and SE (0, 20) plays request 1 of bank 0.
    template <class Tables>
    void expectSoundRows(const Tables& tables) {
        for (u32 id : {1u, 2u}) EXPECT_EQ(tables.mID_NAMETAG->list[id].seType, 0u) << id;
        EXPECT_EQ(tables.mSE_SYS->list[kPageSeRow].type, 0u);
        EXPECT_EQ(tables.mSE_SYS->list[kPageSeRow].no, u32(kPageRequest));
    }

    // With `forced` every page end is closed by a press of pad button 0 by
    // program; otherwise auto-play, switched on at the first page end,
    // presses it.
    template <class Scenario, class Player>
    void playFirstPage(const char* language, bool forced);
    // The chapter saved through the scenario manager and loaded into a
    // silent sound system plays on with the sounds of a run without the save.
    template <class Scenario, class Player>
    void playOnAfterASave();
    // Every stream stopped and the front's BGM slots free, as a new start
    // of the program finds them; the save's sound record brings them back.
    // (The SE voices of this sound system play until stopped, so the voices
    // a run started stay across its save.)
    void silenceStreams() {
        mpSound->stopAllStreamsNow();
        mpSound->clearBgmSlots();
        streamStep(3);
    }
    // Every SE voice stopped too, for a run from the chapter's start.
    void silence() {
        mpSound->stopAllSeNow();
        silenceStreams();
    }

    // Player 3 on a running manager of the set just entered, over the
    // sample script in `language`, with the set's tables.
    template <class Scenario, class Player>
    Player* startRun(bool qk, const char* language, Scenario*& scenario, bool drawn = false) {
        nScriptPlayerServices::useTables(mpTables);
        addSample(qk, language, drawn);
        scenario = kxNew<Scenario>();
        scenario->setRunning();
        Player* player = Player::create(3);
        scenario->setScriptPlayer(3, player);
        player->init();
        return player;
    }
    // The run's manager and player go, the streams stop and the set is left.
    template <class Scenario, class Player>
    void finishRun(Scenario* scenario, Player* player) {
        scenario->setScriptPlayer(3, nullptr);
        player->clear();
        kxDelete(player);
        kxDelete(scenario);
        mpSound->stopAllStreamsNow();
        releaseHeld();
        nScriptPlayerServices::useTables(nullptr);
        leaveSet();
        mpTables = nullptr;
    }

    rGUIFont* mpFont = nullptr;
    uMsgWndGUI* mpWindow = nullptr;
    alignas(16) unsigned char mRenderBlock[sizeof(sRender)];
    sRender* mpRender = nullptr;
    sShader2* mpShader = nullptr;
    sScene* mpScene = nullptr;
    uFreeCamera* mpScreenCamera = nullptr;
    std::unique_ptr<nScriptPicture::Canvas> mpCanvas;
    InMemoryResources mPictureResources;
    std::vector<nGuiTextFixture::GeneratedFont> mFonts;
    // Each language's drawn font and its place in mFonts.
    std::map<std::string, std::pair<rGUIFont*, size_t>> mDrawnFonts;
    std::vector<cResource*> mHeld;
    std::vector<uint8_t> mLayoutBytes, mMessageBytes;
};

template <class Scenario, class Player>
void ScriptSampleSoundRunTest::playFirstPage(const char* language, bool forced) {
    constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
    SCOPED_TRACE(std::string(qk ? "set 2 " : "set 1 ") + language + (forced ? " forced press" : " auto-play"));
    enterSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
    if (qk) {
        expectSoundRows(*mpQK);
    } else {
        expectSoundRows(*mpVX);
    }
    Scenario* scenario = nullptr;
    // The runs with a forced press draw their typed first page.
    const bool drawn = forced && drawsPictures();
    Player* player = startRun<Scenario, Player>(qk, language, scenario, drawn);
    const cResource* bank = qk ? mpSound->getSeBankQK(0) : mpSound->getSeBankVX(0);
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(player->mpScriptObj, nullptr);
    const nGuiTextFixture::GeneratedFont* drawnFont = drawn ? useDrawnFont(language) : nullptr;
    if (drawn) {
        ASSERT_NE(drawnFont, nullptr);
    }
    sAutoPlay* autoPlay = kxNew<sAutoPlay>();
    autoPlay->mPageAdvanceDelay = 0.25f;
    {
        PageEndInputs inputs(*mpAppGUI);
        ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
        mpWindow->show(true);
        cGUIObjScript& text = *player->mpScriptObj;

        u32 typingFrames = 0, pageVoices = 0;
        bool firstPage = true;
        s32 lastBank = -1;
        auto frame = [&] {
            inputs.frame();
            if (autoPlay->mActive) autoPlay->mPageTimer -= sAutoPlay::frameTime();
            const u32 typingBefore = countVoices(bank, kTypingRequest);
            const u32 pageBefore = countVoices(bank, kPageRequest);
            player->move();
            player->update();
            streamStep();
            const u32 typingAfter = countVoices(bank, kTypingRequest);
            const u32 pageAfter = countVoices(bank, kPageRequest);
            EXPECT_LE(typingAfter, typingBefore + 1) << "one typing sound a frame at most";
            if (firstPage && text.getShownChars() > 0 && text.getTypingState() != M::WAIT_PAGE) {
                EXPECT_EQ(typingAfter, 1u) << "the typing sound sounds while the line types";
            }
            // The player marks the frames it asked for the typing sound; the
            // front then holds SE (0, 0) as its last request.
            if (player->testBit(nScriptBits::SE_REQUESTED)) {
                ++typingFrames;
                EXPECT_EQ(mpSound->getLastRequest(), kTypingRequest);
                EXPECT_GE(typingAfter, 1u) << "the typing sound plays";
                EXPECT_EQ(typingBefore, 0u) << "no new typing sound while one plays";
            }
            pageVoices += pageAfter > pageBefore ? pageAfter - pageBefore : 0;
            lastBank = qk ? mpSound->getLastBankQK() : mpSound->getLastBankVX();
        };

        for (u32 f = 0; f < 4000 && text.getTypingState() != M::WAIT_PAGE; ++f) frame();
        ASSERT_EQ(text.getTypingState(), u32(M::WAIT_PAGE)) << "the first page types to its end";
        EXPECT_EQ(player->mTalkNameTagID, 1) << "the speaker's name tag";
        EXPECT_EQ(player->mTalkTextSE, 0) << "the name tag's typing sound";
        EXPECT_GE(typingFrames, 1u) << "the line types with its sound";
        EXPECT_EQ(lastBank, 0);
        EXPECT_EQ(pageVoices, 0u);
        EXPECT_EQ(activeStreams(), 1u) << "the sample BGM plays";
        if (drawnFont != nullptr) {
            expectTypedPage(*player, *drawnFont, std::string("typed-page-set") + (qk ? "2-" : "1-") + language + ".png");
            mpGUI->setFontSlot(mpFont, 0);
        }

        // Without auto-play the page waits and sounds nothing more.
        for (u32 f = 0; f < 30; ++f) frame();
        EXPECT_EQ(text.getTypingState(), u32(M::WAIT_PAGE));
        EXPECT_TRUE(player->testBit(nScriptBits::PAGE_END));
        EXPECT_EQ(pageVoices, 0u);

        // A press of button 0 by program, one frame long, closes each page.
        sAppPad::cPad& reader = inputs.mPads->mReaders[0];
        auto press = [&] {
            if (forced && text.getTypingState() == M::WAIT_PAGE && reader.mForceTimer <= 0.0f) reader.pressButton(0, 1.0f);
        };
        if (!forced) {
            autoPlay->mActive = true;
            autoPlay->mPageTimer = autoPlay->mPageAdvanceDelay;
        }
        u32 frames = 0;
        for (; frames < 60 && text.getTypingState() == M::WAIT_PAGE; ++frames) {
            press();
            frame();
        }
        EXPECT_LT(frames, 60u) << "the press closes the page";
        EXPECT_EQ(pageVoices, 1u) << "the press sounds SE (0, 20) once";
        EXPECT_NE(text.getTypingState(), u32(M::WAIT_PAGE));
        firstPage = false;

        // The later pages close the same way; the last command clears the player.
        for (u32 f = 0; f < 4000 && player->isRunning(); ++f) {
            press();
            frame();
        }
        EXPECT_FALSE(player->isRunning()) << "the last command clears the player";
        EXPECT_GE(pageVoices, 2u);
    }
    kxDelete(autoPlay);
    finishRun(scenario, player);
}

template <class Player>
void ScriptSampleSoundRunTest::expectTypedPage(Player& player, const nGuiTextFixture::GeneratedFont& font,
                                               const std::string& name) {
    cGUIInstance* box = player.findInstance("i_script");
    ASSERT_TRUE(box != nullptr && box->isKindOf(&cGUIInstNull::DTI)) << "the layout's text instance";
    const f32 textX = static_cast<cGUIInstNull*>(box)->getPosX();
    const f32 textY = static_cast<cGUIInstNull*>(box)->getPosY();
    ASSERT_TRUE(player.isDrawn()) << "the running player's window shows";
    const std::vector<u8> page = mpCanvas->draw(*mpRender, *mpGUI, player);
    if (page.empty()) {
        ADD_FAILURE() << "the root package has no program for the GUI's text";
        return;
    }
    ASSERT_EQ(page.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(nGpu::writePng(nScriptPicture::scratchPath(name), nGpu::Image{kWidth, kHeight, page}));
    nTextPicture::Picture expected(kWidth, kHeight, 0);
    nTextPicture::paintShown(expected, *player.mpScriptObj, font, textX, textY);
    EXPECT_EQ(nTextPicture::countCoverageDifferences(page, expected, name), 0u);
    // The coloured word shows red and the aside in the aside colour.
    u32 red = 0, aside = 0;
    for (size_t i = 0; i < page.size(); i += 4) {
        red += page[i] > 150 && page[i + 1] < 120 && page[i + 2] < 120 ? 1 : 0;
        aside += page[i + 2] > 150 && page[i] < 100 ? 1 : 0;
    }
    EXPECT_GT(red, 20u) << name;
    EXPECT_GT(aside, 20u) << name;
}

TEST_F(ScriptSampleSoundRunTest, TheSampleChapterTypesSpeaksPlaysItsBgmAndWaitsForThePressInBothSets) {
    for (bool forced : {true, false}) {
        for (const char* language : {"jpn", "eng"}) {
            playFirstPage<sSampleScenarioQK, nQK::uScriptPlayer>(language, forced);
            playFirstPage<sSampleScenarioVX, nVX::uScriptPlayer>(language, forced);
        }
    }
}

// The sounds of a run, in order: the speaker's typing sound (1; a run of
// them counts once, as their number follows the frame timing), the page SE
// (2), the count of playing streams when it changes (100 + count), the
// speaker's name tag when it changes (10000 + id), and the read page when
// it changes (20000 + number).
template <class Scenario, class Player>
void ScriptSampleSoundRunTest::playOnAfterASave() {
    constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
    SCOPED_TRACE(qk ? "set 2" : "set 1");
    enterSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
    Scenario* scenario = nullptr;
    Player* player = startRun<Scenario, Player>(qk, "jpn", scenario);
    const cResource* bank = qk ? mpSound->getSeBankQK(0) : mpSound->getSeBankVX(0);
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(player->mpScriptObj, nullptr);
    sAppSaveData* save = kxNew<sAppSaveData>();
    {
        PageEndInputs inputs(*mpAppGUI);
        sAppPad::cPad& reader = inputs.mPads->mReaders[0];
        cGUIObjScript& text = *player->mpScriptObj;
        u32 streams = 0;
        const auto trace = [&](std::vector<u32>& out, const std::function<bool()>& done) {
            u32 page = player->mReadFlgPageNo;
            s32 speaker = player->mTalkNameTagID;
            for (u32 f = 0; f < 6000 && !done(); ++f) {
                if (text.getTypingState() == M::WAIT_PAGE && reader.mForceTimer <= 0.0f) reader.pressButton(0, 1.0f);
                inputs.frame();
                const u32 typingBefore = countVoices(bank, kTypingRequest);
                const u32 pageBefore = countVoices(bank, kPageRequest);
                player->move();
                player->update();
                streamStep();
                if (countVoices(bank, kTypingRequest) > typingBefore && (out.empty() || out.back() != 1)) out.push_back(1);
                if (countVoices(bank, kPageRequest) > pageBefore) out.push_back(2);
                if (activeStreams() != streams) out.push_back(100 + (streams = activeStreams()));
                if (player->mTalkNameTagID != speaker) out.push_back(10000 + u32(speaker = player->mTalkNameTagID));
                if (player->mReadFlgPageNo != page) out.push_back(20000 + (page = player->mReadFlgPageNo));
            }
        };
        const auto ended = [&] { return !player->isRunning(); };

        silence();
        ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
        mpWindow->show(true);
        std::vector<u32> whole;
        trace(whole, ended);
        ASSERT_FALSE(player->isRunning()) << "the chapter plays to its end";
        ASSERT_NE(std::find(whole.begin(), whole.end(), 101u), whole.end()) << "the BGM plays";
        ASSERT_GE(std::count(whole.begin(), whole.end(), 2u), 2) << "the page SEs sound";
        ASSERT_NE(std::find(whole.begin(), whole.end(), 10002u), whole.end()) << "the second speaker speaks";

        const std::function<bool()> savePoints[] = {
            [&] { return text.getShownChars() == 3; },
            [&] { return text.getTypingState() == M::TIMED_WAIT; },
            [&] { return player->testBit(nScriptBits::PAGE_END); },
        };
        for (u32 point = 0; point < 3; ++point) {
            SCOPED_TRACE(point);
            silence();
            streams = 0;
            ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
            mpWindow->show(true);
            std::vector<u32> played;
            trace(played, savePoints[point]);
            ASSERT_TRUE(player->isRunning());
            const u32 playing = activeStreams();
            std::vector<u8> body(nSaveBlock::GAME_BYTES - nSaveBlock::game::BODY);
            scenario->storeToSave(body.data());
            player->clear();
            silenceStreams();
            ASSERT_EQ(activeStreams(), 0u);
            scenario->loadFromSave(body.data());
            streamStep(2);
            EXPECT_EQ(activeStreams(), playing) << "the BGM of the save plays again";
            streams = activeStreams();
            trace(played, ended);
            EXPECT_EQ(played, whole) << "the loaded run sounds as the unsaved one";
        }
    }
    kxDelete(save);
    finishRun(scenario, player);
}

TEST_F(ScriptSampleSoundRunTest, TheChapterSavedAndLoadedSoundsAsWithoutTheSaveInBothSets) {
    playOnAfterASave<sSampleScenarioVX, nVX::uScriptPlayer>();
    playOnAfterASave<sSampleScenarioQK, nQK::uScriptPlayer>();
}

}  // namespace
