#pragma once
// A draw context over the headless render system and the shader system of
// the package the build writes, with a compiled package that holds one
// vertex-coloured program for the null material's technique (stream 0 in
// the clear-quad layout: position, colour), for an 8x8 colour target and
// for no colour target; its shader bindings carry the opacity block. Each
// test starts inside an open frame.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/support/FileTestSupport.h"
#include "platform/ScratchDir.h"
#include "platform/gpu/ShaderWriter.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawInputLayout.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/shader/rShaderPackage.h"
#include "render/shader/sShader2.h"
#include "render/support/HeadlessRender.h"
#include "shader_package/CompiledPackageWriter.h"

class DrawContextTest : public HeadlessRender {
public:
    static constexpr u32 kSize = 8;
    static constexpr u32 kTechnique = 0x4AF70B74;  // the null material's technique
    static constexpr u32 kClearLayout = 0x7FA75002;
    // The world-transform slot of the null material's vertex work, and the
    // unit world matrix's function a model draw binds it to.
    static constexpr u32 kWorldTransformSlot = 1347, kUnitWorldTransform = 1348;
    static constexpr u32 kStrip = 4;
    static constexpr u32 kItems = 1024;

    struct Rgba {
        u8 r, g, b, a;
        bool operator==(const Rgba&) const = default;
    };

protected:
    void SetUp() override {
        sRender::setHandshakeLimit(5000);
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        std::filesystem::create_directories(mDir.host("nativeDX11x64/custom_shaders"));
        std::filesystem::create_directories(mDir.host("nativeDX11x64/sc"));
        kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str());
        mpManager = kxNew<sResource>();
        writeFile("nativeDX11x64/custom_shaders/CustomShaderPackage.mfx", generatedPackage());
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        mpShader = ::new (block) sShader2("custom_shaders\\CustomShaderPackage", true);
        installPrograms();
        mpTarget = makeTexture(7, nDraw::kUsageRenderTarget);
        mpOther = makeTexture(7, nDraw::kUsageRenderTarget);
        mpDepth = makeTexture(15, nDraw::kUsageDepthStencil);
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (nDraw::Texture* texture : {mpTarget, mpOther, mpDepth}) texture->release();
        kxDelete(mpShader);
        kxDelete(mpManager);
        HeadlessRender::TearDown();
        sRender::setHandshakeLimit(~0u);
    }

    static std::vector<u8> generatedPackage() {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::ifstream in(self.substr(0, self.rfind('/') + 1) + "data/nativeDX11x64/custom_shaders/CustomShaderPackage.mfx",
                         std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void writeFile(const std::string& path, const std::vector<u8>& image) {
        std::ofstream(mDir.host(path), std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    }
    nDraw::Texture* makeTexture(u32 format, u32 usage) {
        return nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, format, usage, 0u, static_cast<nDraw::Texture*>(nullptr),
                                               static_cast<const void*>(nullptr));
    }

    // The program's key for an output encoding, as the shader system computes
    // it, with the null material's world-transform slot at its default or,
    // as a model draw leaves it, bound to the unit's world matrix.
    u64 keyOf(u32 encoding, bool worldBound = false) const {
        const u32 layouts[4] = {kClearLayout, 0, 0, 0};
        const sShader2::Slot* defaults = mpShader->getDefaultSlots();
        std::vector<sShader2::Slot> slots(defaults, defaults + sShader2::SLOT_NUM);
        if (worldBound) {
            slots[kWorldTransformSlot] = {defaults[kUnitWorldTransform].mpValue,
                                          mpShader->getIdentity(kUnitWorldTransform) ^
                                              (mpShader->getIdentity(kWorldTransformSlot) & ~0xFFFu),
                                          0};
        }
        return mpShader->computeProgramKey(*mpShader->findPass(kTechnique, 0), slots.data(), layouts, encoding, true).whole();
    }
    void installPrograms() {
        nGpu::ShaderBlobSpec vertex;
        // The layout's seven floats reach the device as runs of four and three.
        vertex.mInputs = {{"POSITION", 0, 3, 0xF, 0}, {"NORMAL", 0, 3, 0x7, 1}};
        vertex.mOutputs = {{"SV_Position", 0, 3, 0xF, 0}, {"TEXCOORD", 0, 3, 0xF, 0}};
        vertex.mSource =
            "#version 450\n"
            "layout(location = 0) in vec4 aPositionRed;\n"
            "layout(location = 1) in vec3 aGreenBlueAlpha;\n"
            "layout(location = 0) out vec4 vColour;\n"
            "out gl_PerVertex { vec4 gl_Position; };\n"
            "void main() {\n"
            "    gl_Position = vec4(aPositionRed.xyz, 1.0);\n"
            "    vColour = vec4(aPositionRed.w, aGreenBlueAlpha);\n"
            "}\n";
        nGpu::ShaderBlobSpec pixel;
        pixel.mStage = nGpu::Stage::Pixel;
        pixel.mInputs = {{"TEXCOORD", 0, 3, 0xF, 0}};
        pixel.mOutputs = {{"SV_Target", 0, 3, 0xF, 0}};
        pixel.mSource =
            "#version 450\n"
            "layout(location = 0) in vec4 vColour;\n"
            "layout(location = 0) out vec4 oColour;\n"
            "void main() { oColour = vColour; }\n";
        nShaderPackage::CompiledPackage package;
        package.packageId = mpShader->getPackageId();
        package.code[0] = {nShaderPackage::CodeRecord{21, nGpu::writeShaderBlob(vertex)}};
        package.code[1] = {nShaderPackage::CodeRecord{22, nGpu::writeShaderBlob(pixel)}};
        package.layouts = {{kClearLayout, 0, 0, 0}};
        for (u32 encoding : {0u, 13u}) {
            for (const bool worldBound : {false, true}) {
                nShaderPackage::CompiledProgram program;
                program.key = keyOf(encoding, worldBound);
                program.flags = 1;
                program.stages[0] = 0;
                program.stages[1] = 0;
                program.layout = 0;
                // Lists the opacity block, so shader records show which one was bound.
                program.objects = {cDraw::SLOT_OPACITY};
                package.programs.push_back(program);
            }
        }
        writeFile("nativeDX11x64/sc/draw.spkg", nShaderPackage::writeCompiledPackage(package));
        cResource* loaded = mpManager->getResource(&rShaderPackage::DTI, "sc\\draw", sResource::OPTION_SYNC);
        ASSERT_NE(loaded, nullptr);
        mpShader->setPackageSlot(0, loaded);
    }

    nDraw::RenderTargetView* view() const { return mpTarget->getRenderTargetView(0); }
    nDraw::DepthStencilView* depthView() const { return mpDepth->getDepthStencilView(0); }

    // The 8x8 target, the whole viewport, the null technique, clear-quad streams.
    void prepareDraws(cDraw& draw) {
        draw.setRenderTarget(view(), nullptr, 0);
        draw.setViewport(cDraw::Rect{0, 0, s32(kSize), s32(kSize)});
        draw.setTechnique(kTechnique, 0);
        draw.setStreamLayout(0, kClearLayout);
        draw.setTopology(kStrip);
    }
    // The clear-quad layout of the package, which places the vertex values.
    const nDraw::InputLayout& clearLayout() const {
        return *static_cast<const nDraw::InputLayout*>(defaultOf(kClearLayout & 0xFFF).mpValue);
    }
    u32 stride() const { return clearLayout().mStride; }
    // A clockwise strip over clip x left..right, y top..bottom (y up).
    void fillQuad(u8* v, f32 left, f32 top, f32 right, f32 bottom, const f32 (&colour)[4]) const {
        const f32 corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
        const nDraw::InputLayout& layout = clearLayout();
        for (u32 i = 0; i < 4; ++i) {
            const f32 position[3] = {corners[i][0], corners[i][1], 0.5f};
            // Element 0 the position, element 1 the colour, both floats.
            for (u32 e = 0; e < layout.mElementCount && e < 2; ++e) {
                const nDraw::VertexElement& element = layout.mpElements[e];
                std::memcpy(v + i * stride() + element.getOffset(), e == 0 ? position : colour, 4 * element.getCount());
            }
        }
    }
    // One draw of one quad; false when no vertex memory was handed out.
    bool drawQuad(cDraw& draw, f32 left, f32 top, f32 right, f32 bottom, const f32 (&colour)[4]) {
        draw.beginDraw();
        u8* vertices = static_cast<u8*>(draw.allocVertices(4, stride()));
        if (vertices != nullptr) fillQuad(vertices, left, top, right, bottom, colour);
        draw.endDraw();
        return vertices != nullptr;
    }

    // Ends the frame, executing the context's items inline.
    void execute(const cDraw& draw) {
        render().setFrameItems(render().getParity(), draw.getItems(), draw.getItemCount());
        render().endFrame();
    }
    std::vector<Rgba> picture() {
        const std::vector<u8> bytes = readBack(mpTarget->getHandle(), 0, kSize * 4, kSize);
        std::vector<Rgba> pixels(kSize * kSize);
        if (bytes.size() == pixels.size() * 4) std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    }

    const nDraw::DrawCommand* commandOf(u32 item) const {
        return static_cast<const nDraw::DrawCommand*>(mDraw.getItem(item)->mpCommand);
    }
    const sShader2::Slot& defaultOf(u32 slot) const { return mpShader->getDefaultSlots()[slot]; }
    u32 boundTo(u32 slot, u32 source) const {
        return mpShader->getIdentity(source) ^ (mpShader->getIdentity(slot) & ~0xFFFu);
    }

    cCurrentDirectoryScope mScope;
    ScratchDir mDir;
    sResource* mpManager = nullptr;
    sShader2* mpShader = nullptr;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpOther = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};
