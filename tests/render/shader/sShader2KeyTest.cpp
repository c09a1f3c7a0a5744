// Program keys over generated packages: the words a request reduces to, the
// two hashes, the bounds of the word walk, cache paths and the
// reference-target substitution with its undo.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/support/FileTestSupport.h"
#include "platform/ScratchDir.h"
#include "render/shader/sShader2.h"
#include "render/support/ShaderPackages.h"

namespace {

using namespace nShaderPackage;
using Slot = sShader2::Slot;

struct ShaderDeleter {
    void operator()(sShader2* shader) const { kxDelete(shader); }
};
using ShaderPtr = std::unique_ptr<sShader2, ShaderDeleter>;

class sShader2KeyTest : public ::testing::Test {
protected:
    sShader2KeyTest() {
        std::filesystem::create_directories(mDir.host("nativeDX11x64/test"));
        kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str());
        mpManager = kxNew<sResource>();
    }
    ~sShader2KeyTest() override {
        mShader.reset();
        kxDelete(mpManager);
    }
    sShader2& start(const Package& package) {
        const std::vector<uint8_t> image = writePackage(package);
        std::ofstream(mDir.host("nativeDX11x64/test/Package.mfx"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), image.size());
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        mShader.reset(::new (block) sShader2("test\\Package", true));
        mSlots.assign(mShader->getDefaultSlots(), mShader->getDefaultSlots() + sShader2::SLOT_NUM);
        return *mShader;
    }
    std::vector<u32> words(const nShader::Pass& pass, const u32 (&layouts)[4], u32 encoding) {
        u32 out[sShader2::KEY_WORD_MAX];
        const s32 n = mShader->buildKeyWords(pass, mSlots.data(), layouts, encoding, out);
        return n < 0 ? std::vector<u32>{0xDEAD} : std::vector<u32>(out, out + n);
    }
    u64 key(const nShader::Pass& pass, const u32 (&layouts)[4] = kNoLayouts, u32 encoding = 0) {
        const sShader2::ProgramKey k = mShader->computeProgramKey(pass, mSlots.data(), layouts, encoding, true);
        return k.mValid ? k.whole() : 0;
    }
    static constexpr u32 kNoLayouts[4] = {};

    cCurrentDirectoryScope mScope;
    ScratchDir mDir;
    sResource* mpManager = nullptr;
    ShaderPtr mShader;
    std::vector<Slot> mSlots;
};

nShader::Pass passOf(u32 vertex, u32 pixel = 0, u32 geometry = 0, u32 hull = 0, u32 domain = 0, u32 compute = 0) {
    nShader::Pass pass{};
    const u32 stages[6] = {vertex, pixel, geometry, hull, domain, compute};
    std::memcpy(pass.mStages, stages, sizeof(stages));
    return pass;
}

TEST_F(sShader2KeyTest, AStreamLayoutAndNoStagesGiveTheKnownWordsAndHashes) {
    start(samplePackage());
    const u32 layouts[4] = {0xABEE5001, 0, 0, 0};
    const nShader::Pass empty = passOf(0);
    EXPECT_EQ(words(empty, layouts, 0), (std::vector<u32>{0xABEE5000, 0}));
    const sShader2::ProgramKey k = mShader->computeProgramKey(empty, mSlots.data(), layouts, 0, true);
    ASSERT_TRUE(k.mValid);
    EXPECT_EQ(k.mFnv, 0x64D865B8u);
    EXPECT_EQ(k.mCrc, 0x32EB0EF1u);
    EXPECT_EQ(k.whole(), 0x32EB0EF164D865B8ull);
    EXPECT_EQ(mShader->computeProgramKey(empty, mSlots.data(), layouts, 0, false).mCrc, 0u);
    // Each used stream adds its layout with the stream number in bits 0-11.
    const u32 spread[4] = {0, 0x11111FFF, 0, 0x22222000};
    EXPECT_EQ(words(empty, spread, 13), (std::vector<u32>{0x11111001, 0x22222003, 13}));
}

TEST_F(sShader2KeyTest, StagesAreWalkedVertexHullDomainGeometryPixelCompute) {
    // Six functions, each with one parameter child holding a word that names it.
    Package package;
    package.id = 7;
    package.count = 13;
    for (u32 i = 0; i < 6; ++i) {
        Object function = makeObject(1 + i, KIND_FUNCTION, "F" + std::to_string(i));
        function.children = {static_cast<uint16_t>(7 + i)};
        package.objects.push_back(function);
        package.objects.push_back(makeObject(7 + i, KIND_PARAMETER, "P" + std::to_string(i)));
    }
    start(package);
    for (u32 i = 0; i < 6; ++i) mSlots[7 + i].mWord = 100 + i;
    // Pass order: vertex 1, pixel 2, geometry 3, hull 4, domain 5, compute 6.
    EXPECT_EQ(words(passOf(1, 2, 3, 4, 5, 6), kNoLayouts, 0), (std::vector<u32>{0, 100, 103, 104, 102, 101, 105}));
    // A stage named by a full identity adds it with bits 0-11 cleared.
    const u32 identity = mShader->getIdentity(2);
    EXPECT_EQ(words(passOf(0, identity), kNoLayouts, 0), (std::vector<u32>{0, identity & ~0xFFFu, 101}));
}

TEST_F(sShader2KeyTest, OnlyNonDefaultBindingsChangeTheKey) {
    // FShade (4) has the function child FLight (5) and the parameter TexAlbedo (3).
    start(samplePackage());
    const nShader::Pass pass = passOf(4);
    const u64 base = key(pass);
    EXPECT_EQ(words(pass, kNoLayouts, 0), (std::vector<u32>{0}));
    mSlots[3].mWord = 9;
    const u64 parameter = key(pass);
    EXPECT_NE(parameter, base);
    EXPECT_EQ(words(pass, kNoLayouts, 0), (std::vector<u32>{0, 9}));
    mSlots[3].mWord = 0;
    // FAlt bound into FLight's slot: its identity XOR FLight's hash bits.
    const u32 lightHash = mShader->getIdentity(5) & ~0xFFFu;
    mSlots[5].mWord = mShader->getIdentity(13) ^ lightHash;
    EXPECT_NE(key(pass), base);
    EXPECT_EQ(words(pass, kNoLayouts, 0), (std::vector<u32>{0, (mShader->getIdentity(13) ^ lightHash) & ~0xFFFu}));
    // FLight bound back to itself: the bare slot number, the first key again.
    mSlots[5].mWord = mShader->getIdentity(5) ^ lightHash;
    EXPECT_EQ(mSlots[5].mWord, 5u);
    EXPECT_EQ(key(pass), base);
}

TEST_F(sShader2KeyTest, OverflowingOrCyclicBindingsAreAMiss) {
    // FLoop has itself and a parameter as children.
    Package package;
    package.id = 7;
    package.count = 3;
    Object loop = makeObject(1, KIND_FUNCTION, "FLoop");
    loop.children = {1, 2};
    package.objects = {loop, makeObject(2, KIND_PARAMETER, "PValue")};
    start(package);
    // Bound to itself, the walk never ends: the depth bound stops it.
    EXPECT_EQ(key(passOf(1)), 0u);
    EXPECT_FALSE(mShader->computeProgramKey(passOf(1), mSlots.data(), kNoLayouts, 0, true).mValid);
    // Each level adds a word: 256 words are the most a key holds.
    mSlots[1].mWord = 0x1000;  // a foreign identity: adds a word, then recurses into slot 0's nothing
    u32 out[sShader2::KEY_WORD_MAX];
    EXPECT_EQ(mShader->collectKeyWords(1, mSlots.data(), out, out), nullptr);
    u32* end = mShader->collectKeyWords(1, mSlots.data(), out, out + 1);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end - out, 1);
    EXPECT_EQ(out[0], 0x1000u);
    mSlots[1].mWord = 1;
    mSlots[2].mWord = 5;
    EXPECT_EQ(mShader->collectKeyWords(1, mSlots.data(), out, out + sShader2::KEY_WORD_MAX), nullptr);
}

TEST_F(sShader2KeyTest, CachePathsNameThePlatformTheAreaAndBothKeyParts) {
    start(samplePackage());
    char text[128];
    mShader->makeCachePath(text, sizeof(text), nullptr, 0x32EB0EF164D865B8ull);
    EXPECT_STREQ(text, "sc\\DX11_64\\root\\32eb0ef164d865b8");
    mShader->makeCachePath(text, sizeof(text), "Title", 0x0000000100000002ull);
    EXPECT_STREQ(text, "sc\\DX11_64\\Title\\0000000100000002");
}

TEST_F(sShader2KeyTest, ReferenceTargetsReplaceMatchingSlotsAndTheUndoRestoresThem) {
    // FShade's annotation "FLight=FAlt": FLight's slot bound to FAlt becomes FShade.
    sShader2& shader = start(samplePackage());
    ASSERT_EQ(shader.getReferenceTargetNum(), 1u);
    const sShader2::ReferenceTarget& target = shader.getReferenceTarget(0);
    Slot save[sShader2::REFERENCE_TARGET_NUM];
    // No match: nothing changes, nothing is saved.
    shader.applyReferenceTargets(mSlots.data(), save);
    EXPECT_EQ(mSlots[5].mWord, 5u);
    EXPECT_EQ(save[0].mWord, 0u);
    mSlots[5] = target.mMatch;
    const std::vector<Slot> before = mSlots;
    shader.applyReferenceTargets(mSlots.data(), save);
    EXPECT_EQ(mSlots[5].mpValue, target.mReplace.mpValue);
    EXPECT_EQ(mSlots[5].mWord, target.mReplace.mWord);
    EXPECT_EQ(save[0].mWord, target.mMatch.mWord);
    shader.undoReferenceTargets(mSlots.data(), save);
    EXPECT_EQ(std::memcmp(mSlots.data(), before.data(), sizeof(Slot) * before.size()), 0);
}

}  // namespace
