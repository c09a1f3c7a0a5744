// Loads the input as an archive, synchronously and queued (within a time
// limit), and as a property-parameter file. Nothing may crash or hang, and
// once the archive is released no entry may be left alive.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/resource/rArchive.h"
#include "app/resource/rPropParam.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/object/KxDefineClass.h"
#include "platform/fs/FileOps.h"
#include "platform/os/Thread.h"

namespace {

std::atomic<int> gLiveEntries{0};

}  // namespace

// The entry class inputs name ("rFuzzEntry"): reads its whole stream in
// pieces and counts its live instances.
class rFuzzEntry : public cResource {
    KX_DECLARE_CLASS(rFuzzEntry)

public:
    rFuzzEntry() {
        mAttr = ATTR_NATIVE;
        gLiveEntries.fetch_add(1);
    }
    ~rFuzzEntry() override { gLiveEntries.fetch_sub(1); }
    const char* getExtension() override { return "fze"; }
    bool load(KxStream& stream) override {
        char piece[4096];
        u32 got = 0;
        for (u32 read; got < stream.getSize() && (read = stream.read(piece, sizeof(piece))) != 0;) got += read;
        return got == stream.getSize();
    }
};

KX_DEFINE_CLASS(rFuzzEntry, cResource, 0);

namespace {

constexpr int kQueuedLimitMs = 20000;

sResource* gManager = nullptr;
std::string gNativeHost;

bool writeHost(const std::string& name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen((gNativeHost + name).c_str(), "wb");
    if (file == nullptr) return false;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return true;
}

bool waitFor(const cResource* resource) {
    for (int i = 0; i < kQueuedLimitMs; ++i) {
        if ((resource->getState() & (cResource::STATE_LOADED | cResource::STATE_FAILED)) != 0) return true;
        nOs::sleep(1);
    }
    return false;
}

// The loader thread drops its reference to a queued request just after it.
void expectNoEntryAlive() {
    for (int i = 0; i < 5000 && gLiveEntries.load() != 0; ++i) nOs::sleep(1);
    if (gLiveEntries.load() != 0) {
        std::fprintf(stderr, "%d archive entries left alive\n", gLiveEntries.load());
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kx-fuzz-archive-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) abort();
    gNativeHost = std::string(pattern) + "/nativeDX11x64/";
    if (::mkdir(gNativeHost.c_str(), 0700) != 0 || ::mkdir((std::string(pattern) + "/resource").c_str(), 0700) != 0) {
        abort();
    }
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    gManager = kxNew<sResource>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeHost("fuzz.arc", data, size) || !writeHost("fuzz.prp", data, size)) return 0;

    gManager->release(gManager->getResource(&rArchive::DTI, "fuzz", sResource::OPTION_SYNC));
    expectNoEntryAlive();

    cResource* queued = gManager->getResource(&rArchive::DTI, "fuzz", sResource::OPTION_ASYNC);
    if (queued != nullptr && !waitFor(queued)) {
        std::fprintf(stderr, "queued archive still loading after %d ms\n", kQueuedLimitMs);
        abort();
    }
    gManager->release(queued);
    expectNoEntryAlive();

    gManager->release(gManager->getResource(&rPropParam::DTI, "fuzz", sResource::OPTION_SYNC));
    return 0;
}
