#include "platform/audio/Effect.h"

#include <FAPOBase.h>

#include <cstring>
#include <vector>

namespace nAudio {

struct Effect::Shim {
    FAPOBase base{}; // first: the library hands this address back
    Effect* owner = nullptr;
    FAPORegistrationProperties registration{};
    std::vector<u8> parameterBlocks; // three blocks, as the base cycles them
};

struct EffectAccess {
    static Effect* owner(void* fapo) { return static_cast<Effect::Shim*>(fapo)->owner; }
    static void setFormat(Effect* effect, u32 channels, u32 rate) {
        effect->mChannels = channels;
        effect->mRate = rate;
    }
};

namespace {

constexpr u32 kRegistrationFlags = FAPO_FLAG_CHANNELS_MUST_MATCH | FAPO_FLAG_FRAMERATE_MUST_MATCH |
                                   FAPO_FLAG_BITSPERSAMPLE_MUST_MATCH | FAPO_FLAG_BUFFERCOUNT_MUST_MATCH |
                                   FAPO_FLAG_INPLACE_SUPPORTED | FAPO_FLAG_INPLACE_REQUIRED;

// The C++ owner frees the object; the library's last release must not.
void FAPOCALL keepAlive(void*) {}

u32 FAPOCALL lockForProcess(void* fapo, u32 inCount, const FAPOLockForProcessBufferParameters* in, u32 outCount,
                            const FAPOLockForProcessBufferParameters* out) {
    const FAudioWaveFormatEx* format = inCount > 0 ? in[0].pFormat : nullptr;
    EffectAccess::setFormat(EffectAccess::owner(fapo), format != nullptr ? format->nChannels : 0,
                            format != nullptr ? format->nSamplesPerSec : 0);
    return FAPOBase_LockForProcess(static_cast<FAPOBase*>(fapo), inCount, in, outCount, out);
}

void FAPOCALL processBuffer(void* fapo, u32 inCount, const FAPOProcessBufferParameters* in, u32 outCount,
                            FAPOProcessBufferParameters* out, s32 enabled) {
    if (inCount == 0 || outCount == 0) return;
    auto* base = static_cast<FAPOBase*>(fapo);
    Effect* effect = EffectAccess::owner(fapo);
    effect->parameters(FAPOBase_BeginProcess(base), effect->parameterBytes());
    bool valid = in[0].BufferFlags == FAPO_BUFFER_VALID;
    bool validOut = valid;
    if (enabled != 0) {
        effect->process(static_cast<f32*>(in[0].pBuffer), valid, in[0].ValidFrameCount, effect->channels(), validOut);
    }
    out[0].BufferFlags = validOut ? FAPO_BUFFER_VALID : FAPO_BUFFER_SILENT;
    out[0].ValidFrameCount = in[0].ValidFrameCount;
    FAPOBase_EndProcess(base);
}

void copyName(s16* to, const char* from) {
    for (size_t i = 0; from[i] != 0; ++i) to[i] = from[i];
}

} // namespace

Effect::Effect(const Guid& classId, u32 parameterBytes)
    : mClassId(classId), mParameterBytes(parameterBytes), mpShim(std::make_unique<Shim>()) {
    Shim& s = *mpShim;
    s.parameterBlocks.assign(3 * static_cast<size_t>(parameterBytes), 0);
    s.owner = this;
    std::memcpy(&s.registration.clsid, classId.data(), sizeof(s.registration.clsid));
    copyName(s.registration.FriendlyName, "XAPOBase");
    s.registration.MajorVersion = 1;
    s.registration.MinorVersion = 0;
    s.registration.Flags = kRegistrationFlags;
    s.registration.MinInputBufferCount = s.registration.MaxInputBufferCount = 1;
    s.registration.MinOutputBufferCount = s.registration.MaxOutputBufferCount = 1;
    CreateFAPOBase(&s.base, &s.registration, s.parameterBlocks.data(), parameterBytes, 0);
    s.base.Destructor = keepAlive;
    s.base.base.LockForProcess = lockForProcess;
    s.base.base.Process = processBuffer;
}

Effect::~Effect() = default;

void* Effect::handle() { return &mpShim->base; }

bool Effect::setParameters(const void* data, u32 bytes) {
    if (data == nullptr || bytes != mParameterBytes) return false;
    mpShim->base.base.SetParameters(&mpShim->base.base, data, bytes);
    return true;
}

u32 Effect::registrationFlags() const { return mpShim->registration.Flags; }

} // namespace nAudio
