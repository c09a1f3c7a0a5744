#pragma once
// Convex hulls for the tests: a resource loaded from the fixture writer's
// bytes and a shape bound to it at a translation.
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/HullWriter.h"
#include "physics/rigid/cGeomConvexHull.h"
#include "physics/rigid/rConvexHull.h"

inline bool hullLoad(rConvexHull& hull, std::vector<uint8_t> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return hull.load(stream);
}

inline KxMatrix44 hullTranslation(f32 x, f32 y, f32 z) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// The cube (-h..h)^3 as a resource and a shape at (x, y, z); the shape
// names the resource, which outlives it.
struct HullCube {
    explicit HullCube(f32 x = 0.0f, f32 y = 0.0f, f32 z = 0.0f, f32 half = 1.0f)
        : resource(kxNew<rConvexHull>()), shape(kxNew<cGeomConvexHull>()) {
        hullLoad(*resource, nModelFixture::hulFile(nModelFixture::hulCube(half)));
        shape->setResource(resource);
        shape->setTransform(hullTranslation(x, y, z));
    }
    ~HullCube() {
        kxDelete(shape);
        kxDelete(resource);
    }
    HullCube(const HullCube&) = delete;
    HullCube& operator=(const HullCube&) = delete;

    rConvexHull* resource;
    cGeomConvexHull* shape;
};
