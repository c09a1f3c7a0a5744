// 20,000 textured quad draws into a 64x64 target, with a texture change
// every 8th draw: through nGpu::Context (BM_GpuDraws_Layer) against the same
// GL calls made directly on a device thread of their own (BM_GpuDraws_Direct),
// in the same run. Counters, in nanoseconds per draw:
//   caller_ns  the calling thread's time to issue the draws (Direct: the GL
//              calls themselves);
//   drained_ns the time until every draw has run and glFinish returned.
// Figures to reach: Layer caller_ns <= Direct caller_ns, and Layer
// drained_ns <= 1.5 x Direct drained_ns.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <vector>

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/ShaderWriter.h"

namespace nGpuBench {

using namespace nGpu;

constexpr u32 kDraws = 20000;
constexpr u32 kDrawsPerTexture = 8;
constexpr u32 kTextures = 8;
constexpr u32 kSize = 64;

const char* const kVertexSource =
    "#version 450\n"
    "layout(location = 0) in vec2 aPosition;\n"
    "layout(location = 0) out vec2 vTexcoord;\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "void main() { vTexcoord = aPosition * 0.5 + 0.5; gl_Position = vec4(aPosition * 0.25, 0.5, 1.0); }\n";

const char* const kPixelSource =
    "#version 450\n"
    "layout(binding = 16) uniform sampler2D uTexture;\n"
    "layout(location = 0) in vec2 vTexcoord;\n"
    "layout(location = 0) out vec4 oColour;\n"
    "void main() { oColour = texture(uTexture, vTexcoord); }\n";

const f32 kQuad[8] = {-1, 1, 1, 1, -1, -1, 1, -1};

using Clock = std::chrono::steady_clock;

f64 nanoseconds(Clock::time_point from, Clock::time_point to) {
    return f64(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count());
}

void report(benchmark::State& state, f64 caller, f64 drained) {
    const f64 draws = f64(state.iterations()) * kDraws;
    state.counters["caller_ns"] = caller / draws;
    state.counters["drained_ns"] = drained / draws;
    state.SetItemsProcessed(s64(draws));
}

void BM_GpuDraws_Layer(benchmark::State& state) {
    Device* device = nullptr;
    if (Device::create(Config{}, &device, nullptr) != kOk) {
        state.SkipWithError("no device");
        return;
    }
    Context* context = nullptr;
    device->getImmediateContext(&context);

    ShaderBlobSpec vertexSpec;
    vertexSpec.mStage = Stage::Vertex;
    vertexSpec.mInputs = {{"POSITION", 0, 3, 0x3, 0}};
    vertexSpec.mSource = kVertexSource;
    const std::vector<u8> vertexBlob = writeShaderBlob(vertexSpec);
    ShaderBlobSpec pixelSpec;
    pixelSpec.mStage = Stage::Pixel;
    pixelSpec.mResources = {{"uTexture", kInputTexture, 0, 1, 4, 0}, {"uSampler", kInputSampler, 0, 1, 0, 0}};
    pixelSpec.mPairs = {{0, 0, 0, 0}};
    pixelSpec.mSource = kPixelSource;
    const std::vector<u8> pixelBlob = writeShaderBlob(pixelSpec);
    VertexShader* vertex = nullptr;
    PixelShader* pixel = nullptr;
    InputLayout* layout = nullptr;
    device->createVertexShader(vertexBlob.data(), vertexBlob.size(), nullptr, &vertex);
    device->createPixelShader(pixelBlob.data(), pixelBlob.size(), nullptr, &pixel);
    const InputElementDesc position{"POSITION", 0, 16, 0, 0, kPerVertexData, 0};
    device->createInputLayout(&position, 1, vertexBlob.data(), vertexBlob.size(), &layout);

    BufferDesc bufferDesc;
    bufferDesc.mByteWidth = sizeof(kQuad);
    bufferDesc.mBindFlags = kBindVertexBuffer;
    SubresourceData quadData{kQuad, 0, 0};
    Buffer* quad = nullptr;
    device->createBuffer(&bufferDesc, &quadData, &quad);

    Texture2DDesc targetDesc;
    targetDesc.mWidth = kSize;
    targetDesc.mHeight = kSize;
    targetDesc.mFormat = 28;
    targetDesc.mBindFlags = kBindRenderTarget;
    Texture2D* target = nullptr;
    RenderTargetView* targetView = nullptr;
    device->createTexture2D(&targetDesc, nullptr, &target);
    device->createRenderTargetView(target, nullptr, &targetView);
    std::vector<Texture2D*> textures(kTextures);
    std::vector<ShaderResourceView*> views(kTextures);
    for (u32 i = 0; i < kTextures; ++i) {
        const std::vector<u32> texels(16, 0xFF000000u | (i * 0x1F));
        SubresourceData data{texels.data(), 16, 64};
        Texture2DDesc desc = targetDesc;
        desc.mWidth = 4;
        desc.mHeight = 4;
        desc.mBindFlags = kBindShaderResource;
        device->createTexture2D(&desc, &data, &textures[i]);
        device->createShaderResourceView(textures[i], nullptr, &views[i]);
    }

    const u32 stride = 8;
    const u32 offset = 0;
    const Viewport viewport{0, 0, f32(kSize), f32(kSize), 0, 1};
    context->omSetRenderTargets(1, &targetView, nullptr);
    context->rsSetViewports(1, &viewport);
    context->iaSetInputLayout(layout);
    context->iaSetVertexBuffers(0, 1, &quad, &stride, &offset);
    context->iaSetPrimitiveTopology(kTopologyTriangleStrip);
    context->vsSetShader(vertex);
    context->psSetShader(pixel);
    device->finish();

    f64 caller = 0;
    f64 drained = 0;
    for (auto _ : state) {
        device->callLog().clear();
        const Clock::time_point start = Clock::now();
        for (u32 i = 0; i < kDraws; ++i) {
            if (i % kDrawsPerTexture == 0) context->psSetShaderResources(0, 1, &views[(i / kDrawsPerTexture) % kTextures]);
            context->draw(4, 0);
        }
        const Clock::time_point issued = Clock::now();
        device->runOnDeviceThread([] { glFinish(); });
        const Clock::time_point done = Clock::now();
        caller += nanoseconds(start, issued);
        drained += nanoseconds(start, done);
    }
    report(state, caller, drained);

    context->clearState();
    for (u32 i = 0; i < kTextures; ++i) {
        views[i]->release();
        textures[i]->release();
    }
    targetView->release();
    target->release();
    quad->release();
    layout->release();
    pixel->release();
    vertex->release();
    context->release();
    device->release();
}

// The same GL objects and calls, made directly on the device thread.
struct DirectScene {
    GLuint mVertex = 0, mPixel = 0, mPipeline = 0, mVertexArray = 0, mBuffer = 0, mTarget = 0, mFramebuffer = 0;
    GLuint mSampler = 0;
    GLuint mTextures[kTextures] = {};

    void create() {
        mVertex = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &kVertexSource);
        mPixel = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &kPixelSource);
        glCreateProgramPipelines(1, &mPipeline);
        glUseProgramStages(mPipeline, GL_VERTEX_SHADER_BIT, mVertex);
        glUseProgramStages(mPipeline, GL_FRAGMENT_SHADER_BIT, mPixel);
        glCreateBuffers(1, &mBuffer);
        glNamedBufferStorage(mBuffer, sizeof(kQuad), kQuad, 0);
        glCreateVertexArrays(1, &mVertexArray);
        glEnableVertexArrayAttrib(mVertexArray, 0);
        glVertexArrayAttribFormat(mVertexArray, 0, 2, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(mVertexArray, 0, 0);
        glVertexArrayVertexBuffer(mVertexArray, 0, mBuffer, 0, 8);
        glCreateTextures(GL_TEXTURE_2D, 1, &mTarget);
        glTextureStorage2D(mTarget, 1, GL_RGBA8, kSize, kSize);
        glCreateFramebuffers(1, &mFramebuffer);
        glNamedFramebufferTexture(mFramebuffer, GL_COLOR_ATTACHMENT0, mTarget, 0);
        glCreateTextures(GL_TEXTURE_2D, kTextures, mTextures);
        for (u32 i = 0; i < kTextures; ++i) {
            const std::vector<u32> texels(16, 0xFF000000u | (i * 0x1F));
            glTextureStorage2D(mTextures[i], 1, GL_RGBA8, 4, 4);
            glTextureSubImage2D(mTextures[i], 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        }
        glCreateSamplers(1, &mSampler);
        glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFramebuffer);
        glViewport(0, 0, kSize, kSize);
        glBindProgramPipeline(mPipeline);
        glBindVertexArray(mVertexArray);
        glBindSampler(16, mSampler);
    }

    void draw() const {
        for (u32 i = 0; i < kDraws; ++i) {
            if (i % kDrawsPerTexture == 0) glBindTextureUnit(16, mTextures[(i / kDrawsPerTexture) % kTextures]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }

    void destroy() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindVertexArray(0);
        glBindProgramPipeline(0);
        glDeleteSamplers(1, &mSampler);
        glDeleteTextures(kTextures, mTextures);
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteTextures(1, &mTarget);
        glDeleteVertexArrays(1, &mVertexArray);
        glDeleteBuffers(1, &mBuffer);
        glDeleteProgramPipelines(1, &mPipeline);
        glDeleteProgram(mPixel);
        glDeleteProgram(mVertex);
    }
};

void BM_GpuDraws_Direct(benchmark::State& state) {
    Device* device = nullptr;
    if (Device::create(Config{}, &device, nullptr) != kOk) {
        state.SkipWithError("no device");
        return;
    }
    DirectScene scene;
    device->runOnDeviceThread([&] { scene.create(); });
    f64 caller = 0;
    f64 drained = 0;
    for (auto _ : state) {
        device->runOnDeviceThread([&] {
            const Clock::time_point start = Clock::now();
            scene.draw();
            const Clock::time_point issued = Clock::now();
            glFinish();
            const Clock::time_point done = Clock::now();
            caller += nanoseconds(start, issued);
            drained += nanoseconds(start, done);
        });
    }
    report(state, caller, drained);
    device->runOnDeviceThread([&] { scene.destroy(); });
    device->release();
}

BENCHMARK(BM_GpuDraws_Direct)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GpuDraws_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace nGpuBench
