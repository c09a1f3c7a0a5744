#include "render/objects/DrawTexture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/SwapChain.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawView.h"
#include "render/support/HeadlessRender.h"

namespace {

TEST(DrawFormat, PitchesAndLevelCounts) {
    struct Case {
        u32 mWidth, mHeight, mLevel, mFormat, mPitch, mRows;
    };
    const Case cases[] = {
        {640, 360, 0, 7, 2560, 360},  {640, 360, 3, 7, 320, 45},   {1, 1, 5, 7, 4, 1},
        {3, 3, 0, 44, 4, 3},          {64, 64, 0, 19, 128, 16},    {6, 6, 0, 23, 32, 2},
        {64, 4, 0, 50, 96, 4},        {5, 2, 0, 10, 12, 2},        {16, 16, 0, 1, 256, 16},
    };
    for (const Case& c : cases) {
        const nDraw::SurfacePitch pitch = nDraw::getSurfacePitch(c.mWidth, c.mHeight, c.mLevel, c.mFormat);
        EXPECT_EQ(pitch.mPitch, c.mPitch) << c.mFormat << " " << c.mWidth;
        EXPECT_EQ(pitch.mRows, c.mRows) << c.mFormat << " " << c.mHeight;
    }
    const std::pair<u32, u32> levels[] = {{0, 0}, {1, 1}, {256, 9}, {640, 10}, {255, 8}};
    for (const auto& [n, count] : levels) EXPECT_EQ(nDraw::countMipLevels(n), count) << n;
    EXPECT_EQ(nDraw::getFormatBitsPerPixel(1), 128u);
    EXPECT_EQ(nDraw::getFormatBitsPerPixel(99), 32u) << "codes past the table read as format 0";
}

class DrawTextureTest : public HeadlessRender {
protected:
    nDraw::Texture* make2D(u32 width, u32 height, u32 levels, u32 format, u32 usage, u32 flags,
                           const void* initial = nullptr) {
        return nDraw::allocate<nDraw::Texture>(width, height, levels, 1u, format, usage, flags,
                                               static_cast<nDraw::Texture*>(nullptr), initial);
    }
};

TEST_F(DrawTextureTest, DescriptionsTakeFullChainsAndLineariseSrgbTargets) {
    nDraw::Texture* chain = make2D(640, 360, 0, 7, 0, 0);
    EXPECT_EQ(chain->getLevelCount(), 10u);
    EXPECT_EQ(chain->getKind(), u32(nDraw::Texture::kKind2D));
    ASSERT_NE(chain->getHandle(), nullptr);
    EXPECT_EQ(chain->getHandle()->mipLevels(), 10u);
    chain->release();
    nDraw::Texture* single = make2D(1, 1, 0, 7, 0, 0);
    EXPECT_EQ(single->getLevelCount(), 1u);
    single->release();

    nDraw::Texture* target = make2D(64, 32, 1, 9, nDraw::kUsageRenderTarget, 0);
    EXPECT_EQ(target->GPUFormat, u32(nDraw::kDxgiR8G8B8A8Unorm));
    EXPECT_TRUE(target->isSRGB());
    EXPECT_NE(target->MiscFlags & (1u << 19), 0u);
    EXPECT_EQ((target->MiscFlags >> 20) & 0xF, 5u);
    EXPECT_EQ(target->mCRC, 0x80u) << "the decode mode with bit 19";
    ASSERT_EQ(target->mViewCount, 1u);
    nDraw::RenderTargetView* view = target->getRenderTargetView(0);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->mpHandle, nullptr);
    EXPECT_EQ(view->getWidth(), 64u);
    EXPECT_EQ(view->getHeight(), 32u);
    EXPECT_TRUE(view->isSRGB());
    EXPECT_TRUE(render().isRegistered(target));
    target->release();
    EXPECT_FALSE(render().isRegistered(target));
}

TEST_F(DrawTextureTest, DepthTargetsGetAShaderViewOnlyWhenAsked) {
    nDraw::Texture* plain = make2D(32, 32, 1, 15, nDraw::kUsageDepthStencil, 0);
    EXPECT_EQ(plain->getHandle(), nullptr);
    EXPECT_NE(plain->getDepthStencil(), nullptr);
    ASSERT_NE(plain->getDepthStencilView(0), nullptr);
    EXPECT_NE(plain->getDepthStencilView(0)->mpHandle, nullptr);
    plain->release();
    const std::pair<u32, u32> decodes[] = {{16, nDraw::kDxgiX24TypelessG8Uint}, {0, nDraw::kDxgiR24UnormX8Typeless}};
    for (const auto& [decode, format] : decodes) {
        nDraw::Texture* shaded = make2D(32, 32, 1, 15, nDraw::kUsageDepthStencil, 0x80 | (decode << 12));
        ASSERT_NE(shaded->getShaderView(), nullptr) << decode;
        EXPECT_EQ(shaded->getShaderView()->desc().mFormat, format) << decode;
        shaded->release();
    }
}

TEST_F(DrawTextureTest, CompatibilityComparesLayoutEncodeMsaaAndUsage) {
    nDraw::Texture* base = make2D(64, 64, 1, 7, nDraw::kUsageRenderTarget, 0x100000);
    struct Case {
        u32 mFlags;
        u32 mUsage;
        bool mCompatible;
    };
    const Case cases[] = {
        {0x100000, nDraw::kUsageRenderTarget, true},
        {0x105000, nDraw::kUsageRenderTarget, true},   // decode mode only
        {0x200000, nDraw::kUsageRenderTarget, false},  // encode mode
        {0x100100, nDraw::kUsageRenderTarget, false},  // MSAA mode
        {0x100000, nDraw::kUsageStatic, false},        // usage type
        {0x100002, nDraw::kUsageRenderTarget, false},  // screen-relative
    };
    for (const Case& c : cases) {
        nDraw::Texture* other = nDraw::allocate<nDraw::Texture>(c.mUsage);
        other->setDescription(64, 64, 1, 1, 1, nDraw::Texture::kKind2D, 7, c.mFlags);
        EXPECT_EQ(base->isCompatible(*other), c.mCompatible) << std::hex << c.mFlags << " usage " << c.mUsage;
        other->release();
    }
    base->release();
}

TEST_F(DrawTextureTest, MappableLockCopiesOnlyItsRegionBackWhereItWasLocked) {
    constexpr u32 kWidth = 1024, kHeight = 128;
    const std::vector<u8> zeros(size_t(kWidth) * kHeight * 4, 0);
    struct Case {
        KxRect mRect;
    };
    const Case cases[] = {{{0, 0, 768, 64}}, {{32, 16, 96, 48}}};
    for (const Case& c : cases) {
        nDraw::Texture* texture = make2D(kWidth, kHeight, 1, 7, nDraw::kUsageMappable, 0, zeros.data());
        ASSERT_NE(texture->mpStaging, nullptr);
        const nDraw::Texture::LockedRect locked = texture->lock(0, 0, &c.mRect);
        ASSERT_NE(locked.mpData, nullptr);
        for (u32 row = 0; row < kHeight; ++row) {
            std::memset(static_cast<u8*>(locked.mpData) + size_t(row) * locked.mRowPitch, 0xFF, kWidth * 4);
        }
        texture->unlock(0);
        EXPECT_NE(texture->mpStaging, nullptr) << "the staging copy stays";
        const std::vector<u8> pixels = readBack(texture->getHandle(), 0, kWidth * 4, kHeight);
        ASSERT_EQ(pixels.size(), zeros.size());
        const KxRect& r = c.mRect;
        for (u32 y = 0; y < kHeight; y += 7) {
            for (u32 x = 0; x < kWidth; x += 5) {
                const bool inside = s32(x) >= r.left && s32(x) < r.right && s32(y) >= r.top && s32(y) < r.bottom;
                ASSERT_EQ(pixels[(size_t(y) * kWidth + x) * 4], inside ? 0xFF : 0) << x << "," << y;
            }
        }
        texture->release();
    }
}

TEST_F(DrawTextureTest, WriteOnlyLockOfAStaticTextureUploadsItsBlock) {
    nDraw::Texture* texture = make2D(8, 4, 1, 7, nDraw::kUsageStatic, 0);
    const nDraw::Texture::LockedRect locked = texture->lock(0, nDraw::kLockWriteDiscard, nullptr);
    ASSERT_EQ(locked.mpData, texture->mpCpuCopy);
    EXPECT_EQ(locked.mRowPitch, 32u);
    EXPECT_EQ(locked.mDepthPitch, 128u);
    std::memset(locked.mpData, 0x40, 128);
    texture->unlock(0);
    EXPECT_EQ(texture->mpCpuCopy, nullptr);
    EXPECT_EQ(readBack(texture->getHandle(), 0, 32, 4), std::vector<u8>(128, 0x40));
    texture->release();
}

TEST_F(DrawTextureTest, SharedSurfacesAliasAcrossGroupsAndLeaveTheTableWithTheirCreator) {
    std::string group = "Bloom";
    nDraw::Texture* first = nDraw::Texture::constructShared(group.c_str(), "Work", 64, 64, 1, 1, 7, 2, 0);
    group = "Changed";  // the table keeps its own copy of the text
    EXPECT_EQ(first->RefCount, 2);
    EXPECT_EQ(first->mpAliasSource, nullptr);
    nDraw::Texture* second = nDraw::Texture::constructShared("Blur", "Work", 64, 64, 1, 1, 7, 2, 0);
    EXPECT_EQ(second->mpAliasSource, first);
    EXPECT_EQ(second->getHandle(), first->getHandle());
    nDraw::Texture* again = nDraw::Texture::constructShared("Bloom", "Work", 64, 64, 1, 1, 7, 2, 0);
    EXPECT_EQ(again->mpAliasSource, first) << "same group and name";
    EXPECT_EQ(render().getSharedSurfaceCount(), 3u);

    first->release();
    EXPECT_EQ(render().getSharedSurfaceCount(), 3u) << "the aliases still hold it";
    again->release();
    second->release();
    EXPECT_EQ(render().getSharedSurfaceCount(), 0u);
}

TEST_F(DrawTextureTest, SharingRefusesSurfacesTheGroupAlreadySharesAndKeepsTakenOnes) {
    nDraw::Texture* a = nDraw::Texture::constructShared("A", "One", 32, 32, 1, 1, 7, 2, 0);
    nDraw::Texture* b = nDraw::Texture::constructShared("B", "One", 32, 32, 1, 1, 7, 2, 0);
    ASSERT_EQ(b->mpAliasSource, a);
    // B shares A's memory, so group A may not take B for a second surface.
    nDraw::Texture* a2 = nDraw::Texture::constructShared("A", "Two", 32, 32, 1, 1, 7, 2, 0);
    EXPECT_EQ(a2->mpAliasSource, nullptr);
    EXPECT_NE(a2->getHandle(), a->getHandle());
    // A reference taken meanwhile keeps the surface in the table.
    a2->addRef();
    a2->release();
    EXPECT_EQ(render().getSharedSurfaceCount(), 3u);
    a2->release();
    EXPECT_EQ(render().getSharedSurfaceCount(), 2u);
    b->release();
    a->release();
    EXPECT_EQ(render().getSharedSurfaceCount(), 0u);
}

TEST_F(DrawTextureTest, BackBufferViewsFollowTheSrgbSwitch) {
    nGpu::Texture2D* buffer = nullptr;
    ASSERT_EQ(render().getDisplay(0).mpSwapChain->getBuffer(0, &buffer), nGpu::kOk);
    nGpu::RenderTargetView* handle = nullptr;
    ASSERT_EQ(device().createRenderTargetView(buffer, nullptr, &handle), nGpu::kOk);
    for (bool srgb : {true, false}) {
        render().mSRGBEnable = srgb;
        nDraw::RenderTargetView* view = nDraw::allocate<nDraw::RenderTargetView>(handle, 1280u, 720u);
        EXPECT_EQ(view->getWidth(), 1280u);
        EXPECT_EQ(view->getHeight(), 720u);
        EXPECT_EQ(view->isSRGB(), srgb);
        EXPECT_EQ(view->mFlags, srgb ? 0x500000u : 0u);
        EXPECT_EQ(view->mpOwner, nullptr);
        view->release();
    }
    handle->release();
    buffer->release();
}

TEST_F(DrawTextureTest, RegistriesGrowPastTheirOldRoom) {
    std::vector<nDraw::Buffer*> buffers;
    const u32 before = render().getRegisteredCount();
    for (u32 i = 0; i < 4200; ++i) buffers.push_back(nDraw::allocate<nDraw::Buffer>(1u));
    EXPECT_EQ(render().getRegisteredCount(), before + 4200);
    sRender::publishFrame(5, 2);
    for (nDraw::Buffer* buffer : buffers) {
        buffer->stamp();
        buffer->release();
    }
    EXPECT_EQ(render().getDeferredCount(), 4200u);
    EXPECT_EQ(render().getRegisteredCount(), before + 4200) << "queued, not yet deleted";
    sRender::publishFrame(8, 2);
    render().sweepDeferred();
    EXPECT_EQ(render().getDeferredCount(), 0u);
    EXPECT_EQ(render().getRegisteredCount(), before);
}

TEST_F(DrawTextureTest, ScreenRelativeTexturesFollowTheScreenAfterRestore) {
    nDraw::Texture* half = make2D(640, 360, 1, 7, nDraw::kUsageRenderTarget, nDraw::Texture::kFlagScreenRelative);
    half->releaseDeviceObjects();
    EXPECT_EQ(half->getHandle(), nullptr);
    render().mScreenSize[0] = 800;
    render().mScreenSize[1] = 600;
    half->restoreDeviceObjects();
    EXPECT_EQ(half->getWidth(), 400u);
    EXPECT_EQ(half->getHeight(), 300u);
    ASSERT_NE(half->getHandle(), nullptr);
    EXPECT_EQ(half->getHandle()->width(0), 400u);
    half->release();
}

}  // namespace
