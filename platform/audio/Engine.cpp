#include "platform/audio/Engine.h"
#include "platform/audio/EffectChain.h"

#include <FAudio.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace nAudio {

struct Engine::Callbacks {
    FAudioEngineCallback engine{}; // first: the library hands this address back
    Engine* owner = nullptr;
};

namespace {

// The live engines. Never destroyed: sound threads may still make or end
// engines while the process exits (a fatal error ends it from any thread).
struct LiveEngines {
    std::mutex lock;
    std::vector<Engine*> engines;
};
LiveEngines& live() {
    static LiveEngines* const engines = new LiveEngines;
    return *engines;
}

void FAUDIOCALL onCriticalError(FAudioEngineCallback* callback, u32 error) {
    reinterpret_cast<Engine::Callbacks*>(callback)->owner->raiseCriticalError(error);
}

void FAUDIOCALL onPass(FAudioEngineCallback*) {}

struct SourceCallbacks {
    FAudioVoiceCallback voice{};
    SourceListener* listener = nullptr;
};

void FAUDIOCALL onBufferEnd(FAudioVoiceCallback* callback, void* context) {
    reinterpret_cast<SourceCallbacks*>(callback)->listener->onBufferEnd(context);
}
void FAUDIOCALL onVoiceNothing(FAudioVoiceCallback*) {}
void FAUDIOCALL onVoiceBytes(FAudioVoiceCallback*, u32) {}
void FAUDIOCALL onVoiceContext(FAudioVoiceCallback*, void*) {}
void FAUDIOCALL onVoiceError(FAudioVoiceCallback*, void*, u32) {}

std::string narrow(const s16* wide) {
    std::string out;
    for (size_t i = 0; i < 256 && wide[i] != 0; ++i) out += static_cast<char>(wide[i] & 0x7F);
    return out;
}

// The library names its default device "0"; the id that changes when the
// desktop's default output changes is the device's own name.
std::string defaultDeviceName() {
    char* name = nullptr;
    SDL_AudioSpec spec;
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0 || name == nullptr) return {};
    std::string out = name;
    SDL_free(name);
    return out;
}

FAudioVoiceSends makeSends(const std::vector<Voice>& targets, std::vector<FAudioSendDescriptor>& store) {
    store.clear();
    for (const Voice& v : targets) store.push_back(FAudioSendDescriptor{0, v.native()});
    return FAudioVoiceSends{static_cast<u32>(store.size()), store.data()};
}

// The standard MS-ADPCM predictor pairs.
constexpr s16 kAdpcmCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

} // namespace

Engine::Engine() : mpCallbacks(std::make_unique<Callbacks>()) {
    mpCallbacks->owner = this;
    mpCallbacks->engine.OnCriticalError = onCriticalError;
    mpCallbacks->engine.OnProcessingPassEnd = onPass;
    mpCallbacks->engine.OnProcessingPassStart = onPass;
    std::lock_guard guard(live().lock);
    live().engines.push_back(this);
}

Engine::~Engine() {
    release();
    std::vector<Engine*>& engines = live().engines;
    std::lock_guard guard(live().lock);
    engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
}

bool Engine::create() {
    release();
    mOutput = output();
    // Read when SDL starts its audio part; an environment variable, unlike a
    // hint, is not kept in memory that only SDL_Quit frees.
    if (mOutput != Output::Sdl) setenv("SDL_AUDIODRIVER", "dummy", 1);
    FAudio* audio = nullptr;
    if (FAudioCOMConstructEXT(&audio, 7) != 0 || audio == nullptr) return false;
    if (FAudio_Initialize(audio, 0, FAUDIO_DEFAULT_PROCESSOR) != 0) {
        FAudio_Release(audio);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        return false;
    }
    mpAudio = audio;
    FAudio_RegisterForCallbacks(mpAudio, &mpCallbacks->engine);
    FAudioDebugConfiguration debug{}; // trace mask 0: the library logs nothing
    FAudio_SetDebugConfiguration(mpAudio, &debug, nullptr);
    if (mOutput != Output::Sdl && mOutput != Output::Dummy) {
        FAudio_SetEngineProcedureEXT(mpAudio, reinterpret_cast<FAudioEngineProcedureEXT>(&onEngineProcedure), this);
    }
    return true;
}

void Engine::release() {
    if (mpAudio == nullptr) return;
    FAudio_StopEngine(mpAudio);
    // The library's release does not free the callback registration.
    FAudio_UnregisterForCallbacks(mpAudio, &mpCallbacks->engine);
    FAudio_Release(mpAudio);
    // SDL_Quit also frees what SDL keeps beyond its subsystems.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    mpAudio = nullptr;
    mpDefaultProc = nullptr;
    mMasterChannels = 0;
    mWav.close();
}

void Engine::setCriticalErrorListener(CriticalErrorListener listener) {
    std::lock_guard guard(mListenerLock);
    mListener = std::move(listener);
}

void Engine::raiseCriticalError(u32 error) {
    std::lock_guard guard(mListenerLock);
    if (mListener) mListener(error);
}

void Engine::raiseCriticalErrorOnAll(u32 error) {
    std::lock_guard guard(live().lock);
    for (Engine* e : live().engines) e->raiseCriticalError(error);
}

u32 Engine::deviceCount() const {
    if (deviceListOverridden()) return static_cast<u32>(deviceList().size());
    if (mpAudio == nullptr) return 0;
    u32 count = 0;
    FAudio_GetDeviceCount(mpAudio, &count);
    return count;
}

bool Engine::deviceDetails(u32 index, DeviceInfo& details) const {
    if (deviceListOverridden()) {
        std::vector<DeviceInfo> list = deviceList();
        if (index >= list.size()) return false;
        details = list[index];
        return true;
    }
    FAudioDeviceDetails d{};
    if (mpAudio == nullptr || FAudio_GetDeviceDetails(mpAudio, index, &d) != 0) return false;
    details.id = narrow(d.DeviceID);
    details.role = d.Role;
    details.channels = d.OutputFormat.Format.nChannels;
    if (d.Role == FAudioGlobalDefaultDevice) {
        std::string name = defaultDeviceName();
        if (!name.empty()) details.id = name;
    }
    return true;
}

Voice Engine::createMasteringVoice(u32 channels, const std::vector<ChainEntry>& chain) {
    // The library opens the device without reporting a failure: no device
    // means no engine.
    if (mpAudio == nullptr || deviceCount() == 0) return Voice();
    std::vector<FAudioEffectDescriptor> store;
    FAudioEffectChain effects = makeChain(chain, store);
    FAudioMasteringVoice* voice = nullptr;
    if (FAudio_CreateMasteringVoice(mpAudio, &voice, channels, kSampleRate, 0, 0, chain.empty() ? nullptr : &effects) != 0) {
        return Voice();
    }
    mMasterChannels = channels;
    if (mOutput == Output::Wav) mWav.open(wavPath(), channels, kSampleRate);
    return Voice(voice);
}

Voice Engine::createSubmixVoice(u32 channels, u32 stage, const std::vector<Voice>& sends,
                                const std::vector<ChainEntry>& chain) {
    if (mpAudio == nullptr) return Voice();
    std::vector<FAudioEffectDescriptor> effectStore;
    std::vector<FAudioSendDescriptor> sendStore;
    FAudioEffectChain effects = makeChain(chain, effectStore);
    FAudioVoiceSends sendList = makeSends(sends, sendStore);
    FAudioSubmixVoice* voice = nullptr;
    if (FAudio_CreateSubmixVoice(mpAudio, &voice, channels, kSampleRate, 0, stage, sends.empty() ? nullptr : &sendList,
                                 chain.empty() ? nullptr : &effects) != 0) {
        return Voice();
    }
    return Voice(voice);
}

SourceVoice Engine::createSourceVoice(const SourceFormat& f, f32 maxRatio, SourceListener* listener,
                                      const std::vector<Voice>& sends) {
    if (mpAudio == nullptr) return SourceVoice();
    // The format record ends in the predictor table.
    alignas(FAudioADPCMWaveFormat) u8 storage[sizeof(FAudioADPCMWaveFormat) + 7 * sizeof(FAudioADPCMCoefSet)] = {};
    auto& format = *reinterpret_cast<FAudioADPCMWaveFormat*>(storage);
    FAudioWaveFormatEx& wf = format.wfx;
    wf.nChannels = static_cast<u16>(f.channels);
    wf.nSamplesPerSec = f.rate;
    if (f.adpcm) {
        wf.wFormatTag = FAUDIO_FORMAT_MSADPCM;
        wf.wBitsPerSample = 4;
        wf.nBlockAlign = static_cast<u16>(f.blockAlign);
        wf.cbSize = 32;
        wf.nAvgBytesPerSec = f.samplesPerBlock == 0 ? 0 : f.rate / f.samplesPerBlock * f.blockAlign;
        format.wSamplesPerBlock = static_cast<u16>(f.samplesPerBlock);
        format.wNumCoef = 7;
        auto* table = reinterpret_cast<FAudioADPCMCoefSet*>(storage + sizeof(FAudioADPCMWaveFormat));
        for (int i = 0; i < 7; ++i) table[i] = {kAdpcmCoefficients[i][0], kAdpcmCoefficients[i][1]};
    } else {
        wf.wFormatTag = FAUDIO_FORMAT_PCM;
        wf.wBitsPerSample = static_cast<u16>(f.bitsPerSample);
        wf.nBlockAlign = static_cast<u16>(f.channels * f.bitsPerSample / 8);
        wf.nAvgBytesPerSec = f.rate * wf.nBlockAlign;
    }
    // The callback record lives as long as the voice's listener: the
    // listener owns nothing of it, so keep one per listener address.
    // Never destroyed, like the list of live engines.
    static std::mutex& callbackLock = *new std::mutex;
    static std::vector<std::unique_ptr<SourceCallbacks>>& callbacks = *new std::vector<std::unique_ptr<SourceCallbacks>>;
    FAudioVoiceCallback* callback = nullptr;
    if (listener != nullptr) {
        std::lock_guard guard(callbackLock);
        auto found = std::find_if(callbacks.begin(), callbacks.end(), [&](auto& c) { return c->listener == listener; });
        if (found == callbacks.end()) {
            auto made = std::make_unique<SourceCallbacks>();
            made->listener = listener;
            made->voice = FAudioVoiceCallback{onBufferEnd, onVoiceContext, onVoiceContext, onVoiceNothing,
                                              onVoiceError, onVoiceNothing, onVoiceBytes};
            callbacks.push_back(std::move(made));
            found = callbacks.end() - 1;
        }
        callback = &(*found)->voice;
    }
    std::vector<FAudioSendDescriptor> sendStore;
    FAudioVoiceSends sendList = makeSends(sends, sendStore);
    FAudioSourceVoice* voice = nullptr;
    if (FAudio_CreateSourceVoice(mpAudio, &voice, &wf, 0, maxRatio, callback, sends.empty() ? nullptr : &sendList,
                                 nullptr) != 0) {
        return SourceVoice();
    }
    return SourceVoice(voice);
}

void Engine::stopEngine() {
    if (mpAudio != nullptr) FAudio_StopEngine(mpAudio);
}

bool Engine::startEngine() { return mpAudio != nullptr && FAudio_StartEngine(mpAudio) == 0; }

void Engine::onEngineProcedure(void* defaultProc, FAudio* audio, f32* output, void* user) {
    auto* self = static_cast<Engine*>(user);
    if (self->mOutput == Output::Step) {
        self->mpDefaultProc = defaultProc;
        return; // the library's caller hands out this buffer as it is: silence
    }
    reinterpret_cast<FAudioEngineCallEXT>(defaultProc)(audio, output);
    self->mWav.write(output, kQuantumFrames);
}

bool Engine::renderQuantum(f32* out) {
    if (mpAudio == nullptr || mOutput != Output::Step || mMasterChannels == 0) return false;
    for (int waited = 0; mpDefaultProc.load() == nullptr; ++waited) {
        if (waited >= 2000) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::memset(out, 0, sizeof(f32) * kQuantumFrames * mMasterChannels);
    reinterpret_cast<FAudioEngineCallEXT>(mpDefaultProc.load())(mpAudio, out);
    return true;
}

u32 Engine::renderLiveQuantum(f32* out) {
    std::lock_guard guard(live().lock);
    for (Engine* engine : live().engines) {
        if (engine->mOutput != Output::Step || engine->mMasterChannels == 0 || engine->mMasterChannels > 8) continue;
        if (engine->renderQuantum(out)) return engine->mMasterChannels;
    }
    return 0;
}

} // namespace nAudio
