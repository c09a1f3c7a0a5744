// Loading a 2048 x 2048 format-7 texture file with its whole chain (about
// 22 MB) through rTexture::load on the headless device: BM_TextureLoad.
// BM_TextureReadBaseline reads the same file whole and copies it once; the
// load measures the same baseline again in its own run. Counters of
// BM_TextureLoad: load_ms per load (until the device has made the texture),
// baseline_ms (the quickest of five reads and copies), ratio = load_ms /
// baseline_ms, and share_pct, the load's bytes per second as a share of the
// baseline's. Figure to reach: share_pct >= 50 (ratio <= 2).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "BenchHeaps.h"
#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "platform/fs/HostPath.h"
#include "platform/gpu/Config.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"
#include "tools/texture/TextureWriter.h"

namespace {

constexpr u32 kSize = 2048;

struct TextureBench {
    std::string mPath;
    std::string mEnginePath;
    u64 mBytes = 0;
};

// A headless render system with sRGB off, a scene whose texture options
// leave no level out (without a scene the mip limit is 1, which drops the
// 1 x 1 level) and the file in a scratch folder.
TextureBench& bench() {
    static TextureBench state = [] {
        kxBenchSetUpHeaps();
        sRender::setGpuConfig(nGpu::Config{});
        sRender::publishFrame(0, 1);
        alignas(16) static unsigned char block[sizeof(sRender)];
        sRender* render = ::new (block) sRender(sRender::FLAG_GAME_THREAD_RENDERING, 1u << 20, 0, 64u << 10,
                                                16u << 10, 0, 0, 574);
        render->mSRGBEnable = false;
        sScene* scene = kxNew<sScene>();
        scene->mTextureDetail = 0;
        scene->mTextureMipLimite = 0;
        TextureBench made;
        char pattern[] = "/tmp/kx-bench-texture-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) abort();
        made.mPath = std::string(pattern) + "/big.tex";
        nTextureFixture::Tex tex;
        tex.width = tex.height = kSize;
        tex.faces.resize(1);
        for (u32 level = 0; (kSize >> level) != 0; ++level) {
            tex.faces[0].push_back(nTextureFixture::makeLevel(kSize >> level, kSize >> level, 1, 4,
                                                              [](uint64_t i) { return uint8_t(i * 31); }));
        }
        const std::vector<uint8_t> bytes = nTextureFixture::writeTex(tex);
        FILE* file = std::fopen(made.mPath.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) abort();
        std::fclose(file);
        made.mBytes = bytes.size();
        if (!nFs::toEnginePath(made.mPath, made.mEnginePath)) abort();
        return made;
    }();
    return state;
}

// The file read whole, then one copy of it.
void readAndCopy(const std::string& path, std::vector<char>& buffer, std::vector<char>& copy) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return;
    std::fseek(file, 0, SEEK_END);
    buffer.resize(size_t(std::ftell(file)));
    copy.resize(buffer.size());
    std::fseek(file, 0, SEEK_SET);
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    std::memcpy(copy.data(), buffer.data(), got);
    benchmark::DoNotOptimize(copy.data());
}

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_TextureReadBaseline(benchmark::State& run) {
    TextureBench& state = bench();
    std::vector<char> buffer;
    std::vector<char> copy;
    // Once untimed: the buffers' first touch (page faults) is not the read's.
    readAndCopy(state.mPath, buffer, copy);
    for (auto _ : run) readAndCopy(state.mPath, buffer, copy);
    run.SetBytesProcessed(s64(run.iterations()) * s64(state.mBytes));
}

// Loads with detail and mip limit off, so every level is read and uploaded.
bool loadOnce(const std::string& enginePath) {
    KxFile file;
    if (!file.open(enginePath.c_str(), KxFile::MODE_READ)) return false;
    KxFileStream stream(&file);
    rTexture* texture = kxNew<rTexture>();
    texture->setQuality(2);
    const bool loaded = texture->load(stream) && texture->getTexture()->getLevelCount() == 12;
    kxDelete(texture);
    sRender::getInstance()->flushFrame();
    return loaded;
}

// The loads run back to back, as a loader would issue them; each returns
// once its levels are handed to the device, which uploads them on its own
// thread meanwhile. The time ends when the device has made the last one, so
// it is the bytes per second the device really takes in.
void BM_TextureLoad(benchmark::State& run) {
    TextureBench& state = bench();
    std::vector<char> buffer;
    std::vector<char> copy;
    double baseline = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        readAndCopy(state.mPath, buffer, copy);
        baseline = std::min(baseline, secondsOf(std::chrono::steady_clock::now() - start));
    }
    nGpu::Device* device = sRender::getInstance()->getDevice();
    device->finish();
    double loadSeconds = 0;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = loadOnce(state.mEnginePath);
        loadSeconds += secondsOf(std::chrono::steady_clock::now() - start);
        if (!loaded) {
            run.SkipWithError("the texture did not load");
            break;
        }
    }
    const auto drain = std::chrono::steady_clock::now();
    device->finish();
    loadSeconds += secondsOf(std::chrono::steady_clock::now() - drain);
    const double loads = double(run.iterations());
    run.SetBytesProcessed(s64(run.iterations()) * s64(state.mBytes));
    run.counters["load_ms"] = 1e3 * loadSeconds / loads;
    run.counters["baseline_ms"] = 1e3 * baseline;
    run.counters["ratio"] = loadSeconds / loads / baseline;
    run.counters["share_pct"] = 100.0 * baseline * loads / loadSeconds;
}

}  // namespace

BENCHMARK(BM_TextureReadBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureLoad)->Unit(benchmark::kMillisecond);
