// State objects from packed keys, and input layouts from element lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/gpu/ShaderWriter.h"
#include "render/objects/DrawInputLayout.h"
#include "render/objects/DrawState.h"
#include "render/support/HeadlessRender.h"

namespace {

using nDraw::BlendKey;
using nDraw::VertexElement;

class DrawStateTest : public HeadlessRender {};

BlendKey alphaBlendKey() {
    BlendKey key;
    key.mColour = 0x2u | (4u << 9) | (5u << 17);
    key.mAlpha = 4u | (5u << 8);
    key.mWriteMask[0] = 0x0F;
    return key;
}

TEST_F(DrawStateTest, BlendKeysTranslateThroughTheTables) {
    nGpu::BlendDesc zero;
    ASSERT_TRUE(nDraw::translateBlendKey(BlendKey{}, zero));
    EXPECT_EQ(zero.mAlphaToCoverageEnable, 0u);
    for (const nGpu::RenderTargetBlendDesc& target : zero.mRenderTarget) {
        EXPECT_EQ(target.mBlendEnable, 0u);
        EXPECT_EQ(target.mSrcBlend, u32(nGpu::kBlendOne));
        EXPECT_EQ(target.mDestBlend, u32(nGpu::kBlendZero));
        EXPECT_EQ(target.mBlendOp, u32(nGpu::kBlendOpAdd));
        EXPECT_EQ(target.mRenderTargetWriteMask, 0u);
    }

    nDraw::BlendState alpha(alphaBlendKey());
    ASSERT_NE(alpha.mpBlendState, nullptr);
    const nGpu::BlendDesc& made = alpha.mpBlendState->getDesc();
    EXPECT_EQ(made.mRenderTarget[0].mBlendEnable, 1u);
    EXPECT_EQ(made.mRenderTarget[0].mSrcBlend, u32(nGpu::kBlendSrcAlpha));
    EXPECT_EQ(made.mRenderTarget[0].mDestBlend, u32(nGpu::kBlendInvSrcAlpha));
    EXPECT_EQ(made.mRenderTarget[0].mRenderTargetWriteMask, 0x0Fu);
    EXPECT_EQ(made.mRenderTarget[1].mBlendEnable, 0u);
    EXPECT_EQ(alpha.mCRC, nDraw::Resource::crcOf(&made, 264));

    // Without any target blending the factors never reach the descriptor.
    BlendKey a;
    BlendKey b;
    a.mColour = (3u << 9) | (7u << 17);
    b.mColour = (2u << 25) | (6u << 9);
    nDraw::BlendState first(a);
    nDraw::BlendState second(b);
    EXPECT_EQ(first.mCRC, second.mCRC);
    EXPECT_NE(first.mCRC, alpha.mCRC);
}

TEST_F(DrawStateTest, KeysWithAnIndexOutsideTheirTableAreRefused) {
    BlendKey blend = alphaBlendKey();
    blend.mColour |= 17u << 9;  // factor 21
    EXPECT_EQ(nDraw::BlendState(blend).mpBlendState, nullptr);
    nDraw::RasterizerKey raster;
    raster.mFlags = 2u;  // fill index 2
    nDraw::RasterizerState rasterizer(raster);
    EXPECT_EQ(rasterizer.mpRasterizerState[0], nullptr);
    EXPECT_EQ(rasterizer.mpRasterizerState[1], nullptr);
    nDraw::DepthStencilKey depth;
    depth.mStencil = 9u << 4;  // front comparison 9
    EXPECT_EQ(nDraw::DepthStencilState(depth).mpDepthStencilState, nullptr);
    nDraw::SamplerKey sampler;
    sampler.mFlags = 18u;  // filter 18
    EXPECT_EQ(nDraw::SamplerState(sampler).mpSamplerState, nullptr);
    sampler.mFlags = 5u << 8;  // address 5
    EXPECT_EQ(nDraw::SamplerState(sampler).mpSamplerState, nullptr);
}

TEST_F(DrawStateTest, RasterizerStatesCarryBothWindingsAndResetInPlace) {
    nDraw::RasterizerKey key;
    key.mFlags = 1u | (2u << 3);  // solid, cull back, clockwise front faces
    nDraw::RasterizerState state(key);
    ASSERT_NE(state.mpRasterizerState[0], nullptr);
    ASSERT_NE(state.mpRasterizerState[1], nullptr);
    EXPECT_EQ(state.mpRasterizerState[0]->getDesc().mCullMode, u32(nGpu::kCullBack));
    EXPECT_EQ(state.mpRasterizerState[0]->getDesc().mFrontCounterClockwise, 0u);
    EXPECT_EQ(state.mpRasterizerState[1]->getDesc().mFrontCounterClockwise, 1u);
    EXPECT_EQ(state.mCRC, nDraw::Resource::crcOf(&state.mpRasterizerState[1]->getDesc(), 40));

    const u32 before = state.mCRC;
    key.mDepthBias = 16;
    state.reset(key);
    ASSERT_NE(state.mpRasterizerState[0], nullptr);
    EXPECT_EQ(state.mpRasterizerState[0]->getDesc().mDepthBias, 16);
    EXPECT_NE(state.mCRC, before);
}

TEST_F(DrawStateTest, DepthStencilAndSamplerKeys) {
    nDraw::DepthStencilState zero(nDraw::DepthStencilKey{});
    ASSERT_NE(zero.mpDepthStencilState, nullptr);
    const nGpu::DepthStencilDesc& depth = zero.mpDepthStencilState->getDesc();
    EXPECT_EQ(depth.mDepthEnable, 0u);
    EXPECT_EQ(depth.mDepthWriteMask, 0u);
    EXPECT_EQ(depth.mStencilEnable, 0u);
    EXPECT_EQ(depth.mDepthFunc, u32(nGpu::kCompareNever));
    EXPECT_EQ(depth.mFrontFace.mStencilPassOp, u32(nGpu::kStencilKeep));
    EXPECT_EQ(depth.mBackFace.mStencilFunc, u32(nGpu::kCompareNever));
    EXPECT_EQ(zero.mCRC, nDraw::Resource::crcOf(&depth, 52));

    nDraw::DepthStencilKey test;
    test.mDepth = 1u | 2u | (3u << 2) | (1u << 6) | (0xFFu << 7) | (0x0Fu << 15) | (2u << 23);
    test.mStencil = (2u << 0) | (7u << 4) | (6u << 16);
    const nDraw::DepthStencilState made(test);
    ASSERT_NE(made.mpDepthStencilState, nullptr);
    const nGpu::DepthStencilDesc& desc = made.mpDepthStencilState->getDesc();
    EXPECT_EQ(desc.mDepthFunc, u32(nGpu::kCompareLessEqual));
    EXPECT_EQ(desc.mStencilReadMask, 0xFF);
    EXPECT_EQ(desc.mStencilWriteMask, 0x0F);
    EXPECT_EQ(desc.mFrontFace.mStencilFailOp, u32(nGpu::kStencilReplace));
    EXPECT_EQ(desc.mFrontFace.mStencilPassOp, u32(nGpu::kStencilReplace));
    EXPECT_EQ(desc.mFrontFace.mStencilFunc, u32(nGpu::kCompareAlways));
    EXPECT_EQ(desc.mBackFace.mStencilPassOp, u32(nGpu::kStencilIncr));

    nDraw::SamplerKey key;
    key.mFlags = 8u | (3u << 8) | (1u << 11) | (16u << 17);
    key.mMaxLod = 4.0f;
    key.mBorderColor[2] = 0.5f;
    const nDraw::SamplerState sampler(key);
    ASSERT_NE(sampler.mpSamplerState, nullptr);
    const nGpu::SamplerDesc& samplerDesc = sampler.mpSamplerState->getDesc();
    EXPECT_EQ(samplerDesc.mFilter, u32(nGpu::kFilterAnisotropic));
    EXPECT_EQ(samplerDesc.mMaxAnisotropy, 16u);
    EXPECT_EQ(samplerDesc.mAddressU, u32(nGpu::kAddressBorder));
    EXPECT_EQ(samplerDesc.mAddressV, u32(nGpu::kAddressMirror));
    EXPECT_EQ(samplerDesc.mAddressW, u32(nGpu::kAddressWrap));
    EXPECT_EQ(samplerDesc.mMaxLod, 4.0f);
    EXPECT_EQ(samplerDesc.mBorderColor[2], 0.5f);
    EXPECT_EQ(sampler.mCRC, nDraw::Resource::crcOf(&samplerDesc, 52));
}

const char* const kQuadVertex =
    "#version 450\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "void main() { gl_Position = vec4(aPosition, 1.0); }\n";
const char* const kHalfRed =
    "#version 450\n"
    "layout(location = 0) out vec4 oColour;\n"
    "void main() { oColour = vec4(1.0, 0.0, 0.0, 0.5); }\n";

TEST_F(DrawStateTest, AlphaBlendingDrawsHalfRedOverBlue) {
    nGpu::ShaderBlobSpec vertex;
    vertex.mInputs = {{"POSITION", 0, 3, 0x7, 0}};
    vertex.mOutputs = {{"SV_Position", 0, 3, 0xF, 0}};
    vertex.mSource = kQuadVertex;
    nGpu::ShaderBlobSpec pixel;
    pixel.mStage = nGpu::Stage::Pixel;
    pixel.mOutputs = {{"SV_Target", 0, 3, 0xF, 0}};
    pixel.mSource = kHalfRed;
    const std::vector<u8> vertexBlob = nGpu::writeShaderBlob(vertex);
    const std::vector<u8> pixelBlob = nGpu::writeShaderBlob(pixel);
    nGpu::VertexShader* vs = nullptr;
    nGpu::PixelShader* ps = nullptr;
    ASSERT_EQ(device().createVertexShader(vertexBlob.data(), vertexBlob.size(), nullptr, &vs), nGpu::kOk);
    ASSERT_EQ(device().createPixelShader(pixelBlob.data(), pixelBlob.size(), nullptr, &ps), nGpu::kOk);

    const VertexElement position{"Position", VertexElement::pack(1, 3, 0)};
    nDraw::InputLayout layout(&position, 1);
    ASSERT_EQ(layout.mInputElementCount, 1u);
    nGpu::InputLayout* input = nullptr;
    ASSERT_EQ(device().createInputLayout(layout.mpInputElements, layout.mInputElementCount, vertexBlob.data(),
                                         vertexBlob.size(), &input),
              nGpu::kOk);
    const f32 corners[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    nGpu::BufferDesc bufferDesc;
    bufferDesc.mByteWidth = sizeof(corners);
    bufferDesc.mBindFlags = nGpu::kBindVertexBuffer;
    nGpu::SubresourceData initial;
    initial.mpSysMem = corners;
    nGpu::Buffer* vertices = nullptr;
    ASSERT_EQ(device().createBuffer(&bufferDesc, &initial, &vertices), nGpu::kOk);

    nGpu::Texture2DDesc targetDesc;
    targetDesc.mWidth = targetDesc.mHeight = 4;
    targetDesc.mFormat = 28;
    targetDesc.mBindFlags = nGpu::kBindRenderTarget | nGpu::kBindShaderResource;
    nGpu::Texture2D* target = nullptr;
    ASSERT_EQ(device().createTexture2D(&targetDesc, nullptr, &target), nGpu::kOk);
    nGpu::RenderTargetView* view = nullptr;
    ASSERT_EQ(device().createRenderTargetView(target, nullptr, &view), nGpu::kOk);

    const nDraw::BlendState blend(alphaBlendKey());
    const f32 blue[4] = {0, 0, 1, 1};
    const u32 stride = layout.mStride;
    const u32 offset = 0;
    const nGpu::Viewport viewport{0, 0, 4, 4, 0, 1};
    context().clearRenderTargetView(view, blue);
    context().omSetRenderTargets(1, &view, nullptr);
    context().omSetBlendState(blend.mpBlendState, nullptr, 0xFFFFFFFFu);
    context().iaSetVertexBuffers(0, 1, &vertices, &stride, &offset);
    context().iaSetInputLayout(input);
    context().iaSetPrimitiveTopology(nGpu::kTopologyTriangleStrip);
    context().vsSetShader(vs);
    context().psSetShader(ps);
    context().rsSetViewports(1, &viewport);
    context().draw(4, 0);
    const std::vector<u8> pixels = readBack(target, 0, 16, 4);
    context().clearState();
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_NEAR(pixels[0], 128, 1);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_NEAR(pixels[2], 128, 1);

    for (nGpu::Object* object : std::initializer_list<nGpu::Object*>{view, target, vertices, input, ps, vs}) {
        object->release();
    }
}

struct ExpectedElement {
    const char* mSemantic;
    u32 mIndex;
    u32 mFormat;
    u32 mOffset;
};

TEST(InputLayoutTest, ElementsBecomeRunsWithPositionalSemantics) {
    struct Case {
        const char* mName;
        std::vector<VertexElement> mElements;
        std::vector<ExpectedElement> mExpected;
        u32 mStride;
    } cases[] = {
        {"position, normal, texture coordinate",
         {{"Position", VertexElement::pack(1, 3, 0)},
          {"Normal", VertexElement::pack(10, 4, 12)},
          {"TexCoord", VertexElement::pack(2, 2, 16)}},
         {{"POSITION", 0, 6, 0}, {"NORMAL", 0, 28, 12}, {"TANGENT", 0, 34, 16}},
         20},
        {"two adjacent float pairs merge",
         {{"A", VertexElement::pack(1, 2, 0)}, {"B", VertexElement::pack(1, 2, 8)}},
         {{"POSITION", 0, 2, 0}},
         16},
        {"five floats",
         {{"A", VertexElement::pack(1, 5, 0)}},
         {{"POSITION", 0, 2, 0}, {"NORMAL", 0, 41, 16}},
         20},
        {"an empty group ends a run",
         {{"A", VertexElement::pack(1, 1, 0)}, {"B", VertexElement::pack(1, 1, 8)}},
         {{"POSITION", 0, 41, 0}, {"NORMAL", 0, 41, 8}},
         12},
        {"three halves take a four-component element; packed normals one per group",
         {{"A", VertexElement::pack(5, 3, 0)}, {"B", VertexElement::pack(11, 2, 8)}, {"C", VertexElement::pack(7, 5, 12)}},
         {{"POSITION", 0, 13, 0}, {"NORMAL", 0, 24, 8}, {"TANGENT", 0, 32, 12}, {"BINORMAL", 0, 32, 16}},
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        const nDraw::InputLayout layout(c.mElements.data(), u32(c.mElements.size()));
        ASSERT_EQ(layout.mInputElementCount, c.mExpected.size());
        for (u32 i = 0; i < c.mExpected.size(); ++i) {
            const nGpu::InputElementDesc& made = layout.mpInputElements[i];
            EXPECT_STREQ(made.mpSemanticName, c.mExpected[i].mSemantic) << i;
            EXPECT_EQ(made.mSemanticIndex, c.mExpected[i].mIndex) << i;
            EXPECT_EQ(made.mFormat, c.mExpected[i].mFormat) << i;
            EXPECT_EQ(made.mAlignedByteOffset, c.mExpected[i].mOffset) << i;
            EXPECT_EQ(made.mInputSlotClass, 0u) << i;
        }
        EXPECT_EQ(layout.mpInputElements[layout.mInputElementCount].mpSemanticName, nullptr);
        EXPECT_EQ(layout.mStride, c.mStride);
        EXPECT_EQ(layout.mCRC, nDraw::Resource::crcOf(c.mElements.data(), u32(c.mElements.size() * 16)));
    }
}

TEST(InputLayoutTest, InstanceDataAndTexcoordSemanticsAndLimits) {
    std::vector<VertexElement> many;
    for (u32 i = 0; i < 16; ++i) many.push_back({"E", VertexElement::pack(1, 1, 8 * i, 0, i == 15)});
    const nDraw::InputLayout sixteen(many.data(), 16);
    ASSERT_EQ(sixteen.mInputElementCount, 16u);
    EXPECT_STREQ(sixteen.mpInputElements[15].mpSemanticName, "TEXCOORD");
    EXPECT_EQ(sixteen.mpInputElements[15].mSemanticIndex, 11u);
    EXPECT_EQ(sixteen.mpInputElements[15].mInputSlotClass, 1u);
    EXPECT_EQ(sixteen.mpInputElements[15].mInstanceDataStepRate, 1u);
    EXPECT_EQ(sixteen.mInstanced, 1);

    many.push_back({"E", VertexElement::pack(1, 1, 8 * 16)});
    const nDraw::InputLayout seventeen(many.data(), 17);
    EXPECT_EQ(seventeen.mpInputElements, nullptr);
    EXPECT_EQ(seventeen.mInputElementCount, 0u);

    const VertexElement pastEnd{"E", VertexElement::pack(1, 4, 244)};
    const nDraw::InputLayout refused(&pastEnd, 1);
    EXPECT_EQ(refused.mpInputElements, nullptr);
    const VertexElement lastBytes{"E", VertexElement::pack(1, 4, 240)};
    EXPECT_NE(nDraw::InputLayout(&lastBytes, 1).mpInputElements, nullptr);

    // An element starting inside a 4-byte group takes the group's run.
    const VertexElement inside{"E", VertexElement::pack(10, 2, 2)};
    const nDraw::InputLayout offset(&inside, 1);
    ASSERT_EQ(offset.mInputElementCount, 1u);
    EXPECT_EQ(offset.mpInputElements[0].mFormat, 28u);
    EXPECT_EQ(offset.mpInputElements[0].mAlignedByteOffset, 0u);
}

TEST(InputLayoutTest, PackElementConvertsEachType) {
    const f32 inf = std::numeric_limits<f32>::infinity();
    struct Case {
        u32 mType;
        f32 mValue;
        u32 mExpected;  // the stored bytes, little-endian
        u32 mBytes;
    } cases[] = {
        {2, 65504.0f, 0x7BFF, 2},  {2, 1.0e6f, 0x7C00, 2},  {2, -inf, 0xFC00, 2}, {2, 1.0f, 0x3C00, 2},
        {2, 5.9604645e-8f, 0x0001, 2}, {2, 1.0e-9f, 0x0000, 2},
        {5, 2.0f, 32767, 2},       {5, -2.0f, u16(-32767), 2}, {6, 0.5f, 32767, 2},
        {3, -40000.0f, u16(-32768), 2}, {4, 70000.0f, 65535, 2},
        {7, -3.7f, u8(-3), 1},     {8, 300.0f, 255, 1},     {9, -2.0f, u8(-127), 1}, {10, 0.5f, 127, 1},
        {13, 1.0f, 127, 1},        {1, 1.5f, 0x3FC00000u, 4},
    };
    for (const Case& c : cases) {
        u8 vertex[8] = {};
        const VertexElement element{"E", VertexElement::pack(c.mType, 1, 2)};
        EXPECT_EQ(nDraw::InputLayout::packElement(vertex, element, &c.mValue), 1u) << c.mType;
        u32 stored = 0;
        std::memcpy(&stored, vertex + 2, c.mBytes);
        EXPECT_EQ(stored, c.mExpected) << "type " << c.mType << " value " << c.mValue;
    }
    u16 nan = 0;
    const f32 quiet = std::numeric_limits<f32>::quiet_NaN();
    nDraw::InputLayout::packElement(&nan, {"E", VertexElement::pack(2, 1, 0)}, &quiet);
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);

    // Grouped types read three or four values per component, from the first-value index.
    const f32 values[8] = {9, 9, 9, 9, -1.0f, 0.0f, 1.0f, 0.5f};
    u32 word = 0;
    EXPECT_EQ(nDraw::InputLayout::packElement(&word, {"N", VertexElement::pack(11, 1, 0, 1)}, values + 1), 3u);
    EXPECT_EQ(word, 0xC0000000u | (0u) | (511u << 10) | (1022u << 20));
    EXPECT_EQ(nDraw::InputLayout::packElement(&word, {"C", VertexElement::pack(14, 1, 0, 1)}, values), 4u);
    EXPECT_EQ(word, 0u | (0u << 8) | (255u << 16) | (127u << 24));
    EXPECT_EQ(nDraw::InputLayout::packElement(&word, {"X", VertexElement::pack(15, 1, 0)}, values), 0u);

    // A grouped element of two components maps one word: the word after it
    // (the next element's) is left as it was.
    u32 words[2] = {0, 0x12345678u};
    EXPECT_EQ(nDraw::InputLayout::packElement(words, {"C", VertexElement::pack(14, 2, 0, 0)}, values), 8u);
    EXPECT_EQ(words[0], 0xFFFFFFFFu) << "values above 1 clamp to 255";
    EXPECT_EQ(words[1], 0x12345678u);
}

}  // namespace
