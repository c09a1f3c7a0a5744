// Takes fuzzer bytes as an effect-list file: the header checks, the body
// kept, and the joint table read back. Counts and sizes are outside data.
#include <cstdint>

#include "core/io/KxMemoryStream.h"
#include "fx/effect/rEffectList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    rEffectList* list = kxNew<rEffectList>();
    if (list->load(stream))
        for (u32 n = 0; n <= list->getJointNum(); ++n) list->getJointOffset(n);
    kxDelete(list);
    return 0;
}
