// The sample chapter's first page in the message window, headless in set 2
// and then set 1, in Japanese and English: player 3 types the speaker's line
// in the window that the GUI manager opens for its speaker command; the
// window fades in a quarter a frame, its name tag shows speaker 1's name
// from the set's name file, and the read-back frame matches the picture
// painted from the generated layouts and font (the window panel, the name
// plate and the name's glyphs, the typed glyphs), within 2 per channel;
// the second window's name tag, named too, adds nothing to it, and the
// family draws nothing while the back log is open or the main window
// hidden. The pictures are written as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/message/uNextIconGUI.h"
#include "game/script/ScriptPictureSupport.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/InMemoryResources.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/message/rGUIMessage.h"
#include "gui/support/TextPicture.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/ScriptSample.h"

namespace {

namespace sample = nSampleData;

constexpr u32 kWidth = sample::kMsgWndWidth, kHeight = sample::kMsgWndHeight;
constexpr u32 kItems = 2048;

class MessageWindowPictureTest : public RootPackageRender {
public:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        if (sScene::getInstance() == nullptr) mpScene = kxNew<sScene>();
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpGUI = ::new (block) sAppGUI(sGUI::Settings{4096, 65536, 16384, 1});
        mpCameras = kxNew<sCamera>();
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, s32(kWidth), s32(kHeight)};
        mpCamera = kxNew<uFreeCamera>();
        mpCameras->setViewportCamera(0, mpCamera);
        mpUnits = kxNew<sAppUnit>();
        mpLauncher = kxNew<sLauncher>();
        mpFlag = kxNew<sAppFlag>();
        mpTarget = makeTarget(kWidth, kHeight);
        mpDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                  static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpUnits != nullptr) {
            if (mpGUI != nullptr) mpGUI->closeAll();
            settleUnits();
        }
        if (mpManager != nullptr) {
            mSetResources.releaseAll(*mpManager);
            mResources.releaseAll(*mpManager);
        }
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        if (mpCameras != nullptr) mpCameras->setViewportCamera(0, nullptr);
        for (KxObject* object : {static_cast<KxObject*>(mpFlag), static_cast<KxObject*>(mpLauncher),
                                 static_cast<KxObject*>(mpUnits), static_cast<KxObject*>(mpCameras),
                                 static_cast<KxObject*>(mpCamera), static_cast<KxObject*>(mpGUI),
                                 static_cast<KxObject*>(mpScene)}) {
            if (object != nullptr) kxDelete(object);
        }
        RootPackageRender::TearDown();
    }

    void releaseSetResources() { mSetResources.releaseAll(*mpManager); }
    // Two frames of the unit manager, in which deleted units go.
    void settleUnits() {
        for (u32 frame = 0; frame < 3; ++frame) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    // One frame of the units (their move and update passes), then of the
    // player, which the scenario manager steps.
    template <class Player>
    void frame(Player& player) {
        cUnitRefList::getInstance().update();
        mpUnits->update();
        mpUnits->updateAll();
        player.move();
        player.update();
        player.advanceFrame(1.0f);
    }

    // The window family's layouts, the set's name and caption files in the
    // language and the window's dummy picture, where their GUIs ask for them.
    void addSetResources(bool qk, const std::string& language) {
        for (const auto& [path, layout] : sample::msgWndLayouts()) {
            if (path == sample::kMsgWndLayout || path == sample::kNameTagLayout || path == sample::kNextIconLayout ||
                path == sample::kCaptionLayout) {
                ASSERT_NE(mSetResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr);
            }
        }
        for (const nGuiTextFixture::MessageSet& messages : {sample::nameMessages(qk, language), sample::captionMessages(qk, language)})
            ASSERT_NE(mSetResources.load(*mpManager, &rGUIMessage::DTI, "msg\\" + messages.name, nGuiTextFixture::writeGmd(messages)),
                      nullptr);
        for (const sample::FlatPicture& picture : sample::msgWndPictures()) {
            if (picture.path != uMsgWndGUI::DUMMY_PICTURE) continue;
            ASSERT_NE(mSetResources.load(*mpManager, &rTexture::DTI, picture.path,
                                         sample::flatTexture(picture.colour, 16, rTexture::expectedVersion())),
                      nullptr);
        }
    }

    // The draw of the units that show, in one frame; empty when a draw found
    // no program.
    std::vector<u8> draw(const std::vector<cUnit*>& units) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        mDraw.clear(0x31, black, 1.0f, 0);
        mpGUI->prepareFrame();
        for (cUnit* unit : units) {
            if (unit != nullptr && unit->getDraw() && unit->isShown()) unit->draw(mDraw);
        }
        mpGUI->finishFrame();
        const bool programs = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        std::vector<u8> picture = readBack(mpTarget->getHandle(), 0, kWidth * 4, kHeight);
        if (!programs) picture.clear();
        return picture;
    }
    static std::string scratchPath(const std::string& name) {
        const char* dir = std::getenv("KX_TEST_TMP");
        const std::string folder = std::string(dir != nullptr ? dir : "/tmp") + "/message-window-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        return folder + "/" + name;
    }

    sScene* mpScene = nullptr;
    sAppGUI* mpGUI = nullptr;
    sCamera* mpCameras = nullptr;
    uFreeCamera* mpCamera = nullptr;
    sAppUnit* mpUnits = nullptr;
    sLauncher* mpLauncher = nullptr;
    sAppFlag* mpFlag = nullptr;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    // The fonts and player layouts of the languages, and what one set's run uses.
    InMemoryResources mResources;
    InMemoryResources mSetResources;
    std::vector<nGuiTextFixture::GeneratedFont> mFonts;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

// A flat rectangle of the layouts painted into `picture` at (dx, dy); its
// edge pixels may take either side.
void paintRect(nTextPicture::Picture& picture, const sample::FlatRect& rect, s32 dx, s32 dy) {
    const s32 x0 = s32(rect.x) + dx, y0 = s32(rect.y) + dy, x1 = x0 + s32(rect.width), y1 = y0 + s32(rect.height);
    for (s32 y = y0 - 1; y <= y1; ++y) {
        for (s32 x = x0 - 1; x <= x1; ++x) {
            if (x < 0 || y < 0 || x >= s32(picture.width) || y >= s32(picture.height)) continue;
            const bool edge = x <= x0 || y <= y0 || x >= x1 - 1 || y >= y1 - 1;
            picture.pixels[size_t(y) * picture.width + size_t(x)] = edge ? nTextPicture::kAny : rect.colour & 0xFFFFFFu;
        }
    }
}

}  // namespace

// One set's first page in one language; see the file comment.
template <class Scenario, class Player>
void typeFirstPage(MessageWindowPictureTest& f, s32 set, const nScriptPicture::FirstWords& l) {
    const bool qk = set == sLauncher::EPISODE_QK;
    SCOPED_TRACE(std::string(qk ? "set 2 " : "set 1 ") + l.name);
    f.mpLauncher->changeEpisodeSet(set);
    auto* scenario = kxNew<Scenario>();
    scenario->setRunning();
    f.addSetResources(qk, l.name);
    if (::testing::Test::HasFatalFailure()) return;
    Player* player = Player::create(3);
    scenario->setScriptPlayer(3, player);
    player->init();
    cGUIInstance* box = nScriptPicture::startTyping(*player);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(player->mpScriptObj, nullptr);
    cGUIObjScript& text = *player->mpScriptObj;
    // The window stands set up before the page, as the scenario's start
    // leaves it; its speaker command writes the name into a set-up tag.
    f.mpGUI->open(0);
    f.settleUnits();
    ASSERT_NE(f.mpGUI->peekGUI(0), nullptr);
    text.setText(sample::scriptSampleMessages(qk, l.name).messages[0].c_str());

    // The speaker command opens the window through the GUI manager, with its
    // name tag, next icon and caption; the window fades in a quarter a frame
    // while the command waits, then the line types.
    // The opacities the window takes, each change once.
    std::vector<f32> alphas;
    const u32 wanted = u32(nTextPicture::plainCodes(l.words).size());
    uMsgWndGUI* window = nullptr;
    for (u32 frame = 0; frame < 2000 && text.getShownChars() < wanted; ++frame) {
        f.frame(*player);
        cUnit* unit = f.mpGUI->peekGUI(0);
        window = kxCast<uMsgWndGUI>(unit);
        if (window != nullptr && window->mAlphaScale != (alphas.empty() ? 0.0f : alphas.back()))
            alphas.push_back(window->mAlphaScale);
    }
    ASSERT_NE(window, nullptr) << "the speaker command opened the window";
    ASSERT_GE(text.getShownChars(), wanted);
    ASSERT_LE(text.getShownChars(), wanted + 1);
    EXPECT_EQ(alphas, (std::vector<f32>{0.25f, 0.5f, 0.75f, 1.0f})) << "the fade, frame by frame";
    EXPECT_TRUE(window->isSteady());
    EXPECT_FALSE(window->isChanging());
    EXPECT_EQ(window->mpInstAnim->getSequenceId(), 1000000u) << "the style of a named speaker";
    uNameTagGUI* tag = window->getNameTag();
    ASSERT_NE(tag, nullptr);
    ASSERT_NE(tag->mpObjName, nullptr);
    EXPECT_EQ(tag->mNameTagID, 1);
    EXPECT_TRUE(tag->isShown());
    const std::string name = sample::speakerName(qk, l.name, 1);
    EXPECT_STREQ(tag->nameText(1), name.c_str()) << "the set's name of speaker 1";
    EXPECT_FALSE(player->testBit(nScriptBits::PAGE_END)) << "no next icon while the line types";

    player->advanceFrame(0.0f);
    ASSERT_TRUE(box->isKindOf(&cGUIInstNull::DTI));
    const f32 textX = static_cast<cGUIInstNull*>(box)->getPosX();
    const f32 textY = static_cast<cGUIInstNull*>(box)->getPosY();
    const std::vector<u8> picture =
        f.draw({window, tag, window->getNextIcon(), window->getCaption(), static_cast<cUnit*>(player)});
    if (!picture.empty()) {
        ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
        const std::string file = std::string("first-page-set") + std::to_string(set) + "-" + l.name + ".png";
        EXPECT_TRUE(nGpu::writePng(f.scratchPath(file), nGpu::Image{kWidth, kHeight, picture}));
        nTextPicture::Picture expected(kWidth, kHeight, 0);
        paintRect(expected, sample::kWindowPanel, s32(window->mBasePos[0]), s32(window->mBasePos[1]));
        paintRect(expected, sample::kNamePlate, 0, 0);
        nTextPicture::paintShown(expected, *tag->mpObjName, f.mFonts.back(), sample::kNameTextX, sample::kNameTextY, false);
        nTextPicture::paintShown(expected, text, f.mFonts.back(), textX, textY);
        EXPECT_EQ(nTextPicture::countDifferences(picture, expected, file), 0u);

        // The second window's name tag takes its name and runs, but draws
        // nothing: the frame stays the same.
        cUnit* unit = f.mpGUI->getGUI(37);
        f.settleUnits();
        ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI));
        auto* second = static_cast<uMsgWndGUI*>(unit);
        uNameTagGUI* secondTag = second->getNameTag();
        ASSERT_NE(secondTag, nullptr);
        secondTag->changeName(2, true);
        f.settleUnits();
        EXPECT_EQ(secondTag->mNameTagID, 2);
        EXPECT_STREQ(secondTag->nameText(2), sample::speakerName(qk, l.name, 2).c_str());
        EXPECT_TRUE(secondTag->isShown());
        const std::vector<u8> again = f.draw({window, tag, second, secondTag, static_cast<cUnit*>(player)});
        ASSERT_EQ(again.size(), picture.size());
        EXPECT_EQ(nTextPicture::countDifferences(again, expected, "second-" + file), 0u);

        // While the back log is open or the main window hidden, the window,
        // its tag, icon and caption draw nothing.
        const nTextPicture::Picture black(kWidth, kHeight, 0);
        for (u32 bit : {4u, 5u}) {
            scenario->mStatus |= 1u << bit;
            const std::vector<u8> hidden = f.draw({window, tag, window->getNextIcon(), window->getCaption()});
            ASSERT_EQ(hidden.size(), picture.size());
            EXPECT_EQ(nTextPicture::countDifferences(hidden, black, "status bit " + std::to_string(bit)), 0u);
            scenario->mStatus &= ~(1u << bit);
        }
    }
    text.clearMessage();
    scenario->setScriptPlayer(3, nullptr);
    kxDelete(player);
    f.mpGUI->closeAll();
    f.settleUnits();
    EXPECT_EQ(f.mpGUI->peekGUI(0), nullptr);
    f.releaseSetResources();
    kxDelete(scenario);
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads and text";
}

TEST_F(MessageWindowPictureTest, TheFirstPageFadesInTheWindowWithItsNameAndTypesTheLineInBothSetsAndLanguages) {
    for (const nScriptPicture::FirstWords& l : nScriptPicture::kFirstWords) {
        for (u32 entry = 0; entry < sGUI::LANGUAGE_SLOT_NUM; ++entry) mpGUI->setLanguage(l.language, entry);
        ASSERT_TRUE(nScriptPicture::useFont(*mpGUI, *mpManager, mResources, l.name, mFonts));
        ASSERT_TRUE(nScriptPicture::addLayout(*mpManager, mResources));
        typeFirstPage<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(*this, sLauncher::EPISODE_QK, l);
        if (HasFatalFailure() || IsSkipped()) return;
        typeFirstPage<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(*this, sLauncher::EPISODE_VX, l);
        if (HasFatalFailure() || IsSkipped()) return;
    }
}
