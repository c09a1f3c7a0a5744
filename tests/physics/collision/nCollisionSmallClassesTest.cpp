// The collision system's node, the owner record, the common filter and the
// preview model.
#include <gtest/gtest.h>

#include "CollisionTestSupport.h"
#include "app/unit/cUnit.h"
#include "core/property/KxPropertyList.h"
#include "geometry/tree/nCollisionAllocater.h"
#include "physics/collision/nCollisionOwnerSystem.h"
#include "physics/collision/nCollisionPreviewModel.h"
#include "physics/collision/nScrCommonFilter.h"
#include "physics/collision/sCollisionNode.h"

namespace {

using namespace nCollisionTest;
using nCollision::cScrCommonFilter;

struct Report {
    KxObject* owner = nullptr;
    u32 event = 0;
    sCollision::Node* node = nullptr;
    u32 ownSlot = 0;
    u32 otherSlot = 0;
    int calls = 0;
};
Report gReport;

void noteContact(KxObject* owner, u32 event, sCollision::Node* node, nCollision::cCollisionNodeObject*, u32 ownSlot,
                 u32 otherSlot, KxContact*) {
    gReport = {owner, event, node, ownSlot, otherSlot, gReport.calls + 1};
}

TEST(sCollisionNode, GroupsAndLentGeometry) {
    Owned<KxGeomSphere> lent = sphere(vec(0, 0, 0), 1);
    Owned<KxGeomAABB> user = box(vec(0, 0, 0), vec(1, 1, 1));
    Owned<sCollision::Node> first(sCollision::Node::create(lent.get(), 0x6, 42, user.get()));
    Owned<sCollision::Node> second(sCollision::Node::create());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->mGroup, second->mGroup);
    EXPECT_EQ(first->mGroup, static_cast<u32>(reinterpret_cast<uintptr_t>(first.get())));
    EXPECT_EQ(first->getGeometry(0), lent.get());
    EXPECT_FALSE(first->getGeometryEntry(0)->mLocalAllocate);
    EXPECT_EQ(first->getGeometryAttribute(0), 0x6u);
    EXPECT_EQ(first->getGeometryUserID(0), 42u);
    EXPECT_EQ(first->getGeometryUserPtr(0), user.get());
    EXPECT_FALSE(first->getGeometryAutoDelete(0));
    EXPECT_EQ(second->getGeometryNum(), 0u);

    // A copy takes the source's group, callback and (shared) shapes.
    first->setOwner(user.get(), noteContact);
    second->copy(first.get());
    EXPECT_EQ(second->mGroup, first->mGroup);
    EXPECT_EQ(second->mpContactCallback, &noteContact);
    EXPECT_EQ(second->getGeometry(0), lent.get());
    // Only another sCollision::Node is copied from.
    Owned<nCollision::cCollisionNodeObject> plain = make<nCollision::cCollisionNodeObject>();
    plain->mGroup = 5;
    second->copy(plain.get());
    EXPECT_EQ(second->mGroup, first->mGroup);
}

TEST(sCollisionNode, ContactCallbackNeedsOwnerAndCallback) {
    Owned<sCollision::Node> node(sCollision::Node::create());
    Owned<KxGeomSphere> owner = sphere(vec(0, 0, 0), 1);
    gReport = {};
    node->callContactCallback(1, nullptr, 0, 0, nullptr);
    node->setOwner(nullptr, noteContact);
    node->callContactCallback(1, nullptr, 0, 0, nullptr);
    EXPECT_EQ(gReport.calls, 0);
    node->setOwner(owner.get(), noteContact);
    node->callContactCallback(4, nullptr, 2, 3, nullptr);
    EXPECT_EQ(gReport.calls, 1);
    EXPECT_EQ(gReport.owner, owner.get());
    EXPECT_EQ(gReport.event, 4u);
    EXPECT_EQ(gReport.node, node.get());
    EXPECT_EQ(gReport.ownSlot, 2u);
    EXPECT_EQ(gReport.otherSlot, 3u);
}

TEST(nCollisionOwnerSystem, AliveUntilTheOwnerGoes) {
    nCollisionUtil::cOwnerSystem owners;
    EXPECT_TRUE(owners.isOwnerAlive());
    owners.registOwner(static_cast<KxObject*>(nullptr));
    EXPECT_FALSE(owners.mRegist);

    Owned<uModel> unit = make<uModel>();
    unit->setBeFlag(cUnit::BE_ALIVE);
    owners.registOwner(static_cast<KxObject*>(unit.get()));
    EXPECT_FALSE(owners.mIsUnit);
    EXPECT_TRUE(owners.isOwnerAlive());
    unit->setBeFlag(cUnit::BE_GONE);
    EXPECT_FALSE(owners.isOwnerAlive());

    // A unit registered as one: alive until it asked for deletion outside
    // the unit manager's lines.
    nCollisionUtil::cOwnerSystem units;
    unit->setBeFlag(cUnit::BE_ALIVE);
    units.registOwner(unit.get());
    EXPECT_TRUE(units.mIsUnit);
    EXPECT_TRUE(units.isOwnerAlive());
    unit->setMoveLine(4);
    EXPECT_TRUE(units.isOwnerAlive());

    units.clearOwner();
    EXPECT_TRUE(units.mRegist);
    EXPECT_FALSE(units.isOwnerAlive());
}

TEST(nScrCommonFilter, GroupBitsAndIndices) {
    struct Case {
        bool byIndex;
        u32 value;
        u32 bit;
        u32 index;
    };
    const Case cases[] = {
        {false, 0x28, 0x8, 3}, {false, 0, 1, 0},     {false, 0x80000000u, 0x80000000u, 31},
        {true, 31, 0x80000000u, 31}, {true, 40, 1, 40}, {true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        cScrCommonFilter filter;
        if (c.byIndex) {
            filter.setScrGroupIndex(static_cast<u8>(c.value));
        } else {
            filter.setScrGroup(c.value);
        }
        EXPECT_EQ(filter.mScrGroup, c.bit);
        EXPECT_EQ(filter.mScrGroupIndex, c.index);
    }

    cScrCommonFilter source, copy;
    source.mScrType = 9;
    source.setScrGroupIndex(5);
    copy.copy(source);
    EXPECT_EQ(copy.mScrType, 9);
    EXPECT_EQ(copy.mScrGroup, 0x20u);
    EXPECT_EQ(copy.mScrGroupIndex, 0);
}

TEST(nScrCommonFilter, PropertiesUnderAnotherClasssNames) {
    cScrCommonFilter filter;
    KxPropertyList list;
    cScrCommonFilter::registProperties(&filter, list, "BodyType", "BodyGroup", "BodyGroupIndex");
    ASSERT_NE(list.findByName("BodyGroupIndex"), nullptr);
    KxProperty* index = list.findByName("BodyGroupIndex");
    EXPECT_EQ(index->getType(), KX_PROP_TYPE_U8);
    EXPECT_NE(index->mAttr & KX_PROP_READONLY, 0u);
    index->setU8(6);
    EXPECT_EQ(filter.mScrGroup, 0x40u);
    list.findByName("BodyType")->setU32(3);
    EXPECT_EQ(filter.mScrType, 3);
    EXPECT_EQ(list.findByName("BodyGroup")->getU32(), 0x40u);

    KxPropertyList own;
    filter.buildPropertyList(own);
    own.findByName("ScrGroup")->setU32(0x30);
    EXPECT_EQ(own.findByName("ScrGroup(Index)")->getU32(), 4u);
}

TEST(nCollisionAllocater, CreatesNothingItself) {
    EXPECT_FALSE(nCollision::cAllocaterIntermediate::DTI.canCreate());
    EXPECT_TRUE(nCollision::cAllocaterIntermediate::DTI.isAbstract());
}

TEST(nCollisionPreviewModel, DeletesItselfOnceTheOwnerIsGone) {
    Owned<nCollision::uPreviewModel> preview = make<nCollision::uPreviewModel>();
    ASSERT_NE(preview, nullptr);
    Owned<uModel> owner = make<uModel>();
    owner->setBeFlag(cUnit::BE_ALIVE);
    preview->setOwner(owner.get());
    preview->setBeFlag(cUnit::BE_ALIVE);
    preview->setFix(true);
    // The owner deleted: the unit reference lets go of it.
    owner.reset();
    EXPECT_EQ(preview->getOwner(), nullptr);
    preview->move();
    EXPECT_FALSE(preview->getFix());
    EXPECT_EQ(preview->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
}

}  // namespace
