#pragma once
// The audio engine with XAudio2 2.7 semantics, on the output chosen in
// Output.h. A failed `create` leaves no engine.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/Output.h"
#include "platform/audio/Voice.h"
#include "platform/audio/WavWriter.h"

struct FAudio;

namespace nAudio {

inline constexpr u32 kSampleRate = 48000;
inline constexpr u32 kQuantumFrames = kSampleRate / 100; // 10 ms

// Input formats of source voices.
struct SourceFormat {
    bool adpcm = false; // MS-ADPCM with the standard coefficients, else PCM
    u32 channels = 1;
    u32 rate = kSampleRate;
    u32 bitsPerSample = 16;
    u32 blockAlign = 0;      // ADPCM block bytes
    u32 samplesPerBlock = 0; // ADPCM
};

class Engine {
public:
    using CriticalErrorListener = std::function<void(u32 error)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool create();
    void release();
    bool valid() const { return mpAudio != nullptr; }

    // Called on whichever thread raises it (the engine's, the window
    // thread's or a test's); the listener only sets a flag.
    void setCriticalErrorListener(CriticalErrorListener listener);
    void raiseCriticalError(u32 error);
    static void raiseCriticalErrorOnAll(u32 error);

    u32 deviceCount() const;
    bool deviceDetails(u32 index, DeviceInfo& details) const;

    Voice createMasteringVoice(u32 channels, const std::vector<ChainEntry>& chain);
    Voice createSubmixVoice(u32 channels, u32 stage, const std::vector<Voice>& sends,
                            const std::vector<ChainEntry>& chain);
    SourceVoice createSourceVoice(const SourceFormat& format, f32 maxRatio, SourceListener* listener,
                                  const std::vector<Voice>& sends);
    void stopEngine();
    bool startEngine();

    // Step mode: zeroes `out` (kQuantumFrames x the mastering channels) and
    // mixes one quantum into it on the calling thread. False outside step
    // mode or when the output thread never ran.
    bool renderQuantum(f32* out);
    u32 masterChannels() const { return mMasterChannels; }
    // One quantum of the first live engine in step mode that has a
    // mastering voice, into `out` (room for kQuantumFrames x 8 samples);
    // its channel count, or 0 when there is none.
    static u32 renderLiveQuantum(f32* out);

    struct Callbacks;

private:
    static void onEngineProcedure(void* defaultProc, FAudio* audio, f32* output, void* user);

    FAudio* mpAudio = nullptr;
    Output mOutput = Output::Sdl;
    u32 mMasterChannels = 0;
    std::atomic<void*> mpDefaultProc{nullptr};
    std::mutex mListenerLock;
    CriticalErrorListener mListener;
    std::unique_ptr<Callbacks> mpCallbacks;
    WavWriter mWav;
};

} // namespace nAudio
