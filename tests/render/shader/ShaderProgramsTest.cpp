// The program's own shaders: the root archive the build writes from the
// GLSL sources and the request list, loaded at start-up on the headless
// device. Every listed request resolves to a program whose device shaders
// compiled, from the compiled package and, in dynamic mode, from the cache
// files; frames run with the programs in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/support/FileTestSupport.h"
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
        if (!std::filesystem::exists("nativeDX11x64/sa/DX11_64/root.arc")) GTEST_SKIP() << "no root archive";
        mpManager = kxNew<sResource>();
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        mShader.reset(::new (block) sShader2("custom_shaders\\CustomShaderPackage", true));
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
    // Answers the number of distinct programs.
    size_t expectEveryRequestResolves() {
        std::set<const KxShaderProgram*> distinct;
        for (const ProgramRequestLine& request : mRequests) {
            const KxShaderProgram* program = resolve(request);
            distinct.insert(program);
            if (program == nullptr) {
                ADD_FAILURE() << "line " << request.line << " pass " << request.pass;
                continue;
            }
            EXPECT_NE(program->mpVertexShader, nullptr) << "line " << request.line;
            EXPECT_NE(program->mpPixelShader, nullptr) << "line " << request.line;
            EXPECT_NE(program->mpInputLayout, nullptr) << "line " << request.line;
            EXPECT_NE(program->mFlags & 1, 0u) << "line " << request.line;
            EXPECT_TRUE(program->isValid());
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

TEST_F(ShaderProgramsTest, DynamicModeBuildsTheSameProgramsFromTheirCacheFiles) {
    mShader->setPackageSlot(0, nullptr);
    mShader->setDynamicShaderLoading(true);
    const size_t programs = expectEveryRequestResolves();
    EXPECT_EQ(mShader->mShaderNum, programs);
    // Found again by key: no further programs.
    expectEveryRequestResolves();
    EXPECT_EQ(mShader->mShaderNum, programs);
}

}  // namespace
