// The sound system's voice mix in step mode on the full native graph with 8
// outputs: N mono MS-ADPCM SE voices at 44,100 Hz, looping, routed to reverb
// slot 0 and resampled into the 48,000 Hz mix. One 10 ms quantum is the two
// 5 ms update passes (requests and the voice tick) and the rendered quantum.
// The baseline is the same graph with no voice, measured in the same run.
// Counters: processor microseconds per quantum of the baseline and of the N
// voices, the cost of one voice, and how many voices take 10 % of one core
// (1 ms per 10 ms quantum) on top of the graph; "playing" counts the voices
// whose source voice played to the end of the run.
#include <benchmark/benchmark.h>
#include <time.h>

#include <vector>

#include "../tests/sound/support/ManualSound.h"
#include "core/io/KxMemoryStream.h"
#include "sound_fixture/SoundSourceFixture.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/system/SoundVoice.h"

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kFrames = 128 * 345; // whole blocks, about one second
constexpr u32 kWarmQuanta = 20;
constexpr u32 kMeasuredQuanta = 200;

f64 threadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<f64>(now.tv_sec) * 1e6 + static_cast<f64>(now.tv_nsec) / 1e3;
}

std::vector<u8> loopedTone() {
    const std::vector<float> tone = kxfixture::sineWave(kFrames, 1, kRate, 330.0f, 0.5f);
    std::vector<int16_t> pcm(tone.size());
    for (size_t i = 0; i < tone.size(); ++i) pcm[i] = static_cast<int16_t>(tone[i] * 32767.0f);
    kxfixture::XsewFile file;
    file.sampleRate = kRate;
    file.data = kxfixture::encodeMsAdpcm(pcm, 1);
    file.loopStart = 0;
    file.loopEnd = kFrames - 1;
    return kxfixture::writeXsew(file);
}

struct Mix {
    kxtest::ManualSound sound{8, 8, 0};
    std::vector<u8> bytes = loopedTone();
    rSoundSourceMSADPCM* source = kxNew<rSoundSourceMSADPCM>();
    std::vector<f32> out = std::vector<f32>(nAudio::kQuantumFrames * 8);

    Mix() {
        KxMemoryStream stream;
        stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
        source->load(stream);
    }
    ~Mix() {
        sound.p->stopAllSeNow();
        quantum();
        kxDelete(source);
    }
    void start(u32 voices) {
        for (u32 i = 0; i < voices; ++i) {
            sSound::SeVoice& v = sound.p->getSeVoice(i);
            v.reset();
            v.mpSource = source;
            v.mChannels = 1;
            v.mPan = 64;
            v.mReverbSend = 0.3f;
            v.mCommand = sSound::Voice::START;
        }
    }
    void quantum() {
        for (u32 pass = 0; pass < 2; ++pass) {
            sound.p->advanceManualClock(5);
            sound.p->updatePass();
        }
        sound.native().getEngine().renderQuantum(out.data());
    }
    // Voices whose source voice plays.
    u32 playing() const {
        u32 count = 0;
        for (u32 i = 0; i < sSound::SE_VOICES; ++i) {
            const sSound::SeVoice& v = sound.p->getSeVoice(i);
            count += v.getNativeVoice() != nullptr && (v.mFlags & sSound::Voice::NATIVE_PLAYING) != 0 ? 1 : 0;
        }
        return count;
    }
    // Processor microseconds per quantum.
    f64 measure() {
        for (u32 i = 0; i < kWarmQuanta; ++i) quantum();
        const f64 start = threadMicroseconds();
        for (u32 i = 0; i < kMeasuredQuanta; ++i) quantum();
        return (threadMicroseconds() - start) / kMeasuredQuanta;
    }
};

void BM_SoundVoiceMix(benchmark::State& state) {
    const u32 voices = static_cast<u32>(state.range(0));
    f64 baseline = 0, loaded = 0;
    u32 playing = 0;
    for (auto _ : state) {
        Mix mix;
        baseline = mix.measure();
        mix.start(voices);
        loaded = mix.measure();
        playing = mix.playing();
        benchmark::DoNotOptimize(mix.out.data());
    }
    state.counters["playing"] = playing;
    const f64 perVoice = (loaded - baseline) / voices;
    state.counters["baseline_us"] = baseline;
    state.counters["loaded_us"] = loaded;
    state.counters["per_voice_us"] = perVoice;
    state.counters["voices_at_10pct"] = perVoice > 0 ? 1000.0 / perVoice : 0.0;
}

} // namespace

BENCHMARK(BM_SoundVoiceMix)->Arg(64)->Arg(128)->Iterations(3)->Unit(benchmark::kMillisecond);
