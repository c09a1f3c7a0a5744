// Loads fuzzer bytes as a vibration file. A file that loads must keep every
// block it names inside its data, so reading every entry's blocks is safe.
#include <cstdint>

#include "app/vibration/rVibration.h"
#include "core/io/KxMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rVibration* resource = kxNew<rVibration>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (resource->load(stream)) {
        rVibration::PadBlock pad;
        rVibration::CameraBlock camera;
        for (u32 i = 0; i < resource->mListNum; ++i) {
            resource->getPadBlock(i, pad);
            resource->getCameraBlock(i, camera);
        }
        KxMemoryStream out;
        resource->save(out);
    }
    kxDelete(resource);
    return 0;
}
