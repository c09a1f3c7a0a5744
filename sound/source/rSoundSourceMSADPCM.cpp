#include "sound/source/rSoundSourceMSADPCM.h"

#include <cstring>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rSoundSourceMSADPCM, rSoundSourcePC, 0);

namespace {

template <class T>
T valueAt(const u8* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

} // namespace

u32 rSoundSourceMSADPCM::readAt(u32 position, void* out, u32 n) {
    std::memset(out, 0, n);
    u32 at = clampToFile(position);
    return read(out, n, &at);
}

bool rSoundSourceMSADPCM::parseHeader() {
    if (!open()) return false;
    const bool parsed = parseOpened();
    close();
    return parsed;
}

bool rSoundSourceMSADPCM::parseOpened() {
    u8 chunk[8];
    if (readAt(12, chunk, 8) != 8) return false;
    const u32 formatSize = valueAt<u32>(chunk + 4);
    if (readAt(20, &mFormatBlock, FORMAT_BLOCK_SIZE) != FORMAT_BLOCK_SIZE) return false;
    // The chunk sizes must fit the file: a literal reading hands the platform
    // data that runs past it.
    if (static_cast<u64>(formatSize) + 28 > mFileSize) return false;
    if (readAt(20 + formatSize, chunk, 8) != 8) return false;
    const u32 dataSize = valueAt<u32>(chunk + 4);
    if (dataSize > mFileSize - (formatSize + 28)) return false;
    if (mFormatBlock.mBlockAlign == 0 || dataSize % mFormatBlock.mBlockAlign != 0) return false;
    if (mFormatBlock.mChannels < 1 || mFormatBlock.mChannels > 2) return false;
    if (mFormatBlock.mSamplesPerSec < MIN_SAMPLE_RATE || mFormatBlock.mSamplesPerSec > MAX_SAMPLE_RATE) return false;

    const u32 after = formatSize + 28 + dataSize;
    u8 sampler[SAMPLER_BODY_SIZE];
    readAt(after + 8, sampler, SAMPLER_BODY_SIZE);
    u8 stamp[8];
    readAt(after + 76, stamp, 8);
    u8 version[4];
    readAt(after + 92, version, 4);
    mVersion = valueAt<u32>(version);
    if (mVersion != 1) return false;

    mTimestamp.mYear = valueAt<u16>(stamp);
    mTimestamp.mMonth = stamp[2];
    mTimestamp.mDay = stamp[3];
    mTimestamp.mHour = stamp[4];
    mTimestamp.mMinute = stamp[5];
    mTimestamp.mSecond = stamp[6];
    mDataOffset = formatSize + 28;
    mChannels = mFormatBlock.mChannels;
    mSampleRate = mFormatBlock.mSamplesPerSec;
    mBitPerSample = 16;
    mBitRate = 0;
    mDuration = 0.0f;
    mFormat = FORMAT_MSADPCM;
    mSamples = 0;
    const u32 loopEnd = valueAt<u32>(sampler + 48);
    mLoopStart = valueAt<u32>(sampler + 44);
    mLoopEnd = loopEnd != 0 ? loopEnd + 1 : 0;
    if (loopEnd == 0) mLoopStart = 0;
    mDataSize = dataSize;
    return true;
}
