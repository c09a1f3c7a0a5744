// One effect frame of a least billboard generator that emits 10,000
// particles a frame (simple ballistic kind, fade mode 1 over two frames, so
// the 10,000 of the last frame move once more and are freed by the fade
// pass), then writes the quads of the 10,000 live particles with the
// billboard's own vertex walk: BM_ParticleEffectFrame.
// BM_ParticleSteadyFrame is the same frame in the steady state of a longer
// life: the generator holds 10,000 live particles that age over 101 frames,
// emitting 100 a frame and freeing the 100 whose fade ends.
// BM_ParticleRecordsLoopBaseline runs the plain loop (add velocity, fall,
// age, write one 128-byte quad) over the same 10,000 particle records: the
// generator's live nodes and motion records, where the frame keeps them.
// BM_ParticlePlainLoopBaseline runs it over 10,000 compact records of the
// same fields in one array.
// Counters of both frames: frame_us, baseline_us (the quickest of five
// rounds of five loops over that generator's records), compact_baseline_us
// (the same for the compact array), ratio = frame_us / baseline_us, drawn
// and births in the last frame, quad_hash (FNV-1a over the quads written in
// the third frame of a fresh effect of the same kind: the same on every
// run). Figure to reach: ratio <= 4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchEffects.h"
#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

namespace {

constexpr u16 kParticleBenchPerFrame = 10000;
constexpr u32 kParticleBenchQuadBytes = 128;
constexpr u16 kParticleSteadyPerFrame = 100;
constexpr u16 kParticleSteadyLife = 101;

struct ParticleBench {
    std::vector<uint8_t> mBytes;
    rEffectList* mpList = nullptr;
    uEffect* mpEffect = nullptr;
    cParticleGeneratorBillboard* mpGenerator = nullptr;
    std::vector<u8> mQuads;
};

// An effect of one least billboard entry emitting `perFrame` particles a
// frame that fade over `lifeFrames`, run until its pool is in its steady
// state of perFrame x (lifeFrames - 1) particles drawn a frame.
ParticleBench makeParticleBench(u16 perFrame, u16 lifeFrames) {
    ParticleBench made;
    const u16 capacity = u16(perFrame * lifeFrames);
    nEffectFixture::List fixture;
    fixture.baseFps = 60.0f;
    nEffectFixture::Entry entry;
    entry.type = 0;
    entry.aux = 0x10;
    entry.motion = 1;
    nEffectFixture::Block common = nEffectFixture::commonBlock(capacity, perFrame);
    // Full rate and capacity; endless cycles of a long window.
    common.u32(0, 1).u32(4, 1).u32(8, 1u << 2).u16(80, 60000).f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
    entry.common = common;
    // A white billboard of growth 1: every live particle writes its quad.
    entry.typeBlock = nEffectFixture::billboardKindBlock(nEffectFixture::BillboardKind{});
    nEffectFixture::Block aux(48);
    entry.auxBlock = aux.u16(8, lifeFrames);
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    entry.motionBlock = motion.u32(0, 1u << 24).f32(40, 1.0f).f32(48, 0.01f);
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    made.mBytes = nEffectFixture::writeList(fixture);
    made.mpList = kxNew<rEffectList>();
    KxMemoryStream stream;
    stream.attach(made.mBytes.data(), u32(made.mBytes.size()), KxMemoryStream::READABLE);
    if (!made.mpList->load(stream)) abort();
    const_cast<rEffectList::EntryState*>(made.mpList->getEntryState(0))->mBindFlags &=
        ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
    made.mpEffect = kxNew<uEffect>();
    made.mpEffect->setBeFlag(cUnit::BE_ALIVE);
    made.mpEffect->startWithList(made.mpList, -1, -1);
    made.mpGenerator = static_cast<cParticleGeneratorBillboard*>(made.mpEffect->getGeneratorList());
    if (made.mpGenerator == nullptr || made.mpGenerator->getMotionKind() != 9) {
        std::fprintf(stderr, "the benchmark effect made no kind-9 generator (effect mode 0x%08x)\n",
                     unsigned(made.mpEffect->mMode));
        abort();
    }
    made.mQuads.assign(size_t(capacity) * kParticleBenchQuadBytes, 0);
    for (u32 frame = 0; frame < lifeFrames; ++frame) made.mpEffect->update();
    return made;
}

ParticleBench& particleBench() {
    static ParticleBench state = [] {
        kxBenchSetUpHeaps();
        kxBenchEffectSystem();
        return makeParticleBench(kParticleBenchPerFrame, 2);
    }();
    return state;
}

ParticleBench& particleSteadyBench() {
    static ParticleBench state = [] {
        particleBench();
        return makeParticleBench(kParticleSteadyPerFrame, kParticleSteadyLife);
    }();
    return state;
}

// Out of line so that an instruction profile counts the frame by its calls.
[[gnu::noinline]] u32 particleEffectFrameOnce(ParticleBench& state) {
    state.mpEffect->update();
    const u32 drawn = state.mpGenerator->writeParticleQuads(state.mQuads.data(), 256);
    benchmark::DoNotOptimize(state.mQuads.data());
    return drawn;
}

// The same fields as a particle's node and motion record, in one plain array.
struct PlainParticle {
    f32 mPos[3];
    u32 mAge;
    f32 mVelocity[3];
    f32 mFall;
    f32 mGravity;
    u32 mColour;
};

void particlePlainLoopOnce(std::vector<PlainParticle>& particles, std::vector<u8>& quads) {
    u8* out = quads.data();
    for (PlainParticle& p : particles) {
        p.mPos[0] += p.mVelocity[0];
        p.mPos[1] += p.mVelocity[1] - p.mFall;
        p.mPos[2] += p.mVelocity[2];
        p.mFall += p.mGravity;
        ++p.mAge;
        for (u32 corner = 0; corner < 4; ++corner) {
            std::memcpy(out, p.mPos, 12);
            std::memcpy(out + 12, &p.mColour, 4);
            std::memset(out + 16, int(corner), 16);
            out += 32;
        }
    }
    benchmark::DoNotOptimize(quads.data());
}

// The plain loop over the generator's own live records.
void particleRecordsLoopOnce(ParticleBench& state) {
    cParticleGeneratorBillboard& g = *state.mpGenerator;
    u8* out = state.mQuads.data();
    for (cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
        cParticleMotionRecord& r = *g.getMotionRecord(n->mIndex);
        KxVector3& p = n->current();
        p.x += r.mVelocity.x;
        p.y += r.mVelocity.y - r.mFallSpeed;
        p.z += r.mVelocity.z;
        r.mFallSpeed += r.mGravity;
        ++n->mAge;
        const u32 colour = static_cast<const cBillboardRecord&>(*n).mColor[billboardCurrentSlot(*n)];
        for (u32 corner = 0; corner < 4; ++corner) {
            std::memcpy(out, &p.x, 12);
            std::memcpy(out + 12, &colour, 4);
            std::memset(out + 16, int(corner), 16);
            out += 32;
        }
    }
    benchmark::DoNotOptimize(state.mQuads.data());
}

double particleSecondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_ParticlePlainLoopBaseline(benchmark::State& run) {
    ParticleBench& state = particleBench();
    std::vector<PlainParticle> particles(kParticleBenchPerFrame, PlainParticle{{}, 0, {1, 0, 0}, 0, 0.01f, ~0u});
    for (auto _ : run) particlePlainLoopOnce(particles, state.mQuads);
    run.SetItemsProcessed(s64(run.iterations()) * kParticleBenchPerFrame);
}

void BM_ParticleRecordsLoopBaseline(benchmark::State& run) {
    ParticleBench& state = particleBench();
    for (auto _ : run) particleRecordsLoopOnce(state);
    run.SetItemsProcessed(s64(run.iterations()) * kParticleBenchPerFrame);
}

// The quickest of five rounds of five runs of `loop`, in seconds a run.
template <class Loop>
double particleQuickestOf(const Loop& loop) {
    double quickest = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) loop();
        quickest = std::min(quickest, particleSecondsOf(std::chrono::steady_clock::now() - begin) / 5);
    }
    return quickest;
}

// The quads of the third frame of a fresh effect emitting `perFrame` that
// live `lifeFrames`, hashed: the benchmark's own effect has run a number of
// frames the timing chose.
u32 particleFrameHash(u16 perFrame, u16 lifeFrames) {
    ParticleBench fresh = makeParticleBench(perFrame, lifeFrames);
    u32 drawn = 0;
    for (int frame = 0; frame < 3; ++frame) drawn = particleEffectFrameOnce(fresh);
    u32 hash = 2166136261u;
    for (size_t i = 0; i < size_t(drawn) * kParticleBenchQuadBytes; ++i) hash = (hash ^ fresh.mQuads[i]) * 16777619u;
    return hash;
}

// The frame of `state` against the plain loops over its own records and a
// compact array of as many.
void particleFrameAgainstLoops(benchmark::State& run, ParticleBench& state, u32 hash) {
    const u32 live = state.mpGenerator->getLiveCount();
    std::vector<PlainParticle> particles(live, PlainParticle{{}, 0, {1, 0, 0}, 0, 0.01f, ~0u});
    const double compact = particleQuickestOf([&] { particlePlainLoopOnce(particles, state.mQuads); });
    const double baseline = particleQuickestOf([&] { particleRecordsLoopOnce(state); });
    double total = 0;
    u32 drawn = 0;
    u32 births = 0;
    for (auto _ : run) {
        const u32 before = state.mpGenerator->mEmitCount;
        const auto begin = std::chrono::steady_clock::now();
        drawn = particleEffectFrameOnce(state);
        total += particleSecondsOf(std::chrono::steady_clock::now() - begin);
        births = state.mpGenerator->mEmitCount - before;
    }
    const double frame = total / double(run.iterations());
    run.counters["frame_us"] = frame * 1e6;
    run.counters["baseline_us"] = baseline * 1e6;
    run.counters["compact_baseline_us"] = compact * 1e6;
    run.counters["ratio"] = frame / baseline;
    run.counters["drawn"] = drawn;
    run.counters["births"] = births;
    run.counters["quad_hash"] = hash;
    run.SetItemsProcessed(s64(run.iterations()) * drawn);
}

// Each hash is taken once the benchmark's own effect and the systems exist.
void BM_ParticleEffectFrame(benchmark::State& run) {
    ParticleBench& state = particleBench();
    static const u32 hash = particleFrameHash(kParticleBenchPerFrame, 2);
    particleFrameAgainstLoops(run, state, hash);
}

void BM_ParticleSteadyFrame(benchmark::State& run) {
    ParticleBench& state = particleSteadyBench();
    static const u32 hash = particleFrameHash(kParticleSteadyPerFrame, kParticleSteadyLife);
    particleFrameAgainstLoops(run, state, hash);
}

BENCHMARK(BM_ParticlePlainLoopBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleRecordsLoopBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleEffectFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
