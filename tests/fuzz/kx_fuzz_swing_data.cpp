// Loads fuzzer bytes as swing data ("swd") on the headless render system:
// the counts are checked against the bytes present before anything is made.
// Loaded data saves back to the bytes it read (its flag bytes as 0 or 1), holds a vertex buffer of its
// vertex byte count and a variant of at most 3. The target writes its own
// seeds (the fixture's valid and broken files).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "model_fixture/SwingDataWriter.h"
#include "physics/secondary/rSwingData.h"
#include "render/objects/DrawGeometryBuffer.h"

namespace {

sRender* gRender = nullptr;

void writeSeeds(const std::string& folder) {
    for (auto* list : {nModelFixture::validSwingFiles, nModelFixture::brokenSwingFiles})
        for (const nModelFixture::Named& file : list()) writeFuzzSeed(folder + "/" + file.name + ".swd", file.bytes);
}

void checkLoaded(rSwingData& data, const uint8_t* bytes, u32 consumed) {
    if (data.mShadingVariant > rSwingData::MAX_VARIANT) abort();
    if ((data.getRecordNum() != 0) != (data.getRecordTable() != nullptr)) abort();
    const u32 vertexBytes = data.getVertexBytes();
    if ((vertexBytes != 0) != (data.getVertexBuffer() != nullptr)) abort();
    if (vertexBytes != 0 && data.getVertexBuffer()->mSize != vertexBytes) abort();
    for (u32 i = 0; i < data.getRecordNum(); ++i) {
        const rSwingData::Record& record = *data.getRecord(i);
        if (data.coversVertices(record, 1) && record.mVertexOffset + record.getStride() > vertexBytes) abort();
    }
    // The four flag bytes are kept as booleans and written as 0 or 1.
    std::vector<uint8_t> expected(bytes, bytes + consumed);
    for (u32 i = 16; i < 20; ++i) expected[i] = expected[i] != 0 ? 1 : 0;
    KxMemoryStream out;
    data.save(out);
    if (out.tell() != consumed || std::memcmp(out.getBuffer(), expected.data(), consumed) != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = fuzzSeedFolder()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    gRender = startFuzzRender();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    auto* swing = kxNew<rSwingData>();
    if (swing->load(stream)) checkLoaded(*swing, data, stream.tell());
    kxDelete(swing);
    flushFuzzRender(gRender);
    return 0;
}
