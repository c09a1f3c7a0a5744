// Reads fuzzer bytes as a stored hierarchy block, into its own nodes and
// into a caller's buffer: a block that loads answers box queries with
// primitive numbers below its count and ends even when its nodes loop.
#include <cstdlib>

#include "fuzz/CollisionBlockFuzzSupport.h"
#include "physics/collision/cBVHCollision.h"

namespace {

s32 bvhFuzzPrimitive(void* user, u32 primitive) {
    if (primitive >= static_cast<const cBVHCollision*>(user)->getPrimitiveNum()) abort();
    return 1;
}

void queryHierarchy(const cBVHCollision& bvh, uint8_t pick) {
    const FuzzQueryShapes shapes(bvh.getBound(), pick);
    const KxAABB everything{{-3.4e38f, -3.4e38f, -3.4e38f, 0}, {3.4e38f, 3.4e38f, 3.4e38f, 0}};
    bvh.traverseAABB(shapes.box.mAABB, &bvhFuzzPrimitive, const_cast<cBVHCollision*>(&bvh), pick % 41);
    bvh.traverseAABB(everything, &bvhFuzzPrimitive, const_cast<cBVHCollision*>(&bvh), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const uint8_t pick = size != 0 ? data[size - 1] : 0;
    cBVHCollision* bvh = kxNew<cBVHCollision>();
    {
        FuzzBlockInput input(data, size);
        if (bvh->load(input.bounded)) queryHierarchy(*bvh, pick);
    }
    alignas(16) static uint8_t placed[8192];
    nCollision::cPlacementBuffer buffer{placed, 16, sizeof(placed)};
    {
        FuzzBlockInput input(data, size);
        if (bvh->load(input.bounded, &buffer)) {
            queryHierarchy(*bvh, pick);
        } else if (buffer.mOffset != 16) {
            abort();
        }
    }
    kxDelete(bvh);
    return 0;
}
