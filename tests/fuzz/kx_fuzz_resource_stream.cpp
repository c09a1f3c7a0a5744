// Streams an archive body through the resource manager's decompression
// threads. Input: one byte of entry count (1-8), then per entry its offset,
// packed size and unpacked size (little-endian u32), then the body. Streaming
// must end (never hang) and every entry must end loaded or failed.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "core/io/KxFileSystem.h"
#include "core/object/KxDefineClass.h"
#include "platform/fs/FileOps.h"

class rFuzzBlob : public cResource {
    KX_DECLARE_CLASS(rFuzzBlob)

public:
    rFuzzBlob() { mAttr = ATTR_NATIVE; }
    const char* getExtension() override { return "fzb"; }
    bool load(KxStream& stream) override {
        std::vector<char> bytes(stream.getSize());
        u32 got = 0;
        while (got < bytes.size()) {
            const u32 read = stream.read(bytes.data() + got, static_cast<u32>(bytes.size()) - got);
            if (read == 0) break;
            got += read;
        }
        return got == bytes.size();
    }
};

KX_DEFINE_CLASS(rFuzzBlob, cResource, 0);

namespace {

sResource* gManager = nullptr;
std::string gBodyPath;

u32 readU32(const uint8_t* data) {
    return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<u32>(data[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kx-fuzz-resource-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) abort();
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    gManager = kxNew<sResource>();
    gBodyPath = engine + "\\body.bin";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const u32 count = 1 + data[0] % 8;
    if (size < 1 + count * 12) return 0;
    const uint8_t* table = data + 1;
    const uint8_t* body = table + count * 12;
    const size_t bodySize = size - 1 - count * 12;
    std::string host(gBodyPath.begin() + 2, gBodyPath.end());  // "Z:" off
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    FILE* file = std::fopen(host.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(body, 1, bodySize, file);
    std::fclose(file);

    KxFile handle;
    if (!handle.open(gBodyPath.c_str(), KxFile::MODE_READ)) return 0;
    KxFileStream stream(&handle);
    cResource* archive = gManager->getResource(&rFuzzBlob::DTI, "archive", sResource::OPTION_CREATE_ONLY);
    gManager->beginStream(&stream);
    std::vector<cResource*> entries;
    for (u32 i = 0; i < count; ++i) {
        const uint8_t* row = table + i * 12;
        const std::string path = "e\\" + std::to_string(i);
        entries.push_back(gManager->addStreamEntry(path.c_str(), &rFuzzBlob::DTI, readU32(row), readU32(row + 4),
                                                   readU32(row + 8) % (1u << 20), 2));
    }
    gManager->streamArchive(archive);
    handle.close();
    for (cResource* entry : entries) {
        if (entry != nullptr && (entry->getState() & (cResource::STATE_LOADED | cResource::STATE_FAILED)) == 0) {
            abort();
        }
        gManager->release(entry);
    }
    gManager->release(archive);
    return 0;
}
