// The render system's device start-up: options read from "config.ini", the
// device and its swap chains, the adapter's capabilities, the anti-alias
// mode table and the checker of device results.
#include <cstring>

#include "app/main/cAppDisplay.h"
#include "app/main/sMain.h"
#include "core/io/KxRegistry.h"
#include "core/system/KxErrorReporter.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Factory.h"
#include "platform/os/LastError.h"
#include "render/device/sRender.h"
#include "render/objects/DrawFormat.h"

namespace {

// Kept by the shell, whose command line sets it before a device exists.
nGpu::Config& gpuConfig() { return cAppDisplay::gpuConfig(); }

constexpr u32 kUsageRenderTargetOutput = 0x20;
constexpr u32 kSwapEffectDiscard = 0;
constexpr u32 kVendorNvidia = 0x10DE;

struct NamedResult {
    u32 mResult;
    const char* mpName;
};

constexpr NamedResult kNamedResults[] = {
    {0x887A0002, "DXGI_ERROR_NOT_FOUND"},
    {0x887A0003, "DXGI_ERROR_MORE_DATA"},
    {0x887A0005, "DXGI_ERROR_DEVICE_REMOVED"},
    {0x887A0006, "DXGI_ERROR_DEVICE_HUNG"},
    {0x887A0007, "DXGI_ERROR_DEVICE_RESET"},
    {0x887A000A, "DXGI_ERROR_WAS_STILL_DRAWING"},
    {0x887A0020, "DXGI_ERROR_DRIVER_INTERNAL_ERROR"},
    {0x887A0021, "DXGI_ERROR_NONEXCLUSIVE"},
    {0x80004005, "E_FAIL"},
    {0x80070057, "E_INVALIDARG"},
    {0x88790001, "D3D10_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS"},
    {0x88790002, "D3D10_ERROR_FILE_NOT_FOUND"},
};

// Feature levels 9_1 .. 11_0 in the order of mFeatureLevel.
constexpr u32 kFeatureLevels[] = {0x9100, 0x9200, 0x9300, 0xa000, 0xa100, 0xb000};

s32 featureLevelIndex(u32 level) {
    for (s32 i = 0; i < 6; ++i) {
        if (kFeatureLevels[i] == level) return i;
    }
    return 5;
}

// Up to `count` UTF-16 units (ending at the first 0) as UTF-8 into `out`,
// cut at a whole character and always terminated.
void utf16ToUtf8(const u16* text, u32 count, char* out, u32 size) {
    u32 at = 0;
    for (u32 i = 0; i < count && text[i] != 0; ++i) {
        u32 code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        char bytes[4];
        u32 length = 0;
        if (code < 0x80) {
            bytes[length++] = char(code);
        } else if (code < 0x800) {
            bytes[length++] = char(0xC0 | (code >> 6));
            bytes[length++] = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[length++] = char(0xE0 | (code >> 12));
            bytes[length++] = char(0x80 | ((code >> 6) & 0x3F));
            bytes[length++] = char(0x80 | (code & 0x3F));
        } else {
            bytes[length++] = char(0xF0 | (code >> 18));
            bytes[length++] = char(0x80 | ((code >> 12) & 0x3F));
            bytes[length++] = char(0x80 | ((code >> 6) & 0x3F));
            bytes[length++] = char(0x80 | (code & 0x3F));
        }
        if (at + length >= size) break;
        for (u32 k = 0; k < length; ++k) out[at++] = bytes[k];
    }
    out[at] = 0;
}

}  // namespace

void sRender::setGpuConfig(const nGpu::Config& config) { gpuConfig() = config; }
const nGpu::Config& sRender::getGpuConfig() { return gpuConfig(); }

void sRender::checkResult(s32 result, const char* callText) {
    const u32 code = static_cast<u32>(result);
    if (result == 0) return;
    if (code == 0x8007000Eu) kxFatalError("ERR08 : Memory overrun.");
    if (code == 0x887A0004u || code == 0x887A0001u || code == 0x8876086Cu) kxFatalError("ERR09 : Unsupported function.");
    for (const NamedResult& named : kNamedResults) {
        if (named.mResult == code) kxFatalError("%s : %s", named.mpName, callText != nullptr ? callText : "");
    }
}

void sRender::readDisplayOptions() {
    mSLI = kxRegistry.readBool("GRAPHICS", "SLI", false);
    mStereo = kxRegistry.readBool("GRAPHICS", "Stereo", false);
    mFullScreenAllowed = true;
    mSkinningBorder = 0;
    const KxString mode = kxRegistry.readString("DISPLAY", "ScreenMode", "WINDOW");
    if (std::strcmp(mode.text(), "BORDERLESS") == 0) {
        mScreenMode.store(SCREEN_MODE_BORDERLESS);
        mPreviousScreenMode.store(SCREEN_MODE_FULLSCREEN);
    } else if (std::strcmp(mode.text(), "FULLSCREEN") == 0) {
        mScreenMode.store(SCREEN_MODE_FULLSCREEN);
        mPreviousScreenMode.store(SCREEN_MODE_WINDOW);
    } else {
        mScreenMode.store(SCREEN_MODE_WINDOW);
        mPreviousScreenMode.store(SCREEN_MODE_FULLSCREEN);
    }
    const KxString type = kxRegistry.readString("DISPLAY", "BorderlessWindowType", "FIT");
    mBorderlessWindowType = std::strcmp(type.text(), "KEEPEASPECT") == 0 ? 1 : 0;
}

void sRender::takeWindows() {
    for (Display& display : mDisplay) display = Display{};
    mDisplayCount = 0;
    sApp* app = sApp::getInstance();
    if (app == nullptr || app->getMainWindow() == nullptr) return;
    const nWin::Rect client = app->getMainWindow()->clientRect();
    mScreenSize[0] = client.width();
    mScreenSize[1] = client.height();
    mDisplay[0].mpWindow = app->getMainWindow();
    mDisplay[0].mSavedRect = app->getMainWindow()->windowRect();
    if (app->getSubWindow() != nullptr) {
        mDisplay[1].mpWindow = app->getSubWindow();
        mDisplay[1].mSavedRect = app->getSubWindow()->windowRect();
    }
    mOuterWidth = mDisplay[0].mSavedRect.width();
    mOuterHeight = mDisplay[0].mSavedRect.height();
}

void sRender::createDevice(u32 flags) {
    mpDevice = nullptr;
    mpContext = nullptr;
    mRegisteredBuffers.clear();
    mExternalRegions.clear();
    readDisplayOptions();
    const sMain* main = sMain::getInstance();
    mParallelRendering = main != nullptr && main->getCpuLogicalProcessorNum() > 1 &&
                         (flags & FLAG_GAME_THREAD_RENDERING) == 0;
    mPresentInterval = kxRegistry.readBool("DISPLAY", "VSYNC", mPresentInterval != 0) ? 1 : 0;
    takeWindows();

    nGpu::SwapChainDesc desc;
    desc.mBufferDesc.mWidth = u32(mScreenSize[0]);
    desc.mBufferDesc.mHeight = u32(mScreenSize[1]);
    desc.mBufferDesc.mRefreshRate = {60, 1};
    desc.mBufferDesc.mFormat = nDraw::kDxgiR8G8B8A8Unorm;
    desc.mSampleDesc = {1, 0};
    desc.mBufferUsage = kUsageRenderTargetOutput;
    desc.mBufferCount = 1;
    desc.mpOutputWindow = mDisplay[0].mpWindow != nullptr ? mDisplay[0].mpWindow->native() : nullptr;
    desc.mWindowed = 1;
    desc.mSwapEffect = kSwapEffectDiscard;
    mBackBufferSize[0] = mRequestedSize[0] = mScreenSize[0];
    mBackBufferSize[1] = mRequestedSize[1] = mScreenSize[1];

    const nGpu::Config& config = gpuConfig();
    if (!nGpu::isDriverAvailable(config)) kxFatalError("ERR03 : Failed to d3d11.dll Load.");
    nGpu::SwapChain* created = nullptr;
    u32 level = 0;
    const nGpu::Result result =
        nGpu::createDeviceAndSwapChain(nullptr, config, &desc, &created, &mpDevice, &level, &mpContext);
    // The layer refuses a device below 11_0 outright; the level it reached
    // still tells that case apart from other failures.
    if (level < nGpu::kFeatureLevel11_0) kxFatalError("ERR03 : Failed to initialize DirectX11. flv : 0x%08x", level);
    if (nGpu::failed(result) || mpDevice == nullptr) {
        kxFatalError("ERR03 : Failed to initialize DirectX11. err : 0x%08x", nOs::lastError());
    }
    mFeatureLevel = featureLevelIndex(level);
    createTimestampQueries();

    nGpu::Factory* factory = nullptr;
    nGpu::Adapter* adapter = openAdapter(&factory);
    createDisplays(adapter, created, desc);
    if (adapter != nullptr) adapter->release();
    if (factory != nullptr) factory->release();

    const s32 refresh = kxRegistry.readInt("DISPLAY", "RefreshRate", 0);
    mRefreshRate = refresh == 0 ? 60.0f : static_cast<f32>(refresh);
    queryAdapterCaps();
    enumerateDisplayModes();
    buildAntiAliasTable();
    mPresentRect[0] = mPresentRect[1] = 0;
    mPresentRect[2] = mScreenSize[0];
    mPresentRect[3] = mScreenSize[1];
    mPendingFlags |= PENDING_SIZE | PENDING_SETUP;
}

nGpu::Adapter* sRender::openAdapter(nGpu::Factory** factory) {
    // The device's adapter and factory: the layer has one adapter, the
    // factory's first.
    nGpu::Adapter* adapter = nullptr;
    *factory = nullptr;
    const nGpu::Result made = nGpu::Factory::create(gpuConfig(), factory);
    checkResult(made, "pDXGIAdapter->GetParent(__uuidof(IDXGIFactory), (void **)&pFactory)");
    if (nGpu::failed(made) || *factory == nullptr) return nullptr;
    const nGpu::Result found = (*factory)->enumAdapters(0, &adapter);
    checkResult(found, "pDXGIDevice->GetParent(__uuidof(IDXGIAdapter), (void **)&pDXGIAdapter)");
    return nGpu::failed(found) ? nullptr : adapter;
}

void sRender::createDisplays(nGpu::Adapter* adapter, nGpu::SwapChain* created, nGpu::SwapChainDesc chainDesc) {
    const bool second = mDisplay[1].mpWindow != nullptr;
    for (u32 i = 0; adapter != nullptr && i < DISPLAY_MAX; ++i) {
        nGpu::Output* output = nullptr;
        if (adapter->enumOutputs(i, &output) == nGpu::kNotFound || output == nullptr) break;
        Display& display = mDisplay[i];
        display.mpOutput = output;
        if (i == 0) {
            display.mpSwapChain = created;
            created = nullptr;
        } else {
            chainDesc.mpOutputWindow = display.mpWindow != nullptr ? display.mpWindow->native() : nullptr;
            nGpu::SwapChain* chain = nullptr;
            const nGpu::Result made = nGpu::SwapChain::create(*mpDevice, chainDesc, &chain);
            checkResult(made, "pFactory->CreateSwapChain(getDevice(), &sd, &mDisplay[i].pSwapChain)");
            display.mpSwapChain = nGpu::failed(made) ? nullptr : chain;
        }
        // No window association: the layer never restyles windows or takes
        // Alt+Enter and Print Screen on its own, so there is nothing to stop.
        ++mDisplayCount;
        if (!second) break;
    }
    // Without an output no display owns the creation swap chain.
    if (created != nullptr) created->release();
}

void sRender::queryAdapterCaps() {
    std::memset(mAdapterName, 0, sizeof(mAdapterName));
    mpAdapterName = mAdapterName;
    mCaps = AdapterCaps{};
    if (mpDevice == nullptr) return;
    nGpu::Factory* factory = nullptr;
    nGpu::Adapter* adapter = openAdapter(&factory);
    nGpu::AdapterDesc desc;
    if (adapter != nullptr && !nGpu::failed(adapter->getDesc(&desc))) {
        utf16ToUtf8(desc.mDescription, 128, mAdapterName, sizeof(mAdapterName));
        mDedicatedVideoMemory = static_cast<u32>(desc.mDedicatedVideoMemory);
    }
    if (adapter != nullptr) adapter->release();
    if (factory != nullptr) factory->release();

    struct Probe {
        u32 mFormat;
        u16* mpMultisample;
    };
    const Probe probes[] = {{nDraw::kDxgiR8G8B8A8Unorm, &mCaps.mMultisampleRGBA8},
                            {nDraw::kDxgiR10G10B10A2Unorm, &mCaps.mMultisampleRGB10A2},
                            {nDraw::kDxgiR16G16B16A16Float, &mCaps.mMultisampleRGBA16F},
                            {nDraw::kDxgiR11G11B10Float, &mCaps.mMultisampleRG11B10F}};
    for (const Probe& probe : probes) {
        for (u32 bit = 0; bit < 5; ++bit) {
            u32 levels = 0;
            if (!nGpu::failed(mpDevice->checkMultisampleQualityLevels(probe.mFormat, 1u << bit, &levels)) && levels != 0) {
                *probe.mpMultisample |= u16(1u << bit);
            }
        }
    }
    if (desc.mVendorId != kVendorNvidia) return;
    static constexpr u32 kPairs[5][2] = {{4, 8}, {8, 8}, {4, 16}, {8, 16}, {8, 32}};
    const u32 formats[] = {nDraw::kDxgiR8G8B8A8Unorm, nDraw::kDxgiR10G10B10A2Unorm, nDraw::kDxgiR16G16B16A16Float,
                           nDraw::kDxgiR11G11B10Float};
    for (u32 f = 0; f < 4; ++f) {
        u32 mask = 0;
        for (u32 bit = 0; bit < 5; ++bit) {
            u32 levels = 0;
            const nGpu::Result probed = mpDevice->checkMultisampleQualityLevels(formats[f], kPairs[bit][0], &levels);
            if (!nGpu::failed(probed) && levels != 0 && levels > kPairs[bit][1]) mask |= 1u << bit;
        }
        if (f == 0) mCaps.mCoverageRGBA8 = u16(mask);
        if (f == 1) mCaps.mCoverageRGB10A2 = mask;
        if (f == 2) mCaps.mCoverageRGBA16F = u16(mask);
        if (f == 3) mCaps.mCoverageRG11B10F = u16(mask);
    }
}

void sRender::buildAntiAliasTable() {
    u32 multisample = 0;
    u32 coverage = 0;
    switch (mHDRFormat) {
    case 0:
        multisample = mCaps.mMultisampleRGBA8;
        coverage = mCaps.mCoverageRGBA8;
        break;
    case 1:
        if ((mCaps.mFormatSupport & 0x4) != 0) {
            multisample = mCaps.mMultisampleRGB10A2;
            coverage = mCaps.mCoverageRGB10A2;
        } else {
            multisample = mCaps.mMultisampleRGBA8;
            coverage = mCaps.mCoverageRGBA8;
        }
        break;
    case 2:
        multisample = mCaps.mMultisampleRG11B10F;
        coverage = mCaps.mCoverageRG11B10F;
        break;
    default:
        break;
    }
    static constexpr AntiAliasMode kModes[] = {{"NONE", 0},    {"MSAA2X", 1},   {"MSAA4X", 2},
                                               {"MSAA8X", 3},  {"CSAA8X", 4},   {"CSAA8XQ", 5},
                                               {"CSAA16X", 6}, {"CSAA16XQ", 7}, {"CSAA32X", 8}};
    u32 count = 0;
    auto add = [this, &count](const AntiAliasMode& mode) { mAntiAliasTable[count++] = mode; };
    add(kModes[0]);
    if (coverage != 0) {
        if ((multisample & 0x2) != 0) add(kModes[1]);
        if ((multisample & 0x4) != 0) add(kModes[2]);
        for (u32 bit = 0; bit < 5; ++bit) {
            if ((coverage & (1u << bit)) != 0) add(kModes[4 + bit]);
        }
    } else if (multisample != 0) {
        for (u32 bit = 1; bit <= 3; ++bit) {
            if ((multisample & (1u << bit)) != 0) add(kModes[bit]);
        }
    }
    for (u32 i = count; i <= ANTI_ALIAS_MAX; ++i) mAntiAliasTable[i] = {nullptr, 0};
    for (u32 i = 0; i <= ANTI_ALIAS_MAX; ++i) {
        mAntiAliasNames[i] = {mAntiAliasTable[i].mpName, s32(mAntiAliasTable[i].mId)};
    }
}

void sRender::setAntiAliasMode(u32 id) {
    if (id == mAntiAliasMode || id > ANTI_ALIAS_MAX) return;
    for (const AntiAliasMode* mode = mAntiAliasTable; mode->mpName != nullptr; ++mode) {
        if (mode->mId == s64(id)) {
            mPendingFlags |= PENDING_ANTI_ALIAS;
            mAntiAliasMode = id;
            return;
        }
    }
}
