// The command executor and its device-state cache on the headless layer:
// hand-built command streams in frame memory, read back as pictures and as
// the device's call log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/gpu/ShaderWriter.h"
#include "platform/os/Sync.h"
#include "render/device/DrawCommand.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawInputLayout.h"
#include "render/objects/DrawQuery.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/shader/KxShaderProgram.h"
#include "render/support/HeadlessRender.h"

namespace {

using namespace nDraw;

constexpr u32 kSize = 8;
constexpr u32 kColourId = 7;  // the constant buffer of the colour program
constexpr u32 kStrip = 4;
constexpr u32 kList = 3;

const char* const kVertexSource =
    "#version 450\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec2 aTexCoord;\n"
    "layout(location = 0) out vec2 vTexCoord;\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "void main() { gl_Position = vec4(aPosition, 1.0); vTexCoord = aTexCoord; }\n";
const char* const kColourSource =
    "#version 450\n"
    "layout(std140, binding = 14) uniform Colour { layout(offset = 0) vec4 uColour; };\n"
    "layout(location = 0) out vec4 oColour;\n"
    "void main() { oColour = uColour; }\n";
const char* const kTexturedSource =
    "#version 450\n"
    "layout(binding = 16) uniform sampler2D uTexture;\n"
    "layout(location = 0) in vec2 vTexCoord;\n"
    "layout(location = 0) out vec4 oColour;\n"
    "void main() { oColour = texture(uTexture, vTexCoord); }\n";

struct Rgba {
    u8 r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

class ExecutorTest : public HeadlessRender {
protected:
    // The tests read the calls the executor made.
    nGpu::Config config() const override {
        nGpu::Config traced;
        traced.mTraceCalls = true;
        return traced;
    }
    void SetUp() override {
        sRender::setHandshakeLimit(5000);
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        createShaders();
        mpTarget = allocate<Texture>(kSize, kSize, 1u, 1u, 7u, u32(kUsageRenderTarget), 0u, static_cast<Texture*>(nullptr),
                                     static_cast<const void*>(nullptr));
        mpDepth = allocate<Texture>(kSize, kSize, 1u, 1u, 15u, u32(kUsageDepthStencil), 0u, static_cast<Texture*>(nullptr),
                                    static_cast<const void*>(nullptr));
        nGpu::BufferDesc desc;
        desc.mByteWidth = 16;
        desc.mBindFlags = nGpu::kBindConstantBuffer;
        ASSERT_EQ(device().createBuffer(&desc, nullptr, &mpColourBuffer), nGpu::kOk);
        mConstantBuffers[kColourId] = mpColourBuffer;
        render().setConstantBufferTable(mConstantBuffers.data(), u32(mConstantBuffers.size()));
        beginFrame();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        render().setConstantBufferTable(nullptr, 0);
        for (Resource* object : {static_cast<Resource*>(mpTarget), static_cast<Resource*>(mpDepth),
                                 static_cast<Resource*>(mpLayout)}) {
            object->release();
        }
        for (nGpu::Object* object : mDeviceObjects) object->release();
        mpColourBuffer->release();
        HeadlessRender::TearDown();
        sRender::setHandshakeLimit(nOs::kInfinite);
    }

    void createShaders() {
        nGpu::ShaderBlobSpec vertex;
        vertex.mInputs = {{"POSITION", 0, 3, 0x7, 0}, {"NORMAL", 0, 3, 0x3, 1}};
        vertex.mOutputs = {{"SV_Position", 0, 3, 0xF, 0}, {"TEXCOORD", 0, 3, 0x3, 0}};
        vertex.mSource = kVertexSource;
        const std::vector<u8> vertexBlob = nGpu::writeShaderBlob(vertex);
        ASSERT_EQ(device().createVertexShader(vertexBlob.data(), vertexBlob.size(), nullptr, &mpVertexShader), nGpu::kOk);
        mDeviceObjects.push_back(mpVertexShader);
        // Position and a half-float texture coordinate: stride 16.
        const VertexElement elements[2] = {{"Position", VertexElement::pack(1, 3, 0)},
                                           {"TexCoord", VertexElement::pack(2, 2, 12, 3)}};
        mpLayout = allocate<InputLayout>(elements, 2u);
        ASSERT_EQ(device().createInputLayout(mpLayout->mpInputElements, mpLayout->mInputElementCount, vertexBlob.data(),
                                             vertexBlob.size(), &mpInputLayout),
                  nGpu::kOk);
        mDeviceObjects.push_back(mpInputLayout);

        nGpu::ShaderBlobSpec colour;
        colour.mStage = nGpu::Stage::Pixel;
        colour.mResources = {{"Colour", nGpu::kInputConstantBuffer, 0, 1, 0, 16}};
        colour.mOutputs = {{"SV_Target", 0, 3, 0xF, 0}};
        colour.mSource = kColourSource;
        const std::vector<u8> colourBlob = nGpu::writeShaderBlob(colour);
        ASSERT_EQ(device().createPixelShader(colourBlob.data(), colourBlob.size(), nullptr, &mpColourShader), nGpu::kOk);
        mDeviceObjects.push_back(mpColourShader);

        nGpu::ShaderBlobSpec textured;
        textured.mStage = nGpu::Stage::Pixel;
        textured.mResources = {{"uTexture", nGpu::kInputTexture, 0, 1, 4, 0}, {"uSampler", nGpu::kInputSampler, 0, 1, 0, 0}};
        textured.mInputs = {{"TEXCOORD", 0, 3, 0x3, 0}};
        textured.mOutputs = {{"SV_Target", 0, 3, 0xF, 0}};
        textured.mPairs = {{0, 0, 0, 0}};
        textured.mSource = kTexturedSource;
        const std::vector<u8> texturedBlob = nGpu::writeShaderBlob(textured);
        ASSERT_EQ(device().createPixelShader(texturedBlob.data(), texturedBlob.size(), nullptr, &mpTexturedShader), nGpu::kOk);
        mDeviceObjects.push_back(mpTexturedShader);

        mColourProgram.mFlags = 1;
        mColourProgram.mpBindings = mColourBindings;
        mColourProgram.mStages[KxShaderProgram::STAGE_PIXEL] = KxShaderProgram::summary(0, 0, 1);
        mColourProgram.mpVertexShader = mpVertexShader;
        mColourProgram.mpPixelShader = mpColourShader;
        mColourProgram.mpInputLayout = mpInputLayout;
        mColourProgram.mpObjects = mColourObjects;
        mColourProgram.mObjectCount = 1;
        mTexturedProgram = mColourProgram;
        mTexturedProgram.mpBindings = mTexturedBindings;
        mTexturedProgram.mStages[KxShaderProgram::STAGE_PIXEL] = KxShaderProgram::summary(1, 1, 0);
        mTexturedProgram.mpPixelShader = mpTexturedShader;
        mTexturedProgram.mpObjects = mTexturedObjects;
        mTexturedProgram.mObjectCount = 2;
    }

    // Opens a frame with its bump pointers at the start of each region and
    // the quads 0-3 (whole viewport, left half, right half, top half) in
    // the vertex ring.
    void beginFrame() {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        const f32 quads[4][4] = {{-1, 1, 1, -1}, {-1, 1, 0, -1}, {0, 1, 1, -1}, {-1, 1, 1, 0}};
        u8* vertices = static_cast<u8*>(render().allocVertexMemory(4 * 4 * 16));
        ASSERT_NE(vertices, nullptr);
        for (u32 q = 0; q < 4; ++q) {
            // Clockwise strips: the default rasterizer culls back faces.
            const f32 corners[4][5] = {{quads[q][0], quads[q][1], 0.5f, 0, 0},
                                       {quads[q][2], quads[q][1], 0.5f, 1, 0},
                                       {quads[q][0], quads[q][3], 0.5f, 0, 1},
                                       {quads[q][2], quads[q][3], 0.5f, 1, 1}};
            for (u32 v = 0; v < 4; ++v) {
                u8* vertex = vertices + (q * 4 + v) * 16;
                for (const VertexElement& element : std::span(mpLayout->mpElements, mpLayout->mElementCount)) {
                    InputLayout::packElement(vertex, element, corners[v]);
                }
            }
        }
        const u32 slot = render().getFrameCount() % sRender::RING_SLOTS;
        mpVertices = make<VertexBinding>();
        mpVertices->mpStreams[0] = render().getVertexRing(slot);
        mpVertices->mStrides[0] = 16;
        mpVertices->mpIndices = render().getIndexRing(slot);
        u16* indices = render().allocIndexMemory(32);
        ASSERT_NE(indices, nullptr);
        for (u16 i = 0; i < 32; ++i) indices[i] = i % 4;
        mpFixed = fixed(nullptr);
    }

    template <class T>
    T* make(u32 extra = 0) {
        const u32 size = (u32(sizeof(T)) + extra + 15) & ~15u;
        void* memory = render().allocCommandMemory(size);
        EXPECT_NE(memory, nullptr);
        std::memset(memory, 0, size);
        return static_cast<T*>(memory);
    }

    RenderTargetState* targets(std::initializer_list<s32> viewport = {0, 0, s32(kSize), s32(kSize)}, bool colour = true,
                               bool depth = false) {
        RenderTargetState* record = make<RenderTargetState>();
        if (colour) record->mpColour[0] = mpTarget->getRenderTargetView(0);
        record->mFlags = colour ? 1 : 0;
        if (depth) record->mpDepth = mpDepth->getDepthStencilView(0);
        std::copy(viewport.begin(), viewport.end(), record->mViewports[0]);
        record->mViewportCount = 1;
        record->mWidth = record->mHeight = kSize;
        return record;
    }
    FixedState* fixed(BlendState* blend, u8 factor = 0) {
        FixedState* record = make<FixedState>();
        record->mpBlend = blend;
        std::fill(record->mBlendFactor, record->mBlendFactor + 4, factor);
        return record;
    }
    // A colour binding: its constant block in frame memory.
    ShaderBinding* colourShader(f32 r, f32 g, f32 b, u32 topology = kStrip, const KxShaderProgram* program = nullptr) {
        ShaderBinding* record = make<ShaderBinding>(16);
        record->mDrawState = ShaderBinding::topologyWord(topology);
        record->mpProgram = program != nullptr ? program : &mColourProgram;
        f32* block = make<f32>(12);
        block[0] = r;
        block[1] = g;
        block[2] = b;
        block[3] = 1;
        record->values()[0] = block;
        return record;
    }
    DrawCommand* draw(u32 kind, const RenderTargetState* rt, const ShaderBinding* shader, std::initializer_list<u32> args,
                      const FixedState* state = nullptr) {
        DrawCommand* command = make<DrawCommand>();
        command->mWord = makeCommandWord(kind);
        command->mpTargets = rt;
        command->mpFixed = state != nullptr ? state : mpFixed;
        command->mpShader = shader;
        command->mpVertices = mpVertices;
        std::copy(args.begin(), args.end(), command->mArgs);
        return command;
    }
    // Quad q of the vertex ring.
    DrawCommand* quad(u32 q, const RenderTargetState* rt, const ShaderBinding* shader, const FixedState* state = nullptr) {
        return draw(kCommandDraw, rt, shader, {4, 4 * q}, state);
    }
    ClearCommand* clear(const RenderTargetState* rt, f32 r, f32 g, f32 b, u32 flags = 1) {
        ClearCommand* command = make<ClearCommand>();
        command->mWord = makeCommandWord(kCommandClear);
        command->mFlags = flags;
        command->mDepth = 1.0f;
        const f32 colour[4] = {r, g, b, 1};
        std::copy(colour, colour + 4, command->mColour);
        command->mpFallback = quad(0, rt, colourShader(r, g, b));
        return command;
    }
    SortItem* items(std::initializer_list<const void*> commands) {
        SortItem* list = make<SortItem>(u32(commands.size() * sizeof(SortItem)));
        u32 i = 0;
        for (const void* command : commands) list[i++] = SortItem{i, command};
        return list;
    }
    BranchCommand* branch(const SortItem* list, u32 count) {
        BranchCommand* command = make<BranchCommand>();
        command->mWord = makeCommandWord(kCommandBranch);
        command->mpName = "Branch";
        command->mpItems = list;
        command->mItemCount = count;
        return command;
    }

    // Ends the frame, executing the list inline; the calls it made.
    std::vector<std::string> execute(const SortItem* list, u32 count) {
        render().setFrameItems(render().getParity(), list, count);
        device().callLog().clear();
        render().endFrame();
        return device().callLog().entries();
    }
    std::vector<Rgba> picture() {
        const std::vector<u8> bytes = readBack(mpTarget->getHandle(), 0, kSize * 4, kSize);
        std::vector<Rgba> pixels(kSize * kSize);
        if (bytes.size() == pixels.size() * 4) std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    }
    Rgba at(const std::vector<Rgba>& pixels, u32 x, u32 y) { return pixels[y * kSize + x]; }
    static size_t count(const std::vector<std::string>& calls, const std::string& prefix) {
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    static std::vector<std::string> matching(const std::vector<std::string>& calls, const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& c : calls) {
            if (c.rfind(prefix, 0) == 0) found.push_back(c);
        }
        return found;
    }

    Texture* mpTarget = nullptr;
    Texture* mpDepth = nullptr;
    InputLayout* mpLayout = nullptr;
    nGpu::InputLayout* mpInputLayout = nullptr;
    nGpu::VertexShader* mpVertexShader = nullptr;
    nGpu::PixelShader* mpColourShader = nullptr;
    nGpu::PixelShader* mpTexturedShader = nullptr;
    nGpu::Buffer* mpColourBuffer = nullptr;
    std::vector<nGpu::Buffer*> mConstantBuffers = std::vector<nGpu::Buffer*>(4096, nullptr);
    std::vector<nGpu::Object*> mDeviceObjects;
    const u32 mColourBindings[1] = {KxShaderProgram::binding(0, kColourId, 0)};
    const u32 mColourObjects[1] = {kColourId};
    const u32 mTexturedBindings[2] = {KxShaderProgram::binding(0, 100, 0), KxShaderProgram::binding(1, 101, 0)};
    const u32 mTexturedObjects[2] = {100, 101};
    KxShaderProgram mColourProgram;
    KxShaderProgram mTexturedProgram;
    VertexBinding* mpVertices = nullptr;
    FixedState* mpFixed = nullptr;
};

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

TEST_F(ExecutorTest, ADeviceClearAndAQuadClear) {
    const RenderTargetState* whole = targets();
    const RenderTargetState* left = targets({0, 0, 4, s32(kSize)});
    SortItem* list = items({clear(whole, 0, 0, 1), clear(left, 1, 0, 0)});
    const std::vector<std::string> calls = execute(list, 2);
    EXPECT_EQ(count(calls, "ClearRenderTargetView"), 1u);
    EXPECT_EQ(count(calls, "Draw "), 1u) << "the partial clear draws its quad only";
    EXPECT_EQ(count(calls, "ClearState"), 1u);
    const std::vector<Rgba> pixels = picture();
    EXPECT_EQ(at(pixels, 0, 0), kRed);
    EXPECT_EQ(at(pixels, 3, 7), kRed);
    EXPECT_EQ(at(pixels, 4, 0), kBlue);
    EXPECT_EQ(at(pixels, 7, 7), kBlue);
}

TEST_F(ExecutorTest, ATexturedQuadThroughTheStateCache) {
    const u8 texels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}}, {{0, 0, 255, 255}, {0, 0, 0, 255}}};
    Texture* texture = allocate<Texture>(2u, 2u, 1u, 1u, 7u, 0u, 0u, static_cast<Texture*>(nullptr),
                                         static_cast<const void*>(texels));
    SamplerKey point;
    point.mFlags = 0 | (2u << 8) | (2u << 11) | (2u << 14);
    point.mMaxLod = 16.0f;
    SamplerState sampler(point);
    ASSERT_NE(sampler.mpSamplerState, nullptr);

    const RenderTargetState* whole = targets();
    ShaderBinding* shader = make<ShaderBinding>(16);
    shader->mDrawState = ShaderBinding::topologyWord(kStrip);
    shader->mpProgram = &mTexturedProgram;
    shader->values()[0] = &sampler;
    shader->values()[1] = texture;
    // The second draw repeats every record: only its draw call is issued.
    const std::vector<std::string> calls = execute(items({quad(0, whole, shader), quad(0, whole, shader)}), 2);
    EXPECT_EQ(count(calls, "Draw "), 2u);
    EXPECT_EQ(count(calls, "OMSetRenderTargets"), 2u);
    EXPECT_EQ(count(calls, "SetSamplers stage=1"), 1u);
    EXPECT_EQ(count(calls, "PSSetShader"), 1u);
    const std::vector<Rgba> pixels = picture();
    EXPECT_EQ(at(pixels, 1, 1), kRed);
    EXPECT_EQ(at(pixels, 6, 1), kGreen);
    EXPECT_EQ(at(pixels, 1, 6), kBlue);
    EXPECT_EQ(at(pixels, 6, 6), kBlack);
    texture->release();
}

TEST_F(ExecutorTest, BranchesNestAndReturnToTheOuterRange) {
    const RenderTargetState* whole = targets();
    // Outer: [clear black, branch A, top-half green]; A: [empty branch,
    // branch B, right-half blue]; B: [left-half red].
    SortItem* inner = items({quad(1, whole, colourShader(1, 0, 0))});
    SortItem* outer = items({branch(nullptr, 0), branch(inner, 1), quad(2, whole, colourShader(0, 0, 1))});
    SortItem* list = items({clear(whole, 0, 0, 0), branch(outer, 3), quad(3, whole, colourShader(0, 1, 0))});
    const std::vector<std::string> draws = matching(execute(list, 3), "Draw ");
    EXPECT_EQ(draws, (std::vector<std::string>{"Draw count=4 instances=1 first=4", "Draw count=4 instances=1 first=8",
                                               "Draw count=4 instances=1 first=12"}));
    const std::vector<Rgba> pixels = picture();
    EXPECT_EQ(at(pixels, 1, 1), kGreen);
    EXPECT_EQ(at(pixels, 6, 1), kGreen);
    EXPECT_EQ(at(pixels, 1, 6), kRed);
    EXPECT_EQ(at(pixels, 6, 6), kBlue);
}

TEST_F(ExecutorTest, PlaceholdersUnknownKindsAndForeignRecordsChangeNothing) {
    u32* placeholder = make<u32>();
    *placeholder = makeCommandWord(kCommandPlaceholder);
    u32* unknown = make<u32>();
    *unknown = makeCommandWord(9);
    static DrawCommand foreign;  // outside frame memory
    foreign.mWord = makeCommandWord(kCommandDraw);
    render().mConnectDrawCall = true;
    const RenderTargetState* whole = targets();
    DrawCommand* strip = draw(kCommandDrawIndexed, whole, colourShader(1, 0, 0), {4, 0, 0});
    const u32 faults = render().getRecordFaultCount();
    const std::vector<std::string> calls = execute(items({strip, placeholder, unknown, &foreign}), 4);
    EXPECT_EQ(render().getRecordFaultCount(), faults + 1);
    // The pending strip is issued when the placeholder does not extend it.
    const std::vector<std::string> draws = matching(calls, "Draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0], "DrawIndexed count=4 instances=1 first=0");
}

TEST_F(ExecutorTest, IndexedStripDrawsOneIndexApartJoin) {
    render().mConnectDrawCall = true;
    struct Case {
        const char* mName;
        u32 mTopology;
        u32 mSecondFirst;
        std::vector<std::string> mDraws;
    } cases[] = {
        {"strips one index apart", kStrip, 7, {"DrawIndexed count=13 instances=1 first=0"}},
        {"strips that touch", kStrip, 6,
         {"DrawIndexed count=6 instances=1 first=0", "DrawIndexed count=6 instances=1 first=6"}},
        {"lists never join", kList, 7,
         {"DrawIndexed count=6 instances=1 first=0", "DrawIndexed count=6 instances=1 first=7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        const RenderTargetState* whole = targets();
        const ShaderBinding* shader = colourShader(1, 0, 0, c.mTopology);
        SortItem* list = items({draw(kCommandDrawIndexed, whole, shader, {6, 0, 0}),
                                draw(kCommandDrawIndexed, whole, shader, {6, c.mSecondFirst, 0})});
        EXPECT_EQ(matching(execute(list, 2), "DrawIndexed"), c.mDraws);
        beginFrame();
    }
}

TEST_F(ExecutorTest, EqualBlendStatesAndTargetChangesInTheCallLog) {
    const BlendKey key{};
    BlendState first(key);
    BlendState second(key);
    ASSERT_EQ(first.mCRC, second.mCRC);
    const RenderTargetState* colour = targets();
    const RenderTargetState* depth = targets({0, 0, s32(kSize), s32(kSize)}, true, true);
    SortItem* list = items({quad(0, colour, colourShader(1, 0, 0), fixed(&first, 9)),
                            quad(0, depth, colourShader(1, 0, 0), fixed(&second, 9))});
    const std::vector<std::string> calls = execute(list, 2);
    EXPECT_EQ(count(calls, "OMSetBlendState"), 1u);
    // Before each new target set: 16 empty pixel and vertex resources, then no targets.
    const std::vector<std::string> expected = {"SetShaderResources stage=1 start=0 count=16",
                                               "SetShaderResources stage=0 start=0 count=16",
                                               "OMSetRenderTargets count=0"};
    u32 sets = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind("OMSetRenderTargets count=1", 0) != 0) continue;
        ++sets;
        ASSERT_GE(i, 3u);
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(calls[i - 3 + k].rfind(expected[k], 0), 0u) << calls[i - 3 + k];
    }
    EXPECT_EQ(sets, 2u);
}

TEST_F(ExecutorTest, DepthOnlyDrawsRunWithoutAPixelShaderUnlessItWritesDepthOrDiscards) {
    BlendKey masked{};
    BlendState noWrites(masked);
    struct Case {
        const char* mName;
        u32 mFlags;
        bool mColourTarget;
        BlendState* mpBlend;
        bool mPixelShader;
    } cases[] = {
        {"no colour target", 1, false, nullptr, false},
        {"no channel written", 1, true, &noWrites, false},
        {"writes depth", 0x101, false, nullptr, true},
        {"discards", 0x201, true, &noWrites, true},
        {"colour", 1, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        KxShaderProgram program = mColourProgram;
        program.mFlags = c.mFlags;
        const RenderTargetState* rt = targets({0, 0, s32(kSize), s32(kSize)}, c.mColourTarget, true);
        const std::vector<std::string> calls = execute(items({quad(0, rt, colourShader(1, 0, 0, kStrip, &program), fixed(c.mpBlend))}), 1);
        EXPECT_EQ(count(calls, "PSSetShader #") - count(calls, "PSSetShader #0"), c.mPixelShader ? 1u : 0u);
        EXPECT_EQ(count(calls, "Draw "), 1u);
        beginFrame();
    }
}

TEST_F(ExecutorTest, ViewportsAreClampedToTheTarget) {
    const RenderTargetState* whole = targets();
    // Clamped to {0, 2, 8, 8}, the left-half quad covers x 0-3 only.
    const RenderTargetState* large = targets({-4, 2, 100, 100});
    const RenderTargetState* outside = targets({-20, 0, -10, s32(kSize)});
    SortItem* list = items({clear(whole, 0, 0, 0), quad(1, large, colourShader(1, 0, 0)), quad(0, outside, colourShader(0, 1, 0))});
    execute(list, 3);
    const std::vector<Rgba> pixels = picture();
    EXPECT_EQ(at(pixels, 0, 1), kBlack);
    EXPECT_EQ(at(pixels, 0, 2), kRed);
    EXPECT_EQ(at(pixels, 3, 7), kRed);
    EXPECT_EQ(at(pixels, 4, 7), kBlack);
    EXPECT_EQ(at(pixels, 7, 4), kBlack);
}

TEST_F(ExecutorTest, RepeatedCopiesAreSkippedOnlyWhenTheSubresourceMatchesToo) {
    Texture* destination = allocate<Texture>(kSize, kSize, 2u, 1u, 7u, u32(kUsageRenderTarget), 0u,
                                             static_cast<Texture*>(nullptr), static_cast<const void*>(nullptr));
    const RenderTargetState* whole = nullptr;
    auto copy = [&](u32 subresource) {
        CopyCommand* command = make<CopyCommand>();
        command->mWord = makeCommandWord(kCommandCopy);
        command->mpDestination = destination;
        command->mDestinationSubresource = subresource;
        command->mSourceRect[2] = 4;
        command->mSourceRect[3] = 4;
        command->mpPreceding = quad(0, whole, colourShader(1, 0, 0));
        return command;
    };
    whole = targets();
    EXPECT_EQ(count(execute(items({clear(whole, 1, 0, 0), copy(0), copy(0)}), 3), "CopySubresourceRegion"), 1u);
    beginFrame();
    whole = targets();
    EXPECT_EQ(count(execute(items({clear(whole, 1, 0, 0), copy(0), copy(1)}), 3), "CopySubresourceRegion"), 2u);
    const std::vector<u8> copied = readBack(destination->getHandle(), 0, 16, 4);
    ASSERT_EQ(copied.size(), 64u);
    EXPECT_EQ(copied[0], 255);
    destination->release();
}

// A multisampled target resolved while it still holds its clear: the
// resolve is a clear of the destination; once drawn into, it is resolved.
TEST_F(ExecutorTest, AResolveOfAStillClearedTargetClearsTheDestinationInstead) {
    Texture* samples = allocate<Texture>(kSize, kSize, 1u, 1u, 7u, u32(kUsageRenderTarget), 0x200u,
                                         static_cast<Texture*>(nullptr), static_cast<const void*>(nullptr));
    ASSERT_EQ(samples->getKind(), u32(Texture::kKind2DMS));
    auto onSamples = [&] {
        RenderTargetState* record = targets();
        record->mpColour[0] = samples->getRenderTargetView(0);
        return record;
    };
    auto resolve = [&](const RenderTargetState* from) {
        CopyCommand* command = make<CopyCommand>();
        command->mWord = makeCommandWord(kCommandCopy);
        command->mpDestination = mpTarget;
        command->mSourceRect[2] = s32(kSize);
        command->mSourceRect[3] = s32(kSize);
        command->mpPreceding = quad(0, from, colourShader(1, 0, 0));
        return command;
    };
    struct Case {
        bool mDrawn;
        Rgba mExpected;
        size_t mResolves;
    };
    for (const Case& c : {Case{false, kBlue, 0}, Case{true, kGreen, 1}}) {
        if (render().isFrameBegun()) render().endFrame();
        beginFrame();
        const RenderTargetState* rt = onSamples();
        const std::vector<std::string> calls =
            c.mDrawn ? execute(items({clear(rt, 0, 0, 1), quad(0, rt, colourShader(0, 1, 0)), resolve(rt)}), 3)
                     : execute(items({clear(rt, 0, 0, 1), resolve(rt)}), 2);
        EXPECT_EQ(count(calls, "ResolveSubresource"), c.mResolves) << c.mDrawn;
        const std::vector<Rgba> pixels = picture();
        EXPECT_EQ(at(pixels, 0, 0), c.mExpected) << c.mDrawn;
        EXPECT_EQ(at(pixels, 7, 7), c.mExpected) << c.mDrawn;
    }
    samples->release();
}

TEST_F(ExecutorTest, QueriesBeginAndEndWhereRecorded) {
    Query query;
    ASSERT_NE(query.mpQuery[0], nullptr);
    auto record = [&](u32 subKind) {
        QueryCommand* command = make<QueryCommand>();
        command->mWord = makeCommandWord(kCommandQuery);
        command->mSubKind = subKind;
        command->mpQuery = &query;
        return command;
    };
    const RenderTargetState* whole = targets();
    const std::vector<std::string> calls =
        execute(items({record(QueryCommand::QUERY_BEGIN), quad(1, whole, colourShader(1, 0, 0)), record(QueryCommand::QUERY_END)}), 3);
    const std::string id = "#" + std::to_string(query.mpQuery[0]->id());
    EXPECT_EQ(count(calls, "Begin " + id), 1u);
    EXPECT_EQ(count(calls, "End " + id), 1u);
    u32 samples = Query::NO_RESULT;
    for (u32 poll = 0; poll < 10000 && samples == Query::NO_RESULT; ++poll) samples = query.getResult(nullptr);
    EXPECT_EQ(samples, 32u);
}

TEST_F(ExecutorTest, InvalidProgramsAreDropped) {
    const RenderTargetState* whole = targets();
    KxShaderProgram highRegister = mColourProgram;
    const u32 badRegister[1] = {KxShaderProgram::binding(0, kColourId, 16)};
    highRegister.mpBindings = badRegister;
    KxShaderProgram farPosition = mColourProgram;
    const u32 badPosition[1] = {KxShaderProgram::binding(1, kColourId, 0)};
    farPosition.mpBindings = badPosition;
    SortItem* list = items({quad(0, whole, colourShader(1, 0, 0, kStrip, &highRegister)),
                            quad(0, whole, colourShader(1, 0, 0, kStrip, &farPosition)),
                            quad(0, whole, colourShader(0, 1, 0))});
    EXPECT_EQ(count(execute(list, 3), "Draw "), 1u);
    EXPECT_EQ(at(picture(), 0, 0), kGreen);
}

}  // namespace

namespace {

TEST_F(ExecutorTest, ParallelFramesReplayOnTheRenderThreadOneFrameLater) {
    ASSERT_TRUE(render().hasRenderThread());
    render().endFrame();
    render().mParallelRendering = true;
    beginFrame();
    const RenderTargetState* whole = targets();
    render().setFrameItems(render().getParity(), items({clear(whole, 0, 1, 0)}), 1);
    render().endFrame();
    EXPECT_NE(at(picture(), 0, 0), kGreen) << "recorded, not yet executed";
    beginFrame();
    render().endFrame();
    EXPECT_EQ(at(picture(), 0, 0), kGreen);
    render().mParallelRendering = false;
}

}  // namespace

namespace {

TEST_F(ExecutorTest, ConstantBlocksAreUploadedOnlyWhenTheirBlockChanges) {
    const RenderTargetState* whole = targets();
    ShaderBinding* red = colourShader(1, 0, 0);
    // Another binding record holding the same block: no second upload.
    ShaderBinding* same = make<ShaderBinding>(16);
    *same = *red;
    same->values()[0] = red->values()[0];
    ShaderBinding* green = colourShader(0, 1, 0);
    const std::vector<std::string> calls =
        execute(items({quad(1, whole, red), quad(1, whole, same), quad(2, whole, green)}), 3);
    const std::string upload = "UpdateSubresource #" + std::to_string(mpColourBuffer->id());
    EXPECT_EQ(count(calls, upload), 2u);
    const std::vector<Rgba> pixels = picture();
    EXPECT_EQ(at(pixels, 0, 0), kRed);
    EXPECT_EQ(at(pixels, 7, 0), kGreen);
}

}  // namespace
