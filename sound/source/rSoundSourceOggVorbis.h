#pragma once
// Ogg Vorbis sources ("sngw"): the stream's comments give the version, loop
// points, periods and markers; decoding turns the data into 16-bit PCM one
// buffer at a time, each decoding voice at its own file position.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "sound/source/rSoundSource.h"

class rSoundSourceOggVorbis : public rSoundSourcePC {
    KX_DECLARE_CLASS(rSoundSourceOggVorbis)

public:
    static constexpr u32 PLAIN_KEY = 0x5367674F; // "OggS"
    static constexpr u32 NO_LOOP = 0xFFFFFFFFu;
    static constexpr u32 MAX_CHANNELS = 8;
    static constexpr u32 READ_FRAMES = 1024;

    // What the decoder's callbacks read through.
    struct DataSource {
        rSoundSourceOggVorbis* mpSource;
        u32* mpPosition;
    };
    // One voice's decoder and the file position it reads at.
    struct Decoder {
        OggVorbis_File mFile{};
        DataSource mSource{};
        u32 mPosition = 0;
        int mBitstream = 0;
        bool mOpen = false;
    };
    // What a stream voice hands to `decode`.
    struct DecodeRequest {
        void* mpBuffer = nullptr;
        u32 mPosition = 0;       // sample frame, updated
        u32 mBufferIndex = 0;
        u32 mSamplesWritten = 0; // frames, output
        u32 mBufferSize = 0;     // bytes
        Decoder* mpDecoder = nullptr;
    };

    rSoundSourceOggVorbis();
    ~rSoundSourceOggVorbis() override;

    const char* getExtension() override { return "sngw"; }
    bool parseHeader() override;
    bool isQuality(u32 n) const override;

    bool openDecoder(Decoder& decoder);
    void closeDecoder(Decoder& decoder);
    bool seekDecoder(Decoder& decoder, u32 sample);
    // Decodes into the request's buffer; false when nothing could be decoded.
    virtual bool decode(DecodeRequest& request);

    u32 getKey() const { return mKey; }
    // Clamped to -1..1 and scaled by 32767.
    static s16 toPcm16(f32 sample);

private:
    static size_t readCallback(void* buffer, size_t size, size_t count, void* source);
    static int seekCallback(void* source, ogg_int64_t offset, int whence);
    static int closeCallback(void* source);
    static long tellCallback(void* source);

    // Reads the first four bytes at the read position and opens the decoder.
    bool openVorbis(OggVorbis_File& file, DataSource& source);
    bool readComments(OggVorbis_File& file);
    bool readComment(const char* text, u32& markerFill, u32& periodFill);
    void checkLoop();

    u32 mKey = PLAIN_KEY;
};
