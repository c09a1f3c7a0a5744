#pragma once
// Collider fixtures: a geometry unit without owner over a made geo2 and a
// collider on it, and the filing counts of one collider pass.
#include <memory>

#include "physics/collision/sCollisionCollider.h"
#include "physics/static/GeometryUnitSupport.h"
#include "physics/static/SbcScene.h"
#include "physics/static/uGeometry2Collider.h"

namespace nGeometryUnitTest {

struct ColliderRig {
    Held<rGeometry2> resource;
    Held<uGeometry2> geometry;
    Held<uGeometry2Collider> collider;

    explicit ColliderRig(Held<rGeometry2> made) : resource(std::move(made)) {
        geometry.reset(uGeometry2::construct(uGeometry2::allocate()));
        geometry->setResource(resource.get());
        collider = make<uGeometry2Collider>();
        collider->setAttachGeometry(geometry.get());
    }
    sCollision::Node& node() { return collider->getColliderNode(); }
};

// Passive and active nodes filed in a group in the collider's last pass.
inline u32 passiveIn(const sCollision::Collider& collider, u32 group) {
    const sCollision::NodeList* list = collider.getNodeList(group, collider.getPass() - 1);
    return list != nullptr ? list->getPassiveNum() : 0;
}

inline u32 activeIn(const sCollision::Collider& collider, u32 group) {
    const sCollision::NodeList* list = collider.getNodeList(group, collider.getPass() - 1);
    return list != nullptr ? list->getActiveNum() : 0;
}

}  // namespace nGeometryUnitTest
