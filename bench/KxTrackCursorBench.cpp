// Sampling a 600-key encoding-7 rotation track (one key a frame) of a loaded
// motion list frame by frame: BM_TrackCursorPlay keeps one cursor across
// the frames, as a motion layer does; BM_TrackCursorFreshBaseline sets up a
// fresh cursor for every sample, which walks from the first key each time.
// BM_TrackCursorPlay reports its "speedup" over the baseline, measured in
// the same run (at least 20).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxTrackCursor.h"
#include "model/resource/rMotionList.h"
#include "model_fixture/MotionWriter.h"

namespace {

constexpr u32 kKeys = 600;

struct TrackBench {
    rMotionList* mpList = nullptr;
    const u8* mpTrack = nullptr;
};

TrackBench& bench() {
    static TrackBench state = [] {
        kxBenchSetUpHeaps();
        nModelFixture::MotionListSpec spec;
        nModelFixture::MotionSpec motion;
        motion.frames = kKeys;
        nModelFixture::TrackSpec track;
        track.kind = 7;
        track.keys = nModelFixture::longRotationTrack(kKeys);
        track.bounds = nModelFixture::TrackBounds{{2, 2, 2, 2}, {-1, -1, -1, -1}};
        motion.tracks.push_back(track);
        spec.motions.push_back(motion);
        static std::vector<uint8_t> bytes = nModelFixture::writeMotionList(spec);
        TrackBench made;
        made.mpList = kxNew<rMotionList>();
        KxMemoryStream stream;
        stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
        if (!made.mpList->load(stream)) abort();
        made.mpTrack = reinterpret_cast<const u8*>(rMotionList::getTrack(made.mpList->getMotion(0), 0));
        return made;
    }();
    return state;
}

// One pass over every frame with one cursor.
f32 playWithOneCursor(const TrackBench& state) {
    KxTrackCursor cursor;
    cursor.init(state.mpTrack, state.mpList->getImageEnd());
    f32 sum = 0.0f;
    for (u32 frame = 0; frame < kKeys; ++frame) sum += cursor.sample(f32(frame)).y;
    return sum;
}

// The same pass with a fresh cursor per frame.
f32 playWithFreshCursors(const TrackBench& state) {
    f32 sum = 0.0f;
    for (u32 frame = 0; frame < kKeys; ++frame) {
        KxTrackCursor cursor;
        cursor.init(state.mpTrack, state.mpList->getImageEnd());
        sum += cursor.sample(f32(frame)).y;
    }
    return sum;
}

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_TrackCursorFreshBaseline(benchmark::State& run) {
    const TrackBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(playWithFreshCursors(state));
    run.SetItemsProcessed(s64(run.iterations()) * kKeys);
}

void BM_TrackCursorPlay(benchmark::State& run) {
    const TrackBench& state = bench();
    double baseline = 1e30;
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(playWithFreshCursors(state));
        baseline = std::min(baseline, secondsOf(std::chrono::steady_clock::now() - start));
    }
    double best = 1e30;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(playWithOneCursor(state));
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
    }
    run.SetItemsProcessed(s64(run.iterations()) * kKeys);
    run.counters["speedup"] = baseline / best;
}

}  // namespace

BENCHMARK(BM_TrackCursorFreshBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrackCursorPlay)->Unit(benchmark::kMicrosecond);
