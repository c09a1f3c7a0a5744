#pragma once
// Fuzzer bytes as a memory stream and bounded reader, and the query shapes
// the collision block targets run over what they read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "physics/collision/CollisionBlockTestSupport.h"

// The input wrapped for one read, and written bytes, as the tests have them.
using FuzzBlockInput = nCollisionBlockTest::Input;

template <class Write>
std::vector<uint8_t> fuzzWrittenBytes(Write write) {
    return nCollisionBlockTest::written(write);
}

// A box, a segment, a ray and a vertical ray over a box of interest, chosen
// by the last input bytes so the queries vary with the input.
struct FuzzQueryShapes {
    explicit FuzzQueryShapes(const KxAABB& around, uint8_t pick) {
        const f32 t = f32(pick) / 255.0f;
        const KxVector3 lo = around.minpos, hi = around.maxpos;
        const KxVector3 mid{lo.x + (hi.x - lo.x) * t, lo.y + (hi.y - lo.y) * 0.5f, lo.z + (hi.z - lo.z) * (1 - t), 0};
        box.mAABB = {{lo.x - 1, lo.y - 1, mid.z, 0}, {mid.x, hi.y + 1, hi.z + 1, 0}};
        segment.mLineSegment = {{lo.x - 1, mid.y, lo.z - 0.5f, 0}, {hi.x + 1, mid.y, hi.z + 0.25f, 0}};
        ray.mRay = {{mid.x, hi.y + 2, lo.z - 3, 0}, {0.3f, -0.2f, 0.9f, 0}};
        rayY.mRayY.from = {mid.x, mid.y, mid.z};
        rayY.mRayY.dir = -1.0f;
    }
    const KxGeometry* get(int i) const {
        const KxGeometry* shapes[4] = {&box, &segment, &ray, &rayY};
        return shapes[i];
    }

    KxGeomAABB box;
    KxGeomLineSegment segment;
    KxGeomRay ray;
    KxGeomRayY rayY;
};
