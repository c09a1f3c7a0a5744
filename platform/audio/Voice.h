#pragma once
// Voices of the audio engine: mastering, submix and source voices, their
// sends, output matrices and effect parameters. A voice is a handle; the
// engine creates it and `destroy` ends it.
#include <vector>

#include "platform/types.h"

struct FAudioVoice;

namespace nAudio {

// One entry of an effect chain: the effect (an `Effect`'s or a reverb's
// handle), whether it starts enabled and its output channel count.
struct ChainEntry {
    void* effect = nullptr;
    bool enabled = true;
    u32 outputChannels = 0;
};

class Voice {
public:
    Voice() = default;
    explicit Voice(FAudioVoice* voice) : mpVoice(voice) {}

    bool valid() const { return mpVoice != nullptr; }
    FAudioVoice* native() const { return mpVoice; }

    // Replaces the sends; an empty list sends to the mastering voice.
    bool setOutputVoices(const std::vector<Voice>& targets);
    // Row-major destination-by-source levels towards `target`.
    bool setOutputMatrix(const Voice& target, u32 sourceChannels, u32 targetChannels, const f32* levels);
    bool outputMatrix(const Voice& target, u32 sourceChannels, u32 targetChannels, f32* levels) const;
    // Replaces the effect chain; an empty list removes every effect.
    bool setEffectChain(const std::vector<ChainEntry>& chain);
    bool setEffectParameters(u32 effect, const void* data, u32 bytes);
    bool setVolume(f32 volume);
    void destroy();

protected:
    FAudioVoice* mpVoice = nullptr;
};

// A queued piece of source data; the engine reads it in place until its end
// is reported.
struct Buffer {
    bool endOfStream = false;
    const void* data = nullptr;
    u32 bytes = 0;
    u32 playBegin = 0;
    u32 playLength = 0;
    u32 loopBegin = 0;
    u32 loopLength = 0;
    u32 loopCount = 0; // 255 loops forever
    void* context = nullptr;
};

struct VoiceState {
    void* currentContext = nullptr;
    u32 buffersQueued = 0;
    u64 samplesPlayed = 0;
};

// Called on the engine's thread (in step mode inside the render call), with
// the voice's locks held: never call the voice back from here.
class SourceListener {
public:
    virtual ~SourceListener() = default;
    virtual void onBufferEnd(void* context) = 0;
};

class SourceVoice : public Voice {
public:
    SourceVoice() = default;
    explicit SourceVoice(FAudioVoice* voice) : Voice(voice) {}

    bool submit(const Buffer& buffer);
    bool start();
    bool stop();
    bool flush();
    bool setFrequencyRatio(f32 ratio);
    VoiceState state() const;
};

inline constexpr u32 kLoopInfinite = 255;

} // namespace nAudio
