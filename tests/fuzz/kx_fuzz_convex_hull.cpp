// Loads fuzzer bytes as a convex hull: a hull that loads names only its own
// vertices and keeps its neighbour counts within the stride, saves and
// loads again to the same bytes, and serves as either shape of the convex
// solvers against a unit cube hull; one that does not load keeps its
// (empty) arrays.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/CollisionBlockFuzzSupport.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/shape/KxCollision.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/rigid/cGeomConvexHull.h"
#include "physics/rigid/rConvexHull.h"

namespace {

void hullFuzzCheck(const rConvexHull& hull) {
    for (u32 i = 0; i < hull.getVertexNum(); ++i) {
        if (hull.getNeighborNums()[i] > hull.getNeighborStride()) abort();
        for (u32 k = 0; k < hull.getNeighborNums()[i]; ++k) {
            if (hull.getNeighbors(i)[k] >= hull.getVertexNum()) abort();
        }
    }
}

// The cube (-1..1)^3 with three neighbours a vertex.
void hullFuzzCube(rConvexHull& cube) {
    std::vector<uint8_t> bytes;
    const auto put = [&bytes](u32 word) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(word >> shift));
    };
    const auto putF = [&put](f32 value) {
        u32 bits;
        std::memcpy(&bits, &value, 4);
        put(bits);
    };
    put(rConvexHull::MAGIC);
    put(rConvexHull::VERSION);
    put(8);
    for (u32 i = 0; i < 8; ++i) {
        putF((i & 1) != 0 ? 1.0f : -1.0f);
        putF((i & 2) != 0 ? 1.0f : -1.0f);
        putF((i & 4) != 0 ? 1.0f : -1.0f);
    }
    for (u32 i = 0; i < 8; ++i) put(3);
    put(3);
    for (u32 i = 0; i < 8; ++i) {
        put(i ^ 1u);
        put(i ^ 2u);
        put(i ^ 4u);
    }
    for (f32 f : {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.8f}) putF(f);
    FuzzBlockInput input(bytes);
    if (!cube.read(input.bounded)) abort();
}

void hullFuzzQueries(rConvexHull& hull, const uint8_t* data, size_t size) {
    rConvexHull* cube = kxNew<rConvexHull>();
    hullFuzzCube(*cube);
    cGeomConvexHull* a = kxNew<cGeomConvexHull>();
    cGeomConvexHull* b = kxNew<cGeomConvexHull>();
    a->setResource(&hull);
    b->setResource(cube);
    KxMatrix44 placed = KxMatrix44::identity();
    f32 shift[3] = {};
    std::memcpy(shift, data, size < sizeof(shift) ? size : sizeof(shift));
    for (int c = 0; c < 3; ++c) placed.m[3][c] = std::isfinite(shift[c]) ? std::fmod(shift[c], 8.0f) : 0.0f;
    b->setTransform(placed);
    KxAABB box;
    a->getAABB(box);
    KxSphere sphere;
    a->getBoundingSphere(sphere);
    KxVector3 out;
    a->getSupport(out, {0.3f, -1.0f, 0.2f, 0.0f});
    KxCollisionGjk gjk;
    KxContact ca, cb;
    gjk.getContact(*a, *b, &ca, &cb);
    KxGeomSphere ball;
    ball.mSphere = {{placed.m[3][0], placed.m[3][1], placed.m[3][2]}, 1.0f};
    KxCollision::sweep(ball, *a, {1.0f, 0.5f, 0.0f, 0.0f}, &ca);
    KxCollision::getContact(ball, *a, &ca);
    kxDelete(a);
    kxDelete(b);
    kxDelete(cube);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    rConvexHull* hull = kxNew<rConvexHull>();
    FuzzBlockInput input(data, size);
    if (hull->read(input.bounded)) {
        hullFuzzCheck(*hull);
        const std::vector<uint8_t> saved = fuzzWrittenBytes([&](KxBinaryWriter& w) { hull->write(w); });
        rConvexHull* again = kxNew<rConvexHull>();
        FuzzBlockInput reread(saved);
        if (!again->read(reread.bounded)) abort();
        if (fuzzWrittenBytes([&](KxBinaryWriter& w) { again->write(w); }) != saved) abort();
        kxDelete(again);
        hullFuzzQueries(*hull, data, size);
    } else if (hull->getVertexNum() != 0 || hull->getVertices() != nullptr || hull->getNeighborStride() != 0) {
        abort();
    }
    kxDelete(hull);
    return 0;
}
