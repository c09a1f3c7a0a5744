// The constraint unit base: defaults and blend easing, the joint chain in
// priority order, hooking failures, the model's joint loop and dependency
// order, axis frames, and hooks that outlive their model's joints.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <vector>

#include "core/memory/KxAllocatorSlots.h"
#include "core/property/KxPropertyList.h"
#include "physics/constraint/ConstraintTestSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_CONSTRAINT_MALLOC_HOOK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KX_CONSTRAINT_MALLOC_HOOK 1
#endif

namespace {

// Only the test's own thread counts: other systems' threads may allocate meanwhile.
thread_local bool gConstraintCountMallocs = false;
std::atomic<u64> gConstraintMallocs{0};

}  // namespace

#ifdef KX_CONSTRAINT_MALLOC_HOOK
// The sanitizer owns malloc and reports every allocation to its hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
const int gConstraintMallocHook = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, std::size_t) {
        if (gConstraintCountMallocs) gConstraintMallocs.fetch_add(1);
    },
    [](const volatile void*) {});
}  // namespace
#endif

namespace {

// The bytes in use in every engine allocator.
u64 engineBytesInUse() {
    u64 total = 0;
    for (KxAllocator* allocator : kxAllocatorSlots) total += allocator != nullptr ? allocator->getUsedSize() : 0;
    return total;
}

using Log = std::vector<std::pair<uConstraint*, uModel::Joint*>>;

// The chain on a joint, head first, through the links the joint holds.
std::vector<uConstraint*> chainOf(const uModel::Joint& joint) {
    std::vector<uConstraint*> members;
    auto* link = static_cast<uConstraint::cConstraint*>(joint.mpConstraint);
    for (; link != nullptr; link = link->getNext()) members.push_back(link->getOwner());
    return members;
}

}  // namespace

TEST(uConstraintTest, ANewConstraintHasTheDefaultsAndEasesItsWeightToTheTargetWithoutPassingIt) {
    uLogConstraint unit;
    EXPECT_EQ(unit.getPriority(), 1000u);
    EXPECT_EQ(unit.mID, 0u);
    EXPECT_TRUE(unit.mEnable);
    EXPECT_EQ(unit.mBlend, 1.0f);
    EXPECT_EQ(unit.mBlendSpeed, 0.02f);
    EXPECT_EQ(unit.mBlendWeight, 1.0f);
    EXPECT_FALSE(unit.isHooked());
    EXPECT_EQ(unit.getChainIndex(), -1);
    EXPECT_EQ(unit.getLink()->getOwner(), &unit);

    unit.mBlend = 0.0f;
    unit.move();
    EXPECT_EQ(unit.mBlendWeight, 0.98f);
    for (int i = 1; i < 50; ++i) unit.move();
    EXPECT_GT(unit.mBlendWeight, 0.0f);  // 50 single-precision steps leave a residue
    unit.move();
    EXPECT_EQ(unit.mBlendWeight, 0.0f);
    unit.move();
    EXPECT_EQ(unit.mBlendWeight, 0.0f);
    // Upward the same way, clamped at the target.
    unit.mBlend = 0.05f;
    unit.move();
    unit.move();
    unit.move();
    EXPECT_EQ(unit.mBlendWeight, 0.05f);
}

TEST(uConstraintTest, ThePropertiesFollowTheUnitsInOrderWithTheirFlags) {
    uLogConstraint unit;
    KxPropertyList list;
    unit.buildPropertyList(list);
    struct Expected {
        const char* name;
        u32 attr;  // flags and type code
    };
    const Expected expected[] = {
        {"Pri", 0x800000u | KX_PROP_TYPE_U32},          {"mID", KX_PROP_TYPE_U32},
        {"mpPrevCns", 0x130000u | KX_PROP_TYPE_CLASSREF}, {"mpNextCns", 0x130000u | KX_PROP_TYPE_CLASSREF},
        {"mpParentJnt", 0x130000u | KX_PROP_TYPE_CLASSREF}, {"update", 0xA0000u | KX_PROP_TYPE_EVENT},
        {"remove", 0xA0000u | KX_PROP_TYPE_EVENT},      {"mEnable", KX_PROP_TYPE_BOOL},
        {"mBlend", KX_PROP_TYPE_F32},                   {"mBlendSpeed", KX_PROP_TYPE_F32},
        {"mBlendWeight", 0x10000u | KX_PROP_TYPE_F32},  {"mpModel", 0x900000u | KX_PROP_TYPE_CLASSREF},
    };
    constexpr u32 count = std::size(expected);
    ASSERT_GE(list.count(), count);
    const u32 first = list.count() - count;
    for (u32 i = 0; i < count; ++i) {
        const KxProperty* property = list.get(s32(first + i));
        EXPECT_STREQ(property->mName, expected[i].name) << i;
        EXPECT_EQ(property->mAttr, expected[i].attr) << expected[i].name;
    }
    // "remove" is the unlink action.
    uModel::Joint joint;
    ASSERT_TRUE(unit.attachJoint(&joint));
    const KxProperty* remove = list.findByName("remove");
    remove->mEvent(remove->mOwner, remove->mCount);
    EXPECT_EQ(unit.mUnlinks, 1u);
    EXPECT_FALSE(unit.isHooked());

    uConstraint::cConstraint link(&unit);
    KxPropertyList linkList;
    link.buildPropertyList(linkList);
    const KxProperty* parent = linkList.last();
    EXPECT_STREQ(parent->mName, "mpParent");
    EXPECT_EQ(parent->mAttr, 0x20000u | KX_PROP_TYPE_CLASSREF);
}

TEST(uConstraintTest, AnOwnerlessLinkDoesNothing) {
    uConstraint::cConstraint link;
    uModel::Joint joint;
    link.apply(&joint, nullptr);
    EXPECT_EQ(link.getDependencyNum(), 0u);
    EXPECT_EQ(link.getDependency(0), nullptr);
    EXPECT_EQ(link.getNext(), nullptr);
    EXPECT_EQ(uConstraint::cConstraint::DTI.getSize(), 16u);
    EXPECT_TRUE(link.isKindOf(&uModel::Constraint::DTI));
}

TEST_F(ConstraintTest, TheChainIsSortedByPriorityAndTheJointHoldsTheHeadsLink) {
    uModel* model = makeUnit(mpTree);
    uLogConstraint a, b, c, d;
    ASSERT_TRUE(a.attachJointNo(model, 3));
    ASSERT_TRUE(b.attachJointNo(model, 3));
    c.setPriority(500);
    ASSERT_TRUE(c.attachJointNo(model, 3));
    uModel::Joint& joint = *model->findJoint(3);
    EXPECT_EQ(chainOf(joint), (std::vector<uConstraint*>{&c, &b, &a}));
    EXPECT_EQ(c.getChainIndex(), 0);
    EXPECT_EQ(b.getChainIndex(), 1);
    EXPECT_EQ(a.getChainIndex(), 2);
    EXPECT_EQ(joint.mpConstraint, c.getLink());
    EXPECT_EQ(b.getLink()->getPrev(), c.getLink());

    // Unhooking the head makes the second member the head.
    EXPECT_TRUE(c.detachJoint());
    EXPECT_FALSE(c.detachJoint());
    EXPECT_EQ(joint.mpConstraint, b.getLink());
    EXPECT_EQ(b.getPrevConstraint(), nullptr);
    EXPECT_EQ(chainOf(joint), (std::vector<uConstraint*>{&b, &a}));
    // A priority change re-sorts; alone on its joint it only stores.
    b.setPriority(2000);
    EXPECT_EQ(chainOf(joint), (std::vector<uConstraint*>{&a, &b}));
    d.setPriority(7);
    ASSERT_TRUE(d.attachJointNo(model, 4));
    d.setPriority(9);
    EXPECT_EQ(d.getPriority(), 9u);
    EXPECT_EQ(chainOf(*model->findJoint(4)), (std::vector<uConstraint*>{&d}));
}

TEST_F(ConstraintTest, EqualPrioritiesKeepTheirOrderAndTheModelRunsTheChainLowestFirst) {
    uModel* model = makeUnit(mpTree);
    Log log;
    uLogConstraint a, b, c, low;
    for (uLogConstraint* unit : {&a, &b, &c, &low}) unit->mpLog = &log;
    for (uLogConstraint* unit : {&a, &b, &c}) ASSERT_TRUE(unit->attachJointNo(model, 5));
    EXPECT_EQ(chainOf(*model->findJoint(5)), (std::vector<uConstraint*>{&a, &b, &c}));
    low.setPriority(1);
    ASSERT_TRUE(low.attachJointNo(model, 5));
    EXPECT_TRUE(model->mMotionCalcFlag & uModel::CALC_CONSTRAINTS);
    model->updateWorldMatrix();
    ASSERT_EQ(log.size(), 4u);
    // The exchange that brings the new head forward moves A behind its equals.
    EXPECT_EQ(log[0].first, &low);
    EXPECT_EQ(log[1].first, &b);
    EXPECT_EQ(log[2].first, &c);
    EXPECT_EQ(log[3].first, &a);
    EXPECT_EQ(log[3].second, model->findJoint(5));
    // No constraints with the flag that turns them off.
    log.clear();
    model->updateWorldMatrixWithFlags(uModel::UPDATE_NO_CONSTRAINTS);
    EXPECT_TRUE(log.empty());
}

TEST_F(ConstraintTest, AFailedHookLeavesTheConstraintUnhookedEvenIfItWasHooked) {
    uModel* model = makeUnit(mpTree);
    uLogConstraint unit, other;
    struct Case {
        uModel* model;
        u32 jointNo;
    };
    for (const Case& failing : {Case{model, 256}, Case{model, 16}, Case{model, 200}, Case{nullptr, 3}}) {
        ASSERT_TRUE(unit.attachJointNo(model, 2));
        EXPECT_FALSE(unit.attachJointNo(failing.model, failing.jointNo)) << failing.jointNo;
        EXPECT_FALSE(unit.isHooked());
        EXPECT_EQ(unit.getChainIndex(), -1);
        EXPECT_EQ(model->findJoint(2)->mpConstraint, nullptr);
    }
    EXPECT_FALSE(unit.attachJoint(nullptr));
    EXPECT_TRUE(uConstraint::isValidJointNo(nullptr, 255));
    EXPECT_FALSE(uConstraint::isValidJointNo(nullptr, 256));
    EXPECT_TRUE(uConstraint::isValidJointNo(model, 15));
    EXPECT_FALSE(uConstraint::isValidJointNo(model, 16));
    // A hook of another kind is replaced.
    uConstraint::cConstraint ownerless;
    model->findJoint(6)->mpConstraint = &ownerless;
    ASSERT_TRUE(other.attachJointNo(model, 6));
    EXPECT_EQ(model->findJoint(6)->mpConstraint, other.getLink());
}

TEST_F(ConstraintTest, TheThirtyThirdConstraintOnAJointIsRefused) {
    uModel* model = makeUnit(mpTree);
    std::vector<uLogConstraint> units(33);
    for (u32 i = 0; i < 32; ++i) {
        units[i].setPriority(100 - i);
        ASSERT_TRUE(units[i].attachJointNo(model, 1)) << i;
    }
    EXPECT_FALSE(units[32].attachJointNo(model, 1));
    EXPECT_FALSE(units[32].isHooked());
    const std::vector<uConstraint*> chain = chainOf(*model->findJoint(1));
    ASSERT_EQ(chain.size(), 32u);
    for (u32 i = 0; i < 32; ++i) {
        EXPECT_EQ(chain[i], &units[31 - i]);
        EXPECT_EQ(chain[i]->getChainIndex(), s32(i));
    }
}

TEST_F(ConstraintTest, ADependencyOfTheSameModelDeepensTheJointOthersDoNot) {
    rModel* tree64 = loadTree("model\\tree64", 64);
    ASSERT_NE(tree64, nullptr);
    uModel* model = makeUnit(tree64);
    uModel* other = makeUnit(tree64);
    uLogConstraint reader, foreign, onRoot;
    // Joint i hangs under (i - 1) / 2: joint 40 has depth 5.
    ASSERT_EQ(model->findJoint(40)->mDepth, 5u);
    reader.mpRead = model->findJoint(40);
    ASSERT_TRUE(reader.attachJointNo(model, 2));
    foreign.mpRead = other->findJoint(62);
    ASSERT_TRUE(foreign.attachJointNo(model, 4));
    onRoot.mpRead = model->findJoint(50);
    ASSERT_TRUE(onRoot.attachJointNo(model, 0));
    // Hooking alone does not change the order.
    EXPECT_EQ(model->findJoint(2)->mDepth, 1u);
    model->requestJointDependencyUpdate();
    model->updateWorldMatrix();
    EXPECT_GE(model->findJoint(2)->mDepth, 6u);
    EXPECT_GT(model->findJoint(5)->mDepth, model->findJoint(2)->mDepth);  // a child of joint 2
    EXPECT_EQ(model->findJoint(4)->mDepth, 2u);
    EXPECT_EQ(model->findJoint(0)->mDepth, 0u);
    // The reader runs after the joint it reads.
    const u8* order = model->getCalcOrder();
    u32 at2 = 0, at40 = 0;
    for (u32 i = 0; i < model->getJointNum(); ++i) {
        if (order[i] == 2) at2 = i;
        if (order[i] == 40) at40 = i;
    }
    EXPECT_GT(at2, at40);
    // A second member's dependency counts as well as the head's.
    uLogConstraint second;
    second.setPriority(5000);
    second.mpRead = model->findJoint(31);  // depth 5, off joint 4's own subtree
    ASSERT_TRUE(second.attachJointNo(model, 4));
    model->requestJointDependencyUpdate();
    model->updateWorldMatrix();
    EXPECT_GE(model->findJoint(4)->mDepth, 6u);
}

TEST(uConstraintTest, AxisFramesFollowTheirCodes) {
    const KxVector3 a{2.0f, 0.0f, 0.0f, 0.0f};
    const KxVector3 b{1.0f, 1.0f, 0.0f, 0.0f};
    const KxVector4 position{5.0f, 6.0f, 7.0f, 1.0f};
    KxMatrix44 marked;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) marked.m[r][c] = 9.0f;
    }
    using Codes = std::pair<u32, u32>;
    const Codes untouched[] = {{1, 1}, {0, 2}, {3, 3}, {5, 1}, {2, 0}};
    for (auto [codeA, codeB] : untouched) {
        KxMatrix44 out = marked;
        uConstraint::makeAxisMatrix(&out, codeA, codeB, a, b, position);
        EXPECT_TRUE(sameRows(out, marked, 0.0f)) << codeA << "," << codeB;
    }
    KxMatrix44 expected = KxMatrix44::identity();
    expected.m[3][0] = 5.0f;
    expected.m[3][1] = 6.0f;
    expected.m[3][2] = 7.0f;
    KxMatrix44 out = marked;
    uConstraint::makeAxisMatrix(&out, 1, 2, a, b, position);
    EXPECT_TRUE(sameRows(out, expected));
    // -X along a: X (-1, 0, 0), Y (0, 1, 0), Z = a x b normalised (0, 0, -1).
    uConstraint::makeAxisMatrix(&out, 5, 2, a, b, position);
    expected.m[0][0] = -1.0f;
    expected.m[2][2] = -1.0f;
    EXPECT_TRUE(sameRows(out, expected));
    // Every builder gives a right-handed frame with its primary axis along a.
    const KxVector3 tilted{0.3f, -1.2f, 0.5f, 0.0f};
    const KxVector3 hint{1.0f, 0.4f, -0.7f, 0.0f};
    const Codes builders[] = {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}};
    for (auto [codeA, codeB] : builders) {
        uConstraint::makeAxisMatrix(&out, codeA, codeB, tilted, hint, position);
        const KxVector3 x{out.m[0][0], out.m[0][1], out.m[0][2], 0.0f};
        const KxVector3 y{out.m[1][0], out.m[1][1], out.m[1][2], 0.0f};
        const KxVector3 z{out.m[2][0], out.m[2][1], out.m[2][2], 0.0f};
        const KxVector3 primary = codeA == 1 ? x : codeA == 2 ? y : z;
        const KxVector3 second = codeB == 1 ? x : codeB == 2 ? y : z;
        EXPECT_NEAR(primary.dot(tilted.normalized()), 1.0f, 1e-5f) << codeA << codeB;
        EXPECT_NEAR(second.dot(hint), std::sqrt(hint.dot(hint) - std::pow(hint.dot(tilted.normalized()), 2.0f)),
                    1e-4f)
            << codeA << codeB;  // the hint lies in the plane, on the second axis' positive side
        EXPECT_NEAR(x.cross(y).dot(z), 1.0f, 1e-5f) << codeA << codeB;
    }
    // Parallel vectors: only the position row.
    KxMatrix44 parallel = marked;
    uConstraint::makeAxisMatrix(&parallel, 1, 2, a, KxVector3{-4.0f, 0.0f, 0.0f, 0.0f}, position);
    KxMatrix44 positioned = marked;
    positioned.m[3][0] = 5.0f;
    positioned.m[3][1] = 6.0f;
    positioned.m[3][2] = 7.0f;
    positioned.m[3][3] = 1.0f;
    EXPECT_TRUE(sameRows(parallel, positioned, 0.0f));
}

TEST_F(ConstraintTest, RestMatricesComeFromTheModelResourceAndTheParentsCurrentMatrix) {
    uModel* model = makeUnit(mpTree);
    model->updateWorldMatrix();
    uLogConstraint unit;
    KxMatrix44 out;
    EXPECT_TRUE(sameRows(*uConstraint::getRestLocalMatrix(&out, nullptr, 3), KxMatrix44::identity()));
    EXPECT_TRUE(sameRows(*uConstraint::getRestLocalMatrix(&out, model, 3), mpTree->mpLocalMatrix[3]));
    // Without its own model the rest world matrix is the identity.
    EXPECT_TRUE(sameRows(*unit.getRestWorldMatrix(&out, model, 3), KxMatrix44::identity()));
    unit.setModel(model);
    model->findJoint(1)->mWorldMatrix.m[3][0] = 10.0f;
    const KxMatrix44 expected = mpTree->mpLocalMatrix[3] * model->findJoint(1)->mWorldMatrix;
    EXPECT_TRUE(sameRows(*unit.getRestWorldMatrix(&out, model, 3), expected));
    EXPECT_TRUE(sameRows(*unit.getRestWorldMatrix(&out, model, 0), mpTree->mpLocalMatrix[0] * *model->getJointMatrix(-1)));
    EXPECT_TRUE(sameRows(*unit.getRestWorldMatrix(&out, model, 40), KxMatrix44::identity()));
    // The parent matrix the kinds take a joint's local matrix against.
    EXPECT_EQ(&model->getParentMatrix(*model->findJoint(3)), &model->findJoint(1)->mWorldMatrix);
    EXPECT_EQ(&model->getParentMatrix(*model->findJoint(0)), model->getJointMatrix(-1));
}

TEST_F(ConstraintTest, AModelThatRebuildsOrFreesItsJointsLeavesNoHookBehind) {
    rModel* larger = loadTree("model\\tree20", 20);
    ASSERT_NE(larger, nullptr);
    uModel* model = makeUnit(mpTree);
    uLogConstraint a, b;
    b.setPriority(10);
    ASSERT_TRUE(a.attachJointNo(model, 3));
    ASSERT_TRUE(b.attachJointNo(model, 3));
    // Another joint count frees the joints: the links go without being followed.
    model->setModel(larger);
    EXPECT_FALSE(a.isHooked());
    EXPECT_FALSE(b.detachJoint());
    EXPECT_EQ(a.getNextConstraint(), nullptr);
    EXPECT_EQ(model->findJoint(3)->mpConstraint, nullptr);
    // The next hook starts a fresh chain.
    ASSERT_TRUE(a.attachJointNo(model, 3));
    EXPECT_EQ(chainOf(*model->findJoint(3)), (std::vector<uConstraint*>{&a}));
    // The same joint count with other records refills the joints: the same.
    std::vector<std::array<float, 3>> offsets(19, {0.0f, 0.5f, 0.0f});
    writeNative("model\\limb20", "mod", nModelFixture::writeModel(nModelFixture::limbChain(offsets)));
    rModel* limb = request("model\\limb20");
    ASSERT_NE(limb, nullptr);
    mModels.push_back(limb);
    ASSERT_EQ(limb->mJointNum, 20u);
    model->setModel(limb);
    EXPECT_FALSE(a.isHooked());
    EXPECT_EQ(model->findJoint(3)->mpConstraint, nullptr);
    ASSERT_TRUE(a.attachJointNo(model, 3));
    // Deleting the model does the same.
    deleteUnit(model);
    EXPECT_FALSE(a.isHooked());
    EXPECT_EQ(a.getParentJoint(), nullptr);
}

TEST_F(ConstraintTest, TheModelPropertyTakesOnlyModelsAndADeadModelIsDroppedAtTheNextMove) {
    uModel* model = makeUnit(mpTree);
    uLogConstraint unit;
    KxPropertyList list;
    unit.buildPropertyList(list);
    KxProperty* property = list.find(KX_PROP_TYPE_CLASSREF, "mpModel");
    ASSERT_NE(property, nullptr);
    property->setU64(reinterpret_cast<u64>(static_cast<KxObject*>(model)));
    EXPECT_EQ(unit.getModel(), model);
    uLogConstraint notAModel;
    property->setU64(reinterpret_cast<u64>(static_cast<KxObject*>(&notAModel)));
    EXPECT_EQ(unit.getModel(), nullptr);
    EXPECT_EQ(unit.mUnlinks, 1u);  // the old model is unlinked first

    unit.attachModel(model);
    ASSERT_TRUE(unit.attachJointNo(model, 2));
    // With a model the weight eases by the model's delta time.
    model->mDeltaTime = 2.0f;
    unit.mBlend = 0.0f;
    unit.move();
    EXPECT_EQ(unit.mBlendWeight, 1.0f - 2.0f * 0.02f);
    model->requestDelete();
    unit.move();
    EXPECT_EQ(unit.getModel(), nullptr);
    EXPECT_FALSE(unit.isHooked());
}

TEST_F(ConstraintTest, RequestDeleteUnlinksUnlessFixedAndTheDestructorUnhooks) {
    uModel* model = makeUnit(mpTree);
    uLogConstraint fixed, plain;
    fixed.setFix(true);
    ASSERT_TRUE(fixed.attachJointNo(model, 7));
    fixed.requestDelete();
    EXPECT_TRUE(fixed.isHooked());
    EXPECT_EQ(fixed.getBeFlag(), u32(cUnit::BE_NEW));
    ASSERT_TRUE(plain.attachJointNo(model, 7));
    plain.requestDelete();
    EXPECT_FALSE(plain.isHooked());
    EXPECT_EQ(plain.getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    {
        uLogConstraint scoped;
        scoped.setPriority(1);
        ASSERT_TRUE(scoped.attachJointNo(model, 7));
        EXPECT_EQ(model->findJoint(7)->mpConstraint, scoped.getLink());
    }
    EXPECT_EQ(model->findJoint(7)->mpConstraint, fixed.getLink());
}

TEST_F(ConstraintTest, HookingUnhookingAndReSortingAllocateNothing) {
    uModel* model = makeUnit(mpTree);
    std::vector<uLogConstraint> units(32);
    units[0].attachJointNo(model, 1);
    units[0].detachJoint();
    const u64 before = engineBytesInUse();
    gConstraintMallocs = 0;
    gConstraintCountMallocs = true;
    for (u32 round = 0; round < 20; ++round) {
        for (u32 i = 0; i < 32; ++i) {
            units[i].setPriority((i * 7919u + round) % 97);
            if (!units[i].attachJointNo(model, 1 + round % 8)) ADD_FAILURE() << i;
        }
        for (u32 i = 0; i < 32; i += 3) units[i].setPriority(round * 5 + i);
        for (uLogConstraint& unit : units) unit.detachJoint();
    }
    gConstraintCountMallocs = false;
    EXPECT_EQ(gConstraintMallocs.load(), 0u);
    EXPECT_EQ(engineBytesInUse(), before);
}
