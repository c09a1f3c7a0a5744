// Loads fuzzer bytes as a collision node object's image: no read outside the
// input, no shape of a class that is no shape, no slot array larger than the
// input could describe. A node that loads is saved, loaded again and saved
// once more, and both images must be equal.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxMemoryStream.h"
#include "geometry/shape/KxGeometry.h"
#include "physics/collision/nCollisionNode.h"

namespace {

std::vector<uint8_t> saved(nCollision::cCollisionNodeObject& node) {
    KxMemoryStream stream;
    {
        KxBinaryWriter writer(&stream, 256, 4);
        node.save(writer, stream);
        writer.flush();
    }
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

bool loaded(nCollision::cCollisionNodeObject& node, const uint8_t* data, size_t size) {
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    KxBinaryReader reader(&stream, 64);
    return node.load(reader, stream);
}

void checkShapes(const nCollision::cCollisionNode& node, size_t size) {
    if (node.getGeometryNum() > size) abort();
    for (u32 i = 0; i < node.getGeometryNum(); ++i) {
        const KxGeometry* shape = node.getGeometry(i);
        if (shape != nullptr && !shape->isKindOf(&KxGeometry::DTI)) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    nCollision::cCollisionNodeObject* node = kxNew<nCollision::cCollisionNodeObject>();
    const bool ok = loaded(*node, data, size);
    checkShapes(*node, size);
    if (ok) {
        const std::vector<uint8_t> first = saved(*node);
        nCollision::cCollisionNodeObject* again = kxNew<nCollision::cCollisionNodeObject>();
        if (loaded(*again, first.data(), first.size())) {
            const std::vector<uint8_t> second = saved(*again);
            if (second.size() != first.size() || std::memcmp(second.data(), first.data(), first.size()) != 0) abort();
        }
        kxDelete(again);
    }
    kxDelete(node);
    return 0;
}
