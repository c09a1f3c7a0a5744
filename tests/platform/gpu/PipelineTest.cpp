#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gpu/Bc7Decode.h"
#include "platform/gpu/BlockDecode.h"
#include "platform/gpu/GpuFixture.h"
#include "platform/gpu/ShaderWriter.h"

namespace nGpu {
namespace {

constexpr u32 kRgba8 = 28;
constexpr u32 kR24G8 = 44;
constexpr u32 kD24S8 = 45;
constexpr u32 kX24G8 = 47;
constexpr u32 kR16Uint = 57;
constexpr u32 kFloat3 = 6;
constexpr u32 kFloat2 = 16;
constexpr u32 kSize = 64;

struct Float3 {
    f32 x, y, z;
};

const char* const kPositionSource =
    "#version 450\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "void main() { gl_Position = vec4(aPosition, 1.0); }\n";

const char* const kRedSource =
    "#version 450\n"
    "layout(location = 0) out vec4 oColour;\n"
    "void main() { oColour = vec4(1.0, 0.0, 0.0, 1.0); }\n";

ShaderBlobSpec vertexSpec(const char* source) {
    ShaderBlobSpec spec;
    spec.mStage = Stage::Vertex;
    spec.mInputs = {{"POSITION", 0, 3, 0x7, 0}};
    spec.mOutputs = {{"SV_Position", 0, 3, 0xF, 0}};
    spec.mSource = source;
    return spec;
}

ShaderBlobSpec pixelSpec(const char* source) {
    ShaderBlobSpec spec;
    spec.mStage = Stage::Pixel;
    spec.mOutputs = {{"SV_Target", 0, 3, 0xF, 0}};
    spec.mSource = source;
    return spec;
}

// Corners of a clip-space rectangle as a triangle strip, at depth z.
std::vector<Float3> quad(f32 left, f32 top, f32 right, f32 bottom, f32 z = 0.5f) {
    return {{left, top, z}, {right, top, z}, {left, bottom, z}, {right, bottom, z}};
}

class GpuPipelineTest : public GpuFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        mVertexBlob = writeShaderBlob(vertexSpec(kPositionSource));
        ASSERT_EQ(mpDevice->createVertexShader(mVertexBlob.data(), mVertexBlob.size(), nullptr, &mpVertex), kOk);
        const std::vector<u8> red = writeShaderBlob(pixelSpec(kRedSource));
        ASSERT_EQ(mpDevice->createPixelShader(red.data(), red.size(), nullptr, &mpRed), kOk);
        const InputElementDesc position{"POSITION", 0, kFloat3, 0, 0, kPerVertexData, 0};
        ASSERT_EQ(mpDevice->createInputLayout(&position, 1, mVertexBlob.data(), mVertexBlob.size(), &mpLayout), kOk);
    }
    void TearDown() override {
        for (Object* object : mObjects) object->release();
        mpLayout->release();
        mpRed->release();
        mpVertex->release();
        GpuFixture::TearDown();
    }

    template <class T>
    T* keep(T* object) {
        mObjects.push_back(object);
        return object;
    }

    Buffer* buffer(const void* data, u32 size, u32 bind) {
        BufferDesc desc;
        desc.mByteWidth = size;
        desc.mBindFlags = bind;
        SubresourceData initial;
        initial.mpSysMem = data;
        Buffer* made = nullptr;
        EXPECT_EQ(mpDevice->createBuffer(&desc, data != nullptr ? &initial : nullptr, &made), kOk);
        return keep(made);
    }

    // A cleared colour target of kSize x kSize, bound with viewport and the
    // position-only vertex stage.
    Texture2D* colourTarget(RenderTargetView** view) {
        Texture2D* target = keep(texture2D(kSize, kSize, kRgba8, kUsageDefault, kBindRenderTarget | kBindShaderResource));
        EXPECT_EQ(mpDevice->createRenderTargetView(target, nullptr, view), kOk);
        keep(*view);
        const f32 black[4] = {0, 0, 0, 1};
        mpContext->clearRenderTargetView(*view, black);
        return target;
    }

    void bindGeometry(const std::vector<Float3>& vertices, u32 topology = kTopologyTriangleStrip) {
        Buffer* vertexBuffer = buffer(vertices.data(), u32(vertices.size() * sizeof(Float3)), kBindVertexBuffer);
        const u32 stride = sizeof(Float3);
        const u32 offset = 0;
        mpContext->iaSetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
        mpContext->iaSetInputLayout(mpLayout);
        mpContext->iaSetPrimitiveTopology(topology);
        mpContext->vsSetShader(mpVertex);
        const Viewport viewport{0, 0, f32(kSize), f32(kSize), 0, 1};
        mpContext->rsSetViewports(1, &viewport);
    }

    // The red byte of pixel (x, y) of an RGBA8 read-back.
    static u8 red(const std::vector<u8>& pixels, u32 x, u32 y) { return pixels[(size_t(y) * kSize + x) * 4]; }

    RasterizerState* rasterizer(u32 cull, u32 frontCounterClockwise) {
        RasterizerDesc desc;
        desc.mCullMode = cull;
        desc.mFrontCounterClockwise = frontCounterClockwise;
        RasterizerState* state = nullptr;
        EXPECT_EQ(mpDevice->createRasterizerState(&desc, &state), kOk);
        return keep(state);
    }

    u64 occlusion(u32 vertexCount) {
        Query* query = nullptr;
        QueryDesc desc;
        EXPECT_EQ(mpDevice->createQuery(&desc, &query), kOk);
        keep(query);
        mpContext->begin(query);
        mpContext->draw(vertexCount, 0);
        mpContext->end(query);
        u64 samples = ~0ull;
        EXPECT_EQ(waitForData(query, &samples, sizeof(samples)), kOk);
        return samples;
    }

    // Asks until the result exists (S_FALSE before), for at most 20 seconds.
    Result waitForData(Query* query, void* data, u32 size) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        Result result = kFalse;
        while (result == kFalse && std::chrono::steady_clock::now() < deadline) {
            result = mpContext->getData(query, data, size, 0);
        }
        return result;
    }

    std::vector<u8> mVertexBlob;
    VertexShader* mpVertex = nullptr;
    PixelShader* mpRed = nullptr;
    InputLayout* mpLayout = nullptr;
    std::vector<Object*> mObjects;
};

TEST_F(GpuPipelineTest, FrontFacesAndClipSpaceMatchDirect3D) {
    RenderTargetView* view = nullptr;
    Texture2D* target = colourTarget(&view);
    mpContext->omSetRenderTargets(1, &view, nullptr);
    mpContext->psSetShader(mpRed);
    // Clockwise on screen: top left, top right, bottom left.
    bindGeometry({{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}}, kTopologyTriangleList);
    mpContext->draw(3, 0);
    EXPECT_EQ(red(readBack(target), 2, 2), 255) << "default rasterizer draws it";

    const f32 black[4] = {0, 0, 0, 1};
    mpContext->clearRenderTargetView(view, black);
    mpContext->rsSetState(rasterizer(kCullBack, 1));
    mpContext->draw(3, 0);
    EXPECT_EQ(red(readBack(target), 2, 2), 0) << "counter-clockwise front faces cull it";

    // The upper half of clip space fills the top rows.
    mpContext->rsSetState(nullptr);
    bindGeometry(quad(-1, 1, 1, 0));
    mpContext->clearRenderTargetView(view, black);
    mpContext->rsSetState(rasterizer(kCullNone, 0));
    mpContext->draw(4, 0);
    const std::vector<u8> pixels = readBack(target);
    EXPECT_EQ(red(pixels, 10, 0), 255);
    EXPECT_EQ(red(pixels, 10, kSize / 2 - 1), 255);
    EXPECT_EQ(red(pixels, 10, kSize / 2), 0);
    EXPECT_EQ(red(pixels, 10, kSize - 1), 0);
}

TEST_F(GpuPipelineTest, DepthAndStencilReadBackAsWritten) {
    Texture2D* depth = keep(texture2D(kSize, kSize, kR24G8, kUsageDefault, kBindDepthStencil | kBindShaderResource));
    DepthStencilViewDesc dsvDesc;
    dsvDesc.mFormat = kD24S8;
    dsvDesc.mViewDimension = 3;  // 2D
    DepthStencilView* dsv = nullptr;
    ASSERT_EQ(mpDevice->createDepthStencilView(depth, &dsvDesc, &dsv), kOk);
    keep(dsv);
    mpContext->clearDepthStencilView(dsv, kClearDepth | kClearStencil, 1.0f, 0);

    DepthStencilDesc desc;
    desc.mStencilEnable = 1;
    desc.mFrontFace.mStencilPassOp = kStencilReplace;
    desc.mBackFace.mStencilPassOp = kStencilReplace;
    DepthStencilState* state = nullptr;
    ASSERT_EQ(mpDevice->createDepthStencilState(&desc, &state), kOk);
    keep(state);
    // Depth only: no colour target and no pixel shader.
    mpContext->omSetRenderTargets(0, nullptr, dsv);
    mpContext->omSetDepthStencilState(state, 0x42);
    bindGeometry(quad(-1, 1, 1, -1, 0.25f));
    mpContext->draw(4, 0);

    const std::vector<u8> texels = readBack(depth);
    u32 texel = 0;
    std::memcpy(&texel, texels.data() + (10 * kSize + 10) * 4, 4);
    EXPECT_EQ(texel >> 8, 4194304u);
    EXPECT_EQ(texel & 0xFF, 0x42u);

    // The stencil in .g through an X24_TYPELESS_G8_UINT view.
    ShaderResourceViewDesc srvDesc;
    srvDesc.mFormat = kX24G8;
    srvDesc.mViewDimension = kViewTexture2D;
    srvDesc.mTexture2D.mMipLevels = 1;
    ShaderResourceView* stencil = nullptr;
    ASSERT_EQ(mpDevice->createShaderResourceView(depth, &srvDesc, &stencil), kOk);
    keep(stencil);
    ShaderBlobSpec spec = pixelSpec(
        "#version 450\n"
        "layout(binding = 16) uniform usampler2D uStencil;\n"
        "layout(location = 0) out vec4 oColour;\n"
        "void main() { uvec4 s = texelFetch(uStencil, ivec2(gl_FragCoord.xy), 0);\n"
        "  oColour = vec4(float(s.r) / 255.0, float(s.g) / 255.0, 0.0, 1.0); }\n");
    spec.mResources = {{"uStencil", kInputTexture, 0, 1, 4, 0}};
    spec.mPairs = {{0, 0xFF, 0, 0}};
    const std::vector<u8> blob = writeShaderBlob(spec);
    PixelShader* read = nullptr;
    ASSERT_EQ(mpDevice->createPixelShader(blob.data(), blob.size(), nullptr, &read), kOk);
    keep(read);
    RenderTargetView* view = nullptr;
    Texture2D* target = colourTarget(&view);
    mpContext->omSetRenderTargets(1, &view, nullptr);
    mpContext->omSetDepthStencilState(nullptr, 0);
    mpContext->psSetShader(read);
    mpContext->psSetShaderResources(0, 1, &stencil);
    mpContext->draw(4, 0);
    const std::vector<u8> pixels = readBack(target);
    EXPECT_EQ(pixels[(10 * kSize + 10) * 4 + 0], 66);
    EXPECT_EQ(pixels[(10 * kSize + 10) * 4 + 1], 66);
}

TEST_F(GpuPipelineTest, StencilIncrementsWrapAndSaturateAsDirect3DNamesThem) {
    struct Case {
        u32 mOp;
        u8 mCleared;
        u32 mExpected;
    };
    const Case cases[] = {
        {kStencilIncr, 255, 0}, {kStencilIncrSat, 255, 255}, {kStencilDecr, 0, 255}, {kStencilDecrSat, 0, 0}};
    Texture2D* depth = keep(texture2D(kSize, kSize, kD24S8, kUsageDefault, kBindDepthStencil));
    DepthStencilView* dsv = nullptr;
    ASSERT_EQ(mpDevice->createDepthStencilView(depth, nullptr, &dsv), kOk);
    keep(dsv);
    mpContext->omSetRenderTargets(0, nullptr, dsv);
    bindGeometry(quad(-1, 1, 1, -1));
    for (const Case& c : cases) {
        DepthStencilDesc desc;
        desc.mDepthEnable = 0;
        desc.mStencilEnable = 1;
        desc.mFrontFace.mStencilPassOp = c.mOp;
        desc.mBackFace.mStencilPassOp = c.mOp;
        DepthStencilState* state = nullptr;
        ASSERT_EQ(mpDevice->createDepthStencilState(&desc, &state), kOk);
        keep(state);
        mpContext->clearDepthStencilView(dsv, kClearStencil, 1.0f, c.mCleared);
        mpContext->omSetDepthStencilState(state, 0);
        mpContext->draw(4, 0);
        const std::vector<u8> texels = readBack(depth);
        EXPECT_EQ(texels[(10 * kSize + 10) * 4], c.mExpected) << "operation " << c.mOp;
    }
}

TEST_F(GpuPipelineTest, IndependentBlendingOffAppliesTargetZeroToAll) {
    RenderTargetView* views[2] = {nullptr, nullptr};
    Texture2D* first = colourTarget(&views[0]);
    Texture2D* second = colourTarget(&views[1]);
    const std::vector<u8> blob = writeShaderBlob(pixelSpec(
        "#version 450\n"
        "layout(location = 0) out vec4 oFirst;\n"
        "layout(location = 1) out vec4 oSecond;\n"
        "void main() { oFirst = vec4(1.0); oSecond = vec4(1.0); }\n"));
    PixelShader* both = nullptr;
    ASSERT_EQ(mpDevice->createPixelShader(blob.data(), blob.size(), nullptr, &both), kOk);
    keep(both);
    BlendDesc desc;
    desc.mRenderTarget[0].mRenderTargetWriteMask = 0x1;  // red only; target 1's record says all
    BlendState* state = nullptr;
    ASSERT_EQ(mpDevice->createBlendState(&desc, &state), kOk);
    keep(state);
    mpContext->omSetRenderTargets(2, views, nullptr);
    mpContext->omSetBlendState(state, nullptr, ~0u);
    mpContext->psSetShader(both);
    bindGeometry(quad(-1, 1, 1, -1));
    mpContext->draw(4, 0);
    for (Texture2D* target : {first, second}) {
        const std::vector<u8> pixels = readBack(target);
        EXPECT_EQ(pixels[0], 255);
        EXPECT_EQ(pixels[1], 0);
        EXPECT_EQ(pixels[2], 0);
    }
}

TEST_F(GpuPipelineTest, DispatchWritesUnorderedAccessViews) {
    Texture2D* image = keep(texture2D(kSize, kSize, kRgba8, kUsageDefault, kBindUnorderedAccess));
    UnorderedAccessView* uav = nullptr;
    ASSERT_EQ(mpDevice->createUnorderedAccessView(image, nullptr, &uav), kOk);
    keep(uav);
    ShaderBlobSpec spec;
    spec.mStage = Stage::Compute;
    spec.mResources = {{"uOut", kInputUavRwTyped, 0, 1, 4, 0}};
    spec.mSource =
        "#version 450\n"
        "layout(local_size_x = 8, local_size_y = 8) in;\n"
        "layout(binding = 0, rgba8) uniform writeonly image2D uOut;\n"
        "void main() { imageStore(uOut, ivec2(gl_GlobalInvocationID.xy), vec4(0.0, 1.0, 0.0, 1.0)); }\n";
    const std::vector<u8> blob = writeShaderBlob(spec);
    ComputeShader* shader = nullptr;
    ASSERT_EQ(mpDevice->createComputeShader(blob.data(), blob.size(), nullptr, &shader), kOk);
    keep(shader);
    mpContext->csSetShader(shader);
    mpContext->csSetUnorderedAccessViews(0, 1, &uav, nullptr);
    mpContext->dispatch(kSize / 8, kSize / 8, 1);
    const std::vector<u8> pixels = readBack(image);
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[(size_t(kSize) * kSize - 1) * 4 + 1], 255);
}

TEST_F(GpuPipelineTest, StripsCutAtTheRestartIndex) {
    RenderTargetView* view = nullptr;
    Texture2D* target = colourTarget(&view);
    mpContext->omSetRenderTargets(1, &view, nullptr);
    mpContext->psSetShader(mpRed);
    mpContext->rsSetState(rasterizer(kCullNone, 0));
    std::vector<Float3> vertices = quad(-1, 1, -0.5f, -1);
    const std::vector<Float3> right = quad(0.5f, 1, 1, -1);
    vertices.insert(vertices.end(), right.begin(), right.end());
    bindGeometry(vertices);
    const u16 indices[] = {0, 1, 2, 3, 0xFFFF, 4, 5, 6, 7};
    mpContext->iaSetIndexBuffer(buffer(indices, sizeof(indices), kBindIndexBuffer), kR16Uint, 0);
    mpContext->drawIndexed(9, 0, 0);
    const std::vector<u8> pixels = readBack(target);
    EXPECT_EQ(red(pixels, 4, 32), 255);
    EXPECT_EQ(red(pixels, 60, 32), 255);
    EXPECT_EQ(red(pixels, 32, 32), 0) << "nothing joins the two quads";
}

TEST_F(GpuPipelineTest, OcclusionCountsSamplesWithAndWithoutPixelShader) {
    RenderTargetView* view = nullptr;
    colourTarget(&view);
    mpContext->omSetRenderTargets(1, &view, nullptr);
    mpContext->psSetShader(mpRed);
    // 32 x 32 pixels, aligned to the pixel grid.
    bindGeometry(quad(-1, 1, 0, 0));
    mpContext->rsSetState(rasterizer(kCullNone, 0));
    EXPECT_EQ(occlusion(4), 1024u);

    Texture2D* depth = keep(texture2D(kSize, kSize, kD24S8, kUsageDefault, kBindDepthStencil));
    DepthStencilView* dsv = nullptr;
    ASSERT_EQ(mpDevice->createDepthStencilView(depth, nullptr, &dsv), kOk);
    keep(dsv);
    mpContext->clearDepthStencilView(dsv, kClearDepth, 1.0f, 0);
    mpContext->omSetRenderTargets(0, nullptr, dsv);
    mpContext->psSetShader(nullptr);
    EXPECT_EQ(occlusion(4), 1024u);
}

TEST_F(GpuPipelineTest, TimestampsDisjointAndUnissuedQueries) {
    const auto make = [&](u32 type) {
        QueryDesc desc;
        desc.mQuery = type;
        Query* query = nullptr;
        EXPECT_EQ(mpDevice->createQuery(&desc, &query), kOk);
        return keep(query);
    };
    Query* disjoint = make(kQueryTimestampDisjoint);
    Query* first = make(kQueryTimestamp);
    Query* second = make(kQueryTimestamp);
    EXPECT_EQ(disjoint->getDataSize(), 16u);
    EXPECT_EQ(first->getDataSize(), 8u);

    // Never begun and ended: S_OK with zeros, with or without a flush.
    QueryDataTimestampDisjoint record{7, 7, 7};
    EXPECT_EQ(mpContext->getData(disjoint, &record, sizeof(record), kAsyncGetDataDoNotFlush), kOk);
    EXPECT_EQ(record.mFrequency, 0u);
    u64 stamp = 7;
    EXPECT_EQ(mpContext->getData(first, &stamp, sizeof(stamp), 0), kOk);
    EXPECT_EQ(stamp, 0u);
    EXPECT_EQ(mpContext->getData(first, &stamp, 4, 0), kInvalidArg);

    mpContext->begin(disjoint);
    mpContext->end(first);
    mpContext->end(second);
    mpContext->end(disjoint);
    u64 times[2] = {0, 0};
    Query* stamps[2] = {first, second};
    for (int i = 0; i < 2; ++i) EXPECT_EQ(waitForData(stamps[i], &times[i], 8), kOk);
    EXPECT_GT(times[0], 0u);
    EXPECT_GE(times[1], times[0]);
    EXPECT_EQ(mpContext->getData(disjoint, &record, sizeof(record), 0), kOk);
    EXPECT_EQ(record.mFrequency, 1000000000u);
    EXPECT_EQ(record.mDisjoint, 0u);
}

TEST_F(GpuPipelineTest, InputLayoutsMustSupplyEveryInput) {
    ShaderBlobSpec spec = vertexSpec(
        "#version 450\n"
        "layout(location = 0) in vec3 aPosition;\n"
        "layout(location = 4) in vec2 aTexcoord;\n"
        "out gl_PerVertex { vec4 gl_Position; };\n"
        "void main() { gl_Position = vec4(aPosition + vec3(aTexcoord, 0.0), 1.0); }\n");
    spec.mInputs.push_back({"TEXCOORD", 0, 3, 0x3, 4});
    const std::vector<u8> blob = writeShaderBlob(spec);
    const InputElementDesc position{"POSITION", 0, kFloat3, 0, 0, kPerVertexData, 0};
    const InputElementDesc texcoord{"TEXCOORD", 0, kFloat2, 0, kAppendAlignedElement, kPerVertexData, 0};
    const InputElementDesc instanced{"TEXCOORD", 0, kFloat2, 0, 12, kPerInstanceData, 1};
    const InputElementDesc normal{"NORMAL", 0, kFloat3, 1, 0, kPerVertexData, 0};
    struct Case {
        std::vector<InputElementDesc> mElements;
        Result mExpected;
    };
    const Case cases[] = {
        {{position}, kInvalidArg},                     // TEXCOORD0 has no element
        {{position, instanced}, kInvalidArg},          // slot 0 mixes input classes
        {{position, texcoord, normal}, kOk},           // an extra element is fine
        {{texcoord, position}, kOk},
    };
    for (const Case& c : cases) {
        InputLayout* layout = nullptr;
        EXPECT_EQ(mpDevice->createInputLayout(c.mElements.data(), u32(c.mElements.size()), blob.data(), blob.size(),
                                              &layout),
                  c.mExpected);
        if (layout != nullptr) layout->release();
    }
}

TEST_F(GpuPipelineTest, RowMajorBlocksReadTheEngineMatrixAndShortBuffersBindZeros) {
    ShaderBlobSpec spec = vertexSpec(
        "#version 450\n"
        "layout(location = 0) in vec3 aPosition;\n"
        "layout(std140, row_major, binding = 0) uniform Transform { layout(offset = 0) mat4 uMatrix; };\n"
        "out gl_PerVertex { vec4 gl_Position; };\n"
        "void main() { gl_Position = vec4(aPosition, 1.0) * uMatrix; }\n");
    spec.mResources = {{"Transform", kInputConstantBuffer, 0, 1, 0, 64}};
    const std::vector<u8> blob = writeShaderBlob(spec);
    VertexShader* moved = nullptr;
    ASSERT_EQ(mpDevice->createVertexShader(blob.data(), blob.size(), nullptr, &moved), kOk);
    keep(moved);
    // The engine's row-vector matrix: translation (1, -1, 0) in row 3.
    const f32 matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, -1, 0, 1};
    Buffer* constants = buffer(matrix, sizeof(matrix), kBindConstantBuffer);

    RenderTargetView* view = nullptr;
    Texture2D* target = colourTarget(&view);
    mpContext->omSetRenderTargets(1, &view, nullptr);
    mpContext->psSetShader(mpRed);
    mpContext->rsSetState(rasterizer(kCullNone, 0));
    bindGeometry(quad(-1, 1, 0, 0));  // the upper-left quarter...
    mpContext->vsSetShader(moved);
    mpContext->vsSetConstantBuffers(0, 1, &constants);
    mpContext->draw(4, 0);
    std::vector<u8> pixels = readBack(target);
    EXPECT_EQ(red(pixels, 48, 48), 255) << "...moved to the lower right";
    EXPECT_EQ(red(pixels, 16, 16), 0);

    // A buffer below the block's size is a hazard: zeros are read instead.
    const f32 small[4] = {1, 1, 1, 1};
    Buffer* shortBuffer = buffer(small, sizeof(small), kBindConstantBuffer);
    const f32 black[4] = {0, 0, 0, 1};
    mpContext->clearRenderTargetView(view, black);
    mpContext->vsSetConstantBuffers(0, 1, &shortBuffer);
    mpContext->draw(4, 0);
    pixels = readBack(target);
    EXPECT_EQ(red(pixels, 48, 48), 0);
    EXPECT_EQ(mpDevice->callLog().count("Hazard: constant buffer"), 1u);
}

TEST_F(GpuPipelineTest, HazardsAreLoggedAndTargetsUnboundFromShaderResources) {
    RenderTargetView* view = nullptr;
    Texture2D* target = colourTarget(&view);
    ShaderResourceView* srv = nullptr;
    ASSERT_EQ(mpDevice->createShaderResourceView(target, nullptr, &srv), kOk);
    keep(srv);
    mpContext->psSetShaderResources(0, 1, &srv);
    mpContext->omSetRenderTargets(1, &view, nullptr);   // unbinds the view
    mpContext->psSetShaderResources(0, 1, &srv);        // binds nothing
    mpDevice->finish();
    EXPECT_EQ(mpDevice->callLog().count("Hazard: #" + std::to_string(target->id()) + " unbound"), 1u);
    EXPECT_EQ(mpDevice->callLog().count("Hazard: #" + std::to_string(target->id()) + " not bound"), 1u);

    // A vertex buffer still mapped at a draw.
    BufferDesc desc;
    desc.mByteWidth = 48;
    desc.mUsage = kUsageDynamic;
    desc.mBindFlags = kBindVertexBuffer;
    desc.mCpuAccessFlags = kCpuWrite;
    Buffer* dynamic = nullptr;
    ASSERT_EQ(mpDevice->createBuffer(&desc, nullptr, &dynamic), kOk);
    keep(dynamic);
    bindGeometry(quad(-1, 1, 1, -1));
    const u32 stride = sizeof(Float3);
    const u32 offset = 0;
    mpContext->iaSetVertexBuffers(0, 1, &dynamic, &stride, &offset);
    MappedSubresource mapped;
    ASSERT_EQ(mpContext->map(dynamic, 0, kMapWriteDiscard, 0, &mapped), kOk);
    mpContext->draw(4, 0);
    mpContext->unmap(dynamic, 0);
    mpContext->draw(4, 0);
    EXPECT_EQ(mpDevice->callLog().count("Hazard: #" + std::to_string(dynamic->id()) + " is mapped at a Draw"), 1u);

    // A second thread inside a context call: the other waits in a map for a
    // copy queued behind a slow command.
    Texture2D* staging = keep(texture2D(4, 4, kRgba8, kUsageStaging));
    std::atomic<bool> started{false};
    std::thread slow([&] { mpDevice->runOnDeviceThread([&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }); });
    while (!started) std::this_thread::yield();
    ASSERT_EQ(mpContext->copyResource(staging, keep(texture2D(4, 4, kRgba8))), kOk);  // queued behind the sleep
    std::thread mapping([&] {
        MappedSubresource bytes;
        EXPECT_EQ(mpContext->map(staging, 0, kMapRead, 0, &bytes), kOk);
        mpContext->unmap(staging, 0);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mpContext->draw(4, 0);
    mapping.join();
    slow.join();
    EXPECT_EQ(mpDevice->callLog().count("Hazard: Draw while another thread is inside a context call"), 1u);
}

TEST_F(GpuPipelineTest, ViewDescriptorsSelectTheirSlices) {
    Texture2DDesc desc;
    desc.mWidth = kSize;
    desc.mHeight = kSize;
    desc.mArraySize = 2;
    desc.mFormat = kRgba8;
    desc.mBindFlags = kBindRenderTarget | kBindShaderResource;
    Texture2D* array = nullptr;
    ASSERT_EQ(mpDevice->createTexture2D(&desc, nullptr, &array), kOk);
    keep(array);
    RenderTargetViewDesc rtvDesc;
    rtvDesc.mViewDimension = 5;  // 2D array
    rtvDesc.mTexture2DArray = {0, 1, 1};
    RenderTargetView* sliceTarget = nullptr;
    ASSERT_EQ(mpDevice->createRenderTargetView(array, &rtvDesc, &sliceTarget), kOk);
    keep(sliceTarget);
    const f32 scarlet[4] = {1, 0, 0, 1};
    mpContext->clearRenderTargetView(sliceTarget, scarlet);

    ShaderBlobSpec spec = pixelSpec(
        "#version 450\n"
        "layout(binding = 16) uniform sampler2DArray uSlices;\n"
        "layout(location = 0) out vec4 oColour;\n"
        "void main() { oColour = texelFetch(uSlices, ivec3(ivec2(gl_FragCoord.xy), 0), 0); }\n");
    spec.mResources = {{"uSlices", kInputTexture, 0, 1, kViewTexture2DArray, 0}};
    spec.mPairs = {{0, 0xFF, 0, 0}};
    const std::vector<u8> blob = writeShaderBlob(spec);
    PixelShader* copy = nullptr;
    ASSERT_EQ(mpDevice->createPixelShader(blob.data(), blob.size(), nullptr, &copy), kOk);
    keep(copy);
    RenderTargetView* view = nullptr;
    Texture2D* target = colourTarget(&view);
    mpContext->omSetRenderTargets(1, &view, nullptr);
    mpContext->psSetShader(copy);
    bindGeometry(quad(-1, 1, 1, -1));
    for (u32 slice = 0; slice < 2; ++slice) {
        ShaderResourceViewDesc srvDesc;
        srvDesc.mViewDimension = kViewTexture2DArray;
        srvDesc.mTexture2DArray = {0, 1, slice, 1};
        ShaderResourceView* srv = nullptr;
        ASSERT_EQ(mpDevice->createShaderResourceView(array, &srvDesc, &srv), kOk);
        keep(srv);
        mpContext->psSetShaderResources(0, 1, &srv);
        mpContext->draw(4, 0);
        EXPECT_EQ(red(readBack(target), 5, 5), slice == 1 ? 255 : 0) << "slice " << slice;
    }

    // What Direct3D refuses: another dimension, ranges outside the texture.
    struct Case {
        const char* mWhat;
        ShaderResourceViewDesc mDesc;
    };
    std::vector<Case> cases(4);
    cases[0] = {"3D view of a 2D texture", {}};
    cases[0].mDesc.mViewDimension = kViewTexture3D;
    cases[1] = {"level beyond the chain", {}};
    cases[1].mDesc.mViewDimension = kViewTexture2DArray;
    cases[1].mDesc.mTexture2DArray = {1, 1, 0, 1};
    cases[2] = {"slices beyond the array", {}};
    cases[2].mDesc.mViewDimension = kViewTexture2DArray;
    cases[2].mDesc.mTexture2DArray = {0, 1, 1, 2};
    cases[3] = {"cube view of a plain array", {}};
    cases[3].mDesc.mViewDimension = kViewTextureCube;
    cases[3].mDesc.mTextureCube = {0, 1};
    for (const Case& c : cases) {
        ShaderResourceView* srv = nullptr;
        EXPECT_EQ(mpDevice->createShaderResourceView(array, &c.mDesc, &srv), kInvalidArg) << c.mWhat;
    }
}

TEST_F(GpuPipelineTest, EmptySlotsReadZerosAsDirect3DDoes) {
    ShaderBlobSpec spec = pixelSpec(
        "#version 450\n"
        "layout(binding = 16) uniform sampler2D uEmpty;\n"
        "layout(std140, binding = 14) uniform Empty { layout(offset = 0) vec4 uValue; };\n"
        "layout(location = 0) out vec4 oColour;\n"
        "void main() { oColour = texture(uEmpty, vec2(0.5)) + uValue; }\n");
    spec.mResources = {{"uEmpty", kInputTexture, 0, 1, kViewTexture2D, 0}, {"uSampler", kInputSampler, 0, 1, 0, 0},
                       {"Empty", kInputConstantBuffer, 0, 1, 0, 16}};
    spec.mPairs = {{0, 0, 0, 0}};
    const std::vector<u8> blob = writeShaderBlob(spec);
    PixelShader* shader = nullptr;
    ASSERT_EQ(mpDevice->createPixelShader(blob.data(), blob.size(), nullptr, &shader), kOk);
    keep(shader);
    RenderTargetView* view = nullptr;
    Texture2D* target = colourTarget(&view);
    mpContext->omSetRenderTargets(1, &view, nullptr);
    mpContext->psSetShader(shader);
    bindGeometry(quad(-1, 1, 1, -1));
    mpContext->draw(4, 0);
    const std::vector<u8> pixels = readBack(target);
    EXPECT_EQ(std::vector<u8>(pixels.begin(), pixels.begin() + 4), (std::vector<u8>{0, 0, 0, 0}))
        << "no texture, no sampler and no constant buffer read zeros";
}

TEST_F(GpuPipelineTest, StateObjectsAreUniqueByDescriptor) {
    BlendDesc blend;
    blend.mRenderTarget[0].mBlendEnable = 1;
    blend.mRenderTarget[0].mSrcBlend = kBlendSrcAlpha;
    blend.mRenderTarget[0].mDestBlend = kBlendInvSrcAlpha;
    BlendState* a = nullptr;
    BlendState* b = nullptr;
    ASSERT_EQ(mpDevice->createBlendState(&blend, &a), kOk);
    blend.mRenderTarget[0].mPadding[1] = 0x5A;  // padding never counts
    ASSERT_EQ(mpDevice->createBlendState(&blend, &b), kOk);
    EXPECT_EQ(a, b);
    b->release();
    blend.mRenderTarget[0].mSrcBlendAlpha = kBlendSrcColor;
    EXPECT_EQ(mpDevice->createBlendState(&blend, &b), kInvalidArg) << "colour factor in an alpha slot";
    EXPECT_EQ(b, nullptr);
    a->release();

    SamplerDesc sampler;
    sampler.mFilter = kFilterAnisotropic;
    sampler.mMaxAnisotropy = 17;
    SamplerState* s = nullptr;
    EXPECT_EQ(mpDevice->createSamplerState(&sampler, &s), kInvalidArg);

    // A 4,097th unique object of one kind is refused.
    sampler.mMaxAnisotropy = 16;
    std::vector<SamplerState*> samplers;
    Result result = kOk;
    for (u32 i = 0; i <= kMaxUniqueStates && result == kOk; ++i) {
        sampler.mMipLodBias = f32(i);
        result = mpDevice->createSamplerState(&sampler, &s);
        if (result == kOk) samplers.push_back(s);
    }
    EXPECT_EQ(result, kTooManyUniqueStateObjects);
    EXPECT_EQ(samplers.size(), kMaxUniqueStates);
    for (SamplerState* made : samplers) made->release();
}

TEST_F(GpuPipelineTest, BlobsAreCheckedAndReflected) {
    ShaderBlobSpec spec = pixelSpec(
        "#version 450\n"
        "// discard in a comment is not a use\n"
        "layout(binding = 16) uniform sampler2D uTexture;\n"
        "layout(location = 0) out vec4 oColour;\n"
        "void main() { oColour = texture(uTexture, vec2(0.5)); }\n");
    spec.mResources = {{"uTexture", kInputTexture, 3, 1, 4, 0}, {"uSampler", kInputSampler, 2, 1, 0, 0},
                       {"Material", kInputConstantBuffer, 13, 1, 0, 32}};
    spec.mPairs = {{3, 2, 0, 0}};
    const std::vector<u8> good = writeShaderBlob(spec);
    ShaderReflection reflection;
    ASSERT_EQ(reflectShader(good.data(), good.size(), &reflection), kOk);
    EXPECT_EQ(reflection.mDesc.mStage, u32(Stage::Pixel));
    ASSERT_EQ(reflection.mResources.size(), 3u);
    EXPECT_EQ(reflection.mResources[0].mName, "uTexture");
    EXPECT_EQ(reflection.mResources[0].mBindPoint, 3u);
    EXPECT_EQ(reflection.mResources[2].mSize, 32u);
    EXPECT_EQ(reflection.mOutputs[0].mSemanticName, "SV_Target");
    std::string text;
    ASSERT_EQ(disassembleShader(good.data(), good.size(), &text), kOk);
    EXPECT_EQ(text.find("discard"), std::string::npos);
    EXPECT_NE(text.find("texture(uTexture"), std::string::npos);

    struct Case {
        const char* mWhat;
        std::vector<u8> mBlob;
    };
    std::vector<Case> cases;
    const auto with = [&](const char* what, auto change) {
        ShaderBlobSpec bad = spec;
        change(bad);
        cases.push_back({what, writeShaderBlob(bad)});
    };
    const auto patched = [&](const char* what, size_t at, u8 value) {
        std::vector<u8> bad = good;
        bad[at] = value;
        cases.push_back({what, bad});
    };
    patched("magic", 0, 'Q');
    patched("version", 4, 2);
    patched("string table past the end", 22, 0x10);
    patched("source past the end", 30, 0x10);
    patched("name outside the strings", 32, 0xF0);
    std::vector<u8> unterminated = good;
    unterminated.back() = ' ';
    cases.push_back({"source not terminated", unterminated});
    cases.push_back({"shorter than its records", std::vector<u8>(good.begin(), good.begin() + 40)});
    with("constant-buffer register 14", [](ShaderBlobSpec& b) { b.mResources[2].mBindPoint = 14; });
    with("texture register 16", [](ShaderBlobSpec& b) { b.mResources[0].mBindPoint = 16; });
    with("UAV register 8", [](ShaderBlobSpec& b) { b.mResources.push_back({"uOut", kInputUavRwTyped, 8, 1, 4, 0}); });
    with("pair unit 16", [](ShaderBlobSpec& b) { b.mPairs[0].mUnit = 16; });
    with("another stage", [](ShaderBlobSpec& b) { b.mStage = Stage::Vertex; });
    with("source that does not compile", [](ShaderBlobSpec& b) { b.mSource = "#version 450\nvoid main() { nonsense; }\n"; });
    for (const Case& c : cases) {
        PixelShader* shader = nullptr;
        EXPECT_EQ(mpDevice->createPixelShader(c.mBlob.data(), c.mBlob.size(), nullptr, &shader), kInvalidArg) << c.mWhat;
        EXPECT_EQ(shader, nullptr);
    }
    EXPECT_EQ(mpDevice->callLog().count("CreatePixelShader info log:"), 1u);
}


// Samples block-compressed textures through the pixel stage.
class GpuBlockSamplingTest : public GpuPipelineTest {
protected:
    // The texels of a size x size texture as the pixel stage reads them, as floats.
    std::vector<f32> sampled(Texture2D* texture, u32 size = 8) {
        ShaderResourceView* srv = nullptr;
        EXPECT_EQ(mpDevice->createShaderResourceView(texture, nullptr, &srv), kOk);
        keep(srv);
        ShaderBlobSpec spec = pixelSpec(
            "#version 450\n"
            "layout(binding = 16) uniform sampler2D uBlocks;\n"
            "layout(location = 0) out vec4 oColour;\n"
            "void main() { oColour = texelFetch(uBlocks, ivec2(gl_FragCoord.xy) % textureSize(uBlocks, 0), 0); }\n");
        spec.mResources = {{"uBlocks", kInputTexture, 0, 1, kViewTexture2D, 0}};
        spec.mPairs = {{0, 0xFF, 0, 0}};
        const std::vector<u8> blob = writeShaderBlob(spec);
        PixelShader* fetch = nullptr;
        EXPECT_EQ(mpDevice->createPixelShader(blob.data(), blob.size(), nullptr, &fetch), kOk);
        keep(fetch);
        Texture2D* target = keep(texture2D(size, size, 2, kUsageDefault, kBindRenderTarget));
        RenderTargetView* view = nullptr;
        EXPECT_EQ(mpDevice->createRenderTargetView(target, nullptr, &view), kOk);
        keep(view);
        mpContext->omSetRenderTargets(1, &view, nullptr);
        mpContext->psSetShader(fetch);
        mpContext->psSetShaderResources(0, 1, &srv);
        Viewport viewport{0, 0, f32(size), f32(size), 0, 1};
        mpContext->rsSetViewports(1, &viewport);
        bindGeometry(quad(-1, 1, 1, -1));
        mpContext->draw(4, 0);
        const std::vector<u8> bytes = readBack(target);
        std::vector<f32> texels(bytes.size() / 4);
        std::memcpy(texels.data(), bytes.data(), bytes.size());
        return texels;
    }

    Texture2D* blocks(u32 format, const u8* block, u32 blockBytes) {
        std::vector<u8> bytes;
        for (int i = 0; i < 4; ++i) bytes.insert(bytes.end(), block, block + blockBytes);
        SubresourceData data{bytes.data(), 2 * blockBytes, 0};
        return keep(texture2D(8, 8, format, kUsageDefault, kBindShaderResource, &data));
    }
};

// BC formats taken as lacking: the layer decodes them on the CPU.
class GpuBlockDecodeTest : public GpuBlockSamplingTest {
protected:
    Config deviceConfig() const override {
        Config config;
        config.mLackingFormats = {71, 72, 74, 77, 80, 81, 83, 84, 98};
        return config;
    }
};

TEST_F(GpuBlockDecodeTest, LackingBcFormatsDecodeOnTheCpuAndKeepTheirBytes) {
    // BC1 in punch-through mode (first colour blue <= second red): row 0
    // has indices 0, 1, 2, 3, the rest 0.
    const u8 bc1[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x00, 0x00, 0x00};
    Texture2D* colour = blocks(71, bc1, 8);
    EXPECT_EQ(mpDevice->callLog().count("Texture #" + std::to_string(colour->id()) + " of format 71 decoded on the CPU"), 1u);
    std::vector<f32> texels = sampled(colour);
    const auto texel = [&](u32 x, u32 y) {
        const f32* at = &texels[(y * 8 + x) * 4];
        return std::vector<f32>(at, at + 4);
    };
    EXPECT_EQ(texel(0, 0), (std::vector<f32>{0, 0, 1, 1}));
    EXPECT_EQ(texel(1, 0), (std::vector<f32>{1, 0, 0, 1}));
    EXPECT_EQ(texel(3, 0)[3], 0.0f) << "punch-through alpha";
    EXPECT_EQ(texel(4, 5), (std::vector<f32>{0, 0, 1, 1}));

    // Signed BC5: red from -127 to 127 (six-value mode), green all index 0.
    const u8 bc5[16] = {0x81, 0x7F, 0x08, 0, 0, 0, 0, 0, 0x40, 0x40, 0, 0, 0, 0, 0, 0};
    texels = sampled(blocks(84, bc5, 16));
    EXPECT_EQ(texel(0, 0)[0], -1.0f);
    EXPECT_EQ(texel(1, 0)[0], 1.0f);
    EXPECT_NEAR(texel(1, 0)[1], 64.0f / 127.0f, 1e-6f);

    // Maps and copies see the compressed bytes; a copy decodes them again.
    std::vector<u8> uploaded;
    for (int i = 0; i < 4; ++i) uploaded.insert(uploaded.end(), bc1, bc1 + 8);
    EXPECT_EQ(readBack(colour), uploaded);
    Texture2D* copy = keep(texture2D(8, 8, 71, kUsageDefault, kBindShaderResource));
    ASSERT_EQ(mpContext->copyResource(copy, colour), kOk);
    EXPECT_EQ(readBack(copy), uploaded);
    texels = sampled(copy);
    EXPECT_EQ(texel(1, 0), (std::vector<f32>{1, 0, 0, 1}));

    // BC7 mode 6 (one subset, 7-bit endpoints with p-bits, 4-bit indices):
    // near black to white, opaque, every index 15 but the anchor's 7.
    const u8 bc7[16] = {0x40, 0xC0, 0x1F, 0xF0, 0x07, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Texture2D* bc7Texture = blocks(98, bc7, 16);
    EXPECT_EQ(mpDevice->callLog().count("Texture #" + std::to_string(bc7Texture->id()) + " of format 98 decoded on the CPU"), 1u);
    u8 expected[64];
    decodeBc7Block(bc7, expected);
    texels = sampled(bc7Texture);
    for (u32 x = 0; x < 4; ++x) {
        for (u32 channel = 0; channel < 4; ++channel) EXPECT_EQ(u32(texel(x, 0)[channel] * 255.0f + 0.5f), expected[x * 4 + channel]);
    }
}

// The CPU decoder against the driver's own BC7 decoding: random blocks of
// every mode, and the reserved one.
TEST_F(GpuBlockSamplingTest, Bc7DecodesAsTheDriverDoes) {
    constexpr u32 kBlocksWide = 16, kSize = kBlocksWide * 4;
    std::vector<u8> bytes(kBlocksWide * kBlocksWide * 16);
    u32 state = 12345;
    for (u8& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = u8(state >> 24);
    }
    for (u32 block = 0; block < kBlocksWide * kBlocksWide; ++block) {
        const u32 mode = block % 9;
        u8& first = bytes[block * 16];
        first = mode == 8 ? 0 : u8((first & ~((2u << mode) - 1)) | (1u << mode));
    }
    SubresourceData data{bytes.data(), kBlocksWide * 16, 0};
    Texture2D* texture = keep(texture2D(kSize, kSize, 98, kUsageDefault, kBindShaderResource, &data));
    const std::vector<f32> native = sampled(texture, kSize);
    std::vector<u8> decoded(kSize * kSize * 4);
    decodeBlocks(*findFormat(98), bytes.data(), kSize, kSize, decoded.data());
    u32 mismatches = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        const size_t texel = i / 4;
        const size_t block = texel % kSize / 4 + texel / kSize / 4 * kBlocksWide;
        if (u32(native[i] * 255.0f + 0.5f) != decoded[i] && ++mismatches <= 8) {
            ADD_FAILURE() << "block " << block << " (mode " << block % 9 << ") channel " << i % 4 << ": driver "
                          << native[i] * 255.0f << ", decoder " << u32(decoded[i]);
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace nGpu
