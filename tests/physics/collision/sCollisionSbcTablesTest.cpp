// The static-body tables: scroll-collision units in their 64 trees, skin
// meshes in theirs with the staged skinning, height fields.
#include <gtest/gtest.h>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/SbcScene.h"
#include "physics/static/SkinMeshTestSupport.h"
#include "physics/static/uDynamicSbc.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

using SbcObjectTable = sCollision::SbcObject;

SbcOwned<uScrollCollisionGeometry> makeTableGeometry(u8 group) {
    SbcOwned<uScrollCollisionGeometry> unit(kxNew<uScrollCollisionGeometry>());
    unit->setBeFlag(cUnit::BE_ALIVE);
    unitBoxElement(*unit);
    unit->mFilter.setScrGroupIndex(group);
    return unit;
}

u32 tableLeavesIn(SbcObjectTable& table, s32 set, u32 group) { return table.getTree(set, group).getLeafCount(); }

u32 tableLeaves(SbcObjectTable& table) {
    u32 count = 0;
    for (u32 group = 0; group < SbcObjectTable::GROUPS; ++group)
        count += tableLeavesIn(table, SbcObjectTable::TREE_STILL, group) + tableLeavesIn(table, SbcObjectTable::TREE_MOVING, group);
    return count;
}

KxMatrix44 tablePose(f32 x) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    return m;
}

}  // namespace

TEST(sCollisionSbcObject, UnitsAreAppliedRefittedAndRemovedInTheFrameSteps) {
    SbcOwned<sCollision> collision(sCollision::create());
    SbcObjectTable& table = collision->getSbcObjectTable();
    auto unit = makeTableGeometry(3);
    ASSERT_TRUE(unit->registCollision());
    EXPECT_EQ(tableLeaves(table), 0u) << "only filed";
    collision->update();
    EXPECT_EQ(tableLeavesIn(table, SbcObjectTable::TREE_STILL, 3), 1u);
    EXPECT_EQ(table.getActiveArray().getLength(), 1u);

    // Its first move is held still; the next ones move it to the moving tree.
    for (f32 x : {1.0f, 2.0f, 3.0f}) {
        unit->setMoveMatrix(tablePose(x), false);
        collision->update();
    }
    EXPECT_TRUE(unit->isMoving());
    EXPECT_EQ(tableLeavesIn(table, SbcObjectTable::TREE_STILL, 3), 0u);
    EXPECT_EQ(tableLeavesIn(table, SbcObjectTable::TREE_MOVING, 3), 1u);
    EXPECT_EQ(unit->mAABB.minpos.x, 3.0f);

    unit->unregistCollision();
    collision->preUpdate();
    EXPECT_EQ(tableLeaves(table), 0u);
    EXPECT_EQ(table.getActiveArray().getLength(), 0u) << "its registration is deleted";
}

TEST(sCollisionSbcObject, AUnitLeavesTheTreeItEnteredWhateverItsGroupBecame) {
    SbcOwned<sCollision> collision(sCollision::create());
    SbcObjectTable& table = collision->getSbcObjectTable();
    auto moved = makeTableGeometry(3);
    auto far = makeTableGeometry(40);
    auto other = makeTableGeometry(5);
    for (auto* unit : {moved.get(), far.get(), other.get()}) ASSERT_TRUE(unit->registCollision());
    collision->update();
    EXPECT_EQ(tableLeavesIn(table, SbcObjectTable::TREE_STILL, 0), 1u) << "a group of 32 or more files under group 0";
    EXPECT_EQ(tableLeavesIn(table, SbcObjectTable::TREE_STILL, 5), 1u);

    moved->mFilter.setScrGroupIndex(5);
    moved->unregistCollision();
    collision->preUpdate();
    EXPECT_EQ(tableLeavesIn(table, SbcObjectTable::TREE_STILL, 3), 0u);
    EXPECT_EQ(tableLeavesIn(table, SbcObjectTable::TREE_STILL, 5), 1u) << "the other unit's leaf is untouched";
    other->unregistCollision();
    far->unregistCollision();
    collision->preUpdate();
    EXPECT_EQ(tableLeaves(table), 0u);
}

TEST(sCollisionSbcObject, FiledAdditionsOutliveTheirUnitsAndResets) {
    SbcOwned<sCollision> collision(sCollision::create());
    SbcObjectTable& table = collision->getSbcObjectTable();
    {
        auto gone = makeTableGeometry(1);
        ASSERT_TRUE(gone->registCollision());
    }  // deleted before its addition was applied
    auto dropped = makeTableGeometry(2);
    ASSERT_TRUE(dropped->registCollision());
    collision->clear();  // drops the filed addition; the table keeps it
    collision->update();
    EXPECT_EQ(tableLeaves(table), 0u);
    EXPECT_EQ(table.getActiveArray().getLength(), 0u);
    dropped->unregistCollision();  // an addition never applied: nothing filed
    collision->preUpdate();
    EXPECT_EQ(table.getActiveArray().getLength(), 0u);
}

TEST(sCollisionSbcObject, AUnitWhoseOwnerWentAsksForDeletion) {
    SbcOwned<sCollision> collision(sCollision::create());
    auto unit = makeTableGeometry(0);
    {
        auto owner = makeTableGeometry(0);
        unit->setOwner(owner.get());
    }
    unit->collisionStep();
    EXPECT_EQ(unit->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_EQ(unit->refElement(0)->getAttribute(), collision->mDefaultAttribute);
}

class sCollisionSkinMeshSet : public SkinMeshTest {};

TEST_F(sCollisionSkinMeshSet, OneWorkerRunsEveryStageInline) {
    SbcOwned<sCollision> collision(sCollision::create());
    sCollision::cSbcSkinMesh& table = collision->getSkinMeshTable();
    rDynamicSbc* strip = meshOf(nModelFixture::dscStrip(2));
    uDynamicSbc* mesh = skinOf(strip);
    uDynamicSbc* still = skinOf(strip);
    placeJoint(0, 0, 0, 0);
    placeJoint(1, 0, 0, 0);
    still->setMove(false);
    auto geometry = makeTableGeometry(0);
    EXPECT_EQ(table.regist(geometry.get()), nullptr) << "only uDynamicSbc units";

    collision->update();
    for (u32 stage = 0; stage < uDynamicSbc::STAGE_NUM; ++stage) EXPECT_EQ(mesh->getStageWork(stage), 1u);
    EXPECT_EQ(mesh->getJobWork(), 0u);
    EXPECT_EQ(mesh->mFlgMultiThread, 1u) << "the frame's choice leaves the saved property";
    EXPECT_EQ(mesh->getBounds().maxpos.x, 3.0f);
    EXPECT_EQ(still->getStageWork(0), 0u) << "a unit whose Move is off keeps its last box";
    EXPECT_EQ(table.getTree().getLeafCount(), 1u);
    EXPECT_EQ(table.getActiveArray().getLength(), 2u);

    mesh->unregistCollision();
    still->unregistCollision();
    collision->update();
    EXPECT_EQ(table.getTree().getLeafCount(), 0u);
    EXPECT_EQ(table.getActiveArray().getLength(), 0u);
}

// Four skinning jobs, then one refit job per tree entry of an active part
// (a part of 1,001 triangles has four), all on the workers.
TEST_F(sCollisionSkinMeshSet, WorkersTakeTheSkinningAndTheRefitsAsJobs) {
    FakeMachine machine(6);
    TestedMainPtr main = makeTestedMain();
    ASSERT_GT(main->getCurrentJobThreadNum(), 1u);
    SbcOwned<sCollision> collision(sCollision::create());
    nModelFixture::DscMesh strip = nModelFixture::dscStrip(2);
    strip.parts.push_back({9, std::vector<u32>(1001, 3)});
    uDynamicSbc* mesh = skinOf(meshOf(strip));
    placeJoint(0, 0, 0, 0);
    placeJoint(1, 0, 0, 0);
    collision->update();
    EXPECT_EQ(mesh->getJobWork(), 4u + 1u + 4u);
    for (u32 stage = 0; stage < uDynamicSbc::STAGE_NUM; ++stage) EXPECT_EQ(mesh->getStageWork(stage), 1u);
    EXPECT_EQ(mesh->mFlgMultiThread, 1u);
    EXPECT_EQ(mesh->getBounds().minpos.x, -1.0f);
    EXPECT_EQ(mesh->getBounds().maxpos.x, 3.0f);
    EXPECT_EQ(collision->getSkinMeshTable().getTree().getLeafCount(), 1u);
    mesh->unregistCollision();
    collision->update();
}

TEST(sCollisionSkinMesh, ARemovalFiledBeforeItsAdditionDeletesTheRegistration) {
    SbcOwned<sCollision> collision(sCollision::create());
    SbcOwned<uDynamicSbc> mesh(kxNew<uDynamicSbc>());
    mesh->setBeFlag(cUnit::BE_ALIVE);
    mesh->setMove(true);
    ASSERT_TRUE(mesh->registCollision());
    mesh->unregistCollision();
    collision->clearAll();  // applies the removal before the addition
    collision->update();
    EXPECT_EQ(collision->getSkinMeshTable().getActiveArray().getLength(), 0u);
    EXPECT_EQ(mesh->getStageWork(0), 0u);
}

TEST(sCollisionHeightField, EntriesStartEnabledWithTheDefaultFilter) {
    SbcOwned<sCollision> collision(sCollision::create());
    sCollision::cSbcHeightField& table = collision->getHeightFieldTable();
    SbcOwned<rCollisionHeightField> field(kxNew<rCollisionHeightField>());
    sCollision::cSbcHeightField::cHeightField* entry = table.add(field.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mEnable, 1u);
    EXPECT_EQ(entry->mFilter.mScrType, -1);
    EXPECT_EQ(entry->mFilter.getScrGroup(), 1u);
    EXPECT_EQ(entry->getHeightField(), field.get());
    EXPECT_EQ(table.getEntryNum(), 1u);
    EXPECT_STREQ(field->getExtension(), "sbch");
    collision->clearAll();
    EXPECT_EQ(table.getEntryNum(), 0u);
}

TEST(sCollisionHeightField, TheManagerGivesTheEntryAHitNames) {
    SbcOwned<sCollision> collision(sCollision::create());
    sCollision::cSbcHeightField& table = collision->getHeightFieldTable();
    SbcOwned<rCollisionHeightField> first(kxNew<rCollisionHeightField>());
    SbcOwned<rCollisionHeightField> second(kxNew<rCollisionHeightField>());
    table.add(first.get());
    sCollision::cSbcHeightField::cHeightField* entry = table.add(second.get());
    EXPECT_EQ(collision->getSbcObjectNum(), 2u);
    EXPECT_EQ(collision->getSbcObject(1), entry);
    EXPECT_EQ(collision->getSbcObject(0)->getHeightField(), first.get());
    EXPECT_EQ(collision->getSbcObject(2), nullptr);
    collision->clearAll();
    EXPECT_EQ(collision->getSbcObjectNum(), 0u);
    EXPECT_EQ(collision->getSbcObject(0), nullptr);
}
