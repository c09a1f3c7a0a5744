#pragma once
// The device: validates descriptions on the calling thread and answers at
// once; the GL objects are made when the device thread reaches them.
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/gpu/CallLog.h"
#include "platform/gpu/Config.h"
#include "platform/gpu/GlContext.h"
#include "platform/gpu/KeptTextures.h"
#include "platform/gpu/Pipeline.h"
#include "platform/gpu/Queue.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/UploadBlocks.h"

namespace nGpu {

class Context;
class Device;
Result writePng(Device& device, Texture2D* texture, u32 subresource, const std::string& path);

// False when the injected configuration says the driver is missing; stands
// in for loading the driver library by name.
bool isDriverAvailable(const Config& config);

class Device {
public:
    // Makes a device with its own device thread and context. Failures
    // answer their code and set the last error (the injected value, or the
    // code itself).
    static Result create(const Config& config, Device** device, u32* featureLevel);

    u32 addRef() { return ++mRefs; }
    u32 release();

    Result createBuffer(const BufferDesc* desc, const SubresourceData* initial, Buffer** buffer);
    Result createTexture1D(const Texture1DDesc* desc, const SubresourceData* initial, Texture1D** texture);
    Result createTexture2D(const Texture2DDesc* desc, const SubresourceData* initial, Texture2D** texture);
    Result createTexture3D(const Texture3DDesc* desc, const SubresourceData* initial, Texture3D** texture);
    // Direct3D's descriptors; null views the whole resource as it is.
    Result createShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc, ShaderResourceView** view);
    Result createRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc, RenderTargetView** view);
    Result createDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc, DepthStencilView** view);
    Result createUnorderedAccessView(Resource* resource, const UnorderedAccessViewDesc* desc,
                                     UnorderedAccessView** view);
    Result checkMultisampleQualityLevels(u32 format, u32 sampleCount, u32* levels);
    // Whether the creation call would accept the description (nothing logged,
    // no failure injected): callers holding descriptions from data refuse
    // them themselves rather than meet a failed creation.
    bool acceptsTexture(const Texture1DDesc& desc, bool hasInitial) const { return !textureRefusal(desc, hasInitial); }
    bool acceptsTexture(const Texture2DDesc& desc, bool hasInitial) const { return !textureRefusal(desc, hasInitial); }
    bool acceptsTexture(const Texture3DDesc& desc, bool hasInitial) const { return !textureRefusal(desc, hasInitial); }
    void getImmediateContext(Context** context);

    // Identical descriptors answer the same object.
    Result createBlendState(const BlendDesc* desc, BlendState** state);
    Result createRasterizerState(const RasterizerDesc* desc, RasterizerState** state);
    Result createDepthStencilState(const DepthStencilDesc* desc, DepthStencilState** state);
    Result createSamplerState(const SamplerDesc* desc, SamplerState** state);
    // Refused when the vertex blob reads an input no element supplies, or
    // when the elements of one slot differ in input class.
    Result createInputLayout(const InputElementDesc* elements, u32 count, const void* vertexBlob, size_t size,
                             InputLayout** layout);
    // Blobs are checked and compiled at once; the GL info log of a blob
    // that does not compile goes to the call log. Class linkage is unused.
    Result createVertexShader(const void* blob, size_t size, void* linkage, VertexShader** shader);
    Result createPixelShader(const void* blob, size_t size, void* linkage, PixelShader** shader);
    Result createGeometryShader(const void* blob, size_t size, void* linkage, GeometryShader** shader);
    Result createHullShader(const void* blob, size_t size, void* linkage, HullShader** shader);
    Result createDomainShader(const void* blob, size_t size, void* linkage, DomainShader** shader);
    Result createComputeShader(const void* blob, size_t size, void* linkage, ComputeShader** shader);
    Result createQuery(const QueryDesc* desc, Query** query);

    // Runs GL calls of the caller's own on the device thread, in call order
    // (benchmarks and diagnostics); answers once they have run.
    void runOnDeviceThread(const std::function<void()>& calls);
    // Waits until everything queued so far has run.
    void finish() { mQueue.finish(); }

    CallLog& callLog() { return mLog; }
    const Config& config() const { return mConfig; }
    const std::string& renderer() const { return mGl.renderer(); }

private:
    friend class Object;
    friend class Context;
    friend class View;
    friend class Resource;
    friend class SwapChain;
    friend class BlendState;
    friend class RasterizerState;
    friend class DepthStencilState;
    friend class SamplerState;
    friend class Shader;
    friend class InputLayout;
    friend Result writePng(Device& device, Texture2D* texture, u32 subresource, const std::string& path);

    explicit Device(const Config& config);
    ~Device();
    bool startThread();
    // Driver support and multisample counts of every format (device thread, at start).
    void probeFormats();
    u32 nextId() { return ++mLastId; }
    Result refuse(const char* call, const char* why);
    bool injectOutOfMemory();
    // Why a texture creation of this description is refused, or null.
    const char* textureRefusal(Dimension dimension, u32 width, u32 height, u32 depth, u32 arraySize, u32 mipLevels,
                               u32 format, u32 samples, u32 quality, u32 usage, u32 bind, bool hasInitial) const;
    const char* textureRefusal(const Texture1DDesc& desc, bool hasInitial) const;
    const char* textureRefusal(const Texture2DDesc& desc, bool hasInitial) const;
    const char* textureRefusal(const Texture3DDesc& desc, bool hasInitial) const;
    // Refuses (logged) or fills in the full chain for zero levels; may inject an out-of-memory failure.
    template <class Desc>
    Result validateTexture(const char* call, Desc& desc, bool hasInitial);
    u32 qualityLevels(const FormatInfo& format, u32 sampleCount) const;
    bool samplesListed(const FormatInfo& format, u32 samples, bool array = false) const;
    void setUpTexture(Resource& texture, const SubresourceData* initial);
    // The GL storage of a texture (device thread): a kept one of its shape, else new.
    void makeTextureStorage(Resource& texture, const FormatInfo& format);
    // Refuses a texture whose initial data's pitches fall short.
    Result dropTexture(Resource* texture, const char* call);
    void queueDestroy(Object& object);
    template <class T, class Desc>
    Result makeView(ViewKind kind, Resource* resource, const Desc* desc, T** view);
    // Marks the resource as used by the command queued next; answers its sequence.
    u64 use(Resource& resource, Queue::Command command);
    // An upload block for data copied at a call (waits while too much is in flight).
    UploadBytes takeUpload(size_t size) { return mUploads.take(size, !mQueue.onDeviceThread()); }
    // Room for a copy that passes through memory (device thread): grow-only,
    // since the frame's copies come back at the same sizes and a fresh block
    // costs its pages' faults and zeroing every time.
    u8* copyScratch(size_t size);
    template <class T, class Desc>
    Result makeState(u32 kind, const char* call, const Desc* desc, const char* (*check)(const Desc&), T** state);
    template <class T>
    Result makeShader(Stage stage, const void* blob, size_t size, T** shader);

    std::atomic<u32> mRefs{1};
    std::atomic<u32> mLastId{0};
    std::atomic<u32> mCreations{0};
    Config mConfig;
    CallLog mLog;
    GlContext mGl;
    UploadBlocks mUploads;  // outlives the queue, whose commands hold blocks
    Queue mQueue;
    std::map<u32, std::vector<u32>> mSampleCounts;       // per GL internal format
    std::map<u32, std::vector<u32>> mArraySampleCounts;  // of multisampled arrays
    std::set<u32> mUnsupported;                     // DXGI formats the driver lacks
    std::unique_ptr<Context> mpContext;
    u32 mScratchFramebuffers[2] = {0, 0};          // device thread only
    StateCache mStates;
    Pipeline mPipeline{mLog};                      // device thread only
    KeptTextures mKeptTextures;                    // device thread only
    std::vector<u8> mCopyScratch;                  // device thread only
};

}  // namespace nGpu
