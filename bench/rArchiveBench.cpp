// Loading an archive of 64 entries of 64 KiB of compressible data through
// the resource manager, and releasing it: BM_ArchiveSequential requests it
// synchronously (sequential mode, on the calling thread), BM_ArchiveQueued
// queues it (streamed through the ring to the decompression threads) and
// waits for it. BM_ArchiveZlibBaseline inflates the same 64 packed streams
// from memory into one buffer, each at its own place. Compare each load's time with the baseline's.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BenchHeaps.h"
#include "app/resource/rArchive.h"
#include "app/resource/sResource.h"
#include "archive/ArchiveFixture.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/object/KxDefineClass.h"
#include "platform/fs/FileOps.h"
#include "platform/os/Thread.h"

// An entry that takes its bytes into a block of its class's heap, as data
// classes do.
class rBenchBlob : public cResource {
    KX_DECLARE_CLASS(rBenchBlob)

public:
    rBenchBlob() { mAttr = ATTR_NATIVE; }
    const char* getExtension() override { return "bnb"; }
    ~rBenchBlob() override {
        if (mpData != nullptr) kxAllocatorOf(&DTI)->free(mpData);
    }
    bool load(KxStream& stream) override {
        const u32 size = stream.getSize();
        mpData = static_cast<char*>(kxAllocatorOf(&DTI)->alloc(size, 16));
        return mpData != nullptr && stream.read(mpData, size) == size;
    }

    char* mpData = nullptr;
};

KX_DEFINE_CLASS(rBenchBlob, cResource, 0);

namespace {

constexpr u32 kEntries = 64;
constexpr u32 kEntrySize = 64 * 1024;
constexpr const char* kPath = "bench\\pack";

struct ArchiveBench {
    sResource* mpManager = nullptr;
    std::vector<std::string> mPacked;
    u64 mKey = 0;
};

std::string entryData(u32 index) { return nArchiveFixture::compressibleBytes(kEntrySize, index); }

// A scratch start folder holding the archive, and a manager over it.
ArchiveBench& bench() {
    static ArchiveBench state = [] {
        kxBenchSetUpHeaps();
        ArchiveBench made;
        char pattern[] = "/tmp/kx-bench-archive-XXXXXX";
        if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) abort();
        const std::string root = pattern;
        ::mkdir((root + "/nativeDX11x64").c_str(), 0700);
        ::mkdir((root + "/nativeDX11x64/bench").c_str(), 0700);
        ::mkdir((root + "/resource").c_str(), 0700);
        nArchiveFixture::Archive archive;
        for (u32 i = 0; i < kEntries; ++i) {
            nArchiveFixture::Entry entry;
            entry.path = "bench\\entry" + std::to_string(i);
            entry.className = "rBenchBlob";
            entry.data = entryData(i);
            made.mPacked.push_back(nArchiveFixture::zlibPack(entry.data));
            archive.entries.push_back(std::move(entry));
        }
        if (!nArchiveFixture::writeFile(root + "/nativeDX11x64/bench/pack.arc", nArchiveFixture::build(archive))) {
            abort();
        }
        std::string engine;
        nFs::getCurrentDirectory(engine);
        kxSetCurrentDirectory(engine.c_str());
        made.mpManager = kxNew<sResource>();
        made.mKey = sResource::makeKey(&rArchive::DTI, kPath);
        return made;
    }();
    return state;
}

// Until the loader thread has dropped its reference and the archive is gone.
void waitUntilGone(ArchiveBench& state) {
    while (cResource* still = state.mpManager->findResource(state.mKey)) {
        state.mpManager->release(still);
        nOs::sleep(0);
    }
}

void setCounters(benchmark::State& run) {
    run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) * kEntries * kEntrySize);
}

void BM_ArchiveSequential(benchmark::State& run) {
    ArchiveBench& state = bench();
    for (auto _ : run) {
        cResource* archive = state.mpManager->getResource(&rArchive::DTI, kPath, sResource::OPTION_SYNC);
        if (archive == nullptr || static_cast<rArchive*>(archive)->getResourceNum() != kEntries) {
            run.SkipWithError("archive did not load");
            break;
        }
        state.mpManager->release(archive);
    }
    setCounters(run);
}

void BM_ArchiveQueued(benchmark::State& run) {
    ArchiveBench& state = bench();
    for (auto _ : run) {
        cResource* archive = state.mpManager->getResource(&rArchive::DTI, kPath, sResource::OPTION_ASYNC);
        // Polled as holders do, leaving the processors to the loading threads.
        while ((archive->getState() & (cResource::STATE_LOADED | cResource::STATE_FAILED)) == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        if (!archive->isLoaded()) {
            run.SkipWithError("archive did not load");
            break;
        }
        state.mpManager->release(archive);
        waitUntilGone(state);
    }
    setCounters(run);
}

void BM_ArchiveZlibBaseline(benchmark::State& run) {
    ArchiveBench& state = bench();
    std::vector<Bytef> out(static_cast<size_t>(kEntries) * kEntrySize);
    for (auto _ : run) {
        Bytef* next = out.data();
        for (const std::string& packed : state.mPacked) {
            uLongf size = kEntrySize;
            if (uncompress(next, &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK) {
                run.SkipWithError("inflate failed");
                break;
            }
            next += kEntrySize;
        }
        benchmark::DoNotOptimize(out.data());
    }
    setCounters(run);
}

}  // namespace

BENCHMARK(BM_ArchiveZlibBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveSequential)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveQueued)->Unit(benchmark::kMillisecond)->UseRealTime();
