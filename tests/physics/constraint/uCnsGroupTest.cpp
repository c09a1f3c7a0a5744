// The group constraint on the generated tree: relinking groups of nodes,
// the unit's place before its children, the pending resource, inserting and
// removing groups, resizing a linked group and the group actions.
#include <cstring>

#include "app/resource/sResource.h"
#include "core/property/KxPropertyList.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/uCnsGroup.h"
#include "physics/constraint/uCnsScaleNormalize.h"

namespace {

// A group kind of the tests: it logs the resources it is given, counts its
// link notices and reports one dependency joint of its choice.
class uLogGroup : public uCnsGroup {
public:
    void setResourceParams(cResource* resource) override { mParams.push_back(resource); }
    void onGroupsLinked() override { ++mLinkedNotices; }
    u32 getDependJointNum() override { return mpRead != nullptr ? 1 : 0; }
    uModel::Joint* getDependJoint(u32 index) override { return index == 0 ? mpRead : nullptr; }

    std::vector<cResource*> mParams;
    u32 mLinkedNotices = 0;
    uModel::Joint* mpRead = nullptr;
};

constexpr u32 GROUP_JOINT_A = 3;
constexpr u32 GROUP_JOINT_B = 7;
constexpr u32 GROUP_UNMAPPED = 200;

class GroupConstraintTest : public ConstraintTest {
protected:
    // G0 on joints A and B, G1 on a joint the tree does not have.
    void buildGroups(uLogGroup& unit) {
        unit.setGroupNum(2);
        unit.getGroup(0)->setNodeNum(2);
        unit.getGroup(0)->getNode(0)->mJointNo = GROUP_JOINT_A;
        unit.getGroup(0)->getNode(1)->mJointNo = GROUP_JOINT_B;
        unit.getGroup(1)->setNodeNum(1);
        unit.getGroup(1)->getNode(0)->mJointNo = GROUP_UNMAPPED;
    }
    static KxProperty* findProperty(KxObject* object, KxPropertyList& list, const char* name) {
        list.clear();
        object->buildPropertyList(list);
        for (s32 i = 0; i < s32(list.count()); ++i)
            if (std::strcmp(list.get(i)->mName, name) == 0) return list.get(i);
        return nullptr;
    }
    cResource* requestScl(const char* path) {
        writeNative(path, "scl", nModelFixture::sclFile(1, 2, 0));
        cResource* resource = mpManager->getResource(&rCnsScaleNormalize::DTI, path, sResource::OPTION_SYNC);
        if (resource != nullptr) mResources.push_back(resource);
        return resource;
    }
    void TearDown() override {
        for (cResource* resource : mResources) mpManager->release(resource);
        ConstraintTest::TearDown();
    }
    static uConstraint* hookHead(uModel* model, u32 jointNo) {
        uModel::Constraint* hook = model->findJoint(jointNo)->mpConstraint;
        return hook != nullptr && hook->isKindOf(&uConstraint::cConstraint::DTI)
                   ? static_cast<uConstraint::cConstraint*>(hook)->getOwner()
                   : nullptr;
    }

    std::vector<cResource*> mResources;
};

}  // namespace

TEST_F(GroupConstraintTest, RelinkLinksWholeGroupsOnlyAndTheUnitRunsBeforeItsChildren) {
    uModel* model = makeUnit(mpTree);
    uLogGroup unit;
    buildGroups(unit);
    unit.attachModel(model);
    uCnsGroup::cGroup* g0 = unit.getGroup(0);
    uCnsGroup::cGroup* g1 = unit.getGroup(1);
    EXPECT_TRUE(g0->isLinked());
    EXPECT_FALSE(g1->isLinked());
    EXPECT_EQ(g0->getChild(1)->getParentJoint(), model->findJoint(GROUP_JOINT_B));
    EXPECT_EQ(g1->getChild(0)->getParentJoint(), nullptr);
    EXPECT_EQ(unit.getParentJoint(), model->findJoint(GROUP_JOINT_A));
    EXPECT_EQ(unit.mLinkedNotices, 1u);

    KxPropertyList list;
    KxProperty* pri = findProperty(&unit, list, "Pri");
    ASSERT_NE(pri, nullptr);
    pri->setU32(100);
    EXPECT_EQ(unit.getPriority(), 100u);
    for (u32 g = 0; g < 2; ++g)
        for (u32 i = 0; i < unit.getGroup(g)->getNodeNum(); ++i) EXPECT_EQ(unit.getGroup(g)->getChild(i)->getPriority(), 101u);
    EXPECT_EQ(hookHead(model, GROUP_JOINT_A), &unit);
    EXPECT_EQ(unit.getNextConstraint(), g0->getChild(0));

    // Every child reports the unit's dependencies and hands its joint update to its group.
    unit.mpRead = model->findJoint(1);
    EXPECT_EQ(g0->getChild(1)->getDependJointNum(), 1u);
    EXPECT_EQ(g0->getChild(1)->getDependJoint(0), unit.mpRead);
}

TEST_F(GroupConstraintTest, APendingResourceIsAppliedOnceOnTheNextMoveOrDroppedAtOnce) {
    uModel* model = makeUnit(mpTree);
    cResource* first = requestScl("cns\\first");
    ASSERT_NE(first, nullptr);
    const s32 held = first->getRefCount();
    {
        uLogGroup unit;
        buildGroups(unit);
        unit.setModel(model);
        unit.setResource(first);
        EXPECT_EQ(first->getRefCount(), held + 1);
        unit.setResource(nullptr);
        EXPECT_EQ(first->getRefCount(), held);
        ASSERT_EQ(unit.mParams.size(), 1u);
        EXPECT_EQ(unit.mParams[0], nullptr);
        unit.mStepped = 1;
        unit.move();
        EXPECT_EQ(unit.mParams.size(), 1u);
        EXPECT_EQ(unit.mStepped, 0);
        EXPECT_FALSE(unit.getGroup(0)->isLinked());

        unit.setResource(first);
        unit.setResource(first);
        EXPECT_EQ(first->getRefCount(), held + 1);
        unit.move();
        ASSERT_EQ(unit.mParams.size(), 2u);
        EXPECT_EQ(unit.mParams[1], first);
        EXPECT_EQ(unit.getPendingResource(), nullptr);
        EXPECT_EQ(first->getRefCount(), held);
        EXPECT_TRUE(unit.getGroup(0)->isLinked());
        unit.move();
        EXPECT_EQ(unit.mParams.size(), 2u);
        unit.setResource(first);
    }
    // The destructor drops a resource still pending.
    EXPECT_EQ(first->getRefCount(), held);
}

TEST_F(GroupConstraintTest, InsertAndRemoveKeepTheirIndexRangesAndTheCap) {
    uLogGroup unit;
    EXPECT_FALSE(unit.removeGroup(0));
    EXPECT_FALSE(unit.insertGroup(1));
    ASSERT_TRUE(unit.insertGroup(0));
    uCnsGroup::cGroup* first = unit.getGroup(0);
    ASSERT_TRUE(unit.insertGroup(unit.getGroupNum()));
    EXPECT_EQ(unit.getGroup(0), first);
    EXPECT_NE(unit.getGroup(1), nullptr);
    EXPECT_FALSE(unit.insertGroup(unit.getGroupNum() + 1));
    EXPECT_FALSE(unit.removeGroup(2));
    ASSERT_TRUE(unit.insertGroup(0));
    EXPECT_EQ(unit.getGroup(1), first);
    ASSERT_TRUE(unit.removeGroup(1));
    EXPECT_NE(unit.getGroup(0), first);
    EXPECT_NE(unit.getGroup(1), first);
    EXPECT_EQ(unit.getGroupNum(), 2u);
    EXPECT_EQ(unit.getGroup(0)->getOwner(), &unit);

    unit.setGroupNum(uCnsGroup::MAX_GROUPS);
    ASSERT_EQ(unit.getGroupNum(), uCnsGroup::MAX_GROUPS);
    for (u32 index : {0u, 100u, uCnsGroup::MAX_GROUPS}) EXPECT_FALSE(unit.insertGroup(index)) << index;
    EXPECT_TRUE(unit.removeGroup(uCnsGroup::MAX_GROUPS - 1));
    EXPECT_TRUE(unit.insertGroup(0));
}

TEST_F(GroupConstraintTest, ResizingOrRemovingALinkedGroupLeavesNoHookOnItsJoints) {
    uModel* model = makeUnit(mpTree);
    uLogGroup unit;
    buildGroups(unit);
    unit.attachModel(model);
    ASSERT_TRUE(unit.getGroup(0)->isLinked());
    // Shrinking deletes child 1: joint B must not keep a hook on it.
    unit.getGroup(0)->setNodeNum(1);
    EXPECT_FALSE(unit.getGroup(0)->isLinked());
    EXPECT_EQ(hookHead(model, GROUP_JOINT_B), nullptr);
    unit.relink();
    ASSERT_TRUE(unit.getGroup(0)->isLinked());
    ASSERT_TRUE(unit.removeGroup(0));
    EXPECT_EQ(hookHead(model, GROUP_JOINT_A), &unit);
    EXPECT_EQ(unit.getNextConstraint(), nullptr);
    unit.relink();
    unit.setGroupNum(0);
    EXPECT_EQ(hookHead(model, GROUP_JOINT_A), nullptr);
    // The model still computes every joint.
    model->updateWorldMatrix();
}

TEST_F(GroupConstraintTest, UpdateAndRemoveActionsActOnOneGroupAndNotifyTheUnit) {
    uModel* model = makeUnit(mpTree);
    uLogGroup unit;
    buildGroups(unit);
    unit.setModel(model);
    uCnsGroup::cGroup* g0 = unit.getGroup(0);
    KxPropertyList list;
    KxProperty* update = findProperty(g0, list, "Update");
    ASSERT_NE(update, nullptr);
    update->fireEvent();
    EXPECT_TRUE(g0->isLinked());
    EXPECT_EQ(hookHead(model, GROUP_JOINT_A), g0->getChild(0));
    EXPECT_EQ(unit.mLinkedNotices, 1u);
    KxProperty* remove = findProperty(g0, list, "Remove");
    ASSERT_NE(remove, nullptr);
    remove->fireEvent();
    EXPECT_FALSE(g0->isLinked());
    EXPECT_EQ(hookHead(model, GROUP_JOINT_A), nullptr);
    EXPECT_EQ(unit.mLinkedNotices, 2u);
    // A group that cannot link is not announced.
    findProperty(unit.getGroup(1), list, "Update")->fireEvent();
    EXPECT_EQ(unit.mLinkedNotices, 2u);
    // "Nodes" resizes through its accessor and lists the nodes.
    KxProperty* nodes = findProperty(g0, list, "Nodes");
    ASSERT_NE(nodes, nullptr);
    nodes->mResize(nodes->mOwner, 3);
    EXPECT_EQ(g0->getNodeNum(), 3u);
    EXPECT_EQ(g0->getNode(2)->mJointNo, uCnsGroup::NO_JOINT);
}
