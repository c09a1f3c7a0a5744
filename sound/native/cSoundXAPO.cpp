#include "sound/native/cSoundXAPO.h"

#include "sound/effect/cSoundLevelMeter.h"
#include "sound/effect/cSoundMasterStage.h"
#include "sound/effect/cSoundMultiBandEQ.h"
#include "sound/effect/cSoundPitchShifter.h"

#include <cstring>

namespace {

// {4E49CACF-325A-4F1B-A39E-517D23BC56A7}, {2CE8EF0C-092A-45FA-B646-D6F99124249C}
// and {4E49CACF-325A-4F1B-A39E-517D23BC56A8} in the byte order of a GUID record.
constexpr nAudio::Guid kMasterId = {0xCF, 0xCA, 0x49, 0x4E, 0x5A, 0x32, 0x1B, 0x4F,
                                    0xA3, 0x9E, 0x51, 0x7D, 0x23, 0xBC, 0x56, 0xA7};
constexpr nAudio::Guid kEqId = {0x0C, 0xEF, 0xE8, 0x2C, 0x2C, 0x09, 0xFA, 0x45,
                                0xB6, 0x46, 0xD6, 0xF9, 0x91, 0x24, 0x24, 0x9C};
constexpr nAudio::Guid kPitchId = {0xCF, 0xCA, 0x49, 0x4E, 0x5A, 0x32, 0x1B, 0x4F,
                                   0xA3, 0x9E, 0x51, 0x7D, 0x23, 0xBC, 0x56, 0xA8};

// {BC2BE207-E1B9-4D12-A65B-FEBE268659EC} and {3F28EBFA-393B-461C-A88B-9E24135B8A00}.
constexpr nAudio::Guid kFilterId = {0x07, 0xE2, 0x2B, 0xBC, 0xB9, 0xE1, 0x12, 0x4D,
                                    0xA6, 0x5B, 0xFE, 0xBE, 0x26, 0x86, 0x59, 0xEC};
constexpr nAudio::Guid kMeterId = {0xFA, 0xEB, 0x28, 0x3F, 0x3B, 0x39, 0x1C, 0x46,
                                   0xA8, 0x8B, 0x9E, 0x24, 0x13, 0x5B, 0x8A, 0x00};

} // namespace

cSoundMasterXAPO::cSoundMasterXAPO() : Effect(kMasterId) {}

void cSoundMasterXAPO::bind(cSoundCompressor* compressor, cSoundClipper* clipper) {
    mpCompressor = compressor;
    mpClipper = clipper;
}

void cSoundMasterXAPO::process(f32* samples, bool valid, u32 frames, u32 channels, bool&) {
    if (!valid) return;
    if (mpCompressor != nullptr) mpCompressor->process(samples, frames, channels);
    if (mpClipper != nullptr) mpClipper->process(samples, frames, channels);
}

cSoundEqXAPO::cSoundEqXAPO() : Effect(kEqId) {}

void cSoundEqXAPO::process(f32* samples, bool valid, u32 frames, u32, bool&) {
    if (mpEq == nullptr || !mpEq->getEnable()) return;
    if (valid) {
        mpEq->process(samples, frames);
    } else {
        mpEq->clearHistory();
    }
}

cSoundPitchXAPO::cSoundPitchXAPO() : Effect(kPitchId) {}

void cSoundPitchXAPO::process(f32* samples, bool valid, u32 frames, u32 channels, bool& validOut) {
    if (mpUnit == nullptr || frames != cSoundPitchShifter::BLOCK || channels != 1) return;
    if (valid) mDrain = DRAIN_BLOCKS;
    if (valid || mDrain > 0) {
        if (!valid) {
            std::memset(samples, 0, sizeof(f32) * frames);
            --mDrain;
        }
        mpUnit->process(samples);
        validOut = true;
        mCleared = false;
    } else if (!mCleared) {
        std::memset(samples, 0, sizeof(f32) * frames);
        mCleared = true;
    }
}

cSoundFilterXAPO::cSoundFilterXAPO() : Effect(kFilterId, sizeof(cSoundVoiceFilter::Block)) {}

void cSoundFilterXAPO::attach(u32 channels) { mAttachChannels.store(channels != 0 ? channels : 1); }

void cSoundFilterXAPO::applyAttach() {
    const u32 channels = mAttachChannels.exchange(0);
    if (channels == 0 && mRate == rate()) return;
    if (channels != 0) mFilter = cSoundVoiceFilter{};
    mRate = rate();
    mFilter.lock(channels != 0 ? channels : this->channels(), mRate);
}

void cSoundFilterXAPO::parameters(const void* block, u32 bytes) {
    applyAttach();
    if (block == nullptr || bytes != sizeof(cSoundVoiceFilter::Block)) return;
    cSoundVoiceFilter::Block b;
    std::memcpy(&b, block, sizeof(b));
    if (!(b == mFilter.block())) mFilter.setBlock(b);
}

void cSoundFilterXAPO::process(f32* samples, bool valid, u32 frames, u32 channels, bool&) {
    mFilter.process(samples, frames, channels, valid);
}

cSoundMeterXAPO::cSoundMeterXAPO() : Effect(kMeterId) {}

void cSoundMeterXAPO::process(f32* samples, bool valid, u32 frames, u32 channels, bool&) {
    if (valid && mpHolder != nullptr) mpHolder->accumulate(samples, frames, channels);
}
