#pragma once
// What the stage-file fuzz targets share: the resource manager that the
// files' resource references are requested through, the input read into a
// new resource, the resource's lookups run when it loaded, a save of it
// read back, and seed files from the stage writer when KX_FUZZ_WRITE_SEEDS
// names a folder (the target then writes them and exits).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "platform/fs/FileOps.h"
#include "tools/stage_writer/StageWriter.h"

namespace nStageFuzz {

// Starts the resource manager over a scratch data folder that holds only
// the stage writer's samples, under "QK\stage\" of the native root, and
// makes it the current folder. It lives as long as the process.
inline void startResourceManager() {
    char pattern[] = "/tmp/kx-fuzz-stage-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    std::error_code ignored;
    std::filesystem::create_directories(std::string(pattern) + "/resource", ignored);
    std::string error;
    if (!nStageWriter::writeSamples(std::string(pattern) + "/nativeDX11x64/QK/stage", error) || ::chdir(pattern) != 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    static sResource* const manager = kxNew<sResource>();
    if (manager == nullptr) std::abort();
}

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
