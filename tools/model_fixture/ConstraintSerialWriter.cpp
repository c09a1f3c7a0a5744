#include "model_fixture/ConstraintSerialWriter.h"

#include "core/io/KxMemoryStream.h"
#include "core/serial/KxObjectSerializer.h"

namespace nModelFixture {

std::vector<uint8_t> writeSerializedConstraint(KxObject* root, uint16_t type, const KxDTI* rootClass) {
    std::vector<uint8_t> bytes(1u << 16);
    KxMemoryStream stream;
    stream.attach(bytes.data(), uint32_t(bytes.size()), KxMemoryStream::WRITABLE);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    if (!serializer.writeBinary(&stream, type, root, 0, rootClass)) return {};
    bytes.resize(stream.tell());
    return bytes;
}

std::vector<uint8_t> ikFile(KxObject* resource, uint16_t type) {
    return writeSerializedConstraint(resource, type, resource->getDTI());
}

}  // namespace nModelFixture
