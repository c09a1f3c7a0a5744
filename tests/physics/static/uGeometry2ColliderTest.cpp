// The geometry collider: the node's group, attribute and entries from the
// resource's parameters, what it files as active or passive, and contacts.
#include "physics/static/uGeometry2Collider.h"

#include <set>

#include "physics/collision/nCollisionMotionSequenceSupport.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/static/GeometryColliderSupport.h"
#include "physics/static/cColliderParam.h"

namespace {

using namespace nGeometryUnitTest;

cColliderNodeParam* nodeParam(u32 group, u32 type, bool active, bool passive) {
    auto* param = kxNew<cColliderNodeParam>();
    param->mGroup = group;
    param->mColliderType = type;
    param->mFlgUseActive = active;
    param->mFlgUsePassive = passive;
    param->mAttribute = 0x12;
    return param;
}

// Files the collider's node in a pass of the manager's collider.
void filePass(sCollision& collision, uGeometry2Collider& collider) {
    collision.preUpdate();
    collider.move();
    collision.getCollider().update();
}

}  // namespace

TEST(uGeometry2Collider, TheNodesGroupAndAttributeComeFromItsParameterOrAreItsOwn) {
    ColliderRig named(geo2({{vec(0, 0, 0), 1.0f}}, nodeParam(5, 1, false, true)));
    EXPECT_EQ(named.node().mGroup, 5u);
    EXPECT_EQ(named.node().mAttribute, 0x12u);
    EXPECT_EQ(named.node().getUserDataPtr(), named.collider.get());
    EXPECT_NE(named.collider->getRegistNodeParam(), nullptr);

    // No group named, no parameter, another add-on: each collider has its
    // own group, above the values data uses.
    ColliderRig unnamed(geo2({{vec(0, 0, 0), 1.0f}}, nodeParam(0xFFFFFFFF, 1, false, true)));
    ColliderRig bare(geo2({{vec(0, 0, 0), 1.0f}}));
    ColliderRig other(geo2({{vec(0, 0, 0), 1.0f}}, kxNew<nCollision::cMotionSequenceSupport>()));
    EXPECT_EQ(other.collider->getRegistNodeParam(), nullptr);
    EXPECT_EQ(other.node().mAttribute, 0xFFFFFFFFu);
    EXPECT_NE(other.geometry->getAddonObject(), nullptr) << "another add-on is kept";
    std::set<u32> groups;
    for (ColliderRig* rig : {&unnamed, &bare, &other}) {
        const u32 group = rig->node().mGroup;
        EXPECT_GE(group, 0x80000000u);
        EXPECT_NE(group, 0xFFFFFFFFu);
        groups.insert(group);
    }
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_NE(uGeometry2Collider::takeOwnGroup(), uGeometry2Collider::takeOwnGroup());
}

TEST(uGeometry2Collider, EntriesTakeTheShapesWorldCopiesAndTheirParameters) {
    auto* shapeParam = kxNew<cColliderGeometryParam>();
    shapeParam->mAttribute = 0x40;
    ColliderRig rig(geo2({{vec(0, 0, 0), 1.0f, 3, 0, shapeParam}, {vec(3, 0, 0), 1.0f}}));
    sCollision::Node& node = rig.node();
    ASSERT_EQ(node.getGeometryNum(), 2u);
    EXPECT_EQ(node.getGeometry(0), rig.geometry->getWorldGeometry(0));
    EXPECT_EQ(node.getGeometryAttribute(0), 0x40u);
    EXPECT_EQ(node.getGeometryUserID(0), 0u);
    auto* info = kxCast<uGeometry2Collider::cNodeGeometryInfo>(node.getGeometryUserPtr(0));
    ASSERT_NE(info, nullptr);
    // The unit's copy of the shape's parameter.
    EXPECT_EQ(info->mpRegistGeometryParam, rig.geometry->getGeometryAddonObject(0));
    EXPECT_EQ(info->mpRegistGeometryParam->mAttribute, 0x40u);
    EXPECT_EQ(info->mpRegistGeometry, node.getExpansion(0));
    // Without a parameter: attribute 0xffffffff, no user object.
    EXPECT_EQ(node.getGeometry(1), rig.geometry->getWorldGeometry(1));
    EXPECT_EQ(node.getGeometryAttribute(1), 0xFFFFFFFFu);
    EXPECT_EQ(node.getGeometryUserID(1), 1u);
    EXPECT_EQ(node.getGeometryUserPtr(1), nullptr);
    // A rebuild reuses the info object.
    rig.collider->rebuildColliderNode();
    EXPECT_EQ(node.getGeometryUserPtr(0), info);
    // A reload of the geometry unit remakes its world shapes: the next move
    // points the node at the new ones.
    SbcOwned<sCollision> collision(sCollision::create());
    rig.geometry->setResource(rig.resource.get());
    rig.collider->mFlgForceRegistPassive = true;
    filePass(*collision, *rig.collider);
    EXPECT_EQ(node.getGeometry(1), rig.geometry->getWorldGeometry(1));
    // Without a geometry unit the node is empty.
    rig.collider->setAttachGeometry(nullptr);
    EXPECT_EQ(node.getGeometryNum(), 0u);
}

TEST(uGeometry2Collider, WhatTheNodeIsFiledAs) {
    SbcOwned<sCollision> collision(sCollision::create());
    const sCollision::Collider& collider = collision->getCollider();
    struct Case {
        const char* what;
        cColliderNodeParam* param;
        void (*settings)(uGeometry2Collider&);
        u32 passiveGroups;  // bits of the groups 0-7 holding it passive
        u32 activeGroups;
    };
    const Case cases[] = {
        {"no parameter, defaults", nullptr, [](uGeometry2Collider&) {}, 0, 0},
        {"forced passive", nullptr, [](uGeometry2Collider& c) { c.mFlgForceRegistPassive = true; }, 0xFF, 0},
        {"forced active", nullptr, [](uGeometry2Collider& c) { c.mFlgForceRegistActive = true; }, 0, 0xFF},
        {"a passive parameter of type 4", nodeParam(7, 4, false, true), [](uGeometry2Collider&) {}, 4, 0},
        {"the default type over the parameter's", nodeParam(7, 4, false, true),
         [](uGeometry2Collider& c) {
             c.mFlgUseResourceType = true;
             c.mDefaultType = 2;
         },
         2, 0},
        {"push: both", nodeParam(7, 8, false, false), nullptr, 8, 8},
        {"active only", nodeParam(7, 16, true, false), [](uGeometry2Collider&) {}, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.settings == nullptr) c.param->mFlgUsePush = true;
        ColliderRig rig(geo2({{vec(0, 0, 0), 1.0f}}, c.param));
        if (c.settings != nullptr) c.settings(*rig.collider);
        filePass(*collision, *rig.collider);
        u32 passive = 0, active = 0;
        for (u32 g = 0; g < 8; ++g) {
            passive |= passiveIn(collider, g) != 0 ? 1u << g : 0;
            active |= activeIn(collider, g) != 0 ? 1u << g : 0;
        }
        EXPECT_EQ(passive, c.passiveGroups);
        EXPECT_EQ(active, c.activeGroups);
        EXPECT_EQ(rig.collider->isRegistActive(), c.activeGroups != 0);
    }
}

TEST(uGeometry2Collider, AnInactiveOrDeadGeometryIsNotFiledAndADeadOwnerEndsTheCollider) {
    SbcOwned<sCollision> collision(sCollision::create());
    const sCollision::Collider& collider = collision->getCollider();
    ColliderRig rig(geo2({{vec(0, 0, 0), 1.0f}}));
    rig.collider->mFlgForceRegistPassive = true;
    rig.geometry->setActive(false);
    filePass(*collision, *rig.collider);
    EXPECT_EQ(passiveIn(collider, 0), 0u);
    rig.geometry->setActive(true);
    rig.geometry->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    filePass(*collision, *rig.collider);
    EXPECT_EQ(passiveIn(collider, 0), 0u);
    rig.geometry->setBeFlag(cUnit::BE_ALIVE);
    filePass(*collision, *rig.collider);
    EXPECT_EQ(passiveIn(collider, 0), 1u);

    Held<uGeometry2> owner(uGeometry2::construct(uGeometry2::allocate()));
    rig.collider->mpOwner = owner.get();
    rig.collider->setBeFlag(cUnit::BE_ALIVE);
    rig.collider->setMoveLine(3);
    owner->setBeFlag(cUnit::BE_DELETING);
    filePass(*collision, *rig.collider);
    EXPECT_EQ(rig.collider->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_EQ(rig.collider->mpOwner, nullptr);
    EXPECT_EQ(passiveIn(collider, 0), 0u);
}

TEST(uGeometry2Collider, TwoCollidersPushedIntoEachOtherReportTheirContacts) {
    SbcOwned<sCollision> collision(sCollision::create());
    auto* pushParam = nodeParam(0xFFFFFFFF, 1, false, false);
    pushParam->mFlgUsePush = true;
    ColliderRig a(geo2({{vec(0, 0, 0), 1.0f}}, pushParam));
    ColliderRig b(geo2({{vec(1.5f, 0, 0), 1.0f}}, nodeParam(0xFFFFFFFF, 1, false, true)));
    for (u32 frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        collision->preUpdate();
        a.collider->move();
        b.collider->move();
        collision->update();
        collision->postUpdate();
        const KxArray* hits = a.collider->getHits(0, jobThreadSlotOf());
        ASSERT_NE(hits, nullptr);
        ASSERT_EQ(hits->getLength(), 1u) << "last frame's contacts are gone";
        const auto& contact = *static_cast<const uGeometry2Collider::cContactInfo*>(hits->get(0));
        EXPECT_EQ(contact.mpHitActiveNode, &a.node());
        EXPECT_EQ(contact.mpHitPassiveNode, &b.node());
        EXPECT_EQ(contact.mHitActiveNodeGeometryIndex, 0u);
        EXPECT_EQ(contact.mHitPassiveNodeGeometryIndex, 0u);
        EXPECT_NEAR(contact.mDistance, 0.5f, 1e-4f) << "the overlap of the two spheres";
        EXPECT_TRUE(contact.mFind);
        const KxArray* passive = b.collider->getHits(0, jobThreadSlotOf());
        EXPECT_TRUE(passive == nullptr || passive->getLength() == 0u) << "the passive side hears nothing";
    }
}

TEST(uGeometry2Collider, TheContactAndEditorViewsOfItsRecords) {
    Held<uGeometry2Collider::cContactInfo> contact = make<uGeometry2Collider::cContactInfo>();
    EXPECT_EQ(contact->mHitActiveNodeGeometryIndex, 0xFFFFFFFFu);
    EXPECT_EQ(contact->mDistance, 3.40282347e+38f);
    Properties list(*contact);
    for (const char* view : {"pos(X)       ", "pos(Y)       ", "pos(Z)       ", "normal(X)    ", "normal(Y)    ",
                             "normal(Z)    ", "distance     ", "toi          ", "bFind        "}) {
        EXPECT_EQ(std::string(view).size(), 13u);
        EXPECT_NE(list[view].mAttr & KX_PROP_TRANSIENT, 0u) << view;
    }
    list["pos(Y)       "].setF32(2.5f);
    EXPECT_EQ(contact->mPos.y, 2.5f);
}

namespace {

struct OwnerLog : public KxObject {
    u32 calls = 0;
    u32 kind = 0;
    u32 first = 0;
};

void ownerHeard(KxObject* owner, sCollision::Node*, u32 kind, nCollision::cCollisionNodeObject*, KxContact*, u32 first,
                u32) {
    auto& log = *static_cast<OwnerLog*>(owner);
    ++log.calls;
    log.kind = kind;
    log.first = first;
}

}  // namespace

TEST(uGeometry2Collider, TheEndOfAPassGoesToTheOwnerAndOtherKindsAreIgnored) {
    SbcOwned<sCollision> collision(sCollision::create());
    ColliderRig rig(geo2({{vec(0, 0, 0), 1.0f}}));
    rig.collider->mFlgForceRegistActive = true;
    rig.collider->mDefaultType = 1;
    collision->preUpdate();
    rig.collider->move();
    OwnerLog log;
    uGeometry2Collider& collider = *rig.collider;
    for (u32 kind : {3u, 2u, 4u, 1u}) {
        uGeometry2Collider::contactCallback(&collider, kind, &rig.node(), nullptr, nullptr, 0, 0, 7, 8, false);
    }
    EXPECT_EQ(log.calls, 0u) << "no owner, no callback";
    collider.mpOwner = &log;
    collider.setOwnerCallback(&ownerHeard);
    for (u32 kind : {3u, 2u, 4u, 1u}) {
        uGeometry2Collider::contactCallback(&collider, kind, &rig.node(), nullptr, nullptr, 0, 0, 7, 8, false);
    }
    EXPECT_EQ(log.calls, 1u);
    EXPECT_EQ(log.kind, 3u);
    EXPECT_EQ(log.first, 7u);
    for (u32 slot = 0; slot < uGeometry2Collider::THREAD_SLOTS; ++slot) {
        EXPECT_EQ(collider.getHits(0, slot)->getLength(), 0u) << "only kind 0 records contacts";
    }
    collider.mpOwner = nullptr;
    collision->update();
}
