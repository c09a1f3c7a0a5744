#pragma once
// What the stage-file fuzz targets share: the input read into a new
// resource, the resource's lookups run when it loaded, a save of it read
// back, and seed files from the stage writer when KX_FUZZ_WRITE_SEEDS names
// a folder (the target then writes them and exits).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/io/KxMemoryStream.h"
#include "tools/stage_writer/StageWriter.h"

namespace nStageFuzz {

// Writes the seed `name` from `description` into $KX_FUZZ_WRITE_SEEDS and
// exits when the variable is set; nothing otherwise.
inline void writeSeedWhenAsked(const char* name, uint16_t type, const nStageWriter::Object& description) {
    const char* folder = std::getenv("KX_FUZZ_WRITE_SEEDS");
    if (folder == nullptr) return;
    std::string error;
    const bool written = nStageWriter::writeStageFile(std::string(folder) + "/" + name, type, description, error);
    if (!written) std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(written ? 0 : 1);
}

// Loads the bytes into a new `Resource`; when it loads, `lookups` runs on
// it, and it is saved and the save loaded into a second one.
template <class Resource, class Lookups>
void run(const uint8_t* data, size_t size, Lookups&& lookups) {
    if (size > (1u << 20)) return;
    Resource* resource = kxNew<Resource>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (resource->load(stream)) {
        lookups(*resource);
        KxMemoryStream saved;
        if (resource->save(saved)) {
            Resource* copy = kxNew<Resource>();
            KxMemoryStream again;
            again.attach(const_cast<u8*>(saved.getBuffer()), saved.tell(), KxMemoryStream::READABLE);
            copy->load(again);
            lookups(*copy);
            kxDelete(copy);
        }
    } else {
        lookups(*resource);
    }
    kxDelete(resource);
}

}  // namespace nStageFuzz
