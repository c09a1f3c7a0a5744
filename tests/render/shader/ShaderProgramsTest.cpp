// The program's own shaders: the root archive the build writes from the
// GLSL sources and the request list, loaded at start-up on the headless
// device. Every listed request resolves to a program whose device shaders
// compiled, from the compiled package and, in dynamic mode, from the cache
// files; frames run with the programs in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/support/FileTestSupport.h"
#include "platform/gpu/Shader.h"
#include "render/shader/KxShaderProgram.h"
#include "render/shader/sShader2.h"
#include "render/support/HeadlessRender.h"
#include "shader_package/Manifest.h"
#include "shader_package/ProgramBuilder.h"

namespace {

using nShaderPackage::ProgramRequestLine;

struct ShaderDeleter {
    void operator()(sShader2* shader) const { kxDelete(shader); }
};

class ShaderProgramsTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        // The tests run in the data folder the build writes.
        kxSetCurrentDirectory(enginePathOf(std::filesystem::current_path().string()).c_str());
        if (!std::filesystem::exists("nativeDX11x64/sa/DX11_64/root.arc")) FAIL() << "no root archive: build kx_data";
        mpManager = kxNew<sResource>();
        startShaderSession();
        std::string text;
        std::string error;
        ASSERT_TRUE(nShaderPackage::readFile(KX_SHADER_PROGRAMS, text));
        ASSERT_TRUE(nShaderPackage::parseProgramList(text, mRequests, error)) << error;
        ASSERT_FALSE(mRequests.empty());
    }
    void TearDown() override {
        mShader.reset();
        if (mpManager != nullptr) kxDelete(mpManager);
        HeadlessRender::TearDown();
    }
    const KxShaderProgram* resolve(const ProgramRequestLine& request) {
        std::string error;
        u32 layouts[4] = {};
        EXPECT_TRUE(nShaderPackage::requestSlots(*mShader, request, mSlots, layouts, error)) << error;
        return mShader->resolveProgram(mShader->getIdentity(request.technique), request.pass, mSlots.data(), layouts,
                                       request.encoding, 0);
    }
    // A shader system of its own, with an empty program list.
    void startShaderSession() {
        mShader.reset();
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        mShader.reset(::new (block) sShader2("custom_shaders\\CustomShaderPackage", true));
    }
    // Answers the number of distinct programs of requests [begin, end).
    size_t expectEveryRequestResolves(size_t begin = 0, size_t end = SIZE_MAX) {
        std::set<const KxShaderProgram*> distinct;
        end = std::min(end, mRequests.size());
        for (size_t i = begin; i < end; ++i) {
            const ProgramRequestLine& request = mRequests[i];
            const KxShaderProgram* program = resolve(request);
            distinct.insert(program);
            if (program == nullptr) {
                ADD_FAILURE() << "line " << request.line << " pass " << request.pass;
                continue;
            }
            EXPECT_TRUE(program->isValid());
            // A compute request has its compute stage alone.
            if (!request.sources[5].empty()) {
                EXPECT_NE(program->mpComputeShader, nullptr) << "line " << request.line;
                EXPECT_EQ(program->mpVertexShader, nullptr) << "line " << request.line;
                continue;
            }
            EXPECT_NE(program->mpVertexShader, nullptr) << "line " << request.line;
            EXPECT_NE(program->mpPixelShader, nullptr) << "line " << request.line;
            EXPECT_NE(program->mpInputLayout, nullptr) << "line " << request.line;
            EXPECT_NE(program->mFlags & 1, 0u) << "line " << request.line;
        }
        return distinct.size();
    }

    cCurrentDirectoryScope mScope;
    sResource* mpManager = nullptr;
    std::unique_ptr<sShader2, ShaderDeleter> mShader;
    std::vector<ProgramRequestLine> mRequests;
    std::vector<sShader2::Slot> mSlots;
};

TEST_F(ShaderProgramsTest, EveryListedRequestResolvesFromTheRootPackageOverFrames) {
    ASSERT_NE(mShader->getPackageSlot(0), nullptr);
    for (u32 frame = 0; frame < 5; ++frame) {
        render().beginFrame();
        expectEveryRequestResolves();
        render().endFrame();
    }
    // The clear into four targets writes all four; the copy samples the source.
    for (const ProgramRequestLine& request : mRequests) {
        const KxShaderProgram* program = resolve(request);
        ASSERT_NE(program, nullptr);
        if (request.layouts[0] == 0x7FA75002) {
            EXPECT_EQ(program->mFlags, 0xFu);
        }
        if (request.technique == 2927) {
            EXPECT_EQ(KxShaderProgram::textureCount(program->mStages[KxShaderProgram::STAGE_PIXEL]), 1u);
            ASSERT_EQ(program->mObjectCount, 2u);
            EXPECT_EQ(program->mpObjects[0], 600u);  // the sampler first, then the texture
            EXPECT_EQ(program->mpObjects[1], 849u);
        }
    }
}

// An HDR scene (HDR mode 1) writes its main target in output encoding 1,
// its reduction targets in 2: what its branch and the GUIs of draw pass 3
// draw there has a program, or nothing of the main target reaches the frame.
TEST_F(ShaderProgramsTest, TheEncodedTargetsOfAnHdrSceneHaveTheirClearCopyAndGuiPrograms) {
    const char* const kEncodedDraws[] = {
        "program 2925 2 layouts=0x7FA75002 encoding=1,13 vertex=a pixel=b",           // the main target's clear
        "program 2925 0,6 layouts=0xABEE5001 encoding=1 vertex=a pixel=b",            // transparency and depth quads
        "program 2925 3,23,24 layouts=0xABEE5001 encoding=2 vertex=a pixel=b",        // the HDR reductions
        "program 2978 0,3 layouts=0xFC6E2054 encoding=1 bind=2484:2485,2487:2488 "   // untextured GUI parts
        "either=-|2490:2491 either=-|2497:2498 vertex=a pixel=b",
        "program 2978 1,2 layouts=0xFC6E2054 encoding=1 bind=2484:2485,2487:2488 "   // textured parts and texts
        "either=2490:2491|2490:2492 vertex=a pixel=b",
    };
    for (const char* line : kEncodedDraws) {
        std::vector<ProgramRequestLine> requests;
        std::string error;
        ASSERT_TRUE(nShaderPackage::parseProgramList(line, requests, error)) << error;
        for (const ProgramRequestLine& request : requests) {
            EXPECT_NE(resolve(request), nullptr) << line << ": pass " << request.pass << ", encoding " << request.encoding;
        }
    }
}

// A session's program list holds PROGRAM_NUM programs, fewer than the package
// has, so the requests are built from their cache files in sessions of at
// most PROGRAM_NUM requests each (a request builds at most one program).
TEST_F(ShaderProgramsTest, DynamicModeBuildsTheSameProgramsFromTheirCacheFiles) {
    const size_t sessions = (mRequests.size() + sShader2::PROGRAM_NUM - 1) / sShader2::PROGRAM_NUM;
    const size_t share = (mRequests.size() + sessions - 1) / sessions;
    for (size_t begin = 0; begin < mRequests.size(); begin += share) {
        if (begin > 0) startShaderSession();
        mShader->setPackageSlot(0, nullptr);
        mShader->setDynamicShaderLoading(true);
        const size_t programs = expectEveryRequestResolves(begin, begin + share);
        EXPECT_EQ(mShader->mShaderNum, programs);
        // Found again by key: no further programs.
        expectEveryRequestResolves(begin, begin + share);
        EXPECT_EQ(mShader->mShaderNum, programs);
    }
}

TEST(ShaderProgramListTest, EitherFieldsAndEncodingsGiveOneRequestPerCombination) {
    const std::string line =
        "program 2978 0,3 layouts=0xFC6E2054 encoding=0,5 bind=2484:2485 either=-|2497:2498/COLOUR "
        "either=-|2493:2494,2501:2503/MASK+MASK_OUT vertex=v.vert pixel=p.frag\n";
    std::vector<ProgramRequestLine> requests;
    std::string error;
    ASSERT_TRUE(nShaderPackage::parseProgramList(line, requests, error)) << error;
    ASSERT_EQ(requests.size(), 16u) << "2 passes, 2 encodings, 2 x 2 alternatives";
    std::set<std::tuple<u32, u32, std::string>> seen;
    for (const ProgramRequestLine& request : requests) {
        seen.insert({request.pass, request.encoding, request.sources[1]});
        EXPECT_EQ(request.sources[0], "v.vert") << "defines go to the pixel source only";
        EXPECT_EQ(request.binds.front(), std::make_pair(2484u, 2485u));
        const bool colour = request.sources[1].find("+COLOUR") != std::string::npos;
        const bool mask = request.sources[1].find("+MASK+MASK_OUT") != std::string::npos;
        EXPECT_EQ(request.binds.size(), 1u + (colour ? 1 : 0) + (mask ? 2 : 0)) << request.sources[1];
    }
    EXPECT_EQ(seen.size(), 16u) << "every combination once";
    EXPECT_TRUE(seen.count({3, 5, "p.frag+COLOUR+MASK+MASK_OUT"}));
    EXPECT_TRUE(seen.count({0, 0, "p.frag"}));

    for (const char* bad : {"program 2978 0 either=2497:2498| pixel=p.frag", "program 2978 0 either=-|/A",
                            "program 2978 0 encoding= pixel=p.frag", "program 2978 0 either=/A+ pixel=p.frag"}) {
        std::vector<ProgramRequestLine> none;
        EXPECT_FALSE(nShaderPackage::parseProgramList(bad, none, error)) << bad;
    }
}

TEST(ShaderProgramListTest, DefinedNamesFollowTheVersionLineAndSelectDirectives) {
    EXPECT_EQ(nShaderPackage::sourceFile("gui.frag+A+B"), "gui.frag");
    EXPECT_EQ(nShaderPackage::sourceDefines("gui.frag+A+B"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(nShaderPackage::defineSource("#version 450\nvoid main() {}\n", {"A"}),
              "#version 450\n#define A 1\nvoid main() {}\n");
    const std::string text =
        "#version 450\n//! if A resource CB761 cbuffer 0\n//! if !A resource CB762 cbuffer 1\n"
        "//! if A,!B resource CB763 cbuffer 2\n//! output SV_Target 0\nvoid main() {}\n";
    for (const char* name : {"p.frag", "p.frag+A", "p.frag+A+B"}) {
        std::vector<uint8_t> blob;
        std::string error;
        ASSERT_TRUE(nShaderPackage::makeCodeBlob(name, text, 1, blob, error)) << error;
        nGpu::ShaderReflection reflection;
        ASSERT_GE(nGpu::reflectShader(blob.data(), blob.size(), &reflection), 0);
        std::set<std::string> names;
        for (const auto& resource : reflection.mResources) names.insert(resource.mName);
        const std::string which = name;
        if (which == "p.frag") {
            EXPECT_EQ(names, (std::set<std::string>{"CB762"}));
        }
        if (which == "p.frag+A") {
            EXPECT_EQ(names, (std::set<std::string>{"CB761", "CB763"}));
        }
        if (which == "p.frag+A+B") {
            EXPECT_EQ(names, (std::set<std::string>{"CB761"}));
        }
    }
}

// The clip distances a vertex source writes become outputs of four
// components at most, as the GPU layer counts them to enable; a count of
// none or beyond its limit is refused.
TEST(ShaderProgramListTest, ClipDistanceOutputsCarryTheirCountFourToAnOutput) {
    const struct {
        const char* count;
        bool made;
        std::vector<uint32_t> masks;
    } cases[] = {{"6", true, {0xF, 0x3}}, {"4", true, {0xF}}, {"1", true, {0x1}}, {"0", false, {}}, {"9", false, {}}};
    for (const auto& c : cases) {
        const std::string text = std::string("#version 450\n//! output SV_ClipDistance ") + c.count + "\nvoid main() {}\n";
        std::vector<uint8_t> blob;
        std::string error;
        ASSERT_EQ(nShaderPackage::makeCodeBlob("c.vert", text, 0, blob, error), c.made) << c.count;
        if (!c.made) continue;
        nGpu::ShaderReflection reflection;
        ASSERT_GE(nGpu::reflectShader(blob.data(), blob.size(), &reflection), 0);
        std::vector<uint32_t> masks;
        for (const nGpu::SignatureParameterDesc& output : reflection.mOutputs) {
            if (output.mSemanticName != nGpu::kClipDistanceSemantic) continue;
            EXPECT_EQ(output.mSemanticIndex, masks.size());
            masks.push_back(output.mMask);
        }
        EXPECT_EQ(masks, c.masks) << c.count;
    }
}

// A shared file is taken in where a source includes it, before the
// source's defines are placed after its version line; includes that leave
// the folder, name no file or nest without end are refused.
TEST(ShaderProgramListTest, IncludedFilesAreTakenInWhereTheSourceNamesThem) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kx_include_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    const auto write = [&folder](const char* name, const std::string& text) {
        ASSERT_TRUE(nShaderPackage::writeFile((folder / name).string(), text.data(), text.size()));
    };
    write("p.frag", "#version 450\n#include \"shared.glsl\"\nvoid main() {}\n");
    write("shared.glsl", "#include \"inner.glsl\"\nfloat shared() { return 1.0; }");
    write("inner.glsl", "const int kInner = 1;\n");
    write("outside.frag", "#version 450\n#include \"../p.frag\"\n");
    write("missing.frag", "#version 450\n#include \"none.glsl\"\n");
    write("loop.frag", "#include \"loop.frag\"\n");
    std::string text, error;
    ASSERT_TRUE(nShaderPackage::readSource(folder.string(), "p.frag+A", text, error)) << error;
    EXPECT_EQ(text, "#version 450\n#define A 1\nconst int kInner = 1;\nfloat shared() { return 1.0; }\nvoid main() {}\n");
    for (const char* bad : {"outside.frag", "missing.frag", "loop.frag"}) {
        error.clear();
        EXPECT_FALSE(nShaderPackage::readSource(folder.string(), bad, text, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
