// Loads fuzzer bytes as an MS-ADPCM and as an Ogg Vorbis source (the first
// byte chooses which, and may put the magic of either in front) and uses a
// source that loads: marker lookups, the data, and decoding across the loop
// through two decoders.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/source/rSoundSourceOggVorbis.h"

namespace {

void useMarkers(rSoundSource& source) {
    for (u32 id = 0; id < 130; ++id) {
        source.findMarkerIndex(id);
        source.getMarkerPositionById(id);
        source.getMarkerPosition(id);
    }
    for (u32 sample = 0; sample < source.mSamples + 10 && sample < 1000000; sample += 997) source.findMarkerAt(sample);
}

void decodeSome(rSoundSourceOggVorbis& source) {
    rSoundSourceOggVorbis::Decoder decoders[2];
    std::vector<u8> buffer(16384);
    u32 positions[2] = {0, 0};
    for (u32 d = 0; d < 2; ++d) {
        if (!source.openDecoder(decoders[d])) continue;
        for (u32 pass = 0; pass < 64; ++pass) {
            rSoundSourceOggVorbis::DecodeRequest request;
            request.mpBuffer = buffer.data();
            request.mPosition = positions[d];
            request.mBufferSize = static_cast<u32>(buffer.size()) >> d;
            request.mpDecoder = &decoders[d];
            const bool decoded = source.decode(request);
            positions[d] = request.mPosition;
            if (!decoded && request.mSamplesWritten == 0) break;
        }
    }
    if (decoders[0].mOpen) source.seekDecoder(decoders[0], source.mSamples / 2);
    for (auto& decoder : decoders) source.closeDecoder(decoder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (bytes.size() >= 4 && (data[0] & 1) != 0) std::memcpy(bytes.data(), "OggS", 4);
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if ((data[0] & 2) == 0) {
        rSoundSourceMSADPCM* source = kxNew<rSoundSourceMSADPCM>();
        if (source->load(stream)) {
            useMarkers(*source);
            const u8* pcm = nullptr;
            u32 samples = 0;
            source->getData(&pcm, &samples);
            // The data must lie inside the file.
            volatile u8 last = source->getDataSize() > 0 ? pcm[source->getDataSize() - 1] : 0;
            (void)last;
        }
        kxDelete(source);
    } else {
        rSoundSourceOggVorbis* source = kxNew<rSoundSourceOggVorbis>();
        if (source->load(stream)) {
            useMarkers(*source);
            decodeSome(*source);
        }
        kxDelete(source);
    }
    return 0;
}
