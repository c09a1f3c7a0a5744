// Cache files written by the generator's writer over the sample package:
// requests built from a draw's slots, the checks that refuse a file (its
// request no longer matching the package, damaged offsets and counts), and
// dynamic-mode resolution that builds programs from cache files.
#include "render/shader/rShaderCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/area/cArea.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/support/FileTestSupport.h"
#include "platform/ScratchDir.h"
#include "platform/gpu/ShaderWriter.h"
#include "render/shader/KxShaderProgram.h"
#include "render/shader/sShader2.h"
#include "render/support/ShaderPackages.h"
#include "shader_package/CacheFileWriter.h"

class aCacheTestArea : public cArea {
    KX_DECLARE_CLASS(aCacheTestArea)

public:
    const char* getAreaName() override { return "Court"; }
};

KX_DEFINE_CLASS(aCacheTestArea, cArea, 0);

namespace {

using namespace nShaderPackage;
using Image = std::vector<uint8_t>;
using Slot = sShader2::Slot;

struct ShaderDeleter {
    void operator()(sShader2* shader) const { kxDelete(shader); }
};
struct CacheDeleter {
    void operator()(rShaderCache* cache) const { kxDelete(cache); }
};
struct RequestDeleter {
    void operator()(nShader::ProgramRequest* request) const { sShader2::freeRequest(request); }
};
using ShaderPtr = std::unique_ptr<sShader2, ShaderDeleter>;
using CachePtr = std::unique_ptr<rShaderCache, CacheDeleter>;
using RequestPtr = std::unique_ptr<nShader::ProgramRequest, RequestDeleter>;

constexpr u32 kTechnique = 10;  // TDraw: pass 0 runs FShade (children FLight, TexAlbedo), pass 1 nothing

// A pixel stage writing SV_Target n.
Image pixelCode(u32 target) {
    nGpu::ShaderBlobSpec pixel;
    pixel.mStage = nGpu::Stage::Pixel;
    pixel.mOutputs = {{"SV_Target", static_cast<u8>(target), 3, 0xF, static_cast<u8>(target)}};
    pixel.mSource = "#version 450\nlayout(location = " + std::to_string(target) +
                    ") out vec4 o;\nvoid main() { o = vec4(1.0); }\n";
    return nGpu::writeShaderBlob(pixel);
}

class rShaderCacheTest : public ::testing::Test {
protected:
    rShaderCacheTest() {
        std::filesystem::create_directories(mDir.host("nativeDX11x64/test"));
        std::filesystem::create_directories(mDir.host("nativeDX11x64/sc/DX11_64/root"));
        kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str());
        mpManager = kxNew<sResource>();
        start(samplePackage());
    }
    ~rShaderCacheTest() override {
        mShader.reset();
        kxDelete(mpManager);
    }
    void start(const Package& package) {
        mShader.reset();
        // A new name each time: the manager may still hold the last package.
        const std::string name = "Package" + std::to_string(mStarted++);
        const Image image = writePackage(package);
        std::ofstream(mDir.host("nativeDX11x64/test/" + name + ".mfx"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), image.size());
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        mShader.reset(::new (block) sShader2(("test\\" + name).c_str(), false));
        mSlots.assign(mShader->getDefaultSlots(), mShader->getDefaultSlots() + sShader2::SLOT_NUM);
    }
    u32 id(u32 slot) const { return mShader->getIdentity(slot); }
    // FLight (slot 5) bound to FAlt (13) and TexAlbedo (3) set to 9.
    void bindDraw() {
        mSlots[5] = Slot{mShader->getDefaultSlots()[13].mpValue, id(13) ^ (id(5) & ~0xFFFu), 0};
        mSlots[3].mWord = 9;
    }
    u64 keyOf(u32 technique, u32 pass, u32 encoding) {
        return mShader->computeProgramKey(*mShader->findPass(technique, pass), mSlots.data(), mLayouts, encoding, true)
            .whole();
    }
    RequestPtr request(u32 pass, u32 encoding) {
        return RequestPtr(
            mShader->buildRequest(keyOf(id(kTechnique), pass, encoding), id(kTechnique), pass, mSlots.data(), mLayouts, encoding));
    }
    static CacheRequest writerRequest(const nShader::ProgramRequest& built) {
        CacheRequest out;
        out.key = built.mKey;
        out.technique = built.mTechnique;
        out.pass = built.mPass;
        std::memcpy(out.layouts.data(), built.mLayouts, sizeof(built.mLayouts));
        out.encoding = built.mEncoding;
        for (u32 i = 0; i < built.mEntryNum; ++i) {
            out.entries.push_back({built.getEntries()[i].mIdentity, built.getEntries()[i].mValue});
        }
        return out;
    }
    // A cache file of the request with the digest of the current package.
    Image cacheFile(const CacheRequest& request, u32 target = 0) {
        CacheFile file;
        file.data = 0x5EED;
        file.request = request;
        file.code[1] = CodeRecord{100 + target, pixelCode(target)};
        Image image = writeCacheFile(file);
        u8 digest[sShader2::DIGEST_SIZE];
        EXPECT_TRUE(mShader->digestRequest(*reinterpret_cast<const nShader::ProgramRequest*>(image.data() + CACHE_REQUEST),
                                           digest, mShader->getPlatformId()));
        std::memcpy(image.data() + CACHE_DIGEST, digest, sizeof(digest));
        return image;
    }
    static CachePtr load(Image image) {
        CachePtr cache(kxNew<rShaderCache>());
        KxMemoryStream stream;
        stream.attach(image.data(), static_cast<u32>(image.size()), KxMemoryStream::READABLE);
        return cache->load(stream) ? std::move(cache) : nullptr;
    }
    void install(const Image& image, u64 key, const std::string& folder = "root") {
        char name[32];
        std::snprintf(name, sizeof(name), "%08x%08x.sch", static_cast<u32>(key >> 32), static_cast<u32>(key));
        std::filesystem::create_directories(mDir.host("nativeDX11x64/sc/DX11_64/" + folder));
        std::ofstream(mDir.host("nativeDX11x64/sc/DX11_64/" + folder + "/" + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), image.size());
    }

    cCurrentDirectoryScope mScope;
    ScratchDir mDir;
    sResource* mpManager = nullptr;
    u32 mStarted = 0;
    ShaderPtr mShader;
    std::vector<Slot> mSlots;
    u32 mLayouts[4] = {};
};

TEST_F(rShaderCacheTest, ARequestListsTheNonDefaultBindingsAndValidatesAgainstItsKey) {
    mLayouts[0] = id(12);
    RequestPtr plain = request(0, 3);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->mEntryNum, 0u);
    EXPECT_EQ(plain->mSize, 64u);
    bindDraw();
    RequestPtr built = request(0, 3);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->mKind, 9u);
    EXPECT_EQ(built->mTechnique, id(kTechnique));
    ASSERT_EQ(built->mEntryNum, 2u);
    EXPECT_EQ(built->mSize, 16u * 6);
    EXPECT_EQ(built->getEntries()[0].mIdentity, id(5));
    EXPECT_EQ(built->getEntries()[0].getWord(), id(13));
    EXPECT_EQ(built->getEntries()[1].mIdentity, id(3));
    EXPECT_EQ(built->getEntries()[1].getWord(), 9u);
    EXPECT_EQ(mShader->validateRequest(*built), 1u);
    // The key of other bindings, and a pass equal to the technique's pass count.
    built->mKey ^= 1;
    EXPECT_EQ(mShader->validateRequest(*built), 0u);
    built->mKey ^= 1;
    built->mPass = 2;
    EXPECT_EQ(mShader->validateRequest(*built), 0u);
    built->mPass = 0;
    char expected[256];
    std::snprintf(expected, sizeof(expected),
                  "[SHADERKEY]:DX11_64\\root:%08x%08x-0009-0060-0002:TDraw-0:%08x-00000000-00000000-00000000:00000003"
                  ":%08x-%08x:%08x-00000009",
                  static_cast<u32>(built->mKey >> 32), static_cast<u32>(built->mKey), id(12) & ~0xFFFu, id(5) & ~0xFFFu,
                  id(13) & ~0xFFFu, id(3) & ~0xFFFu);
    EXPECT_EQ(mShader->formatRequestText(*built, "root"), expected);
}

TEST_F(rShaderCacheTest, FilesLoadOnlyWhileTheirRequestDescribesThePackage) {
    bindDraw();
    const CacheRequest good = writerRequest(*request(0, 0));
    const Image image = cacheFile(good);
    CachePtr loaded = load(image);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getDataWord(), 0x5EEDu);
    ASSERT_NE(loaded->getCodeRecord(1)->mpCode, nullptr);
    EXPECT_EQ(loaded->getCodeRecord(0)->mpCode, nullptr);
    EXPECT_EQ(loaded->getRequest()->mEntryNum, 2u);
    const struct {
        const char* what;
        void (*damage)(CacheRequest&);
    } requests[] = {
        {"another key", [](CacheRequest& r) { r.key ^= 0x100000000ull; }},
        {"a pass equal to the pass count", [](CacheRequest& r) { r.pass = 2; }},
        {"a technique that does not resolve", [](CacheRequest& r) { r.technique ^= 0x55555000; }},
        {"a bound function that does not resolve", [](CacheRequest& r) { r.entries[0].value ^= 0x55555000; }},
    };
    for (const auto& c : requests) {
        CacheRequest damaged = good;
        c.damage(damaged);
        Image bad = image;
        const Image bytes = writeRequest(damaged);
        std::memcpy(bad.data() + CACHE_REQUEST, bytes.data(), bytes.size());
        EXPECT_EQ(load(bad), nullptr) << c.what;
    }
    // A constant buffer's data must lie inside the file (CBScene: 16 bytes).
    CacheRequest withData = good;
    withData.entries.push_back({id(1), 0x30});
    const Image data = cacheFile(withData);
    CachePtr buffered = load(data);
    ASSERT_NE(buffered, nullptr);
    EXPECT_EQ(buffered->getRequest()->getEntries()[2].getData(), buffered->getImage() + CACHE_REQUEST + 0x30);
    withData.entries.back().value = data.size() - CACHE_REQUEST - 8;
    EXPECT_EQ(load(cacheFile(withData)), nullptr);
    // Entries for a sampler and a technique object refuse the file too.
    for (u32 slot : {9u, 10u}) {
        CacheRequest other = good;
        other.entries[1].identity = id(slot);
        EXPECT_EQ(load(cacheFile(other)), nullptr) << slot;
    }
    const struct {
        const char* what;
        void (*damage)(Image&);
    } files[] = {
        {"wrong magic", [](Image& i) { i[0] = 'X'; }},
        {"another version", [](Image& i) { i[4] = 52; }},
        {"another second version", [](Image& i) { i[6] = 36; }},
        {"a code range past the end", [](Image& i) { writeU64(i, 0x48 + 8, i.size() - 8); }},
        {"an entry count past the file", [](Image& i) { writeU32(i, CACHE_REQUEST + 0x0c, 16 * 1004); i[CACHE_REQUEST + 0x2e] = 0xE8; i[CACHE_REQUEST + 0x2f] = 3; }},
        {"a record size other than the entries'", [](Image& i) { writeU32(i, CACHE_REQUEST + 0x0c, 16 * 5); }},
        {"a short file", [](Image& i) { i.resize(CACHE_REQUEST + 0x20); }},
        {"another digest", [](Image& i) { i[CACHE_DIGEST + 3] ^= 1; }},
    };
    for (const auto& c : files) {
        Image bad = image;
        c.damage(bad);
        EXPECT_EQ(load(bad), nullptr) << c.what;
    }
}

TEST_F(rShaderCacheTest, AStampChangedBelowAFunctionFailsTheDigest) {
    bindDraw();
    const Image image = cacheFile(writerRequest(*request(0, 0)));
    ASSERT_NE(load(image), nullptr);
    // FShade depends on FLight, which the request binds to FAlt; TexHolder
    // is reached by nothing.
    Package unrelated = samplePackage();
    unrelated.objects[13].stamp = 0x0BADF00D;
    ASSERT_EQ(unrelated.objects[13].slot, 14u);
    start(unrelated);
    EXPECT_NE(load(image), nullptr);
    Package changed = samplePackage();
    changed.objects[12].stamp = 0x0BADF00D;
    ASSERT_EQ(changed.objects[12].slot, 13u);
    start(changed);
    EXPECT_EQ(load(image), nullptr);
}

TEST_F(rShaderCacheTest, DynamicModeBuildsFromCacheFilesOnceAndFallsBackToTheFallbacksFile) {
    mShader->setDynamicShaderLoading(true);
    bindDraw();
    const u32 technique = id(kTechnique);
    const u64 own = keyOf(technique, 0, 0);
    install(cacheFile(writerRequest(*request(0, 0)), 0), own);
    const KxShaderProgram* program = mShader->resolveProgram(technique, 0, mSlots.data(), mLayouts, 0, 0);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->mFlags, 1u);
    EXPECT_EQ(mShader->mShaderNum, 1u);
    EXPECT_EQ(mShader->getProgramEntry(0).mData, 0x5EEDu);
    // Found again by its key: no second file read, no second entry.
    std::filesystem::remove_all(mDir.host("nativeDX11x64/sc/DX11_64/root"));
    std::filesystem::create_directories(mDir.host("nativeDX11x64/sc/DX11_64/root"));
    EXPECT_EQ(mShader->resolveProgram(technique, 0, mSlots.data(), mLayouts, 0, 0), program);
    EXPECT_EQ(mShader->mShaderNum, 1u);
    // With a fallback, its first pass's file is loaded and not the request's own.
    install(cacheFile(writerRequest(*request(1, 5)), 2), keyOf(technique, 1, 5));
    install(cacheFile(writerRequest(*request(0, 5)), 3), keyOf(technique, 0, 5));
    const KxShaderProgram* fallen = mShader->resolveProgram(technique, 1, mSlots.data(), mLayouts, 5, technique);
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(fallen->mFlags, 1u << 3);
    // Missing everywhere: null, and the development switch writes the request line once.
    const std::string log = mDir.host("requests.txt");
    mShader->setRequestLog(log.c_str());
    EXPECT_EQ(mShader->resolveProgram(technique, 0, mSlots.data(), mLayouts, 7, 0), nullptr);
    EXPECT_EQ(mShader->resolveProgram(technique, 0, mSlots.data(), mLayouts, 7, 0), nullptr);
    std::ifstream in(log);
    std::string first;
    std::string second;
    ASSERT_TRUE(std::getline(in, first));
    EXPECT_EQ(first.rfind("[SHADERKEY]:DX11_64\\missing:", 0), 0u) << first;
    EXPECT_NE(first.find(":TDraw-0:"), std::string::npos) << first;
    EXPECT_FALSE(std::getline(in, second));
    // A file that fails its checks counts as missing, without waiting for ever.
    Image stale = cacheFile(writerRequest(*request(0, 8)));
    stale[CACHE_DIGEST] ^= 1;
    install(stale, keyOf(technique, 0, 8));
    EXPECT_EQ(mShader->resolveProgram(technique, 0, mSlots.data(), mLayouts, 8, 0), nullptr);
}

TEST_F(rShaderCacheTest, ATechniqueWithTheAreaBitLoadsFromTheAreasFolder) {
    Package package = samplePackage();
    package.objects[9].areaBit = true;
    ASSERT_EQ(package.objects[9].slot, kTechnique);
    start(package);
    aCacheTestArea* area = kxNew<aCacheTestArea>();
    mShader->changeArea(area);
    mShader->setDynamicShaderLoading(true);
    const u32 technique = id(kTechnique);
    const u64 key = keyOf(technique, 1, 0);
    const Image image = cacheFile(writerRequest(*request(1, 0)));
    install(image, key, "root");
    EXPECT_EQ(mShader->resolveProgram(technique, 1, mSlots.data(), mLayouts, 0, 0), nullptr);
    install(image, key, "Court");
    const KxShaderProgram* program = mShader->resolveProgram(technique, 1, mSlots.data(), mLayouts, 0, 0);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(mShader->getProgramEntry(0).mKindWord, 0x80000005u);
    kxDelete(area);
}

}  // namespace
