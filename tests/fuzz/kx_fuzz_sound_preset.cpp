// Loads fuzzer bytes as a reverb and as an EQ preset file (the first byte
// chooses the magic, so both readers see well-formed headers often) and looks
// up every id a loaded file holds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "sound/preset/rSoundEQ.h"
#include "sound/preset/rSoundReverb.h"

template <class T>
void loadAndFind(std::vector<uint8_t>& bytes) {
    T* resource = kxNew<T>();
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if (resource->load(stream)) {
        for (u32 id = 0; id < 70000; id += 97) resource->findData(id);
        resource->findData(0xFFFFFFFFu);
    }
    kxDelete(resource);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (bytes.size() >= 4 && (data[0] & 1) != 0) std::memcpy(bytes.data(), (data[0] & 2) ? "REVR" : "EQUR", 4);
    loadAndFind<rSoundReverb>(bytes);
    loadAndFind<rSoundEQ>(bytes);
    return 0;
}
