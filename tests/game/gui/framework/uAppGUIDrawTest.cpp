// A game GUI drawn headless with the programs the build writes: the GUI
// binds the layout of the text language (a Japanese and an English layout
// whose flat quads differ), draws it at 1280 x 720 and the read-back
// picture is compared with a picture painted from the layout's rectangles;
// both pictures are written as PNG files. A GUI opened by id through the
// game's GUI system, with a free camera on viewport 0, shows a common
// message in the generated fonts of either language next to the loading
// indicator. The system dialog types a text whose tag inserts the selected
// episode and shows it in the generated font while its nodes reach the
// dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/gui/framework/cGUIObjSysMsg.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/unit/sAppUnit.h"
#include "game/support/InMemoryResources.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/message/rGUIMessage.h"
#include "gui/support/TextPicture.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/texture/rTexture.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui/system/sGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "render/support/RootPackageRender.h"

namespace {

using namespace nGuiLayoutFixture;

// Colours as the GUI vertex and the read-back hold them: bytes R, G, B, A.
constexpr u32 kGrey = 0xFF202020;
constexpr u32 kRed = 0xFF0000FF;
constexpr u32 kBlue = 0xFFFF0000;
constexpr u32 kWidth = 1280, kHeight = 720;
constexpr const char* kJapanese = "UI\\test\\board_jpn";
constexpr const char* kEnglish = "UI\\test\\board_eng";

struct Placed {
    f32 x, y, w, h;
};
constexpr Placed kBackground{0, 0, f32(kWidth), f32(kHeight)};
// The marker quad of each language: Japanese red on the left, English blue on the right.
constexpr Placed kMarker[2] = {{100, 200, 160, 90}, {900, 300, 120, 240}};
constexpr u32 kMarkerColour[2] = {kRed, kBlue};

Param uintParam(const std::string& name, u32 value) {
    Param param = typedParam(name, 7);
    param.words = {value};
    return param;
}

Object polygon(const Placed& p, u32 colour) {
    Object object;
    object.name = "quad";
    object.className = "cGUIObjPolygon";
    object.statics = {vectorParam("Size", {p.w, p.h, 0, 0}), uintParam("VertexColor", colour)};
    object.sets.resize(1);
    object.sets[0].statics = {floatParam("PosX", p.x), floatParam("PosY", p.y)};
    return object;
}

// Instance 2 plays the background and the language's marker.
Layout boardLayout(u32 language) {
    Animation animation;
    animation.id = 1;
    animation.name = "board";
    animation.sequences = {{1, 30, "show"}};
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.child = 1;
    root.sets.resize(1);
    Object background = polygon(kBackground, kGrey);
    background.next = 2;
    animation.objects = {root, background, polygon(kMarker[language], kMarkerColour[language])};
    Layout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.animations.push_back(animation);
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 3;
    layout.instances = {Instance{2, "board", "cGUIInstAnimation", NONE, NONE,
                                 {uintParam("AnimationId", 1), uintParam("SequenceId", 1)}, {}}};
    return layout;
}

// The picture of a language's layout; pixels on a painted edge may take
// either side (kAny).
class Expected {
public:
    static constexpr u32 kAny = 0x00000001;

    explicit Expected(u32 language) : mPixels(size_t(kWidth) * kHeight, kGrey) {
        const Placed& p = kMarker[language];
        const s32 x0 = s32(p.x), y0 = s32(p.y), x1 = s32(p.x + p.w), y1 = s32(p.y + p.h);
        for (s32 y = y0 - 1; y <= y1; ++y) {
            for (s32 x = x0 - 1; x <= x1; ++x) {
                const bool edge = x <= x0 || y <= y0 || x >= x1 - 1 || y >= y1 - 1;
                mPixels[size_t(y) * kWidth + size_t(x)] = edge ? kAny : kMarkerColour[language];
            }
        }
    }
    u32 get(u32 x, u32 y) const { return mPixels[size_t(y) * kWidth + x]; }

private:
    std::vector<u32> mPixels;
};

class AppGUIDrawTest : public RootPackageRender {
protected:
    static constexpr u32 kItems = 1024;

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        if (sScene::getInstance() == nullptr) mpScene = kxNew<sScene>();
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpGUI = ::new (block) sAppGUI(sGUI::Settings{4096, 65536, 16384, 1});
        mpTarget = makeTarget(kWidth, kHeight);
        mpDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                  static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
        for (u32 language : {0u, 1u}) {
            auto* layout = static_cast<rGUI*>(mpManager->createEntry(&rGUI::DTI, language == 0 ? kJapanese : kEnglish, 0, 0));
            ASSERT_NE(layout, nullptr);
            const std::vector<uint8_t> bytes = build(boardLayout(language)).bytes;
            ASSERT_TRUE(layout->loadImage(bytes.data(), u32(bytes.size())));
            layout->addState(cResource::STATE_LOADED);
            mLayouts.push_back(layout);
        }
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (rGUI* layout : mLayouts) mpManager->release(layout);
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        if (mpGUI != nullptr) kxDelete(mpGUI);
        if (mpScene != nullptr) kxDelete(mpScene);
        RootPackageRender::TearDown();
    }

    // The GUI's picture; empty when a draw found no program.
    std::vector<u8> drawGUI(uAppGUI& gui) {
        gui.advanceFrame(1.0f);
        return drawUnits({&gui});
    }
    // The units' picture, drawn in order into one frame; empty when a draw
    // found no program.
    // With `camera`, a right-handed perspective camera is set up first, as
    // a camera viewport does before its units draw (its projection selects
    // the mirrored rasterizer winding).
    std::vector<u8> drawUnits(std::initializer_list<uGUI*> units, bool camera = false) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
        if (camera) {
            KxMatrix44 view, projection;
            view.setLookAtRH({0, 0, 1000, 0}, {0, 0, 0, 0}, {0, 1, 0, 0});
            projection.setPerspectiveFovRH(40.0f, 10000.0f, 0.3f, f32(kWidth) / f32(kHeight));
            f32 viewWords[16], projectionWords[16];
            std::memcpy(viewWords, view.m, sizeof(viewWords));
            std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
            mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)}, 1000.0f);
        }
        mpGUI->prepareFrame();
        for (uGUI* unit : units) unit->draw(mDraw);
        mpGUI->finishFrame();
        const bool programs = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        std::vector<u8> picture = readBack(mpTarget->getHandle(), 0, kWidth * 4, kHeight);
        if (!programs) picture.clear();
        return picture;
    }
    static u32 pixelAt(const std::vector<u8>& bytes, u32 x, u32 y) {
        const size_t at = (size_t(y) * kWidth + x) * 4;
        return u32(bytes[at]) | u32(bytes[at + 1]) << 8 | u32(bytes[at + 2]) << 16 | u32(bytes[at + 3]) << 24;
    }
    // Pixels further than 2 from the picture's in any channel, the first few reported.
    static u32 compare(const std::vector<u8>& picture, const Expected& expected) {
        u32 wrong = 0;
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                const u32 want = expected.get(x, y), got = pixelAt(picture, x, y);
                if (want == Expected::kAny) continue;
                bool near = true;
                for (u32 shift = 0; shift < 32; shift += 8)
                    near = near && std::abs(s32((got >> shift) & 0xFF) - s32((want >> shift) & 0xFF)) <= 2;
                if (!near && ++wrong <= 8)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << ", the layout says " << want;
            }
        }
        return wrong;
    }
    static std::string scratchPath(const std::string& name) {
        const char* dir = std::getenv("KX_TEST_TMP");
        const std::string folder = std::string(dir != nullptr ? dir : "/tmp") + "/app-gui-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        return folder + "/" + name;
    }

    sScene* mpScene = nullptr;
    sAppGUI* mpGUI = nullptr;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<rGUI*> mLayouts;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

}  // namespace

TEST_F(AppGUIDrawTest, TheGUIDrawsTheLayoutOfTheTextLanguage) {
    for (u32 language : {0u, 1u}) {
        const std::string name = language == 0 ? "japanese.png" : "english.png";
        SCOPED_TRACE(name);
        mpGUI->setLanguage(language, false);
        void* block = kxAllocatorOf(&uAppGUI::DTI)->allocTagged(sizeof(uAppGUI), 16, uAppGUI::DTI.getId());
        std::unique_ptr<uAppGUI, Deleter> gui(::new (block) uAppGUI(kJapanese));
        gui->init();
        ASSERT_EQ(gui->getLayout(), mLayouts[language]);
        cGUIInstance* board = gui->findInstance("board");
        ASSERT_NE(board, nullptr);
        board->setActive(true);
        gui->setInstanceSequence(board, 1);

        const std::vector<u8> picture = drawGUI(*gui);
        if (picture.empty()) FAIL() << "the root package has no program for the GUI's flat quads";
        ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(nGpu::writePng(scratchPath(name), nGpu::Image{kWidth, kHeight, picture}));
        EXPECT_EQ(compare(picture, Expected(language)), 0u);
        const Placed& other = kMarker[1 - language];
        EXPECT_EQ(pixelAt(picture, u32(other.x + 4), u32(other.y + 4)), kGrey) << "the other language's marker";
    }
}

// A camera viewport's right-handed camera mirrors the rasterizer's winding
// for what follows it; the screen-space quads of a 2D GUI drawn after it
// still show (they were culled as back faces).
TEST_F(AppGUIDrawTest, AGUIDrawnAfterARightHandedCameraStillShows) {
    mpGUI->setLanguage(0, false);
    void* block = kxAllocatorOf(&uAppGUI::DTI)->allocTagged(sizeof(uAppGUI), 16, uAppGUI::DTI.getId());
    std::unique_ptr<uAppGUI, Deleter> gui(::new (block) uAppGUI(kJapanese));
    gui->init();
    cGUIInstance* board = gui->findInstance("board");
    ASSERT_NE(board, nullptr);
    board->setActive(true);
    gui->setInstanceSequence(board, 1);
    gui->advanceFrame(1.0f);
    const std::vector<u8> picture = drawUnits({gui.get()}, true);
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's flat quads";
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(nGpu::writePng(scratchPath("after-camera.png"), nGpu::Image{kWidth, kHeight, picture}));
    EXPECT_EQ(compare(picture, Expected(0)), 0u);
}

namespace {

// The GUI opened by id (the objection cut-in, whose layout path has no
// language token), its text and the loading indicator's square.
constexpr u32 kTextGUIId = 1;
constexpr u32 kTextInstanceId = 40;
constexpr f32 kTextX = 160, kTextY = 520;
constexpr Placed kIconSquare{1208, 648, 48, 48};
constexpr u32 kWhite = 0xFFFFFFFF;
constexpr const char* kLanguages[] = {"jpn", "eng"};
constexpr const char* kFontPath = "UI\\0_system\\00_font\\font00_jpn";
constexpr const char* kMessagePath = "msgCommon\\UI_jpn";

// The board with its Japanese marker and a text instance showing the common
// message "TITLE" in font 0, both records written with the Japanese token.
Layout textBoardLayout() {
    Layout layout = boardLayout(0);
    layout.instances[0].next = 1;
    layout.instances.push_back(Instance{kTextInstanceId,
                                        "caption",
                                        "cGUIInstText",
                                        NONE,
                                        NONE,
                                        {floatParam("PosX", kTextX), floatParam("PosY", kTextY),
                                         vectorParam("FontSize", {20, 20, 0, 0}), uintParam("SamplerState", 2),
                                         uintParam("Font", 0), floatParam("TypingSpeed", 4), uintParam("MessageId", 1),
                                         textParam("MessageIndex", "TITLE")},
                                        {}});
    layout.nextInstanceId = kTextInstanceId + 1;
    layout.fonts = {{0, kFontPath}};
    layout.messages = {{1, kMessagePath}};
    // A start record handing over to a state that never ends, so the text types.
    layout.flows = {Flow{1, 0, "start", 1}, Flow{2, 2, "show", 0}};
    State show;
    show.transitionKind = 2;
    layout.states = {show};
    return layout;
}

// The loading indicator: instance 2 plays a white square in the lower right.
Layout indicatorLayout() {
    Animation animation;
    animation.id = 1;
    animation.name = "loading";
    animation.sequences = {{1, 60, "loop"}};
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.child = 1;
    root.sets.resize(1);
    animation.objects = {root, polygon(kIconSquare, kWhite)};
    Layout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.animations.push_back(animation);
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 3;
    layout.instances = {Instance{uLoadingIconGUI::ICON_INSTANCE_ID, "loading", "cGUIInstAnimation", NONE, NONE,
                                 {uintParam("AnimationId", 1), uintParam("SequenceId", 1)}, {}}};
    return layout;
}

// A flat quad in an expected picture, its edge pixels free.
void paintQuad(nTextPicture::Picture& picture, const Placed& p, u32 colour) {
    const s32 x0 = s32(p.x), y0 = s32(p.y), x1 = s32(p.x + p.w), y1 = s32(p.y + p.h);
    for (s32 y = y0 - 1; y <= y1; ++y) {
        for (s32 x = x0 - 1; x <= x1; ++x) {
            const bool edge = x <= x0 || y <= y0 || x >= x1 - 1 || y >= y1 - 1;
            picture.pixels[size_t(y) * kWidth + size_t(x)] = edge ? nTextPicture::kAny : colour & 0xFFFFFF;
        }
    }
}

class AppGUITextDrawTest : public AppGUIDrawTest {
protected:
    void SetUp() override {
        AppGUIDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpUnits = kxNew<sAppUnit>();
        mpCameras = kxNew<sCamera>();
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, s32(kWidth), s32(kHeight)};
        mpCamera = kxNew<uFreeCamera>();
        mpCameras->setViewportCamera(0, mpCamera);
    }
    void TearDown() override {
        if (mpUnits != nullptr) kxDelete(mpUnits);
        mResources.releaseAll(*mpManager);
        if (mpCameras != nullptr) {
            mpCameras->setViewportCamera(0, nullptr);
            kxDelete(mpCameras);
        }
        if (mpCamera != nullptr) kxDelete(mpCamera);
        AppGUIDrawTest::TearDown();
    }

    // A resource made from bytes at `path` as though it had been loaded
    // there; the test holds it.
    cResource* loadInMemory(KxDTI* record, const std::string& path, std::vector<uint8_t> bytes) {
        return mResources.load(*mpManager, record, path, std::move(bytes));
    }
    // The language's main font with its pages and its common messages, at
    // the paths the GUI system's loaders ask for.
    bool generateLanguage(const std::string& language) {
        const nGuiTextFixture::MessageSet set = [&] {
            nGuiTextFixture::MessageSet messages = nGuiTextFixture::sampleMessages(language);
            messages.name = "UI_" + language;
            return messages;
        }();
        std::vector<uint32_t> codes = nGuiTextFixture::basicCodes();
        for (const std::string& message : set.messages)
            for (uint32_t code : nGuiTextFixture::codesOf(message)) codes.push_back(code);
        nGuiTextFixture::GeneratedFont font = nGuiTextFixture::generateFont(
            "UI\\0_system\\00_font\\tex\\font00_" + language, codes, 20, 256, rTexture::expectedVersion());
        for (size_t i = 0; i < font.pages.size(); ++i) {
            const std::string page = font.font.name + "_0" + std::to_string(i);
            if (loadInMemory(&rTexture::DTI, page, font.pages[i]) == nullptr) return false;
        }
        mFontResources.push_back(
            loadInMemory(&rGUIFont::DTI, "UI\\0_system\\00_font\\font00_" + language, nGuiTextFixture::writeGfd(font.font)));
        if (mFontResources.back() == nullptr) return false;
        mMessages.push_back(loadInMemory(&rGUIMessage::DTI, "msgCommon\\UI_" + language, nGuiTextFixture::writeGmd(set)));
        mFonts.push_back(std::move(font));
        return mMessages.back() != nullptr;
    }
    // Runs the unit's move line so new units start and closed ones go.
    void moveLine(const cUnit& unit) { mpUnits->moveLine(unit.getMoveLine()); }

    sAppUnit* mpUnits = nullptr;
    sCamera* mpCameras = nullptr;
    uFreeCamera* mpCamera = nullptr;
    InMemoryResources mResources;
    std::vector<cResource*> mMessages;
    std::vector<cResource*> mFontResources;
    std::vector<nGuiTextFixture::GeneratedFont> mFonts;
};

}  // namespace

TEST_F(AppGUITextDrawTest, AGUIOpenedByIdShowsACommonMessageInTheTextLanguage) {
    for (const char* language : kLanguages) ASSERT_TRUE(generateLanguage(language)) << language;
    const std::vector<uint8_t> indicator = build(indicatorLayout()).bytes;
    auto* indicatorLayoutResource = static_cast<rGUI*>(mpManager->createEntry(&rGUI::DTI, nGameGUILayout::LOADING_ICON, 0, 0));
    ASSERT_NE(indicatorLayoutResource, nullptr);
    ASSERT_TRUE(indicatorLayoutResource->loadImage(indicator.data(), u32(indicator.size())));
    indicatorLayoutResource->addState(cResource::STATE_LOADED);
    mResources.hold(indicatorLayoutResource);

    mpGUI->setLanguage(0, false);
    mpGUI->openSystemGUIs();
    auto* icon = static_cast<uLoadingIconGUI*>(mpGUI->peekLoadingIconGUI());
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->isKindOf(&uLoadingIconGUI::DTI));
    moveLine(*icon);
    ASSERT_EQ(icon->getLayout(), indicatorLayoutResource);
    EXPECT_FALSE(icon->isIconVisible());

    for (u32 language = 0; language < 2; ++language) {
        const std::string name = std::string("text-") + kLanguages[language] + ".png";
        SCOPED_TRACE(name);
        if (language == 1) {
            mpGUI->toggleTextLanguage();
            EXPECT_TRUE(mpGUI->isLanguageChanged());
            mpGUI->releaseCommonMessages();
        }
        ASSERT_EQ(mpGUI->getLanguage(0), language);
        for (u32 step = 0; step < 4 && !mpGUI->updateFontLoad(); ++step) {
        }
        ASSERT_TRUE(mpGUI->updateFontLoad());
        mpGUI->activateFonts();
        EXPECT_EQ(mpGUI->getFont(sAppGUI::FONT_MAIN), mFontResources[language]);
        EXPECT_EQ(mpGUI->getFontSlot(sAppGUI::FONT_MAIN), mFontResources[language]);
        for (u32 step = 0; step < 4 && !mpGUI->loadCommonMessages(); ++step) {
        }
        ASSERT_TRUE(mpGUI->loadCommonMessages());
        cResource* common = mpGUI->getCommonMessage();
        EXPECT_EQ(common, mMessages[language]);
        if (common != nullptr) mpManager->release(common);

        // The layout binds the fonts and messages of the language it loads in.
        const std::vector<uint8_t> bytes = build(textBoardLayout()).bytes;
        // The cut-in's layout carries the language token: its entry is the text language's.
        std::string path = nGameGUILayout::OBJECTION;
        if (language == 1) path.replace(path.rfind("_jpn"), 4, "_eng");
        auto* layout = static_cast<rGUI*>(mpManager->createEntry(&rGUI::DTI, path.c_str(), 0, 0));
        ASSERT_NE(layout, nullptr);
        ASSERT_TRUE(layout->loadImage(bytes.data(), u32(bytes.size())));
        layout->addState(cResource::STATE_LOADED);

        mpGUI->open(kTextGUIId);
        auto* gui = static_cast<uAppGUI*>(mpGUI->peekGUI(kTextGUIId));
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(gui->isKindOf(&uAppGUI::DTI));
        moveLine(*gui);
        ASSERT_EQ(gui->getLayout(), layout);
        mpManager->release(layout);  // the GUI holds it now
        cGUIInstance* board = gui->findInstance("board");
        ASSERT_NE(board, nullptr);
        board->setActive(true);
        gui->setInstanceSequence(board, 1);
        auto* text = static_cast<cGUIInstText*>(gui->findInstance(kTextInstanceId));
        ASSERT_NE(text, nullptr);
        text->setActive(true);
        ASSERT_TRUE(text->hasText());
        for (u32 frame = 0; frame < 200 && text->getTypingState() == nGUI::MessageText::TYPING; ++frame)
            gui->advanceFrame(1.0f);
        gui->advanceFrame(0.0f);
        const std::string title = static_cast<rGUIMessage*>(mMessages[language])->getMessage(0);
        EXPECT_EQ(text->getShownChars(), u32(nTextPicture::plainCodes(title).size()));

        // Japanese draws while loading goes on, English after it ended.
        if (language == 0) {
            icon->show(false);
        } else {
            icon->hide(false);
        }
        for (u32 frame = 0; frame < 3; ++frame) moveLine(*icon);
        EXPECT_EQ(icon->isIconVisible(), language == 0);
        icon->advanceFrame(1.0f);

        const std::vector<u8> picture = drawUnits({gui, icon});
        if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads and text";
        ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(nGpu::writePng(scratchPath(name), nGpu::Image{kWidth, kHeight, picture}));
        nTextPicture::Picture expected(kWidth, kHeight, kGrey & 0xFFFFFF);
        paintQuad(expected, kMarker[0], kMarkerColour[0]);
        if (language == 0) paintQuad(expected, kIconSquare, kWhite);
        nTextPicture::paintShown(expected, *text, mFonts[language], kTextX, kTextY);
        EXPECT_EQ(nTextPicture::countDifferences(picture, expected, name), 0u);

        mpGUI->close(kTextGUIId);
        for (u32 pass = 0; pass < 2; ++pass) mpUnits->moveLine(sAppGUI::findEntry(kTextGUIId)->line);
        EXPECT_EQ(mpGUI->peekGUI(kTextGUIId), nullptr);
    }
    EXPECT_FALSE(icon->isIconVisible());
}

namespace {

constexpr u32 kDialogGUIId = 20;
constexpr f32 kDialogX = 200, kDialogY = 400;

// The board with the dialog's text object after the marker, in font 0.
Layout dialogBoardLayout() {
    Layout layout = boardLayout(0);
    Animation& animation = layout.animations[0];
    animation.objects[2].next = 3;
    Object text;
    text.name = "dialogText";
    text.className = "cGUIObjSysMsg";
    text.statics = {vectorParam("Size", {600, 40, 0, 0}), vectorParam("FontSize", {20, 20, 0, 0}),
                    uintParam("SamplerState", 2), uintParam("Font", 0), floatParam("TypingSpeed", 4)};
    text.sets.resize(1);
    text.sets[0].statics = {floatParam("PosX", kDialogX), floatParam("PosY", kDialogY)};
    animation.objects.push_back(text);
    layout.fonts = {{0, kFontPath}};
    return layout;
}

}  // namespace

TEST_F(AppGUITextDrawTest, TheSystemDialogTypesItsTagsAndShowsTheText) {
    ASSERT_TRUE(generateLanguage("jpn"));
    mpGUI->setLanguage(0, false);
    for (u32 step = 0; step < 4 && !mpGUI->updateFontLoad(); ++step) {
    }
    ASSERT_TRUE(mpGUI->updateFontLoad());
    mpGUI->activateFonts();

    const std::vector<uint8_t> bytes = build(dialogBoardLayout()).bytes;
    auto* layout = static_cast<rGUI*>(mpManager->createEntry(&rGUI::DTI, uSysMsgGUI::LAYOUT, 0, 0));
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->loadImage(bytes.data(), u32(bytes.size())));
    layout->addState(cResource::STATE_LOADED);
    mpGUI->open(kDialogGUIId);
    auto* dialog = static_cast<uSysMsgGUI*>(mpGUI->peekGUI(kDialogGUIId));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isKindOf(&uSysMsgGUI::DTI));
    moveLine(*dialog);
    ASSERT_EQ(dialog->getLayout(), layout);
    mpManager->release(layout);  // the GUI holds it now
    dialog->setShown(true);
    cGUIInstance* board = dialog->findInstance("board");
    ASSERT_NE(board, nullptr);
    board->setActive(true);
    dialog->setInstanceSequence(board, 1);
    auto* text = static_cast<cGUIObjSysMsg*>(dialog->findChild(board, "dialogText"));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isKindOf(&cGUIObjSysMsg::DTI));
    text->setDialog(dialog);

    // The episode select shows episode 2, whose number and title the tag inserts.
    nGuiTextFixture::MessageSet titles;
    titles.name = "title_jpn";
    titles.messages = {"T0", "T1", "Court Day", "T3", "T4", "1", "2", "No.3", "4", "5"};
    for (const char* path : {"VX\\msg\\title_jpn", "QK\\msg\\title_jpn"}) {
        ASSERT_NE(loadInMemory(&rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(titles)), nullptr) << path;
    }
    mpGUI->open(23);
    auto* episodes = static_cast<uTitleScenarioGUI*>(mpGUI->peekGUI(23));
    ASSERT_NE(episodes, nullptr);
    moveLine(*episodes);
    episodes->setSet(1);
    episodes->mCursor = 2;

    text->setText("Episode <NSCE>: ready<CLS 1>, go");
    ASSERT_TRUE(text->hasText());
    for (u32 frame = 0; frame < 400 && text->getTypingState() == nGUI::MessageText::TYPING; ++frame)
        dialog->advanceFrame(1.0f);
    dialog->advanceFrame(0.0f);
    EXPECT_EQ(text->getShownChars(), u32(nTextPicture::plainCodes("Episode No.3 Court Day: ready, go").size()));

    // Both nodes reached the dialog in the order typing passed them.
    const std::vector<uSysMsgGUI::TagNode>& nodes = dialog->getTagNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].code, cGUIMessageAnalyzer::tagCode("NSCE"));
    EXPECT_EQ(nodes[1].code, cGUIMessageAnalyzer::tagCode("CLS"));
    EXPECT_EQ(nodes[1].text, "1");

    const std::vector<u8> picture = drawUnits({dialog});
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads and text";
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(nGpu::writePng(scratchPath("dialog.png"), nGpu::Image{kWidth, kHeight, picture}));
    nTextPicture::Picture expected(kWidth, kHeight, kGrey & 0xFFFFFF);
    paintQuad(expected, kMarker[0], kMarkerColour[0]);
    nTextPicture::paintShown(expected, *text, mFonts[0], kDialogX, kDialogY);
    EXPECT_EQ(nTextPicture::countDifferences(picture, expected, "dialog.png"), 0u);
}
