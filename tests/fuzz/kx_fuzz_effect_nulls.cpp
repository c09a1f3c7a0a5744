// Takes fuzzer bytes as a null-record file ("nls"): the records read, saved
// and loaded again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fx/effect/rNulls.h"

namespace {
volatile u8 gSink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    rNulls* nulls = kxNew<rNulls>();
    if (nulls->load(stream)) {
        const u32 bytes = nulls->NullsCount * rNulls::RECORD_BYTES;
        if (bytes != 0) gSink = nulls->mpData[bytes - 1];
        std::vector<uint8_t> out(rNulls::HEADER_BYTES + bytes);
        KxMemoryStream written;
        written.attach(out.data(), u32(out.size()), KxMemoryStream::WRITABLE);
        if (!nulls->save(written)) abort();
        KxMemoryStream again;
        again.attach(out.data(), u32(out.size()), KxMemoryStream::READABLE);
        rNulls* reloaded = kxNew<rNulls>();
        if (!reloaded->load(again) || reloaded->NullsCount != nulls->NullsCount) abort();
        kxDelete(reloaded);
    }
    kxDelete(nulls);
    return 0;
}
