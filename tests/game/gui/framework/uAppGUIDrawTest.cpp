// A game GUI drawn headless with the programs the build writes: the GUI
// binds the layout of the text language (a Japanese and an English layout
// whose flat quads differ), draws it at 1280 x 720 and the read-back
// picture is compared with a picture painted from the layout's rectangles;
// both pictures are written as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/gui/framework/uAppGUI.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui/system/sGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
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
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
        mpGUI = ::new (block) sGUI(sGUI::Settings{64, 65536, 16384, 1});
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
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
        mpGUI->prepareFrame();
        gui.draw(mDraw);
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
    sGUI* mpGUI = nullptr;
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
        mpGUI->setLanguage(language, 0);
        void* block = kxAllocatorOf(&uAppGUI::DTI)->allocTagged(sizeof(uAppGUI), 16, uAppGUI::DTI.getId());
        std::unique_ptr<uAppGUI, Deleter> gui(::new (block) uAppGUI(kJapanese));
        gui->init();
        ASSERT_EQ(gui->getLayout(), mLayouts[language]);
        cGUIInstance* board = gui->findInstance("board");
        ASSERT_NE(board, nullptr);
        board->setActive(true);
        gui->setInstanceSequence(board, 1);

        const std::vector<u8> picture = drawGUI(*gui);
        if (picture.empty()) GTEST_SKIP() << "the root package has no program for the GUI's flat quads";
        ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(nGpu::writePng(scratchPath(name), nGpu::Image{kWidth, kHeight, picture}));
        EXPECT_EQ(compare(picture, Expected(language)), 0u);
        const Placed& other = kMarker[1 - language];
        EXPECT_EQ(pixelAt(picture, u32(other.x + 4), u32(other.y + 4)), kGrey) << "the other language's marker";
    }
}
