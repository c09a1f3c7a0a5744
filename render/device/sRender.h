#pragma once
// The render system: the device, its immediate context and one swap chain
// per display window, the render thread with its start and done events,
// the adapter's capabilities and anti-alias modes, the options it offers,
// and the registries the draw layer's objects use (registered buffers,
// deferred deletion, shared temporary surfaces).
//
// Built with the constructor's arguments it starts the device. Built with
// none it is the shell's stand-in, without a device: it runs the same frame
// cycle with nothing to execute or present, offers the modes of a device
// without an output, and applies its screen-mode changes in `present`.
// Either way it is the shell's display (app/main/cAppDisplay.h) while it
// exists.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/main/cAppDisplay.h"
#include "app/main/sApp.h"
#include "app/unit/cSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/system/KxPerformance.h"
#include "platform/gpu/Config.h"
#include "platform/os/CriticalSection.h"
#include "platform/win/Window.h"
#include "render/device/cDraw.h"

namespace nGpu {
class Device;
class Context;
class SwapChain;
class Output;
class Factory;
class Adapter;
struct SwapChainDesc;
struct ModeDesc;
class Query;
class Buffer;
}  // namespace nGpu
namespace nOs {
class Event;
class Thread;
}  // namespace nOs
namespace nDraw {
class Resource;
class Buffer;
class ExternalRegion;
class Texture;
class VertexBuffer;
class IndexBuffer;
class RenderTargetView;
class Scene;
struct SortItem;
struct RenderTargetState;
struct FixedState;
struct VertexBinding;
struct ShaderBinding;
struct DeviceStateCache;
}  // namespace nDraw

class sRender : public cSystem {
    KX_DECLARE_CLASS(sRender)

public:
    // The screen modes and windows as the shell's display names them.
    using ScreenMode = cAppDisplay::ScreenMode;
    using enum cAppDisplay::ScreenMode;
    using WindowIndex = cAppDisplay::WindowIndex;
    using enum cAppDisplay::WindowIndex;
    // Constructor flags.
    static constexpr u32 FLAG_PRESENT_INTERVAL = 0x100;
    static constexpr u32 FLAG_NO_SRGB = 0x200;
    static constexpr u32 FLAG_GAME_THREAD_RENDERING = 0x400;
    // Pending-change flags.
    static constexpr u32 PENDING_SIZE = 0x4;
    static constexpr u32 PENDING_SETUP = 0x10;
    static constexpr u32 PENDING_SCENE = 0x40;
    static constexpr u32 PENDING_ANTI_ALIAS = 0x80;
    static constexpr u32 PENDING_DEVICE = 0x100;

    static constexpr u32 RING_SLOTS = 3;
    static constexpr u32 DISPLAY_MAX = 2;
    static constexpr u32 ANTI_ALIAS_MAX = 9;

    struct AntiAliasMode {
        const char* mpName;  // null ends the table
        s64 mId;
    };
    // Written by queryAdapterCaps. Masks per format: bit i for sample count
    // 1, 2, 4, 8, 16 (multisample) or for the pairs (4, 8), (8, 8), (4, 16),
    // (8, 16), (8, 32) (coverage sampling).
    struct AdapterCaps {
        u16 mMultisampleRGBA16F = 0;
        u16 mMultisampleRGBA8 = 0;
        u16 mMultisampleRGB10A2 = 0;
        u16 mMultisampleRG11B10F = 0;
        u16 mCoverageRGBA16F = 0;
        u16 mCoverageRGBA8 = 0;
        u32 mCoverageRGB10A2 = 0;
        u16 mCoverageRG11B10F = 0;
        u32 mFormatSupport = 15;  // bit 2: the 10-bit format may be used
        u8 mGammaControl = 1;
    };
    struct Display {
        nWin::Window* mpWindow = nullptr;
        nGpu::Output* mpOutput = nullptr;
        nGpu::SwapChain* mpSwapChain = nullptr;
        nDraw::RenderTargetView* mpBackBufferView = nullptr;
        nWin::Rect mSavedRect;
    };

    // The shell's stand-in: no device, no thread.
    sRender();
    sRender(u32 flags, u32 commandBytes, u32 unusedBytes, u32 vertexRingBytes, u32 indexRingBytes, u32 hdrFormat,
            u32 antiAliasMode, u32 sceneAttributes);
    ~sRender() override;
    // The class record's instance: flags 2, 2 MiB commands, 4 MiB vertex
    // ring, 1 MiB index ring, HDR selector 2, anti-alias 0, attributes 574.
    static KxObject* create(const KxDTI& record) { return createWithDefaults<sRender>(record); }
    // An instance of T (sRender or a derived class) from the record's
    // allocator, built with the class record's arguments.
    template <class T>
    static KxObject* createWithDefaults(const KxDTI& record) {
        constexpr u32 kMiB = 1024 * 1024;
        KxAllocator* allocator = kxAllocatorOf(&record);
        void* block = allocator != nullptr ? allocator->allocTagged(sizeof(T), 16, record.getId()) : nullptr;
        if (block == nullptr) return nullptr;
        return ::new (block) T(2, 2 * kMiB, 2 * kMiB, 4 * kMiB, kMiB, 2, 0, 574);
    }
    static sRender* getInstance() { return mpInstance; }

    // What the next device is made with (tests inject failures and figures).
    static void setGpuConfig(const nGpu::Config& config);
    static const nGpu::Config& getGpuConfig();

    // Returns only when `result` is harmless; ends the program otherwise.
    static void checkResult(s32 result, const char* callText);

    void queryAdapterCaps();
    void buildAntiAliasTable();
    void setAntiAliasMode(u32 id);
    const AntiAliasMode* getAntiAliasTable() const { return mAntiAliasTable; }
    const AdapterCaps& getAdapterCaps() const { return mCaps; }
    // The GRAPHICS option "Stereo": the screen filters draw nothing while it is on.
    bool getStereo() const { return mStereo; }
    void setStereo(const bool& value);
    AdapterCaps& editAdapterCaps() { return mCaps; }
    const char* getAdapterName() const { return mpAdapterName; }
    u32 getDedicatedVideoMemory() const { return mDedicatedVideoMemory; }

    nGpu::Device* getDevice() const { return mpDevice; }
    nGpu::Context* getImmediateContext() const { return mpContext; }
    u32 getDisplayCount() const { return mDisplayCount; }
    const Display& getDisplay(u32 index) const { return mDisplay[index]; }
    // The window a display restyles and whose rectangle it saves (the main
    // and sub windows are taken at device creation).
    void attachWindow(u32 index, nWin::Window* window) {
        mDisplay[index].mpWindow = window;
        if (window != nullptr) mDisplay[index].mSavedRect = window->windowRect();
    }
    nDraw::VertexBuffer* getVertexRing(u32 slot) const { return mpTempVertexBuffers[slot]; }
    nDraw::IndexBuffer* getIndexRing(u32 slot) const { return mpTempIndexBuffers[slot]; }
    u32 getPendingFlags() const { return mPendingFlags; }
    s32 getFeatureLevel() const { return mFeatureLevel; }
    u32 getAntiAliasModeId() const { return mAntiAliasMode; }
    bool hasRenderThread() const { return mpRenderThread != nullptr; }
    f32 getRefreshRate() const { return mRefreshRate; }
    u32 getHDRFormatSelector() const { return mHDRFormat; }
    u32 getBorderlessType() const { return mBorderlessWindowType; }
    // 0 "FIT", 1 "KEEPEASPECT"; outside the window mode a change restyles.
    void setBorderlessWindowType(const s32& value);
    bool isSLI() const { return mSLI; }
    // Whether scene branches copy the prepass depth early (on as built).
    bool isEarlyDepthCopy() const { return mEarlyDepthCopy; }
    void setEarlyDepthCopy(bool on) { mEarlyDepthCopy = on; }
    u32 getDeferredLightingNormalType() const { return mNormalType; }

    // The device-context lock, taken around every use of the immediate context.
    void lockDeviceContext() { mDeviceContextLock.enter(); }
    void unlockDeviceContext() { mDeviceContextLock.leave(); }

    // Published by the frame's start; device objects stamp frame + latency.
    static s32 getFrameNumber() { return mFrameNumber.load(std::memory_order_relaxed); }
    static s32 getFrameLatency() { return mFrameLatency.load(std::memory_order_relaxed); }
    static void publishFrame(s32 number, s32 latency);

    // Registries, under the system lock.
    void registerBuffer(nDraw::Buffer* buffer);
    void unregisterBuffer(nDraw::Buffer* buffer);
    bool isRegistered(const nDraw::Buffer* buffer) const;
    // The regions presented at the end of each frame: each is added once it
    // is made and taken out before it goes, so the frame's end never meets
    // one half made (the buffers register from their base's constructor).
    void registerExternalRegion(nDraw::ExternalRegion* region);
    void unregisterExternalRegion(nDraw::ExternalRegion* region);
    u32 getRegisteredCount() const;
    void deferDelete(nDraw::Resource* object);
    // Deletes the queued objects whose stamped frame is over.
    void sweepDeferred();
    // Deletes every queued object.
    void deleteDeferred();
    u32 getDeferredCount() const;
    nDraw::Texture* shareTempSurface(const char* group, const char* name, nDraw::Texture* texture);
    bool unshareTempSurface(nDraw::Texture* texture);
    u32 getSharedSurfaceCount() const;

    // ---- Frame memory ----
    static constexpr u32 FRAME_RESERVE = 0x20000;
    // Bump allocations from the current frame's regions: null when the
    // request does not fit below the capacity (an exact fit fails too) or,
    // for vertices and indices, outside the open frame.
    void* allocCommandMemory(u32 bytes);
    void* allocVertexMemory(u32 bytes);
    u16* allocIndexMemory(u32 count);
    // True inside either command buffer, below the current capacity.
    bool isFrameCommandMemory(const void* pointer) const;
    // The buffers of command caches, which the executor replays from like
    // frame memory while they are registered.
    void registerCacheMemory(const void* begin, u32 bytes);
    void unregisterCacheMemory(const void* begin);
    bool isCacheMemory(const void* pointer) const;
    bool isReplayableMemory(const void* pointer) const {
        return isFrameCommandMemory(pointer) || isCacheMemory(pointer);
    }
    u32 getParity() const { return mParity; }
    u32 getFrameCount() const { return mFrameCount; }
    // The SceneAttribute option bits, read by material binding.
    u32 getSceneAttributeBits() const { return mSceneAttribute; }
    // A change marks the primary scene for rebuilding (PENDING_SCENE).
    void setSceneAttributeBits(u32 value) { setSceneAttribute(value); }
    u8* getCommandBuffer(u32 parity) const { return mpCommandBuffers[parity & 1]; }
    bool isVertexMemoryMapped() const { return mpMappedVertices != nullptr; }
    // The frame's mapped ring slots (null outside the open frame).
    void* getMappedVertices() const { return mpMappedVertices; }
    void* getMappedIndices() const { return mpMappedIndices; }
    // Lowers the three capacities by the reserve and empties the regions.
    void openFrameReserve();
    // Brings every bump pointer back below its lowered capacity and gives
    // the reserve back to the late branches.
    void closeFrameReserve();

    // ---- The frame cycle ----
    void beginFrame();
    void drawFrame();
    void endFrame();
    void executeFrame();
    void flushFrame();
    bool isFrameBegun() const { return mFrameBegun.load(); }
    u64 getGpuTime() const { return mGpuTime; }
    u64 getGpuFrequency() const { return mGpuFrequency; }
    // Replays the sorted items of one parity under the device-context lock
    // and leaves the device context cleared.
    void executeCommands(u32 parity);
    u32 getExecutedCount() const { return mExecutedCount.load(); }
    u32 getPresentCount() const { return mPresentCount; }
    // The sorted items a parity's frame replays; the frame's start empties
    // its parity's list, so a list is handed over in the frame it belongs to.
    void setFrameItems(u32 parity, const nDraw::SortItem* items, u32 count);
    // The shader system's device constant buffers by 12-bit id (null: none).
    void setConstantBufferTable(nGpu::Buffer* const* table, u32 count) {
        mpConstantBuffers = table;
        mConstantBufferCount = count;
    }
    bool usesConstantBufferTable(nGpu::Buffer* const* table) const { return mpConstantBuffers == table; }
    nGpu::Buffer* getConstantBuffer(u32 id) const {
        return mpConstantBuffers != nullptr && id < mConstantBufferCount ? mpConstantBuffers[id] : nullptr;
    }
    // Commands and records met outside frame memory (skipped, never replayed).
    u32 getRecordFaultCount() const { return mRecordFaults.load(); }
    void noteRecordFault() { mRecordFaults.fetch_add(1); }
    // The four appliers of the device-state cache; each returns at once for
    // the record it applied last. The shader binding answers false when its
    // program is missing or invalid, and the draw is dropped.
    void applyRenderTargetState(nDraw::DeviceStateCache& cache, const nDraw::RenderTargetState* record);
    void applyOutputMergerState(nDraw::DeviceStateCache& cache, const nDraw::FixedState* record);
    void applyVertexBinding(nDraw::DeviceStateCache& cache, const nDraw::VertexBinding* record);
    bool applyShaderBinding(nDraw::DeviceStateCache& cache, const nDraw::ShaderBinding* record);
    // Waits of the frame handshake give up after this many milliseconds
    // (tests bound them; the program waits without limit).
    static void setHandshakeLimit(u32 milliseconds) { mHandshakeLimit = milliseconds; }
    // Observers for tests: called on the thread that executes a frame.
    void setExecuteHook(void (*hook)(void* user, u32 parity, u32 frame), void* user) {
        mpExecuteHook = hook;
        mpExecuteUser = user;
    }

    // ---- Display modes and screen modes ----
    static constexpr u32 MODE_MAX = 512;
    static constexpr u32 RATE_LIST_MAX = 32;
    static constexpr u32 PENDING_MODE = 0x1;
    static constexpr u32 PENDING_REFRESH = 0x2;
    static constexpr u32 PENDING_RESTYLE = 0x2000;
    struct DisplayMode {
        char mName[64];
        char mRateName[16];
        u32 mWidth;
        u32 mHeight;
        f32 mRefreshRate;
        u32 mFormat;
        u32 mRefreshNumerator;
        u32 mRefreshDenominator;
        u32 mScanlineOrdering;
        u32 mScaling;
    };
    void enumerateDisplayModes();
    // Fills the mode table from `modes` (the last 511 count) and builds the
    // two option lists.
    void takeDisplayModes(const nGpu::ModeDesc* modes, u32 count);
    u32 getDisplayModeCount() const { return mModeCount; }
    const DisplayMode& getDisplayMode(u32 index) const { return mModes[index]; }
    const sApp::ValueName* getResolutionList() const { return mResolutionList; }
    const sApp::ValueName* getRefreshRateList() const { return mRefreshRateList; }
    const DisplayMode* findDisplayMode(s32 width, s32 height) const;
    void changeScreenMode(s32 mode, s32 width, s32 height, bool force);
    void applyDisplayChanges();
    // The display-change flags the last applyDisplayChanges applied (0: none).
    u32 getAppliedDisplayChanges() const { return mAppliedFlags; }
    bool isDeviceReady() const;
    void releaseDeviceTargets();
    void createBackBufferTargets();
    void applyGamma(f32 exponent);
    void setFullScreenAllowed(bool allowed) { mFullScreenAllowed = allowed; }
    void setRequestedSize(s32 width, s32 height) {
        mRequestedSize[0] = width;
        mRequestedSize[1] = height;
    }
    // 0 as given, 1 4:3, 2 16:9, 3 16:10; a change asks for the new screen size.
    void setAspect(const s32& value);
    // The game thread's full-screen shortcut: toggles between full screen
    // and the previous mode.
    void toggleFullScreen();

    void buildPropertyList(KxPropertyList& list) override;

    // ---- The shell's stand-in part ----
    s32 getScreenMode() const { return mScreenMode.load(); }
    // The mode that was active before the last switch to full screen.
    s32 getPreviousScreenMode() const { return mPreviousScreenMode.load(); }
    bool isScreenModeSwitchByKey() const { return mScreenModeByKey.load(); }
    void setScreenModeSwitchByKey(bool allowed) { mScreenModeByKey.store(allowed); }
    // The window-mode rectangle saved when the device left window mode.
    nWin::Rect getSavedWindowRect(WindowIndex window) const;
    // Asks for a mode (0 window, 1 borderless, 2 full screen) that keeps the
    // current size; present applies it. Other values are ignored.
    void setScreenMode(s32 mode);
    // Applies a pending mode change. Leaving window mode saves the current
    // rectangles of the application's windows first.
    void present();
    // The procedure of the "ExternalRegion" popup windows.
    static s64 regionWindowProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam);

    // ---- What the main system and the game's options use ----
    // This frame's render-thread flag: `mParallelRendering` as the frame
    // began (the buffered systems end their frame after it when set).
    bool isFrameOnRenderThread() const { return mFrameOnRenderThread; }
    void setPresentMode(s32 mode) { mPresentMode = mode; }
    s32 getPresentMode() const { return mPresentMode; }
    void setVerticalSync(bool on) { setVSync(on); }
    bool getVerticalSync() const { return getVSync(); }
    // The position of the screen size's name in the resolution list, or -1.
    s32 getResolution() const;
    // The position's size becomes the screen size through changeScreenMode;
    // ignored outside the list or while the device cannot present.
    void setResolution(const s32& index);
    // The last mode carrying that name ("%dx%d"), or null.
    const DisplayMode* findDisplayMode(const char* name) const;
    // Replaces the mode table with `count` {width, height} pairs at 60 Hz.
    void setResolutionList(const u32 (*sizes)[2], u32 count);

    // {left, top, right, bottom} and {width, height}.
    s32 mPresentRect[4] = {0, 0, 1280, 720};
    s32 mScreenSize[2] = {1280, 720};
    s32 mBackBufferSize[2] = {1280, 720};
    s32 mDisplaySize[2] = {1280, 720};

    bool mFrameSkip = false;
    bool mDisableRendering = false;
    bool mParallelTrans = true;
    bool mParallelRendering = false;
    bool mSRGBEnable = true;
    bool mDynamicTrans = true;
    bool mConnectDrawCall = false;
    bool mFullScreenShortcut = false;
    bool mDeferredLightingHybridLighting = true;
    bool mDeferredLightingForcedForwardRendering = false;
    bool mDeferredLightingFadeOutLighting = false;
    bool mTangentRendering = false;
    f32 mPersRate = 1.0f;
    f32 mMipLODBias = 0.0f;
    f32 mDeferredLightingDiffuseLuminanceThreshold = 0.125f;
    f32 mDeferredLightingLodThreshold = 0.057f;
    u32 mSkinningBorder = 0;
    s32 mFeatureLevel = 2;
    s32 mDrawBufferPt = 0;
    u32 mDrawBufferSize = 0;
    s32 mTempVertexBufPt = 0;
    u32 mTempVertexBufSize = 0;
    s32 mTempIndexBufPt = 0;
    u32 mTempIndexBufSize = 0;
    nDraw::Scene* mpPrimaryScene = nullptr;
    // The main draw-command context and the sort-item areas it records
    // into, one per parity.
    cDraw mDraw;
    nDraw::SortItem* getItemArea(u32 parity);
    nDraw::Texture* mpFrameCacheBuffer = nullptr;
    // What the scene's lighting block reads of the lighting options.
    f32 getLightAccumulationDivisor() const { return mLightDivisor; }
    // The fourth word of the light pass's range constant.
    f32 getLightPassFactor() const { return mLightPassFactor; }
    // "DeferredLightingFadeOutLightinDistance".
    f32 getLightFadeOutDistance() const { return mFadeOutDistance; }
    // The device flags given at construction.
    u32 getFlags() const { return mFlags; }
    f32 getHalfLambertBlend() const { return mHalfLambertBlendCoeff; }

    // ---- Screen quads (sRenderBlit.cpp) ----
    enum CacheState : u32 { CACHE_IDLE = 0, CACHE_REQUESTED = 1, CACHE_CAPTURED = 2 };
    struct FrameCache {
        nDraw::Texture* mpTexture;
        u32 mState;
    };
    // One quad of the context's current technique and source texture into
    // `viewport`, or over mPresentRect of a cleared back buffer.
    void blit(cDraw& context, const cDraw::Rect& viewport, const cDraw::Rect& source, const s32 (&sourceSize)[2],
              bool backBuffer);
    void drawDisplayCopy(cDraw& context, u32 display);
    // Index 0 cache 0, n the extra cache n - 1; other indexes are ignored.
    void beginCache(u32 index);
    void endCache(u32 index);
    void captureFrameCaches(cDraw& context);
    // Null rectangles: the whole screen.
    void drawFrameCache(cDraw& context, const cDraw::Rect* destination, const cDraw::Rect* source, u32 index);
    void releaseFrameCaches();
    void generateMipmaps(cDraw& context, nDraw::Texture* texture, nDraw::Texture* scratch, u32 function, bool clearLast);
    // The extra caches the next capture makes.
    void requestExtraFrameCaches(u32 count) { mExtraCacheRequested = count; }
    u32 getExtraFrameCacheCount() const { return mExtraCacheCount; }
    // The state of cache `index`, CACHE_IDLE for one that does not exist.
    u32 getFrameCacheState(u32 index) const;
    // The filters' names of the caches: ask for capture `index` (0 the main
    // one; it is made at the end of the frame), draw it when it is ready,
    // give it back.
    void requestCapture(u32 index) { beginCache(index); }
    void drawCapture(cDraw& context, const cDraw::Rect* source, const cDraw::Rect* destination, u32 index) {
        drawFrameCache(context, destination, source, index);
    }
    void releaseCapture(u32 index) { endCache(index); }

private:
    void startDevice(u32 flags, u32 commandBytes, u32 vertexRingBytes, u32 indexRingBytes);
    void createDevice(u32 flags);
    void readDisplayOptions();
    void takeWindows();
    // Null on failure; the factory, when made, is the caller's to release.
    nGpu::Adapter* openAdapter(nGpu::Factory** factory);
    // One display per output, while a second window wants one; display 0
    // takes the creation swap chain.
    void createDisplays(nGpu::Adapter* adapter, nGpu::SwapChain* created, nGpu::SwapChainDesc desc);
    void createRings(u32 vertexRingBytes, u32 indexRingBytes);
    void registerOptions(sApp& app);
    void stopRenderThread();
    void releaseDevice();
    static u32 renderThreadMain(void* render);
    void deleteEntry(nDraw::Resource* object);

    // Property accessors.
    f32 getRenderFps() const;
    u32 getPresentInterval() const { return mPresentInterval; }
    void setPresentInterval(const u32& value) { mPresentInterval = value < 4 ? value : 0; }
    u32 getPresentThreshold() const { return 0; }
    u32 getPresentWidth() const { return u32(mPresentRect[2] - mPresentRect[0]); }
    void setPresentWidth(const u32& value);
    u32 getPresentHeight() const { return u32(mPresentRect[3] - mPresentRect[1]); }
    void setPresentHeight(const u32& value);
    u32 getScaleMode() const { return mScaleMode; }
    void setScaleMode(const u32& value) { mScaleMode = value; }
    f32 getGamma() const { return mGamma; }
    void setGamma(const f32& value);
    f32 getHDREmphasis() const;
    void setHDREmphasis(const f32& value);
    f32 getHalfLambertBlendCoeff() const { return mHalfLambertBlendCoeff; }
    void setHalfLambertBlendCoeff(const f32& value) { mHalfLambertBlendCoeff = value; }
    u32 getSceneAttribute() const { return mSceneAttribute; }
    void setSceneAttribute(const u32& value);
    u32 getNormalType() const { return mNormalType; }
    void setNormalType(const u32& value) { mNormalType = value; }
    u32 getTransparentType() const { return mTransparentType; }
    void setTransparentType(const u32& value);
    f32 getFadeOutDistance() const { return mFadeOutDistance; }
    void setFadeOutDistance(const f32& value);
    // Option accessors.
    bool getParallelRendering() const { return mParallelRendering; }
    void setParallelRendering(const bool& value) { mParallelRendering = value; }
    s32 getHDRFormat() const { return s32(mHDRFormat); }
    void setHDRFormat(const s32& value);
    s32 getAntiAlias() const { return s32(mAntiAliasMode); }
    void setAntiAlias(const s32& value) { setAntiAliasMode(u32(value)); }
    s32 getAltAntiAlias() const { return s32(mAltAntiAlias); }
    void setAltAntiAlias(const s32& value) { mAltAntiAlias = u32(value); }
    s32 getAspect() const { return mAspect; }
    s32 getLightModel() const { return s32(mLightModel); }
    void setLightModel(const s32& value);
    s32 getLightHDR() const { return s32(mLightHDR); }
    void setLightHDR(const s32& value);
    s32 getRefreshRateItem() const;
    void setRefreshRateItem(const s32& index);
    bool getSLI() const { return mSLI; }
    void setSLI(const bool& value);
    s32 getScreenModeItem() const { return mScreenMode.load(); }
    void setScreenModeItem(const s32& value) { setScreenMode(value); }
    s32 getBorderlessWindowType() const { return s32(mBorderlessWindowType); }
    bool getVSync() const { return mPresentInterval != 0; }
    void setVSync(const bool& value) { mPresentInterval = value ? 1 : 0; }

    void* bumpAllocate(s32& pointer, u32 capacity, u8* base, u32 request, u32 unit);
    void lockRings();
    void unlockRings();
    void beginTimestamp();
    void endTimestamp();
    void readTimestamp();
    void createTimestampQueries();
    void releaseTimestampQueries();
    bool waitHandshake(nOs::Event* event);
    void presentAll();
    void saveWindowRects(u32 pending);
    void resizeSwapChains(u32 pending, const DisplayMode* mode);
    void resizeFullScreenChains(u32 pending, const DisplayMode& mode);
    void resizeWindowedChains(u32 pending);
    void restyleWindows();
    void fitBackBufferToDesktop();
    void releaseBackBufferViews();

    static sRender* mpInstance;
    static u32 mHandshakeLimit;
    static std::atomic<s32> mFrameNumber;
    static std::atomic<s32> mFrameLatency;

    bool mFrameOnRenderThread = false;
    u32 mFrameCacheState = CACHE_IDLE;
    FrameCache* mpExtraCaches = nullptr;
    u32 mExtraCacheRequested = 0;
    u32 mExtraCacheCount = 0;
    // The state word of cache `index`, or null outside the caches.
    u32* frameCacheState(u32 index);
    void selectFinalPicture();
    void bindFinalTargets();
    void copyFinalPicture(u32 display);
    nDraw::Texture* frameCacheTexture(u32 index) const;
    s32 mPresentMode = 0;

    // Stand-in state of the screen mode.
    std::atomic<s32> mScreenMode{SCREEN_MODE_WINDOW};
    std::atomic<s32> mPreviousScreenMode{SCREEN_MODE_WINDOW};
    std::atomic<s32> mPendingScreenMode{-1};
    std::atomic<bool> mScreenModeByKey{true};
    mutable std::mutex mRectLock;
    nWin::Rect mSavedWindowRects[2];

    u32 mFlags = 0;
    KxPerformance mFrameTimer;
    nGpu::Device* mpDevice = nullptr;
    nGpu::Context* mpContext = nullptr;
    nOs::Thread* mpRenderThread = nullptr;
    nOs::Event* mpStartEvent = nullptr;
    nOs::Event* mpDoneEvent = nullptr;
    std::atomic<bool> mQuit{false};
    f32 mGamma = 1.0f;
    bool mGammaChanged = true;
    bool mEarlyDepthCopy = true;
    bool mSLI = false;
    bool mStereo = false;
    bool mFullScreenAllowed = true;
    u32 mScaleMode = 0;
    s32 mAspect = 0;
    u32 mAntiAliasMode = 0;
    u32 mAltAntiAlias = 0;
    u32 mHDRFormat = 0;
    u32 mSceneAttribute = 0;
    u32 mLightModel = 1;
    u32 mLightHDR = 3;
    u32 mNormalType = 0;
    u32 mTransparentType = 0;
    f32 mFadeOutDistance = 4000000.0f;
    f32 mLightPassFactor = 1.0f;
    f32 mLightDivisor = 1.0f;
    f32 mHalfLambertBlendCoeff = 1.0f;
    u32 mBorderlessWindowType = 0;
    s32 mOuterWidth = 0;
    s32 mOuterHeight = 0;
    u8* mpCommandBuffers[2] = {nullptr, nullptr};
    // mDrawBufferSize as the device thread sees it: that thread asks whether
    // a pointer lies in the command buffers while the game thread narrows the
    // size around the frame reserve.
    std::atomic<u32> mCommandBytesShown{0};
    nDraw::VertexBuffer* mpTempVertexBuffers[RING_SLOTS] = {};
    nDraw::IndexBuffer* mpTempIndexBuffers[RING_SLOTS] = {};
    s32 mRequestedSize[2] = {1280, 720};
    u32 mPresentInterval = 0;
    struct TimestampSet {
        nGpu::Query* mpStart = nullptr;
        nGpu::Query* mpEnd = nullptr;
        nGpu::Query* mpDisjoint = nullptr;
        bool mIssued = false;
    };
    TimestampSet mTimestamps[RING_SLOTS];
    std::atomic<bool> mFrameBegun{false};
    bool mParallelFrame = false;
    u32 mParity = 0;
    u32 mFrameCount = 0;
    void* mpMappedVertices = nullptr;
    void* mpMappedIndices = nullptr;
    std::atomic<u32> mExecutedCount{0};
    u32 mPresentCount = 0;
    u32 mAppliedFlags = 0;
    u32 mReserveTaken[3] = {0, 0, 0};
    const nDraw::SortItem* mpFrameItems[2] = {nullptr, nullptr};
    u32 mFrameItemCount[2] = {0, 0};
    nGpu::Buffer* const* mpConstantBuffers = nullptr;
    u32 mConstantBufferCount = 0;
    std::atomic<u32> mRecordFaults{0};
    nDraw::DeviceStateCache* mpStateCache = nullptr;
    std::unique_ptr<nDraw::SortItem[]> mpItemAreas[2];
    void (*mpExecuteHook)(void*, u32, u32) = nullptr;
    void* mpExecuteUser = nullptr;
    DisplayMode mModes[MODE_MAX] = {};
    u32 mModeCount = 0;
    sApp::ValueName mResolutionList[MODE_MAX + 1] = {};
    sApp::ValueName mRefreshRateList[RATE_LIST_MAX + 1] = {};
    u64 mGpuTime = 0;
    u64 mGpuFrequency = 0;
    std::atomic<u32> mPendingFlags{0};
    f32 mRefreshRate = 60.0f;

    std::vector<nDraw::Resource*> mDeferred;
    struct SharedSurface {
        std::string mGroup;
        std::string mName;
        nDraw::Texture* mpTexture;
    };
    std::vector<SharedSurface> mSharedSurfaces;
    std::vector<nDraw::Buffer*> mRegisteredBuffers;
    std::vector<nDraw::ExternalRegion*> mExternalRegions;
    struct CacheRange {
        const u8* mpBegin;
        u32 mBytes;
    };
    mutable std::mutex mCacheRangeLock;
    std::vector<CacheRange> mCacheRanges;
    std::atomic<u32> mCacheRangeCount{0};

    char mAdapterName[256] = {};
    const char* mpAdapterName = mAdapterName;
    u32 mDedicatedVideoMemory = 0;
    AdapterCaps mCaps;
    AntiAliasMode mAntiAliasTable[ANTI_ALIAS_MAX + 1] = {};
    sApp::ValueName mAntiAliasNames[ANTI_ALIAS_MAX + 1] = {};

    Display mDisplay[DISPLAY_MAX];
    u32 mDisplayCount = 0;
    nOs::CriticalSection mDeviceContextLock;
};

// The render system's device-context lock for one scope.
class KxDeviceContextScope {
public:
    explicit KxDeviceContextScope(sRender& render) : mRender(render) { mRender.lockDeviceContext(); }
    ~KxDeviceContextScope() { mRender.unlockDeviceContext(); }
    KxDeviceContextScope(const KxDeviceContextScope&) = delete;
    KxDeviceContextScope& operator=(const KxDeviceContextScope&) = delete;

private:
    sRender& mRender;
};
