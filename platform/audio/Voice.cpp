#include "platform/audio/Voice.h"

#include <FAudio.h>

#include "platform/audio/EffectChain.h"

namespace nAudio {

bool Voice::setOutputVoices(const std::vector<Voice>& targets) {
    if (mpVoice == nullptr) return false;
    std::vector<FAudioSendDescriptor> sends(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) sends[i] = FAudioSendDescriptor{0, targets[i].native()};
    FAudioVoiceSends list{static_cast<u32>(sends.size()), sends.data()};
    return FAudioVoice_SetOutputVoices(mpVoice, targets.empty() ? nullptr : &list) == 0;
}

bool Voice::setOutputMatrix(const Voice& target, u32 sourceChannels, u32 targetChannels, const f32* levels) {
    if (mpVoice == nullptr) return false;
    return FAudioVoice_SetOutputMatrix(mpVoice, target.native(), sourceChannels, targetChannels, levels, 0) == 0;
}

bool Voice::outputMatrix(const Voice& target, u32 sourceChannels, u32 targetChannels, f32* levels) const {
    if (mpVoice == nullptr) return false;
    FAudioVoice_GetOutputMatrix(mpVoice, target.native(), sourceChannels, targetChannels, levels);
    return true;
}

bool Voice::setEffectChain(const std::vector<ChainEntry>& chain) {
    if (mpVoice == nullptr) return false;
    std::vector<FAudioEffectDescriptor> store;
    FAudioEffectChain list = makeChain(chain, store);
    return FAudioVoice_SetEffectChain(mpVoice, chain.empty() ? nullptr : &list) == 0;
}

bool Voice::setEffectParameters(u32 effect, const void* data, u32 bytes) {
    if (mpVoice == nullptr) return false;
    return FAudioVoice_SetEffectParameters(mpVoice, effect, data, bytes, 0) == 0;
}

bool Voice::setVolume(f32 volume) {
    return mpVoice != nullptr && FAudioVoice_SetVolume(mpVoice, volume, 0) == 0;
}

void Voice::destroy() {
    if (mpVoice != nullptr) FAudioVoice_DestroyVoice(mpVoice);
    mpVoice = nullptr;
}

bool SourceVoice::submit(const Buffer& b) {
    if (mpVoice == nullptr) return false;
    FAudioBuffer buffer{};
    buffer.Flags = b.endOfStream ? FAUDIO_END_OF_STREAM : 0;
    buffer.AudioBytes = b.bytes;
    buffer.pAudioData = static_cast<const u8*>(b.data);
    buffer.PlayBegin = b.playBegin;
    buffer.PlayLength = b.playLength;
    buffer.LoopBegin = b.loopBegin;
    buffer.LoopLength = b.loopLength;
    buffer.LoopCount = b.loopCount;
    buffer.pContext = b.context;
    return FAudioSourceVoice_SubmitSourceBuffer(mpVoice, &buffer, nullptr) == 0;
}

bool SourceVoice::start() { return mpVoice != nullptr && FAudioSourceVoice_Start(mpVoice, 0, 0) == 0; }

bool SourceVoice::stop() { return mpVoice != nullptr && FAudioSourceVoice_Stop(mpVoice, 0, 0) == 0; }

bool SourceVoice::flush() { return mpVoice != nullptr && FAudioSourceVoice_FlushSourceBuffers(mpVoice) == 0; }

bool SourceVoice::setFrequencyRatio(f32 ratio) {
    return mpVoice != nullptr && FAudioSourceVoice_SetFrequencyRatio(mpVoice, ratio, 0) == 0;
}

VoiceState SourceVoice::state() const {
    VoiceState out;
    if (mpVoice == nullptr) return out;
    FAudioVoiceState s{};
    FAudioSourceVoice_GetState(mpVoice, &s, 0);
    out.currentContext = s.pCurrentBufferContext;
    out.buffersQueued = s.BuffersQueued;
    out.samplesPlayed = s.SamplesPlayed;
    return out;
}

} // namespace nAudio
