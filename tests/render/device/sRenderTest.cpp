#include "render/device/sRender.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main/sAppItem.h"
#include "app/support/ScriptedWindows.h"
#include "core/io/KxRegistry.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "render/device/sAppRender.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"

namespace {

void printMessage(const char* message, void*) { std::fprintf(stderr, "[%s]", message); }

std::vector<std::string> tableNames(const sRender& render) {
    std::vector<std::string> names;
    for (const sRender::AntiAliasMode* mode = render.getAntiAliasTable(); mode->mpName != nullptr; ++mode) {
        names.push_back(mode->mpName);
    }
    return names;
}

TEST(sRenderDeathTest, CheckResultEndsOnKnownFailuresOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        u32 mResult;
        const char* mText;
        const char* mExpected;
    };
    const Case fatal[] = {
        {0x80070057, "T", "^\\[E_INVALIDARG : T\\]$"},
        {0x8007000E, "T", "^\\[ERR08 : Memory overrun.\\]$"},
        {0x887A0001, "T", "^\\[ERR09 : Unsupported function.\\]$"},
        {0x8876086C, "T", "^\\[ERR09 : Unsupported function.\\]$"},
        {0x887A0004, "T", "^\\[ERR09 : Unsupported function.\\]$"},
        {0x88790002, "Call(x)", "^\\[D3D10_ERROR_FILE_NOT_FOUND : Call\\(x\\)\\]$"},
    };
    for (const Case& c : fatal) {
        EXPECT_EXIT(
            {
                kxSetFatalErrorCallback(printMessage, nullptr);
                sRender::checkResult(s32(c.mResult), c.mText);
            },
            ::testing::ExitedWithCode(1), c.mExpected)
            << std::hex << c.mResult;
    }
    for (u32 harmless : {0u, 1u, 0x887C0001u, 0x80000001u}) sRender::checkResult(s32(harmless), "T");
}

TEST(sRenderDeathTest, StartUpFailuresEndWithTheirMessages) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        nGpu::Config mConfig;
        const char* mExpected;
    };
    nGpu::Config missing;
    missing.mDriverMissing = true;
    nGpu::Config low;
    low.mFeatureLevel = 0xa100;
    nGpu::Config chainOutOfMemory;
    chainOutOfMemory.mOutOfMemoryAt = 1;  // the swap chain's back buffer
    nGpu::Config outOfMemory;
    outOfMemory.mOutOfMemoryAt = 2;  // the first ring buffer
    nGpu::Config refused;
    refused.mCreateFailure = nGpu::kFail;
    refused.mCreateLastError = 0x1234;
    const Case cases[] = {
        {missing, "^\\[ERR03 : Failed to d3d11.dll Load.\\]$"},
        {low, "^\\[ERR03 : Failed to initialize DirectX11. flv : 0x0000a100\\]$"},
        {chainOutOfMemory, "^\\[ERR03 : Failed to initialize DirectX11. err : 0x8007000e\\]$"},
        {outOfMemory, "^\\[ERR08 : Memory overrun.\\]$"},
        {refused, "^\\[ERR03 : Failed to initialize DirectX11. err : 0x00001234\\]$"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                kxSetFatalErrorCallback(printMessage, nullptr);
                sRender::setGpuConfig(c.mConfig);
                alignas(16) unsigned char block[sizeof(sRender)];
                new (block) sRender(0x400, 1u << 20, 0, 4096, 4096, 0, 0, 574);
            },
            ::testing::ExitedWithCode(1), c.mExpected);
    }
}

class sRenderTest : public HeadlessRender {};

TEST_F(sRenderTest, StartsHeadlessWithOneDisplayRingsAndASuspendedThenRunningThread) {
    EXPECT_EQ(sRender::getInstance(), &render());
    EXPECT_NE(render().getDevice(), nullptr);
    EXPECT_NE(render().getImmediateContext(), nullptr);
    EXPECT_EQ(render().getDisplayCount(), 1u);
    EXPECT_NE(render().getDisplay(0).mpSwapChain, nullptr);
    EXPECT_EQ(render().getFeatureLevel(), 5);
    EXPECT_EQ(render().getPendingFlags() & 0x14, 0x14u);
    EXPECT_TRUE(render().hasRenderThread());
    EXPECT_FALSE(render().mParallelRendering) << "flag bit 10 keeps rendering on the game thread";
    EXPECT_TRUE(render().mSRGBEnable);
    EXPECT_EQ(render().mDrawBufferSize, 512u << 10);
    EXPECT_EQ(render().mTempIndexBufSize, 8u << 10);
    for (u32 slot = 0; slot < sRender::RING_SLOTS; ++slot) {
        ASSERT_NE(render().getVertexRing(slot), nullptr);
        EXPECT_EQ(render().getVertexRing(slot)->mSize, 64u << 10);
        ASSERT_NE(render().getIndexRing(slot), nullptr);
        EXPECT_EQ(render().getIndexRing(slot)->mSize, 16u << 10);
    }
    EXPECT_NE(std::string(render().getAdapterName()), "");
    // Measured on the layer: llvmpipe offers only 4 samples.
    EXPECT_EQ(tableNames(render()), (std::vector<std::string>{"NONE", "MSAA4X"}));
}

TEST_F(sRenderTest, AntiAliasTablesFollowTheCapabilities) {
    struct Case {
        u16 mMultisample;
        u16 mCoverage;
        std::vector<std::string> mNames;
    };
    const Case cases[] = {
        {0, 0, {"NONE"}},
        {0xE, 0, {"NONE", "MSAA2X", "MSAA4X", "MSAA8X"}},
        {0xE, 0x1F, {"NONE", "MSAA2X", "MSAA4X", "CSAA8X", "CSAA8XQ", "CSAA16X", "CSAA16XQ", "CSAA32X"}},
    };
    for (const Case& c : cases) {
        sRender::AdapterCaps& caps = render().editAdapterCaps();
        caps.mMultisampleRGBA8 = c.mMultisample;
        caps.mCoverageRGBA8 = c.mCoverage;
        render().buildAntiAliasTable();
        EXPECT_EQ(tableNames(render()), c.mNames) << c.mMultisample << " " << c.mCoverage;
    }
    // Switching modes: only ids in the table, each once.
    render().setAntiAliasMode(2);
    EXPECT_EQ(render().getAntiAliasModeId(), 2u);
    EXPECT_NE(render().getPendingFlags() & sRender::PENDING_ANTI_ALIAS, 0u);
    render().setAntiAliasMode(3);
    EXPECT_EQ(render().getAntiAliasModeId(), 2u) << "MSAA8X is not offered with coverage sampling";
    render().setAntiAliasMode(12);
    EXPECT_EQ(render().getAntiAliasModeId(), 2u);
}

class sRenderNvidiaTest : public HeadlessRender {
protected:
    nGpu::Config config() const override {
        nGpu::Config config;
        config.mVendorId = 0x10DE;
        config.mQualityLevels = 17;
        return config;
    }
};

TEST_F(sRenderNvidiaTest, CoverageSamplingIsProbedOnNvidiaOnly) {
    // 4 samples with 17 levels: more than the qualities 8 and 16.
    EXPECT_EQ(render().getAdapterCaps().mCoverageRGBA8, 0x5u);
}

TEST_F(sRenderNvidiaTest, MultisampledTexturesTakeTheirModesSamples) {
    for (u32 arrays : {1u, 2u}) {
        nDraw::Texture* texture = nDraw::allocate<nDraw::Texture>(64u, 64u, 1u, arrays, 7u, 2u, 0x400u,
                                                                  static_cast<nDraw::Texture*>(nullptr), nullptr);
        EXPECT_EQ(texture->getKind(), arrays > 1 ? u32(nDraw::Texture::kKind2DMSArray) : u32(nDraw::Texture::kKind2DMS));
        ASSERT_NE(texture->getHandle(), nullptr);
        const nGpu::Texture2DDesc& desc = static_cast<nGpu::Texture2D*>(texture->getHandle())->getDesc();
        EXPECT_EQ(desc.mSampleDesc.mCount, 4u);
        EXPECT_EQ(desc.mSampleDesc.mQuality, 8u);
        EXPECT_EQ(desc.mMipLevels, 1u);
        EXPECT_NE(texture->getShaderView(), nullptr);
        EXPECT_EQ(texture->mViewCount, arrays);
        texture->release();
    }
}

TEST_F(sRenderTest, PropertiesKeepTheirRules) {
    KxPropertyList list;
    render().buildPropertyList(list);
    KxProperty* interval = list.findByName("PresentInterval");
    ASSERT_NE(interval, nullptr);
    interval->setU32(7);
    EXPECT_EQ(interval->getU32(), 0u);
    interval->setU32(2);
    EXPECT_EQ(interval->getU32(), 2u);
    // No primary scene yet: no emphasis, and writes change nothing.
    KxProperty* emphasis = list.findByName("HDREmphasis");
    ASSERT_NE(emphasis, nullptr);
    emphasis->setF32(3.0f);
    EXPECT_EQ(emphasis->getF32(), 0.0f);
    list.findByName("PresentWidth")->setU32(960);
    EXPECT_EQ(render().mPresentRect[0], 160);
    EXPECT_EQ(render().mPresentRect[2], 1120);
    EXPECT_NE(list.findByName("DeferredLightingFadeOutLightinDistance"), nullptr);
}

TEST(sRenderOptions, TheFourteenItemsAreRegisteredWithTheApplication) {
    cScriptedWindows scripted;
    alignas(16) static unsigned char appBlock[sizeof(sApp)];
    sApp* app = new (appBlock) sApp();
    {
        sRender::setGpuConfig(nGpu::Config{});
        alignas(16) static unsigned char block[sizeof(sAppRender)];
        sAppRender* render = new (block) sAppRender(0x400, 1u << 20, 0, 4096, 4096, 0, 0, 574);
        const std::vector<std::string> expected = {
            "RenderingThread", "HDR",    "AntiAlias", "AltAntiAlias",          "Resolution",
            "Aspect",          "DeferredLightingLight", "DeferredLightingHDR", "RefreshRate",
            "SLI",             "Stereo", "ScreenMode", "BorderlessWindowType", "VSYNC"};
        ASSERT_EQ(app->mItemNum, expected.size());
        for (u32 i = 0; i < expected.size(); ++i) EXPECT_EQ(app->getItem(i)->getName(), expected[i]);
        EXPECT_STREQ(app->getGroupComment(sApp::Item::GROUP_GRAPHICS), render->getAdapterName());
        app->getItem(1)->setEnum(2);
        EXPECT_NE(render->getPendingFlags() & sRender::PENDING_SCENE, 0u);
        app->getItem(13)->setBool(true);
        EXPECT_TRUE(app->getItem(13)->getBoolValue());
        app->deleteItems();
        kxDelete(render, 0);
    }
    kxDelete(app, 0);
}

}  // namespace

namespace {

TEST(sRenderDeathTest, AZeroSizedBufferEndsWithTheCallText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printMessage, nullptr);
            sRender::setGpuConfig(nGpu::Config{});
            alignas(16) unsigned char block[sizeof(sRender)];
            new (block) sRender(0x400, 1u << 20, 0, 0, 4096, 0, 0, 574);
        },
        ::testing::ExitedWithCode(1),
        "^\\[E_INVALIDARG : IRender->getDevice\\(\\)->CreateBuffer\\(&desc,pinitvalues\\? &data : "
        "NULL,&mpVertexBuffer\\)\\]$");
}

class sRenderConfigTest : public ::testing::Test {
protected:
    void TearDown() override { kxRegistry.setDefaults(nullptr); }
};

TEST_F(sRenderConfigTest, DisplayOptionsComeFromConfigIni) {
    struct Case {
        const char* mScreenMode;
        const char* mBorderless;
        const char* mRefresh;
        s32 mMode;
        s32 mPrevious;
        u32 mBorderlessType;
        f32 mRefreshRate;
    };
    const Case cases[] = {
        {"BORDERLESS", "KEEPEASPECT", "0", 1, 2, 1, 60.0f},
        {"fullscreen", "KEEPASPECT", "75", 0, 2, 0, 75.0f},  // other letter case, other spelling
        {"WINDOW", "FIT", "59", 0, 2, 0, 59.0f},
    };
    for (const Case& c : cases) {
        const KxRegistryDefault defaults[] = {{"DISPLAY", "ScreenMode", c.mScreenMode},
                                              {"DISPLAY", "BorderlessWindowType", c.mBorderless},
                                              {"DISPLAY", "RefreshRate", c.mRefresh},
                                              {"GRAPHICS", "SLI", "ON"},
                                              {nullptr, nullptr, nullptr}};
        kxRegistry.setDefaults(defaults);
        sRender::setGpuConfig(nGpu::Config{});
        alignas(16) unsigned char block[sizeof(sRender)];
        sRender* render = new (block) sRender(0x400, 1u << 20, 0, 4096, 4096, 0, 0, 574);
        EXPECT_EQ(render->getScreenMode(), c.mMode) << c.mScreenMode;
        EXPECT_EQ(render->getPreviousScreenMode(), c.mPrevious) << c.mScreenMode;
        EXPECT_EQ(render->getBorderlessType(), c.mBorderlessType) << c.mBorderless;
        EXPECT_EQ(render->getRefreshRate(), c.mRefreshRate) << c.mRefresh;
        EXPECT_TRUE(render->isSLI());
        kxDelete(render, 0);
        kxRegistry.setDefaults(nullptr);
    }
}

TEST(sAppRenderRecord, CreatesWithTheRecordsArguments) {
    sRender::setGpuConfig(nGpu::Config{});
    KxObject* made = sAppRender::DTI.newInstance();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->isKindOf(&sRender::DTI));
    sRender* render = static_cast<sRender*>(made);
    EXPECT_TRUE(render->mSRGBEnable);
    EXPECT_EQ(render->getHDRFormatSelector(), 2u);
    EXPECT_EQ(render->mDrawBufferSize, 1u << 20);
    EXPECT_EQ(render->mTempVertexBufSize, 4u << 20);
    EXPECT_EQ(render->mTempIndexBufSize, 512u << 10);
    kxDelete(made);
    EXPECT_EQ(sRender::getInstance(), nullptr);
}

}  // namespace
