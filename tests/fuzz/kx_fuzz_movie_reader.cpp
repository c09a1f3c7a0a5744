// The movie reader over bytes from memory: open, every output's format, a
// range and every sample must stay inside the input.
#include <cstddef>
#include <cstdint>

#include <cstdlib>
#include <string>

#include "FuzzSeeds.h"
#include "MovieWriter.h"
#include "platform/media/MovieReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Short generated movies of each audio kind, small enough to mutate.
    if (const char* seeds = fuzzSeedFolder()) {
        nMovieWriter::MovieSpec spec;
        spec.mWidth = 128;
        spec.mHeight = 32;
        spec.mFrameCount = 6;
        spec.mKeyInterval = 3;
        const nMovieWriter::AudioCodec codecs[] = {nMovieWriter::AudioCodec::Pcm, nMovieWriter::AudioCodec::Wma,
                                                   nMovieWriter::AudioCodec::None};
        const char* names[] = {"/pcm.wmv", "/wma.wmv", "/silent.wmv"};
        for (int i = 0; i < 3; ++i) {
            spec.mAudio = codecs[i];
            spec.mChannels = i == 1 ? 1 : 2;
            writeFuzzSeed(std::string(seeds) + names[i], nMovieWriter::writeMovie(spec));
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    nMedia::MemoryByteStream stream(data, static_cast<u32>(size));
    nMedia::MovieReader reader;
    if (reader.open(&stream) != nMedia::RESULT_OK) return 0;
    u32 outputs = 0;
    reader.getOutputCount(&outputs);
    for (u32 i = 0; i < outputs; ++i) {
        nMedia::OutputFormat format;
        if (reader.getOutputFormat(i, 0, &format) == nMedia::RESULT_OK) reader.setOutputProps(i, format);
    }
    nMedia::MediaSample sample;
    // A bounded number of samples keeps one input's run short.
    for (int i = 0; i < 64 && reader.nextSample(&sample) == nMedia::RESULT_OK; ++i) {
    }
    reader.setRange(5000000, 0);
    for (int i = 0; i < 16 && reader.nextSample(&sample) == nMedia::RESULT_OK; ++i) {
    }
    return 0;
}
