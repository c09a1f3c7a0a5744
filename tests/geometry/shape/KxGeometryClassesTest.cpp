#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomPacked.h"
#include "geometry/shape/KxGeomPlane.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "registry/KxClassRegistry.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

struct Deleter {
    void operator()(KxGeometry* shape) const { delete shape; }
};
using ShapePtr = std::unique_ptr<KxGeometry, Deleter>;

TEST(KxGeometryClasses, RecordsMatchTheClassTree) {
    EXPECT_EQ(0u, kxCheckClassRecords([](const char* message, void*) { ADD_FAILURE() << message; }, nullptr));
    struct Case {
        const KxDTI* record;
        const KxDTI* parent;
        bool abstract;
    };
    const Case cases[] = {
        {&KxGeometry::DTI, &KxObject::DTI, true},
        {&KxGeomConvex::DTI, &KxGeometry::DTI, true},
        {&KxGeomLineSweptSphere::DTI, &KxGeomCapsule::DTI, false},
        {&KxGeomLineSegment4::DTI, &KxGeomConvex::DTI, false},
        {&KxGeomAABB4::DTI, &KxGeometry::DTI, false},
        {&KxGeomRayY::DTI, &KxGeometry::DTI, false},
        {&KxGeomTriangle::DTI, &KxGeomConvex::DTI, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.parent, c.record->getParent()) << c.record->getName();
        EXPECT_EQ(c.abstract, c.record->isAbstract()) << c.record->getName();
    }
    EXPECT_EQ(nullptr, KxGeometry::DTI.newInstance());
    EXPECT_EQ(nullptr, KxGeomConvex::DTI.newInstance());
}

TEST(KxGeometryClasses, CreateByTypeGivesEachCodeItsClassAndDefault) {
    struct Case {
        u32 type;
        const KxDTI* record;
        KxAABB bounds;  // slot 7 of the default value
    };
    const KxAABB unit{vec(-1, -1, -1), vec(1, 1, 1)};
    const Case cases[] = {
        {1, &KxGeomLine::DTI, unit},
        {2, &KxGeomLineSegment::DTI, {vec(0, 0, 0), vec(100, 0, 0)}},
        {3, &KxGeomRay::DTI, unit},
        {4, &KxGeomPlane::DTI, unit},
        {5, &KxGeomSphere::DTI, {vec(-100, -100, -100), vec(100, 100, 100)}},
        {6, &KxGeomCapsule::DTI, {vec(-100, -100, -100), vec(100, 200, 100)}},
        {7, &KxGeomAABB::DTI, {vec(-100, -100, -100), vec(100, 100, 100)}},
        {8, &KxGeomOBB::DTI, {vec(-100, -100, -100), vec(100, 100, 100)}},
        {9, &KxGeomCylinder::DTI, {vec(-100, -100, -100), vec(100, 200, 100)}},
        {11, &KxGeomTriangle::DTI, {vec(0, 0, 0), vec(100, 100, 0)}},
        // The packed shapes bound their lanes, which start zero.
        {17, &KxGeomLineSegment4::DTI, {vec(0, 0, 0), vec(0, 0, 0)}},
        {18, &KxGeomAABB4::DTI, {vec(0, 0, 0), vec(0, 0, 0)}},
        {19, &KxGeomLineSweptSphere::DTI, {vec(-100, -100, -100), vec(100, 100, 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ShapePtr shape(KxGeometry::createByType(c.type));
        ASSERT_NE(nullptr, shape);
        EXPECT_EQ(c.record, shape->getDTI());
        EXPECT_EQ(c.type, shape->mType);
        KxAABB box;
        shape->getAABB(box);
        EXPECT_VEC_EQ(c.bounds.minpos, box.minpos);
        EXPECT_VEC_EQ(c.bounds.maxpos, box.maxpos);
        if (shape->isKindOf(&KxGeomConvex::DTI)) {
            EXPECT_EQ(0.04f, static_cast<KxGeomConvex*>(shape.get())->getMargin());
        }
    }
    for (u32 type : {0u, 12u, 13u, 14u, 15u, 16u, 20u, 21u, 22u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(nullptr, KxGeometry::createByType(type)) << type;
    }
}

TEST(KxGeometryClasses, DefaultValuesInDetail) {
    ShapePtr swept(KxGeometry::createByType(19));
    const KxCapsule& capsule = static_cast<KxGeomLineSweptSphere*>(swept.get())->mCapsule;
    EXPECT_VEC_EQ(vec(0, 0, 0), capsule.p0);
    EXPECT_VEC_EQ(vec(0, 0, 0), capsule.p1);
    EXPECT_EQ(100.0f, capsule.r);

    ShapePtr plane(KxGeometry::createByType(4));
    const KxPlane& value = static_cast<KxGeomPlane*>(plane.get())->mPlane;
    EXPECT_EQ(1.0f, value.normal.y);
    EXPECT_EQ(0.0f, value.dist);
    EXPECT_TRUE(std::signbit(value.dist));  // -dot(normal, origin)

    ShapePtr triangle(KxGeometry::createByType(11));
    EXPECT_VEC_EQ(vec(0, 100, 0), static_cast<KxGeomTriangle*>(triangle.get())->mTriangle.p1);
    ShapePtr line(KxGeometry::createByType(1));
    EXPECT_VEC_EQ(vec(0, 1, 0), static_cast<KxGeomLine*>(line.get())->mLine.dir);

    // Through the record: type code and margin, zero vectors.
    KxGeomRayY* rayY = kxNew<KxGeomRayY>();
    ASSERT_NE(nullptr, rayY);
    EXPECT_EQ(21u, rayY->mType);
    delete rayY;
    KxGeomPlaneXZ* planeXZ = kxNew<KxGeomPlaneXZ>();
    ASSERT_NE(nullptr, planeXZ);
    EXPECT_EQ(20u, planeXZ->mType);
    delete planeXZ;
    KxGeomTriangle* recordTriangle = kxNew<KxGeomTriangle>();
    ASSERT_NE(nullptr, recordTriangle);
    EXPECT_EQ(11u, recordTriangle->mType);
    EXPECT_EQ(0.04f, recordTriangle->getMargin());
    EXPECT_EQ(0.0f, recordTriangle->mTriangle.p2.w);
    delete recordTriangle;
}

std::vector<std::string> entries(KxGeometry& shape) {
    KxPropertyList list;
    shape.buildPropertyList(list);
    std::vector<std::string> out;
    for (KxProperty* p = list.first(); p != nullptr; p = p->mNext) {
        out.push_back(std::string(p->mName) + ":" + std::to_string(p->getType()));
    }
    return out;
}

std::string entry(const char* name, u16 type) {
    return std::string(name) + ":" + std::to_string(type);
}

TEST(KxGeometryClasses, PropertyListsInOrder) {
    const std::string type = entry("mType", KX_PROP_TYPE_U32);
    const std::string margin = entry("mMargin", KX_PROP_TYPE_F32);
    const std::string vector3 = ":" + std::to_string(KX_PROP_TYPE_VECTOR3);
    struct Case {
        u32 code;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, {type, "mLine.from" + vector3, "mLine.dir" + vector3, entry("mLine", KX_PROP_TYPE_LINE)}},
        {2, {type, margin, "mLineSegment.p0" + vector3, "mLineSegment.p1" + vector3,
             entry("mLineSegment", KX_PROP_TYPE_LINESEGMENT)}},
        {3, {type, "mRay.from" + vector3, "mRay.dir" + vector3, entry("mRay", KX_PROP_TYPE_RAY)}},
        {4, {type, entry("mPlane", KX_PROP_TYPE_PLANE)}},
        {5, {type, margin, entry("mSphere.pos", KX_PROP_TYPE_FLOAT3), entry("mSphere.r", KX_PROP_TYPE_F32),
             entry("mSphere", KX_PROP_TYPE_SPHERE)}},
        {6, {type, margin, "mCapsule.p0" + vector3, "mCapsule.p1" + vector3, entry("mCapsule.r", KX_PROP_TYPE_F32),
             entry("mCapsule", KX_PROP_TYPE_CAPSULE)}},
        {7, {type, margin, "mAABB.minpos" + vector3, "mAABB.maxpos" + vector3, entry("mAABB", KX_PROP_TYPE_AABB)}},
        {8, {type, margin, "mOBB.extent" + vector3, entry("mOBB.coord", KX_PROP_TYPE_MATRIX44),
             entry("mOBB", KX_PROP_TYPE_OBB)}},
        {9, {type, margin, entry("mCylinder", KX_PROP_TYPE_CYLINDER)}},
        {11, {type, margin, "mTriangle.p0" + vector3, "mTriangle.p1" + vector3, "mTriangle.p2" + vector3,
              entry("mTriangle", KX_PROP_TYPE_TRIANGLE)}},
        {17, {entry("mLineSegment4", KX_PROP_TYPE_LINESEGMENT4)}},
        {18, {type, entry("mAABB4", KX_PROP_TYPE_AABB4)}},
        {19, {type, margin, "mCapsule.p0" + vector3, "mCapsule.p1" + vector3, entry("mCapsule.r", KX_PROP_TYPE_F32),
              entry("mCapsule", KX_PROP_TYPE_CAPSULE)}},
    };
    for (const Case& c : cases) {
        ShapePtr shape(KxGeometry::createByType(c.code));
        ASSERT_NE(nullptr, shape);
        EXPECT_EQ(c.expected, entries(*shape)) << c.code;
    }
    KxGeomRayY* rayY = kxNew<KxGeomRayY>();
    EXPECT_EQ((std::vector<std::string>{type, entry("from", KX_PROP_TYPE_FLOAT3), entry("dir", KX_PROP_TYPE_F32)}),
              entries(*rayY));
    delete rayY;
    KxGeomPlaneXZ* planeXZ = kxNew<KxGeomPlaneXZ>();
    EXPECT_EQ((std::vector<std::string>{type, entry("mPlaneXZ", KX_PROP_TYPE_PLANE_XZ)}), entries(*planeXZ));
    delete planeXZ;

    ShapePtr swept(KxGeometry::createByType(19));
    KxPropertyList list;
    static_cast<KxGeomLineSweptSphere*>(swept.get())->buildCapsulePropertyList(list);
    EXPECT_EQ(entries(*swept).size(), list.count());
}

// The value fields sit behind their properties, so writes through the list reach the value.
TEST(KxGeometryClasses, PropertiesReachTheValue) {
    ShapePtr shape(KxGeometry::createByType(5));
    KxPropertyList list;
    shape->buildPropertyList(list);
    KxProperty* radius = list.find(KX_PROP_TYPE_F32, "mSphere.r");
    ASSERT_NE(nullptr, radius);
    radius->setF32(7.5f);
    EXPECT_EQ(7.5f, static_cast<KxGeomSphere*>(shape.get())->mSphere.r);
    ASSERT_NE(nullptr, list.find(KX_PROP_TYPE_SPHERE, "mSphere"));
    EXPECT_EQ(16u, list.find(KX_PROP_TYPE_SPHERE, "mSphere")->valueSize());
}

TEST(KxGeometryClasses, ValueRecordsHaveTheirPropertyTypesSizes) {
    struct Case {
        u16 type;
        u32 size;
    };
    const Case cases[] = {
        {KX_PROP_TYPE_SPHERE, sizeof(KxSphere)},       {KX_PROP_TYPE_AABB, sizeof(KxAABB)},
        {KX_PROP_TYPE_LINESEGMENT, sizeof(KxLineSegment)}, {KX_PROP_TYPE_CAPSULE, sizeof(KxCapsule)},
        {KX_PROP_TYPE_CYLINDER, sizeof(KxCylinder)},   {KX_PROP_TYPE_OBB, sizeof(KxOBB)},
        {KX_PROP_TYPE_TRIANGLE, sizeof(KxTriangle)},   {KX_PROP_TYPE_LINE, sizeof(KxLine)},
        {KX_PROP_TYPE_RAY, sizeof(KxRay)},             {KX_PROP_TYPE_PLANE, sizeof(KxPlane)},
        {KX_PROP_TYPE_PLANE_XZ, sizeof(KxPlaneXZ)},    {KX_PROP_TYPE_RAY_Y, sizeof(KxRayY)},
        {KX_PROP_TYPE_AABB4, sizeof(KxAABB4)},         {KX_PROP_TYPE_LINESEGMENT4, sizeof(KxLineSegment4)},
    };
    for (const Case& c : cases) {
        KxProperty descriptor;
        descriptor.setType(c.type);
        EXPECT_EQ(descriptor.valueSize(), c.size) << c.type;
    }
}

// Every pair slot answers false and leaves its record as it was.
TEST(KxGeometryClasses, UnservedPairSlotsAnswerFalseAndLeaveRecords) {
    ShapePtr plane(KxGeometry::createByType(4));
    KxContact record;
    record.travel = 3.0f;
    record.hit = true;
    const KxContact before = record;
    const KxVector3 motion = vec(1, 0, 0);
    const KxGeometry& g = *plane;
    const bool answers[] = {
        g.isHitCylinder({}), g.isHitTriangle({}), g.isHitPlaneXZ({}), g.isHitPlane({}), g.isHitOBB({}),
        g.isHitAABB({}), g.isHitCapsule({}), g.isHitSphere({}), g.isHitLineSegment({}), g.isHitRay({}),
        g.isHitLine({}), g.isHitPoint({}),
        g.getContactTriangle({}, &record), g.getContactPlaneXZ({}, &record), g.getContactPlane({}, &record),
        g.getContactOBB({}, &record), g.getContactAABB({}, &record), g.getContactCapsule({}, &record),
        g.getContactSphere({}, &record), g.getContactLineSegment({}, &record), g.getContactRay({}, &record),
        g.getContactLine({}, &record), g.getContactPoint({}, &record),
        g.pushOBB({}, &record), g.pushAABB({}, &record), g.pushCapsule({}, &record), g.pushSphere({}, &record),
        g.sweepTriangle({}, motion, &record), g.sweepPlaneXZ({}, motion, &record), g.sweepPlane({}, motion, &record),
        g.sweepOBB({}, motion, &record), g.sweepAABB({}, motion, &record), g.sweepCapsule({}, motion, &record),
        g.sweepSphere({}, motion, &record),
        g.sweepMovingCapsule({}, motion, motion, &record, &record),
        g.sweepMovingSphere({}, motion, motion, &record, &record),
    };
    for (bool answer : answers) {
        EXPECT_FALSE(answer);
    }
    EXPECT_VEC_EQ(before.point, record.point);
    EXPECT_VEC_EQ(before.normal, record.normal);
    EXPECT_EQ(before.separation, record.separation);
    EXPECT_EQ(3.0f, record.travel);
    EXPECT_TRUE(record.hit);
}

}  // namespace
