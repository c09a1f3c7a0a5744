// The movie reader over bytes from memory: open, every output's format, a
// range and every sample must stay inside the input.
#include <cstddef>
#include <cstdint>

#include "platform/media/MovieReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
