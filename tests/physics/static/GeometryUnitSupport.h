#pragma once
// Geometry unit fixtures: geo2 resources made in code (spheres on joints,
// with add-ons), geog groups of them, and property look-ups by name.
#include <gtest/gtest.h>

#include <vector>

#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/JointGeometryTestSupport.h"
#include "physics/static/rGeometry2.h"
#include "physics/static/rGeometry2Group.h"

namespace nGeometryUnitTest {

using namespace nJointGeometryTest;

struct Ball {
    KxVector3 centre;
    f32 radius = 1.0f;
    u8 mode = rGeometry2::cGeometry::FIRST_FIXED_MODE;
    u8 joint = 0;
    KxObject* addon = nullptr;  // taken by the entry
};

// A geo2 node of spheres; `nodeAddon` (taken) on the node.
inline rGeometry2* newGeo2(const std::vector<Ball>& balls, KxObject* nodeAddon = nullptr) {
    auto* resource = kxNew<rGeometry2>();
    resource->setGeometryArray(kxNew<rGeometry2::cGeometryArray>());
    rGeometry2::cGeometryArray& node = *resource->getGeometryArray();
    for (const Ball& ball : balls) {
        Held<KxGeomSphere> shape = sphere(ball.centre, ball.radius);
        const u32 index = node.registGeometry(shape.get(), true);
        rGeometry2::cGeometry& entry = *node.getEntry(index);
        entry.mAttachMode = ball.mode;
        entry.mJointNo0 = ball.joint;
        entry.setAddonObject(ball.addon);
    }
    node.setAddonObject(nodeAddon);
    return resource;
}

inline Held<rGeometry2> geo2(const std::vector<Ball>& balls, KxObject* nodeAddon = nullptr) {
    return Held<rGeometry2>(newGeo2(balls, nodeAddon));
}

// A geog of `count` geo2 of one sphere each, sphere i at (i, 0, 0).
inline Held<rGeometry2Group> geog(u32 count) {
    Held<rGeometry2Group> group = make<rGeometry2Group>();
    for (u32 i = 0; i < count; ++i) group->addGeometry(newGeo2({{vec(f32(i), 0, 0), 0.5f}}));
    return group;
}

inline KxGeomSphere& sphereOf(KxGeometry* shape) { return *static_cast<KxGeomSphere*>(shape); }

// The newest property of that name of the object's list.
struct Properties {
    KxPropertyList list;
    explicit Properties(KxObject& object) { object.buildPropertyList(list); }
    KxProperty& operator[](const char* name) {
        KxProperty* found = list.findByName(name);
        EXPECT_NE(found, nullptr) << name;
        static KxProperty none;
        return found != nullptr ? *found : none;
    }
};

}  // namespace nGeometryUnitTest
