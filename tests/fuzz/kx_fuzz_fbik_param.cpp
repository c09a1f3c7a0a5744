// Loads fuzzer bytes as a full-body IK parameter file. A file that loads has
// every joint number within 0 to 255, whatever the file held; the target
// writes its own seeds (a valid file, one cut short, one with a byte more).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "model_fixture/FbikParamWriter.h"
#include "physics/fbik/rFullbodyIKParam.h"

namespace {

void writeSeeds(const std::string& folder) {
    nModelFixture::FbikParamSpec spec;
    for (int i = 0; i < 24; ++i) spec.entries[size_t(i)] = {i, i + 1, {0.0f, 1.0f, 2.0f}, i % 2 == 0};
    spec.entries[3].jointNo = -1;
    std::vector<uint8_t> bytes = nModelFixture::writeFbikParam(spec);
    writeFuzzSeed(folder + "/valid.fbp", bytes);
    bytes.push_back(0);
    writeFuzzSeed(folder + "/long.fbp", bytes);
    bytes.resize(bytes.size() / 2);
    writeFuzzSeed(folder + "/short.fbp", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = fuzzSeedFolder()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    auto* param = kxNew<rFullbodyIKParam>();
    if (param->load(stream)) {
        if (size != rFullbodyIKParam::HEADER_SIZE + rFullbodyIKParam::BODY_SIZE) abort();
        for (const rFullbodyIKParam::Entry& entry : param->mEntry) {
            if (entry.mFBIKJntNo > 255 || entry.mJntNo > 255 || entry.mEffOffset.w != 0.0f) abort();
        }
    }
    kxDelete(param);
    return 0;
}
