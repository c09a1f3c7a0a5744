#pragma once
// The context's draw state on the device thread: what the context's setters
// bound, turned into GL state at the next draw or dispatch. Only what changed
// since the last draw is applied. Bound objects are held by a reference.
#include <array>
#include <map>
#include <vector>

#include "platform/gpu/CallLog.h"
#include "platform/gpu/Query.h"
#include "platform/gpu/Shader.h"
#include "platform/gpu/State.h"

namespace nGpu {

struct Viewport {
    f32 mTopLeftX = 0, mTopLeftY = 0, mWidth = 0, mHeight = 0, mMinDepth = 0, mMaxDepth = 1;
};

struct Rect {
    s32 mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
};

enum Topology : u32 {
    kTopologyUndefined = 0, kTopologyPointList = 1, kTopologyLineList = 2, kTopologyLineStrip = 3,
    kTopologyTriangleList = 4, kTopologyTriangleStrip = 5, kTopologyPatchList1 = 33, kTopologyPatchList32 = 64,
};

inline constexpr u32 kTargetSlots = 8;
inline constexpr u32 kViewportSlots = 16;

// Attaches a view (its level and slice, or its texture view) to a framebuffer.
void attachView(u32 framebuffer, const View& view, u32 attachment);

class Pipeline {
public:
    explicit Pipeline(CallLog& log) : mLog(log) {}
    // Sets the conventions and Direct3D's defaults, and makes the zero
    // objects; false when the driver has too few texture units or UBO bindings.
    bool start();
    // Drops every binding and pending query (queued before the queue stops).
    void shutDown();
    // Deletes the GL objects of its own (as the device thread ends).
    void stop();

    // Each setter takes objects the caller has already given a reference.
    void setTargets(u32 count, View* const* colour, View* depth);
    void setBlend(BlendState* state, const std::array<f32, 4>& factor, u32 sampleMask);
    void setDepthStencil(DepthStencilState* state, u32 reference);
    void setRasterizer(RasterizerState* state);
    void setViewports(u32 count, const Viewport* viewports);
    void setScissors(u32 count, const Rect* rects);
    void setInputLayout(InputLayout* layout);
    void setVertexBuffers(u32 start, u32 count, Buffer* const* buffers, const u32* strides, const u32* offsets);
    void setIndexBuffer(Buffer* buffer, u32 format, u32 offset);
    void setTopology(u32 topology) { mTopology = topology; }
    void setShader(Stage stage, Shader* shader);
    void setSamplers(Stage stage, u32 start, u32 count, SamplerState* const* samplers);
    void setShaderResources(Stage stage, u32 start, u32 count, View* const* views);
    void setConstantBuffers(Stage stage, u32 start, u32 count, Buffer* const* buffers);
    void setUnorderedAccessViews(u32 start, u32 count, View* const* views);
    void clear();

    struct DrawCall {
        bool mIndexed = false;
        u32 mCount = 0;
        u32 mInstances = 1;
        u32 mFirst = 0;
        s32 mBaseVertex = 0;
        u32 mFirstInstance = 0;
    };
    void draw(const DrawCall& call);
    void dispatch(u32 x, u32 y, u32 z);

    void begin(Query& query);
    // Takes a reference to the query until its result is published.
    void end(Query& query, u64 issue);
    // Publishes the results GL has ready.
    void poll();

    // An object died: drop the framebuffers and program pipelines made of
    // it, and forget which GL names are bound.
    void forget(u32 id);

private:
    struct StageBindings {
        Shader* mpShader = nullptr;
        std::array<SamplerState*, kTextureSlots> mSamplers{};
        std::array<View*, kTextureSlots> mViews{};
        std::array<Buffer*, kConstantBufferSlots> mBuffers{};
        bool mDirty = true;
    };
    struct VertexStream {
        Buffer* mpBuffer = nullptr;
        u32 mStride = 0;
        u32 mOffset = 0;
    };
    struct PendingQuery {
        Query* mpQuery;
        u64 mIssue;
    };

    bool isTarget(const Resource& resource) const;
    void dropHazards();
    void applyTargets();
    void applyBlend();
    void applyDepthStencil();
    void applyRasterizer();
    void applyViewports();
    void applyGraphicsProgram();
    void applyClipDistances();
    void applyStage(Stage stage);
    void applyVertexInput();
    u32 zeroTexture(u32 dimension);
    u32 framebufferFor();
    bool prepareDraw();

    CallLog& mLog;
    // Bound objects.
    std::array<View*, kTargetSlots> mColour{};
    View* mpDepth = nullptr;
    u32 mColourCount = 0;
    BlendState* mpBlend = nullptr;
    std::array<f32, 4> mBlendFactor{1, 1, 1, 1};
    u32 mSampleMask = ~0u;
    DepthStencilState* mpDepthStencil = nullptr;
    u32 mStencilRef = 0;
    RasterizerState* mpRasterizer = nullptr;
    std::vector<Viewport> mViewports;
    std::vector<Rect> mScissors;
    InputLayout* mpLayout = nullptr;
    std::array<VertexStream, kVertexSlots> mStreams{};
    Buffer* mpIndexBuffer = nullptr;
    u32 mIndexFormat = 0;
    u32 mIndexOffset = 0;
    u32 mTopology = kTopologyUndefined;
    std::array<StageBindings, kStageCount> mStages{};
    std::array<View*, kUavSlots> mUavs{};

    // What must be applied before the next draw.
    bool mTargetsDirty = true, mBlendDirty = true, mDepthStencilDirty = true, mRasterizerDirty = true;
    bool mViewportsDirty = true, mProgramDirty = true, mVertexDirty = true, mUavsDirty = true;
    bool mColourMasked = false;  // colour writes off: no pixel shader

    // GL objects of the pipeline and what is applied.
    u32 mZeroBuffer = 0;
    u32 mDefaultSampler = 0;
    u32 mEmptyVertexArray = 0;
    u32 mBoundVertexArray = ~0u;
    u32 mBoundProgramPipeline = ~0u;
    // Clip distances enabled now (GL_CLIP_DISTANCE0 up).
    u32 mClipDistances = 0;
    u32 mBoundFramebuffer = ~0u;
    u32 mPatchVertices = 0;
    std::map<u32, u32> mZeroTextures;                  // by GL target
    std::map<std::array<u32, 9>, u32> mFramebuffers;   // by view ids
    std::map<std::array<u32, 5>, u32> mProgramPipelines;  // by shader ids (compute: [0] only, tagged)
    std::array<u32, kStageCount * kTextureSlots> mUnitTextures{};
    std::array<u32, kStageCount * kTextureSlots> mUnitSamplers{};
    std::vector<PendingQuery> mPendingQueries;
};

}  // namespace nGpu
