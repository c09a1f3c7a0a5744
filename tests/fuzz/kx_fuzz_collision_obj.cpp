// Loads fuzzer bytes as a collision-object resource: only the five part
// shape classes are made, a resource that loads saves what loads again and
// saves the same, and reading the bytes again into the same resource
// replaces its parts.
#include <cstdlib>
#include <cstring>

#include "fuzz/CollisionBlockFuzzSupport.h"
#include "geometry/shape/KxGeometry.h"
#include "physics/collision/rCollisionObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rCollisionObj* obj = rCollisionObj::create();
    for (int pass = 0; pass < 2; ++pass) {
        KxMemoryStream stream;
        stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
        if (!obj->load(stream)) {
            if (obj->getPartsNum() != 0 || obj->getRecordNum() != 0) abort();
            break;
        }
        for (u32 p = 0; p < obj->getPartsNum(); ++p) {
            const rCollisionObj::cPartsData* part = obj->getPart(p);
            for (u32 s = 0; s < part->getGeometryNum(); ++s) {
                if (!rCollisionObj::isPartShapeType(part->getGeometry(s)->mType)) abort();
            }
        }
        const std::vector<uint8_t> saved = fuzzWrittenBytes([&](KxBinaryWriter& w) { obj->write(w); });
        rCollisionObj* again = rCollisionObj::create();
        FuzzBlockInput input(saved);
        if (!again->read(input.bounded)) abort();
        if (fuzzWrittenBytes([&](KxBinaryWriter& w) { again->write(w); }) != saved) abort();
        kxDelete(again);
    }
    kxDelete(obj);
    return 0;
}
