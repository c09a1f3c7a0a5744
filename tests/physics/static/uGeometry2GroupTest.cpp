// The geometry group units: one geometry unit per geo2 of the group, reloads,
// the owner handed on, and the group collider's colliders.
#include "physics/static/uGeometry2Group.h"

#include "physics/static/GeometryColliderSupport.h"
#include "physics/static/uGeometry2Collider.h"

namespace {

using namespace nGeometryUnitTest;

Held<uGeometry2Group> groupOn(rGeometry2Group* resource) {
    Held<uGeometry2Group> group(uGeometry2Group::construct(uGeometry2Group::allocate()));
    EXPECT_NE(group, nullptr);
    EXPECT_TRUE(group->setResource(resource));
    return group;
}

f32 xOf(const uGeometry2& unit) { return sphereOf(unit.getWorldGeometry(0)).mSphere.pos.x; }

}  // namespace

TEST(uGeometry2Group, ReloadsKeepTheFirstChildrenAndANullResourceDeletesThemAll) {
    Held<rGeometry2Group> five = geog(5);
    Held<rGeometry2Group> three = geog(3);
    for (u32 i = 0; i < 3; ++i) three->getGeometry(i)->getGeometryArray()->getGeometry(0)->set(*sphere(vec(10, 0, 0), 0.5f));
    Held<uGeometry2Group> group = groupOn(five.get());
    ASSERT_EQ(group->getUnitCount(), 5u);
    for (u32 i = 0; i < 5; ++i) {
        ASSERT_NE(group->getUnit(i), nullptr);
        EXPECT_EQ(group->getUnit(i)->getResource(), five->getGeometry(i));
        EXPECT_EQ(group->getUnit(i)->getGroup(), group.get());
        EXPECT_EQ(xOf(*group->getUnit(i)), f32(i));
    }
    EXPECT_EQ(group->getUnit(5), nullptr);
    uGeometry2* first[3] = {group->getUnit(0), group->getUnit(1), group->getUnit(2)};
    // The collider on child 4 forgets it when the reload deletes it.
    Held<uGeometry2Collider> onLast = make<uGeometry2Collider>();
    onLast->setAttachGeometry(group->getUnit(4));

    group->setResource(three.get());
    ASSERT_EQ(group->getUnitCount(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(group->getUnit(i), first[i]) << "children 0-2 stay";
        EXPECT_EQ(group->getUnit(i)->getResource(), three->getGeometry(i));
        EXPECT_EQ(xOf(*group->getUnit(i)), 10.0f);
    }
    EXPECT_EQ(onLast->getAttachGeometry(), nullptr);
    EXPECT_EQ(three->getRefCount(), 1) << "no resource manager: references are not counted";

    group->setResource(nullptr);
    EXPECT_EQ(group->getUnitCount(), 0u);
    EXPECT_EQ(group->getResource(), nullptr);
}

TEST(uGeometry2Group, TheOwnerGoesToEveryChildAndADeadOneEndsTheGroup) {
    Held<rGeometry2Group> four = geog(4);
    Held<rGeometry2Group> six = geog(6);
    Held<uGeometry2Group> group = groupOn(four.get());
    Held<uGeometry2> owner(uGeometry2::construct(uGeometry2::allocate()));
    owner->setBeFlag(cUnit::BE_ALIVE);
    group->setOwner(owner.get());
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(group->getUnit(i)->getOwner(), owner.get());
    group->setResource(six.get());
    EXPECT_EQ(group->getUnit(5)->getOwner(), owner.get()) << "new children take the owner too";
    group->setBeFlag(cUnit::BE_ALIVE);
    owner->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    group->move();
    EXPECT_EQ(group->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
}

TEST(uGeometry2Group, TheGroupColliderHoldsOneColliderPerUnit) {
    SbcOwned<sCollision> collision(sCollision::create());
    Held<rGeometry2Group> four = geog(4);
    Held<rGeometry2Group> two = geog(2);
    Held<uGeometry2Group> group = groupOn(four.get());
    Held<uGeometry2GroupCollider> colliders = make<uGeometry2GroupCollider>();
    KxObject owner;
    colliders->setOwner(&owner);
    colliders->setGeometryGroupUnit(group.get());
    ASSERT_EQ(colliders->getColliderCount(), 4u);
    for (u32 i = 0; i < 4; ++i) {
        ASSERT_NE(colliders->getCollider(i), nullptr);
        EXPECT_EQ(colliders->getCollider(i)->getAttachGeometry(), group->getUnit(i)) << i;
        EXPECT_EQ(colliders->getCollider(i)->mpOwner, &owner);
        colliders->getCollider(i)->mFlgForceRegistPassive = true;
    }
    auto filed = [&] {
        collision->preUpdate();
        colliders->move();
        collision->getCollider().update();
        return passiveIn(collision->getCollider(), 0);
    };
    EXPECT_EQ(filed(), 4u);
    colliders->mFlgRegistCollider = false;
    EXPECT_EQ(filed(), 0u) << "registration off files nothing";
    colliders->mFlgRegistCollider = true;
    // After a reload of the group the colliders follow its units.
    group->setResource(two.get());
    EXPECT_EQ(filed(), 2u);
    EXPECT_EQ(colliders->getColliderCount(), 2u);
    colliders->setGeometryGroupUnit(nullptr);
    EXPECT_EQ(colliders->getColliderCount(), 0u);
}

TEST(uGeometry2Group, TheListsNameTheJapaneseSettings) {
    Held<uGeometry2Group> group = make<uGeometry2Group>();
    Properties list(*group);
    EXPECT_EQ(list["マルチスレッドON/OFF"].getU8(), 1u);
    EXPECT_EQ(list["最小グループ数"].getU32(), 10u);
    for (const char* event : {"描画ON", "描画OFF", "リロード"}) EXPECT_EQ(list[event].getType(), KX_PROP_TYPE_EVENT);
    EXPECT_EQ(group->mDtiSelecter.getDTIRecord(), &uGeometry2::DTI);
}
