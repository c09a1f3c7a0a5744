// Loads fuzzer bytes as a serialised constraint resource: the first byte
// picks the kind (in the fixture's order), the rest is the object
// serialiser's image, read into a resource of that kind with its type value.
// A resource that loads must save and load again to the same priority and id.
#include <cstdint>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/ConstraintSerialWriter.h"
#include "physics/constraint/rCnsIK.h"
#include "physics/constraint/uCnsScaleNormalize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    const auto& kinds = nModelFixture::serializedConstraintKinds();
    const nModelFixture::SerializedConstraintKind& kind = kinds[data[0] % kinds.size()];
    KxDTI* record = cResource::DTI.findByName(kind.className);
    if (record == nullptr) abort();
    auto* resource = static_cast<rConstraint*>(record->newInstance());
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data + 1), static_cast<u32>(size - 1), KxMemoryStream::READABLE);
    if (resource->loadSerialized(stream, kind.type, record)) {
        std::vector<uint8_t> saved(1u << 16);
        KxMemoryStream out;
        out.attach(saved.data(), static_cast<u32>(saved.size()), KxMemoryStream::WRITABLE);
        if (resource->saveSerialized(out, kind.type, record)) {
            auto* again = static_cast<rConstraint*>(record->newInstance());
            KxMemoryStream back;
            back.attach(saved.data(), out.tell(), KxMemoryStream::READABLE);
            if (!again->loadSerialized(back, kind.type, record) || again->mPri != resource->mPri ||
                again->mID != resource->mID) {
                abort();
            }
            kxDelete(again);
        }
    }
    kxDelete(resource);
    return 0;
}
