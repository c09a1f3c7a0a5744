// The binary value format: a fixed run of f32 per class, no header.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/support/TestStreams.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomPacked.h"
#include "geometry/shape/KxGeomPlane.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

struct Deleter {
    void operator()(KxGeometry* shape) const { delete shape; }
};
using ShapePtr = std::unique_ptr<KxGeometry, Deleter>;

std::vector<f32> writtenFloats(const KxGeometry& shape) {
    TestSinkStream sink;
    {
        KxBinaryWriter writer(&sink, 64, 4);
        shape.write(writer);
        EXPECT_TRUE(writer.flush());
    }
    std::vector<f32> floats(sink.mBytes.size() / 4);
    if (!floats.empty()) {
        std::memcpy(floats.data(), sink.mBytes.data(), floats.size() * 4);
    }
    EXPECT_EQ(0u, sink.mBytes.size() % 4);
    return floats;
}

void readFloats(KxGeometry& shape, const std::vector<f32>& floats) {
    const std::string bytes(reinterpret_cast<const char*>(floats.data()), floats.size() * 4);
    TestSourceStream source(bytes);
    KxBinaryReader reader(&source, 16);
    shape.read(reader);
}

std::vector<f32> run(int count) {
    std::vector<f32> floats;
    for (int i = 0; i < count; ++i) {
        floats.push_back(static_cast<f32>(i + 1));
    }
    return floats;
}

TEST(KxGeometryFormat, WrittenOrderOfEachClass) {
    ShapePtr aabb(kxNew<KxGeomAABB>());
    static_cast<KxGeomAABB*>(aabb.get())->mAABB = {{1, 3, 5, 7}, {2, 4, 6, 8}};
    EXPECT_EQ(run(8), writtenFloats(*aabb));  // minx, maxx, miny, maxy, minz, maxz, minw, maxw

    ShapePtr triangle(kxNew<KxGeomTriangle>());
    static_cast<KxGeomTriangle*>(triangle.get())->mTriangle = {{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}};
    EXPECT_EQ(run(12), writtenFloats(*triangle));

    ShapePtr capsule(kxNew<KxGeomCapsule>());
    static_cast<KxGeomCapsule*>(capsule.get())->mCapsule = {{1, 3, 5, 7}, {2, 4, 6, 8}, 9};
    EXPECT_EQ(run(9), writtenFloats(*capsule));

    ShapePtr obb(kxNew<KxGeomOBB>());
    KxOBB& o = static_cast<KxGeomOBB*>(obb.get())->mOBB;
    o.coord = {{{1, 2, 3, 4}, {6, 7, 8, 9}, {11, 12, 13, 14}, {16, 17, 18, 19}}};
    o.extent = {5, 10, 15, 20};
    EXPECT_EQ(run(20), writtenFloats(*obb));  // each row followed by its extent

    KxGeomRayY* rayY = kxNew<KxGeomRayY>();
    rayY->mRayY = {{1, 2, 3}, -4};
    EXPECT_EQ((std::vector<f32>{1, 2, 3, -4, -4}), writtenFloats(*rayY));
    delete rayY;

    ShapePtr boxes(kxNew<KxGeomAABB4>());
    KxAABB4& rows = static_cast<KxGeomAABB4*>(boxes.get())->mAABB4;
    for (int row = 0; row < 6; ++row) {
        for (int lane = 0; lane < 4; ++lane) {
            rows.rows[row][lane] = static_cast<f32>(lane * 6 + row + 1);  // box by box
        }
    }
    EXPECT_EQ(run(24), writtenFloats(*boxes));

    ShapePtr segments(kxNew<KxGeomLineSegment4>());
    KxLineSegment4& lanes = static_cast<KxGeomLineSegment4*>(segments.get())->mLineSegment4;
    for (int axis = 0; axis < 3; ++axis) {
        for (int lane = 0; lane < 4; ++lane) {
            lanes.rows[axis][lane] = static_cast<f32>(axis * 8 + lane * 2 + 1);      // p0
            lanes.rows[axis + 3][lane] = static_cast<f32>(axis * 8 + lane * 2 + 2);  // p1
        }
    }
    EXPECT_EQ(run(24), writtenFloats(*segments));
}

// Every class reads back what it wrote, into a fresh shape as well.
TEST(KxGeometryFormat, EveryClassReadsBackItsWrittenValue) {
    const u32 codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 17, 18, 19};
    for (u32 code : codes) {
        SCOPED_TRACE(code);
        ShapePtr source(KxGeometry::createByType(code));
        ShapePtr copy(KxGeometry::createByType(code));
        ASSERT_NE(nullptr, source);
        const std::vector<f32> floats = run(static_cast<int>(writtenFloats(*source).size()));
        readFloats(*source, floats);
        EXPECT_EQ(floats, writtenFloats(*source));
        readFloats(*copy, floats);
        EXPECT_EQ(floats, writtenFloats(*copy));
    }
    KxGeomPlaneXZ* plane = kxNew<KxGeomPlaneXZ>();
    readFloats(*plane, {-2.5f});
    EXPECT_EQ(-2.5f, plane->mPlaneXZ.dist);
    EXPECT_EQ((std::vector<f32>{-2.5f}), writtenFloats(*plane));
    delete plane;
}

TEST(KxGeometryFormat, RayYKeepsTheSecondDirection) {
    KxGeomRayY* ray = kxNew<KxGeomRayY>();
    readFloats(*ray, {1, 2, 3, 9, -1});
    EXPECT_EQ(1.0f, ray->mRayY.from.x);
    EXPECT_EQ(3.0f, ray->mRayY.from.z);
    EXPECT_EQ(-1.0f, ray->mRayY.dir);
    delete ray;
}

TEST(KxGeometryFormat, ReadingPastTheDataStoresZero) {
    ShapePtr sphere(KxGeometry::createByType(5));
    readFloats(*sphere, {4, 5});
    EXPECT_EQ((std::vector<f32>{4, 5, 0, 0}), writtenFloats(*sphere));

    ShapePtr obb(KxGeometry::createByType(8));
    readFloats(*obb, {});
    for (f32 value : writtenFloats(*obb)) {
        EXPECT_EQ(0.0f, value);
    }
    // A value cut short inside one float counts as past the end as well.
    ShapePtr capsule(KxGeometry::createByType(6));
    std::string bytes(10, '\x40');
    TestSourceStream source(bytes);
    KxBinaryReader reader(&source, 16);
    capsule->read(reader);
    const std::vector<f32> floats = writtenFloats(*capsule);
    EXPECT_NE(0.0f, floats[0]);
    EXPECT_NE(0.0f, floats[1]);
    for (size_t i = 2; i < floats.size(); ++i) {
        EXPECT_EQ(0.0f, floats[i]) << i;
    }
}

}  // namespace
