// The command-button panel drawn headless over the sample layout: its
// buttons brought in by their procedure, one blinking, one in the disabled
// look, one decided and one left hidden, drawn over a grey board and read
// back. The picture must match the one painted from the layout's face
// rectangles in the colour of each button's sequence, also when the effect
// system's screen offset displaces the panel; in scenario 5 of set 1 the
// panel is not drawn. Pictures go to PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "fx/effect/sEffect.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/scenario/VXScenario.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "render/support/RootPackageRender.h"
#include "sampledata/SubPanelLayouts.h"

namespace {

using namespace nGuiLayoutFixture;
namespace sample = nSampleData;
using B = cSubPanelButton;

constexpr u32 kWidth = sample::kSubPanelWidth, kHeight = sample::kSubPanelHeight;
constexpr u32 kGrey = 0xFF202020;
constexpr u32 kAny = 0x00000001;
constexpr const char* kBoardPath = "UI\\test\\subpanel_board";

// A grey quad over the whole screen, the panel's background.
Layout boardLayout() {
    Param colour = typedParam("VertexColor", 7);
    colour.words = {kGrey};
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.child = 1;
    root.sets.resize(1);
    Object quad;
    quad.name = "board";
    quad.className = "cGUIObjPolygon";
    quad.statics = {vectorParam("Size", {f32(kWidth), f32(kHeight), 0, 0}), colour};
    quad.sets.resize(1);
    Animation animation;
    animation.id = 1;
    animation.name = "board";
    animation.sequences = {{1, 30, "show"}};
    animation.objects = {root, quad};
    Layout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.animations = {animation};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 3;
    Param id = typedParam("AnimationId", 7), sequence = typedParam("SequenceId", 7);
    id.words = {1};
    sequence.words = {1};
    layout.instances = {Instance{2, "board", "cGUIInstAnimation", NONE, NONE, {id, sequence}, {}}};
    return layout;
}

// The picture the layout gives: each button's face rectangle in the colour
// of its sequence (0: not shown), displaced by (dx, dy); the pixels of a
// rectangle's edge may take either side.
std::vector<u32> expectedPicture(const std::vector<u32>& colours, s32 dx, s32 dy) {
    std::vector<u32> pixels(size_t(kWidth) * kHeight, kGrey);
    for (u32 i = 0; i < colours.size(); ++i) {
        if (colours[i] == 0) continue;
        const s32 x0 = s32(sample::kButtonX + sample::kButtonStep * f32(i)) + dx, y0 = s32(sample::kButtonY) + dy;
        const s32 x1 = x0 + s32(sample::kButtonWidth), y1 = y0 + s32(sample::kButtonHeight);
        for (s32 y = y0 - 1; y <= y1; ++y) {
            for (s32 x = x0 - 1; x <= x1; ++x) {
                const bool edge = x <= x0 || y <= y0 || x >= x1 - 1 || y >= y1 - 1;
                pixels[size_t(y) * kWidth + size_t(x)] = edge ? kAny : colours[i];
            }
        }
    }
    return pixels;
}

class SubPanelButtonGUIDrawTest : public RootPackageRender {
protected:
    static constexpr u32 kItems = 1024;

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        if (sScene::getInstance() == nullptr) mpScene = kxNew<sScene>();
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpGUI = ::new (block) sAppGUI(sGUI::Settings{4096, 65536, 16384, 1});
        mpEffect = kxNew<sEffect>();
        mpTarget = makeTarget(kWidth, kHeight);
        mpDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                  static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
        addLayout(sample::kSubPanelButtonLayout, sample::subPanelButtonLayout());
        addLayout(kBoardPath, boardLayout());
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (uAppGUI* gui : mUnits) kxDelete(gui);
        for (rGUI* layout : mLayouts) mpManager->release(layout);
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        for (KxObject* object : {static_cast<KxObject*>(mpEffect), static_cast<KxObject*>(mpGUI),
                                 static_cast<KxObject*>(mpScene)}) {
            if (object != nullptr) kxDelete(object);
        }
        RootPackageRender::TearDown();
    }
    void addLayout(const char* path, const Layout& description) {
        rGUI* layout = nSubPanelTest::holdLayout(*mpManager, path, description);
        ASSERT_NE(layout, nullptr);
        mLayouts.push_back(layout);
    }
    template <class T, class... Args>
    T* make(Args... args) {
        void* block = kxAllocatorOf(&T::DTI)->allocTagged(sizeof(T), 16, T::DTI.getId());
        T* gui = ::new (block) T(args...);
        gui->init();
        for (u32 id = 0; id < 128; ++id)
            if (cGUIInstance* instance = gui->findInstance(id)) instance->setActive(true);
        mUnits.push_back(gui);
        return gui;
    }
    // The board, then the panel, in one frame; empty when no program drew.
    std::vector<u8> draw(uAppGUI& board, uAppGUI& panel) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
        mpGUI->prepareFrame();
        board.draw(mDraw);
        panel.draw(mDraw);
        mpGUI->finishFrame();
        const bool programs = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        std::vector<u8> picture = readBack(mpTarget->getHandle(), 0, kWidth * 4, kHeight);
        if (!programs) picture.clear();
        return picture;
    }
    static u32 pixelAt(const std::vector<u8>& bytes, size_t at) {
        return u32(bytes[at * 4]) | u32(bytes[at * 4 + 1]) << 8 | u32(bytes[at * 4 + 2]) << 16 | u32(bytes[at * 4 + 3]) << 24;
    }
    // Pixels further than 2 from the expected ones in any channel; the first few reported.
    static u32 compare(const std::vector<u8>& picture, const std::vector<u32>& expected) {
        u32 wrong = 0;
        for (size_t at = 0; at < expected.size(); ++at) {
            const u32 want = expected[at], got = pixelAt(picture, at);
            if (want == kAny) continue;
            bool near = true;
            for (u32 shift = 0; shift < 32; shift += 8)
                near = near && std::abs(s32((got >> shift) & 0xFF) - s32((want >> shift) & 0xFF)) <= 2;
            if (!near && ++wrong <= 8)
                ADD_FAILURE() << "pixel " << at % kWidth << "," << at / kWidth << " is " << std::hex << got
                              << ", the layout says " << want;
        }
        return wrong;
    }
    static std::string scratchPath(const std::string& name) {
        const char* dir = std::getenv("KX_TEST_TMP");
        const std::string folder = std::string(dir != nullptr ? dir : "/tmp") + "/subpanel-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        return folder + "/" + name;
    }

    sScene* mpScene = nullptr;
    sAppGUI* mpGUI = nullptr;
    sEffect* mpEffect = nullptr;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<rGUI*> mLayouts;
    std::vector<uAppGUI*> mUnits;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

}  // namespace

TEST_F(SubPanelButtonGUIDrawTest, ThePanelsPictureMatchesTheFacesOfItsLayoutAndFollowsTheScreenOffset) {
    uAppGUI* board = make<uAppGUI>(kBoardPath);
    uSubPanelButtonGUI* panel = make<uSubPanelButtonGUI>(nullptr);
    ASSERT_NE(panel->getLayout(), nullptr);
    board->setInstanceSequence(board->findInstance("board"), 1);
    // Every button but the last comes in; button 3 blinks, button 0 (kind 0)
    // is disabled, button 6 is decided.
    for (u32 i = 0; i + 1 < uSubPanelButtonGUI::BUTTON_NUM; ++i) panel->getButton(i)->mProc = B::PROC_APPEAR;
    auto frames = [&](u32 count) {
        for (u32 f = 0; f < count; ++f) {
            panel->move();
            panel->update();
            panel->postMove();
        }
    };
    frames(12);
    for (u32 i = 0; i + 1 < uSubPanelButtonGUI::BUTTON_NUM; ++i) ASSERT_EQ(panel->getButton(i)->mProc, B::PROC_IDLE) << i;
    panel->getButton(3)->setBlink(true);
    panel->getButton(0)->setDisabled(true);
    panel->getButton(6)->mProc = B::PROC_DECIDE;
    frames(12);
    panel->setShown(true);

    std::vector<u32> colours;
    for (u32 i = 0; i < uSubPanelButtonGUI::BUTTON_NUM; ++i)
        colours.push_back(sample::buttonFaceColour(panel->getButton(i)->getSequenceId()));
    EXPECT_EQ(colours[0], sample::kFaceDisabled);
    EXPECT_EQ(colours[3], sample::kFaceBlink);
    EXPECT_EQ(colours[6], sample::kFaceDecided);
    EXPECT_EQ(colours[1], sample::kFaceNormal);
    EXPECT_EQ(colours[10], 0u) << "the last button stays hidden";

    struct Offset {
        f32 x, y;
        const char* name;
    };
    for (const Offset offset : {Offset{0, 0, "panel.png"}, Offset{24, -40, "panel-offset.png"}}) {
        SCOPED_TRACE(offset.name);
        mpEffect->setScreenOffset(offset.x, offset.y, 0);
        board->advanceFrame(1.0f);
        const std::vector<u8> picture = draw(*board, *panel);
        if (picture.empty()) FAIL() << "the root package has no program for the GUI's flat quads";
        ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(nGpu::writePng(scratchPath(offset.name), nGpu::Image{kWidth, kHeight, picture}));
        EXPECT_EQ(compare(picture, expectedPicture(colours, s32(offset.x), s32(offset.y))), 0u);
        EXPECT_FLOAT_EQ(panel->mPos.x, 0.0f) << "the offset is taken off again after the draw";
    }

    // In scenario 5 of set 1 the panel is not drawn: the board alone.
    mpEffect->setScreenOffset(0, 0, 0);
    sLauncher* launcher = kxNew<sLauncher>();
    launcher->changeEpisodeSet(sLauncher::EPISODE_VX);
    nVX::sScenario* scenario = kxNew<nVX::sScenario>();
    scenario->mScenarioNo = 5;
    const std::vector<u8> hidden = draw(*board, *panel);
    kxDelete(scenario);
    kxDelete(launcher);
    ASSERT_EQ(hidden.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_EQ(compare(hidden, expectedPicture(std::vector<u32>(colours.size(), 0u), 0, 0)), 0u);
}
