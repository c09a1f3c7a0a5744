// Scene branches recorded over scenes of the draw layer with the root
// archive's clear, copy and composition programs: the fixed work's indexes,
// priorities and conditions, its order against the units' draws after
// sorting, and a camera viewport's frame reaching the device.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/objects/DrawView.h"
#include "platform/gpu/SwapChain.h"
#include "render/support/RootPackageRender.h"

namespace {

using namespace nDraw;

constexpr u32 kSize = 16;
constexpr u32 kHighest = 0x7FFFFFF;

struct Recorded {
    u32 mIndex;
    u32 mPriority;
    u32 mKind;
    const void* mpCommand;
};

class SceneBranchTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped()) return;
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(8192, SortItem{});
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpScene != nullptr) mpScene->release();
        RootPackageRender::TearDown();
    }
    Scene* makeScene(u32 flags, u32 clearColour = 0xFF404040) {
        if (mpScene != nullptr) mpScene->release();
        const Scene::Param param{kSize, kSize, 0, 0, 0, flags, 0.0f, clearColour, 1, 0, 0};
        mpScene = allocate<Scene>(param);
        return mpScene;
    }
    // Opens the scene's branch as the camera system does for viewport 0.
    void open(const cDraw::Rect& view = cDraw::Rect{0, 0, s32(kSize), s32(kSize)}) {
        mDraw.setViewportNumber(0);
        mDraw.setSceneTarget(12, true);
        mDraw.setViewport(view);
        mDraw.beginSceneBranch(mpScene, 1, "Scene");
    }
    std::vector<Recorded> recorded() const {
        std::vector<Recorded> out;
        for (u32 i = 0; i < mDraw.getItemCount(); ++i) {
            const SortItem& item = *mDraw.getItem(i);
            out.push_back({item.mKey >> 27, item.mKey & kHighest, commandKindOf(*static_cast<const u32*>(item.mpCommand)),
                           item.mpCommand});
        }
        return out;
    }
    static std::vector<u32> indexesOf(const std::vector<Recorded>& items, u32 kind) {
        std::vector<u32> out;
        for (const Recorded& r : items) {
            if (r.mKind == kind) out.push_back(r.mIndex);
        }
        return out;
    }
    static bool has(const std::vector<u32>& indexes, u32 index) {
        return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
    }
    // A unit's draw as far as sorting sees it: a placeholder command.
    const void* unitItem(u32 index, u32 priority) {
        u32* command = static_cast<u32*>(mDraw.allocCommand(16));
        *command = makeCommandWord(kCommandPlaceholder);
        mDraw.setSceneTarget(index, false);
        mDraw.setBasePriority(priority);
        mDraw.addItem(mDraw.getCurrentKey(), command);
        return command;
    }

    std::vector<SortItem> mItems;
    cDraw mDraw;
    Scene* mpScene = nullptr;
};

TEST_F(SceneBranchTest, TheOverlayNumberMakesAnOrdinaryBranchWithTheSceneCurrent) {
    makeScene(0x4010);
    mDraw.setViewportNumber(8);
    mDraw.setBasePriority(77);
    mDraw.beginSceneBranch(mpScene, 1, "Scene");
    EXPECT_EQ(mDraw.getItemCount(), 0u);
    EXPECT_EQ(mDraw.getScene(), mpScene);
    EXPECT_EQ(mDraw.getSceneTargetIndex(), 1u);
    EXPECT_EQ(mDraw.getState().mSceneWord >> 5, 0u);
    EXPECT_EQ(mDraw.getDrawState() & (0x7FFFFu << 3 | cDraw::DS_ALPHA_TEST | cDraw::DS_RESET),
              7u << 3 | cDraw::DS_RESET);
    EXPECT_EQ(mDraw.getPassMask(), 1u);
    EXPECT_EQ(mDraw.endBranch(), 0);
    EXPECT_EQ(mDraw.getScene(), nullptr) << "the branch's end restores the state before it";
}

TEST_F(SceneBranchTest, ForcedForwardRenderingRecordsNoDeferredClears) {
    // Deferred lighting with transparency and the ambient mask.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        makeScene(0x26010);
        render().mDeferredLightingForcedForwardRendering = forced;
        const u32 before = mDraw.getItemCount();
        open();
        std::vector<Recorded> items = recorded();
        items.erase(items.begin(), items.begin() + before);
        const std::vector<u32> clears = indexesOf(items, kCommandClear);
        for (const u32 index : {4u, 7u, 8u, 9u}) EXPECT_EQ(has(clears, index), !forced) << index;
        EXPECT_TRUE(has(clears, 10)) << "the ambient mask is not deferred work";
        EXPECT_TRUE(has(clears, 12));
        mDraw.endBranch();
    }
    render().mDeferredLightingForcedForwardRendering = false;
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "every quad found its program";
}

// The lights drawn among the branch's units find the light-pass flags only
// where the branch accumulates light; flags of other passes stay, and the
// branch's end restores what was set before it.
TEST_F(SceneBranchTest, TheLightPassFlagsAreSetOnlyInADeferredBranchWithLightAccumulation) {
    constexpr u32 lightPass = cDraw::PASS_LIGHT | cDraw::PASS_LIGHT_SHADOWED;
    constexpr u32 otherFlag = 0x1;
    const struct {
        u32 flags;
        bool forced;
        u32 expected;
    } cases[] = {
        {0x4010, false, lightPass | otherFlag},
        {0x4010, true, otherFlag},
        {0x10, false, otherFlag},
        {0x0, false, otherFlag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << (c.forced ? " forced forward" : ""));
        makeScene(c.flags);
        render().mDeferredLightingForcedForwardRendering = c.forced;
        mDraw.setPassFlags(otherFlag | cDraw::PASS_LIGHT);
        open();
        EXPECT_EQ(mDraw.getPassFlags(), c.expected);
        mDraw.endBranch();
        EXPECT_EQ(mDraw.getPassFlags(), otherFlag | cDraw::PASS_LIGHT);
    }
    render().mDeferredLightingForcedForwardRendering = false;
}

TEST_F(SceneBranchTest, ABackgroundAlphaOfZeroStillClearsTheMainTarget) {
    makeScene(0x10, 0x00404040);
    open();
    const std::vector<Recorded> items = recorded();
    const auto main = std::find_if(items.begin(), items.end(),
                                   [](const Recorded& r) { return r.mKind == kCommandClear && r.mIndex == 12; });
    ASSERT_NE(main, items.end());
    const ClearCommand& clear = *static_cast<const ClearCommand*>(main->mpCommand);
    // The prepass depth clear came first, so the main clear is colour only.
    EXPECT_EQ(clear.mFlags, 15u);
    EXPECT_EQ(clear.mColour[3], 0.0f);
    EXPECT_EQ(main->mPriority, 0u);
    mDraw.endBranch();
}

TEST_F(SceneBranchTest, TheFinalCopyIsLeftOutOnlyForAWholeSceneViewportWithFlagSix) {
    struct Case {
        u32 flags;
        cDraw::Rect view;
        bool copied;
    };
    const Case cases[] = {
        {0x40, {0, 0, s32(kSize), s32(kSize)}, false},
        {0x40, {0, 0, s32(kSize) / 2, s32(kSize)}, true},
        {0x00, {0, 0, s32(kSize), s32(kSize)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        SCOPED_TRACE(c.view.mRight);
        makeScene(c.flags);
        const u32 before = mDraw.getItemCount();
        open(c.view);
        std::vector<Recorded> items = recorded();
        items.erase(items.begin(), items.begin() + before);
        const auto copy = std::find_if(items.begin(), items.end(),
                                       [](const Recorded& r) { return r.mKind == kCommandCopy && r.mIndex == 23; });
        ASSERT_EQ(copy != items.end(), c.copied);
        if (c.copied) {
            EXPECT_EQ(copy->mPriority, kHighest);
            EXPECT_EQ(static_cast<const CopyCommand*>(copy->mpCommand)->mpDestination, mpScene->mResultTextures[23]);
            EXPECT_EQ(static_cast<const CopyCommand*>(copy->mpCommand)->mSourceRect[2], c.view.mRight);
        }
        mDraw.endBranch();
    }
}

TEST_F(SceneBranchTest, FixedWorkSortsAroundTheUnitsDrawsPassByPass) {
    // Readable depth: the index-17 depth copy goes in at the highest priority.
    makeScene(0x10);
    open();
    const std::vector<Recorded> fixed = recorded();
    const void* unitMain = unitItem(12, 0);
    const void* unitLight = unitItem(17, 5);
    const s32 branch = mDraw.endBranch();
    ASSERT_GE(branch, 0);
    mDraw.sortItems();
    const BranchCommand& command = *mDraw.getBranch(u32(branch));
    std::vector<const void*> order;
    for (u32 i = 0; i < command.mItemCount; ++i) order.push_back(command.mpItems[i].mpCommand);
    auto at = [&](const void* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    const auto mainClear = std::find_if(fixed.begin(), fixed.end(),
                                        [](const Recorded& r) { return r.mKind == kCommandClear && r.mIndex == 12; });
    const auto depthCopy = std::find_if(fixed.begin(), fixed.end(), [](const Recorded& r) {
        return r.mKind == kCommandCopy && r.mIndex == 17 && r.mPriority == kHighest;
    });
    ASSERT_NE(mainClear, fixed.end());
    ASSERT_NE(depthCopy, fixed.end());
    EXPECT_LT(at(mainClear->mpCommand), at(unitMain));
    EXPECT_LT(at(unitMain), at(unitLight));
    EXPECT_LT(at(unitLight), at(depthCopy->mpCommand));
    for (u32 i = 1; i < command.mItemCount; ++i) EXPECT_LE(command.mpItems[i - 1].mKey, command.mpItems[i].mKey);
}

TEST_F(SceneBranchTest, AlternativeAntiAliasModesComposeIntoThePostTarget) {
    makeScene(0x8);
    for (const s32 mode : {1, 3, 4}) {
        SCOPED_TRACE(mode);
        mpScene->mAltAntiAliasMode = mode;
        const u32 before = mDraw.getItemCount();
        open();
        std::vector<Recorded> items = recorded();
        items.erase(items.begin(), items.begin() + before);
        // The post target's colour is copied to its result once, at base priority 0.
        u32 copies = 0;
        for (const Recorded& r : items) copies += r.mKind == kCommandCopy && r.mIndex == 21 && r.mPriority == 0;
        EXPECT_EQ(copies, 1u);
        const bool smaa = has(indexesOf(items, kCommandClear), 21) || mode != 4;
        EXPECT_TRUE(smaa) << "mode 4 clears the edge target under index 21";
        mDraw.endBranch();
    }
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u);
}

// A camera viewport over the primary scene: the frame runs through the
// scene branch and its main clear reaches the device.
class SceneFrameTest : public RootPackageRender {
protected:
    // Room for the viewport branch's quads past the frame's reserve.
    u32 vertexRingBytes() const override { return 1u << 20; }
    // Readable depth and its prepass only: no reduction or HDR quads, so
    // the picture reaches the final target through copies alone.
    u32 sceneAttributes() const override { return 0x12; }
    nGpu::Config config() const override {
        nGpu::Config config;
        config.mKeepPresented = true;
        return config;
    }

    struct Deleter {
        void operator()(KxObject* object) const { kxDelete(object); }
    };
    std::vector<u8> pixelsOf(Texture* texture) {
        return readBack(texture->getHandle(), 0, texture->getWidth() * 4, texture->getHeight());
    }
};

TEST_F(SceneFrameTest, TheMainClearOfAViewportReachesTheDeviceInTheScenesClearColour) {
    Scene* scene = render().mpPrimaryScene;
    ASSERT_NE(scene, nullptr);
    std::unique_ptr<sCamera, Deleter> cameras(kxNew<sCamera>());
    std::unique_ptr<uFreeCamera, Deleter> camera(kxNew<uFreeCamera>());
    camera->mTargetPos = {0, 0, -100, 0};
    camera->mNearPlane = 1.0f;
    sCamera::Viewport& viewport = cameras->getViewport(0);
    viewport.mVisible = true;
    viewport.mMode = 0;
    cameras->setViewportCamera(0, camera.get());
    cameras->updateViewports();
    render().beginFrame();
    render().drawFrame();
    const cDraw& draw = render().mDraw;
    const BranchCommand* branch = nullptr;
    for (u32 i = 0; i < draw.mBranchNum; ++i) {
        if (std::string(draw.getBranch(i)->mpName) == "Scene") branch = draw.getBranch(i);
    }
    ASSERT_NE(branch, nullptr);
    const ClearCommand* main = nullptr;
    for (u32 i = 0; i < branch->mItemCount; ++i) {
        const SortItem& item = branch->mpItems[i];
        if (item.mKey >> 27 == 12 && commandKindOf(*static_cast<const u32*>(item.mpCommand)) == kCommandClear) {
            main = static_cast<const ClearCommand*>(item.mpCommand);
        }
    }
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(scene->mClearColor, cameras->mBGColor);
    // A linear colour target under sRGB takes the colour gamma-raised.
    const bool raised = !scene->mColorTargets[12][0]->getRenderTargetView(0)->isSRGB() && render().mSRGBEnable;
    const f32 channel = raised ? std::pow(64.0f / 255.0f, 2.2f) : 64.0f / 255.0f;
    EXPECT_NEAR(main->mColour[0], channel, 1e-6f);
    EXPECT_EQ(main->mColour[3], 1.0f);
    // Over the whole target, so the executor clears with the device.
    ASSERT_NE(main->mpFallback, nullptr);
    const RenderTargetState& targets = *main->mpFallback->mpTargets;
    EXPECT_EQ(targets.mpColour[0], scene->mColorTargets[12][0]->getRenderTargetView(0));
    const s32* view = targets.mViewports[0];
    EXPECT_EQ(view[0], 0);
    EXPECT_EQ(view[1], 0);
    EXPECT_EQ(view[2], s32(targets.mWidth));
    EXPECT_EQ(view[3], s32(targets.mHeight));
    const u32 faults = render().getRecordFaultCount();
    render().endFrame();
    EXPECT_EQ(render().getRecordFaultCount(), faults);
    // The same colour cleared into a texture of the target's format.
    Texture* target = scene->mColorTargets[12][0];
    Texture* reference = allocate<Texture>(target->getWidth(), target->getHeight(), 1u, 1u, target->getFormat(),
                                           u32(kUsageRenderTarget), 0u, static_cast<Texture*>(nullptr),
                                           static_cast<const void*>(nullptr));
    {
        KxDeviceContextScope scope(render());
        context().clearRenderTargetView(reference->getRenderTargetView(0)->mpHandle, main->mColour);
    }
    const std::vector<u8> expected = pixelsOf(reference);
    const std::vector<u8> pixels = pixelsOf(target);
    ASSERT_EQ(pixels.size(), expected.size());
    // The viewport covers the whole target; sample its corners and centre.
    const u32 width = target->getWidth(), height = target->getHeight();
    for (const u32 offset : {0u, (width - 1) * 4, ((height / 2) * width + width / 2) * 4, (height * width - 1) * 4}) {
        for (u32 c = 0; c < 4; ++c) EXPECT_EQ(pixels[offset + c], expected[offset + c]) << offset << " " << c;
    }
    reference->release();
    const size_t middle = ((height / 2) * width + width / 2) * 4;
    // The presented picture: the viewport's main target through the scene
    // branch's copies, the final copy and the display copy.
    // The final picture the display copy reads: the main target through
    // the scene branch's copies and the final copy.
    const std::vector<u8> final = pixelsOf(scene->mResultTextures[24]);
    ASSERT_EQ(final.size(), pixels.size());
    for (u32 c = 0; c < 4; ++c) EXPECT_NEAR(final[middle + c], pixels[middle + c], 1) << c;
    // The presented picture: the display copy of the final picture (gamma 1).
    const nGpu::Image image = render().getDisplay(0).mpSwapChain->lastPresented();
    ASSERT_EQ(image.mPixels.size(), size_t(image.mWidth) * image.mHeight * 4);
    const u8* shown = &image.mPixels[(size_t(image.mHeight / 2) * image.mWidth + image.mWidth / 2) * 4];
    for (u32 c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], pixels[middle + c], 1) << c;
}

}  // namespace
