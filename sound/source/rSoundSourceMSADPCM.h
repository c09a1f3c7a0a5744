#pragma once
// MS-ADPCM sources ("xsew"): a RIFF-like file whose chunks are found at fixed
// places after the format chunk; the platform decodes the data itself, so
// the source only checks the layout and keeps the format block.
#include "sound/source/rSoundSource.h"

class rSoundSourceMSADPCM : public rSoundSourcePC {
    KX_DECLARE_CLASS(rSoundSourceMSADPCM)

public:
    static constexpr u32 FORMAT_BLOCK_SIZE = 52;
    static constexpr u32 SAMPLER_BODY_SIZE = 60;
    static constexpr u32 MIN_SAMPLE_RATE = 1000;
    static constexpr u32 MAX_SAMPLE_RATE = 192000;

    // The format block as the file holds it (little-endian on the host).
    struct Format {
        u16 mFormatTag;
        u16 mChannels;
        u32 mSamplesPerSec;
        u32 mAvgBytesPerSec;
        u16 mBlockAlign;
        u16 mBitsPerSample;
        u16 mExtraSize;
        u16 mSamplesPerBlock;
        u16 mCoefficientCount;
        s16 mCoefficients[7][2];
        u8 mSpare[2];
    };
    static_assert(sizeof(Format) == FORMAT_BLOCK_SIZE);

    const char* getExtension() override { return "xsew"; }
    u32 getDataOffset() const override { return mDataOffset; }
    bool parseHeader() override;

    const Format& getFormat() const { return mFormatBlock; }

private:
    // Reads n bytes at a position clamped to the file; the bytes read.
    u32 readAt(u32 position, void* out, u32 n);
    bool parseOpened();

    Format mFormatBlock{};
    u32 mDataOffset = 0;
};
