// The image codecs' BMP loader over bytes from memory: every header field is
// checked against the bytes, and every row copied must lie inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "platform/media/ImageCodecs.h"

namespace {

// A 24-bit BMP of `width` x `height` (negative: top-down) with padded rows.
std::vector<uint8_t> bmpSeed(int32_t width, int32_t height) {
    const uint32_t rows = uint32_t(height < 0 ? -height : height);
    const uint32_t rowSize = (uint32_t(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> bytes(54 + size_t(rowSize) * rows, 0);
    auto put = [&](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
    };
    put(0, 0x4D42, 2);
    put(2, uint32_t(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t i = 54; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = fuzzSeedFolder()) {
        writeFuzzSeed(std::string(seeds) + "/padded.bmp", bmpSeed(30, 2));
        writeFuzzSeed(std::string(seeds) + "/topdown.bmp", bmpSeed(4, -3));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Heap copy so that reads past the end are seen by the sanitizer.
    std::vector<uint8_t> bytes(data, data + size);
    nMedia::Image image;
    if (nMedia::decodeBmp(bytes.data(), bytes.size(), &image) != nMedia::RESULT_OK) return 0;
    if (image.mPixels.size() != size_t(image.mWidth) * image.mHeight * 3) abort();
    return 0;
}
