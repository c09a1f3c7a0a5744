// Takes fuzzer bytes as a 2D effect ("e2d") without a resource manager, so
// every path fails to resolve: a load that succeeds has checked each record,
// curve and block the entries reach, which are then read back through the
// resource's views; the file is saved, must give its bytes back (the
// reserved header bytes as zero), and loads again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fx/effect2d/rEffect2D.h"

namespace {
volatile u32 gSink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    rEffect2D* effect = kxNew<rEffect2D>();
    if (effect->load(stream)) {
        for (u32 n = 0; n < effect->getListNum(); ++n) {
            for (u32 w = 0; w < 4; ++w) {
                const cEffectBlock record = effect->getRecord(n, w);
                if (record) gSink = gSink + record.u32At(0) + effect->getRecordType(n, w);
            }
            gSink = gSink + effect->getEntryState(n)->mFlags;
        }
        for (u32 i = 0; i < 3; ++i) gSink = gSink + u32(std::strlen(effect->getTargetPath(i)));
        std::vector<uint8_t> out(size + 16);
        KxMemoryStream written;
        written.attach(out.data(), u32(out.size()), KxMemoryStream::WRITABLE);
        // The reserved header bytes are written as zero; the rest comes back.
        if (!effect->save(written) || written.tell() != size || std::memcmp(out.data(), data, 20) != 0 ||
            std::memcmp(out.data() + 32, data + 32, size - 32) != 0) {
            abort();
        }
        KxMemoryStream again;
        again.attach(out.data(), u32(size), KxMemoryStream::READABLE);
        rEffect2D* reloaded = kxNew<rEffect2D>();
        if (!reloaded->load(again) || reloaded->getDataSize() != effect->getDataSize()) abort();
        kxDelete(reloaded);
    }
    kxDelete(effect);
    return 0;
}
