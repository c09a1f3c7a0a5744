// Model-driven scroll collision: the model unit and the group model unit
// build their geometry and basic scroll units from resource and owner,
// copy filter and attributes from the parameter objects, follow the owner's
// joints every move and are found there by the segment query.
#include "physics/static/uScrollCollisionGeometryModel.h"

#include <memory>

#include "app/unit/sUnit.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/GeometryUnitSupport.h"
#include "physics/static/SbcScene.h"
#include "physics/static/nScrGeometryParam.h"
#include "physics/static/uGeometry2.h"
#include "physics/static/uGeometry2Group.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

using namespace nGeometryUnitTest;

constexpr u8 kJointPositions = 1;  // attach mode: the joint's position added
constexpr u32 kOwnerLine = 1, kModelLine = 2;

class ScrollModelTest : public JointGeometryTest {
protected:
    void SetUp() override {
        JointGeometryTest::SetUp();
        mpCollision.reset(sCollision::create());
        mpUnits.reset(kxNew<sUnit>());
        // The owner's joints stay where the tests place them unless a test
        // lets the unit manager move it.
        ASSERT_TRUE(mpUnits->addUnit(kOwnerLine, mpUnit, 0));
        mpUnit->setMove(false);
    }
    void TearDown() override {
        mpUnits->removeUnit(mpUnit);
        mpUnits.reset();
        mResources.clear();
        mpCollision->preUpdate();
        mpCollision->update();
        mpCollision.reset();
        JointGeometryTest::TearDown();
    }
    template <class T>
    T* addModel(u32 line = kModelLine) {
        T* unit = kxNew<T>();
        EXPECT_TRUE(mpUnits->addUnit(line, unit, 0));
        return unit;
    }
    // One frame: the units' move pass, then the manager's frame step.
    void frame() {
        mpCollision->preUpdate();
        mpUnits->update();
        mpCollision->update();
        mpCollision->postUpdate();
    }
    u32 query(KxVector3 from, KxVector3 to, sCollision::TriangleInfo& hit,
              const sCollision::Param& param = sCollision::Param()) {
        return mpCollision->querySegment({from, to}, false, &hit, param);
    }

    // Resources outlive the units, as the resource manager's references
    // would make them.
    template <class R>
    R* keep(Held<R> resource) {
        R* kept = resource.get();
        mResources.emplace_back(resource.release());
        return kept;
    }

    SbcOwned<sCollision> mpCollision;
    Held<sUnit> mpUnits;
    std::vector<Held<KxObject>> mResources;
};

}  // namespace

TEST_F(ScrollModelTest, TheOwnerFirstBuildsNothingAndTheResourceThenBuildsBothUnits) {
    rGeometry2* resource = keep(geo2({{vec(0, 0, 0), 10.0f, kJointPositions, HIPS}, {vec(5, 0, 0), 1.0f}}));
    auto* model = addModel<uScrollCollisionGeometryModel>();
    model->setOwnerModel(mpUnit);
    EXPECT_EQ(model->getOwnerModel(), mpUnit);
    EXPECT_EQ(model->getGeometryUnit(), nullptr);
    EXPECT_EQ(model->getScrollUnit(), nullptr);
    model->setResource(resource);
    ASSERT_NE(model->getGeometryUnit(), nullptr);
    uScrollCollisionGeometry* scroll = model->getScrollUnit();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getMoveLine(), kModelLine + 1) << "after its owner";
    EXPECT_EQ(scroll->getOwner(), model);
    EXPECT_EQ(model->getDrawMode(), 1u);
    Properties list(*model);
    EXPECT_EQ(list["形状数"].getU32(), 2u);
    EXPECT_EQ(resource->getRefCount(), 3) << "the model unit's and its geometry unit's";
    // The filter stays the default without a scroll group parameter.
    EXPECT_EQ(u32(scroll->mFilter.mScrType), 0xFFFFFFFFu);
    EXPECT_EQ(scroll->getScrollGroup(), 1u);
    // A later rebuild reuses both.
    uGeometry2* geometry = model->getGeometryUnit();
    model->setResource(resource);
    EXPECT_EQ(model->getGeometryUnit(), geometry);
    EXPECT_EQ(model->getScrollUnit(), scroll);
    EXPECT_EQ(resource->getRefCount(), 3);
    mpUnits->removeUnit(model);
    kxDelete(model);
    EXPECT_EQ(resource->getRefCount(), 1);
    EXPECT_EQ(scroll->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << "the scroll unit is asked to go";
}

TEST_F(ScrollModelTest, AnOwnerOnALaterLineIsNotTakenAndAModelWithoutOwnerStaysIdle) {
    rGeometry2* resource = keep(geo2({{vec(0, 0, 0), 1.0f}}));
    auto* model = addModel<uScrollCollisionGeometryModel>(kOwnerLine);
    mpUnits->removeUnit(mpUnit);
    ASSERT_TRUE(mpUnits->addUnit(kModelLine + 3, mpUnit, 0));
    model->setResource(resource);
    model->setOwnerModel(mpUnit);
    Properties list(*model);
    EXPECT_EQ(list["オーナーモデル(uModel)"].getU64(), 0u);
    EXPECT_EQ(model->getGeometryUnit(), nullptr);
    for (u32 i = 0; i < 3; ++i) frame();
    EXPECT_EQ(model->getBeFlag(), u32(cUnit::BE_ALIVE)) << "no owner registered: the unit stays";
}

TEST_F(ScrollModelTest, DrawActiveAndADyingOwner) {
    rGeometry2* resource = keep(geo2({{vec(0, 0, 0), 10.0f, kJointPositions, HIPS}}));
    placeJoint(HIPS, vec(0, 50, 0));
    auto* model = addModel<uScrollCollisionGeometryModel>();
    model->setResource(resource);
    model->setOwnerModel(mpUnit);
    frame();
    uScrollCollisionGeometry* scroll = model->getScrollUnit();
    ASSERT_NE(scroll, nullptr);
    Properties list(*model);
    list["描画"].setU8(1);
    EXPECT_EQ(list["描画"].getU8(), 1u);
    list["描画"].setU8(0);
    EXPECT_FALSE(scroll->getDraw());
    EXPECT_EQ(list["描画"].getU8(), 0u);

    // An inactive geometry unit stops the scroll unit; its elements keep
    // their last shapes.
    EXPECT_EQ(list["アクティブ"].getU8(), 1u);
    list["アクティブ"].setU8(0);
    placeJoint(HIPS, vec(0, 80, 0));
    frame();
    EXPECT_FALSE(scroll->getMove());
    EXPECT_EQ(sphereOf(scroll->getElementGeometry(0)).mSphere.pos.y, 50.0f);
    list["アクティブ"].setU8(1);
    frame();
    EXPECT_TRUE(scroll->getMove());
    EXPECT_EQ(sphereOf(scroll->getElementGeometry(0)).mSphere.pos.y, 80.0f);

    // The owner asks to go: so does the model unit, and its scroll unit
    // goes with it.
    mpUnit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    frame();
    mpUnit->setBeFlag(cUnit::BE_ALIVE);
    for (u32 i = 0; i < 4; ++i) frame();
    EXPECT_EQ(mpUnits->getMoveLine(kModelLine).getUnitNum(), 0u);
    EXPECT_EQ(mpUnits->getMoveLine(kModelLine + 1).getUnitNum(), 0u);
}

TEST_F(ScrollModelTest, TheSegmentMeetsTheSphereOnItsJoint) {
    // A geo2 sphere of radius 10 on a joint at (0, 50, 0), hit from
    // (0, 100, 0) to the origin: first met at y = 60, 0.4 of the way,
    // on a floor (class 1) of a geometry element (0x20).
    rGeometry2* resource = keep(geo2({{vec(0, 0, 0), 10.0f, kJointPositions, HIPS}}));
    placeJoint(HIPS, vec(0, 50, 0));
    auto* model = addModel<uScrollCollisionGeometryModel>();
    model->setResource(resource);
    model->setOwnerModel(mpUnit);
    frame();
    sCollision::TriangleInfo hit;
    EXPECT_EQ(query(vec(0, 100, 0), vec(0, 0, 0), hit), 0x21u);
    EXPECT_NEAR(hit.mHitRate, 0.4f, 1e-5f);
    EXPECT_TRUE(sameVector(hit.mHitPos, vec(0, 60, 0)));
    EXPECT_EQ(query(vec(30, 100, 0), vec(30, 0, 0), hit), 0u);
}

TEST_F(ScrollModelTest, ParametersGiveTheFilterAndTheAttributeBlocks) {
    auto* group = kxNew<nCollision::cScrGeometryGroupParam>();
    group->mFilter.mScrType = 6;
    group->mFilter.setScrGroup(12);
    auto* element = kxNew<nCollision::cScrGeometryParam>();
    element->mAttributeBlock[0] = 0x5;
    element->mAttributeBlock[2] = 0x77;
    rGeometry2* resource = keep(geo2({{vec(0, 0, 0), 10.0f, kJointPositions, HIPS, element}}, group));
    placeJoint(HIPS, vec(0, 50, 0));
    auto* model = addModel<uScrollCollisionGeometryModel>();
    model->setResource(resource);
    model->setOwnerModel(mpUnit);
    frame();
    uScrollCollisionGeometry& scroll = *model->getScrollUnit();
    EXPECT_EQ(u32(scroll.mFilter.mScrType), 6u);
    EXPECT_EQ(scroll.getScrollGroup(), 4u);
    EXPECT_EQ(scroll.getScrollGroupIndex(), 2u) << "the index follows the copied mask";
    EXPECT_EQ(scroll.getElementAttribute(0)[0], 0x5u);
    EXPECT_EQ(scroll.getElementAttribute(0)[2], 0x77u);
    // Filed in the tree of group 2, where a query of that group finds it.
    sCollision::Param inGroup;
    inGroup.setFilter(0xFFFFFFFF, 0x3FFFFFFF, 4);
    sCollision::TriangleInfo hit;
    EXPECT_NE(query(vec(0, 100, 0), vec(0, 0, 0), hit, inGroup), 0u);
    sCollision::Param otherGroup;
    otherGroup.setFilter(0xFFFFFFFF, 0x3FFFFFFF, 1);
    EXPECT_EQ(query(vec(0, 100, 0), vec(0, 0, 0), hit, otherGroup), 0u);
}

TEST_F(ScrollModelTest, AGroupModelKeepsOneMemberPerGeometry) {
    rGeometry2Group* five = keep(geog(5));
    rGeometry2Group* three = keep(geog(3));
    auto* model = addModel<uScrollCollisionGeometryGroupModel>();
    model->setResource(five);
    EXPECT_NE(model->getGroupUnit(), nullptr);
    EXPECT_EQ(model->getMemberCount(), 0u) << "nothing more without an owner";
    model->setOwnerModel(mpUnit);
    ASSERT_EQ(model->getMemberCount(), 5u);
    for (u32 i = 0; i < 5; ++i) {
        uScrollCollisionGeometryModel& member = *model->getMember(i);
        EXPECT_TRUE(member.isGroupMode());
        EXPECT_EQ(member.getGeometryUnit(), model->getGroupUnit()->getUnit(i));
        ASSERT_NE(member.getScrollUnit(), nullptr);
        EXPECT_EQ(member.getScrollUnit()->getMoveLine(), kModelLine + 1);
    }
    uScrollCollisionGeometryModel* first = model->getMember(0);
    model->setResource(three);
    ASSERT_EQ(model->getMemberCount(), 3u);
    EXPECT_EQ(model->getMember(0), first);
    EXPECT_EQ(model->getGroupUnit()->getUnitCount(), 3u);
    frame();
    frame();
    EXPECT_EQ(mpUnits->getMoveLine(kModelLine + 1).getUnitNum(), 3u) << "the two members' scroll units went";
}

TEST_F(ScrollModelTest, GeneratedModelGeo2AndGeogAreFoundAtTheirJointsFor60Frames) {
    rGeometry2* head = keep(geo2({{vec(0, 0, 0), 0.4f, kJointPositions, HEAD}}));
    rGeometry2Group* hands = keep(make<rGeometry2Group>());
    hands->addGeometry(newGeo2({{vec(0, 0, 0), 0.3f, kJointPositions, LEFT_HAND}}));
    auto* single = addModel<uScrollCollisionGeometryModel>();
    single->setResource(head);
    single->setOwnerModel(mpUnit);
    auto* grouped = addModel<uScrollCollisionGeometryGroupModel>();
    grouped->setResource(hands);
    grouped->setOwnerModel(mpUnit);
    ASSERT_TRUE(mpUnit->playMotionLayer(0, WALK, 0.0f, 0.0f, 1.0f, 0));
    mpUnit->setMove(true);
    KxVector3 lastHand{};
    u32 handMoves = 0;
    for (u32 f = 0; f < 60; ++f) {
        SCOPED_TRACE(f);
        frame();
        for (u32 no : {u32(HEAD), u32(LEFT_HAND)}) {
            const KxMatrix44& m = joint(no).mWorldMatrix;
            const KxVector3 at{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
            const f32 radius = no == HEAD ? 0.4f : 0.3f;
            sCollision::TriangleInfo hit;
            const u32 code = query(at + vec(0, 50, 0), at - vec(0, 50, 0), hit);
            EXPECT_EQ(code & 0x20u, 0x20u) << "joint " << no;
            EXPECT_TRUE(sameVector(hit.mHitPos, at + vec(0, radius, 0), 1e-3f)) << "joint " << no;
            if (no == LEFT_HAND) {
                handMoves += sameVector(at, lastHand) ? 0 : 1;
                lastHand = at;
            }
        }
    }
    EXPECT_GT(handMoves, 30u) << "the walk moves the hand";
}
