// The look-at constraint: the axis flags its codes make, the aimed joint's
// world matrix on generated models (world targets and targets on another
// model's joints or position), the guards that leave a joint as animated,
// and "lat" files through the resource manager.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/uCnsLookAt.h"

namespace {


class LookAtTest : public ConstraintTest {
protected:
    void SetUp() override {
        ConstraintTest::SetUp();
        // Joint 0 lies 0.25 above the model: at (10, 0, 0).
        mpModelUnit = placedUnit({10.0f, -0.25f, 0.0f, 0.0f});
    }
    void TearDown() override {
        mLookAt.reset();
        for (rCnsLookAt* resource : mResources) mpManager->release(resource);
        ConstraintTest::TearDown();
    }
    uModel* placedUnit(const KxVector3& position) {
        uModel* unit = makeUnit(mpTree);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->mPos = position;
        unit->updateLocalMatrix();
        unit->updateWorldMatrix();
        return unit;
    }
    rCnsLookAt* requestLat(const char* path, const std::vector<u8>& bytes) {
        writeNative(path, "lat", bytes);
        auto* resource =
            static_cast<rCnsLookAt*>(mpManager->getResource(&rCnsLookAt::DTI, path, sResource::OPTION_SYNC));
        if (resource != nullptr) mResources.push_back(resource);
        return resource;
    }
    // An embedded-style unit, constructed in place as the eyeball and the
    // full-body IK do, aiming joint 0 of the placed model.
    uCnsLookAt& lookAt() {
        if (!mLookAt) {
            mLookAt.emplace();
            mLookAt->setModel(mpModelUnit);
            EXPECT_TRUE(mLookAt->setJointNo(0));
        }
        return *mLookAt;
    }
    const KxMatrix44& aimed() {
        lookAt();
        mpModelUnit->updateWorldMatrix();
        return mpModelUnit->findJoint(0)->mWorldMatrix;
    }
    KxMatrix44 animated() {
        const bool enabled = lookAt().mEnable;
        lookAt().mEnable = false;
        const KxMatrix44 m = aimed();
        lookAt().mEnable = enabled;
        return m;
    }

    uModel* mpModelUnit = nullptr;
    std::optional<uCnsLookAt> mLookAt;
    std::vector<rCnsLookAt*> mResources;
};

}  // namespace

TEST_F(LookAtTest, AxisCodesMakeTheirFlagsAndPropertiesComeInOrder) {
    uCnsLookAt unit;
    EXPECT_EQ(unit.getAxisFlags(), 0x142u);
    EXPECT_EQ(unit.getDir(), 2u);
    EXPECT_EQ(unit.getUp(), 1u);
    EXPECT_EQ(unit.getTargetJointNo(), 255u);
    unit.setDir(3);
    EXPECT_EQ(unit.getAxisFlags(), 0x192u);
    unit.setUp(5);
    EXPECT_EQ(unit.getAxisFlags(), 0x29Cu);
    // A code above 5 is stored and leaves the flags.
    unit.setDir(7);
    unit.setUp(9);
    EXPECT_EQ(unit.getDir(), 7u);
    EXPECT_EQ(unit.getUp(), 9u);
    EXPECT_EQ(unit.getAxisFlags(), 0x29Cu);
    const struct {
        u32 dir, up, flags;
    } table[] = {{0, 1, 0x112}, {0, 2, 0x214}, {1, 0, 0x021}, {1, 5, 0x22C}, {4, 2, 0x2A4}, {5, 3, 0x0C9}};
    for (const auto& row : table) {
        unit.setDir(row.dir);
        unit.setUp(row.up);
        EXPECT_EQ(unit.getAxisFlags(), row.flags) << row.dir << " " << row.up;
    }

    KxPropertyList list;
    unit.buildPropertyList(list);
    const struct {
        const char* name;
        u32 attr;
    } properties[] = {{"mpCnsLookAtRes", 0}, {"Joint", 0x80000A},        {"mDir", 0x800004},     {"mUp", 0x800004},
                      {"mpTargetModel", 0x900002}, {"mpTargetJoint", 0x80000A}, {"mTargetPos", 0x14}, {"TargetWPos", 0x820014}};
    const s32 first = s32(list.count()) - 8;
    for (s32 i = 0; i < 8; ++i) {
        EXPECT_STREQ(list.get(first + i)->mName, properties[i].name);
        if (properties[i].attr != 0) {
            EXPECT_EQ(list.get(first + i)->mAttr, properties[i].attr) << properties[i].name;
        }
    }
    // "mpTargetModel" takes a model and nothing else.
    KxProperty* target = list.get(first + 4);
    target->setU64(reinterpret_cast<u64>(mpModelUnit));
    EXPECT_EQ(unit.getTargetModel(), mpModelUnit);
    target->setU64(reinterpret_cast<u64>(mpTree));
    EXPECT_EQ(unit.getTargetModel(), nullptr);
}

TEST_F(LookAtTest, TheAimAxisTurnsToTheTargetAndTheJointKeepsPositionAndScale) {
    // Default: +Z at the world origin, +Y up.
    const KxMatrix44 world = aimed();
    EXPECT_TRUE(sameVector(matrixRow(world, 0), {0.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(sameVector(matrixRow(world, 1), {0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(sameVector(matrixRow(world, 2), {-1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(sameVector(matrixRow(world, 3), {10.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(sameVector(lookAt().getWorldTarget(), {0.0f, 0.0f, 0.0f, 0.0f}));
    // The joints under it follow the new frame.
    EXPECT_TRUE(sameVector(matrixRow(mpModelUnit->findJoint(1)->mWorldMatrix, 3), {10.0f, 0.25f, 0.0f, 0.0f}));

    // -X aims away from a target above and behind: X = (pos - target) / |..|,
    // the Z row the up made perpendicular.
    lookAt().mTargetPos = {10.0f, 3.0f, 4.0f, 0.0f};
    lookAt().setDir(uCnsLookAt::NEG_X);
    const KxMatrix44 away = aimed();
    EXPECT_TRUE(sameVector(matrixRow(away, 0), {0.0f, -0.6f, -0.8f, 0.0f}));
    EXPECT_TRUE(sameVector(matrixRow(away, 1), {0.0f, 0.8f, -0.6f, 0.0f}));
    EXPECT_TRUE(sameVector(matrixRow(away, 2), {1.0f, 0.0f, 0.0f, 0.0f}));

    // Scale 2 on the joint: rows of length 2 pointing the same way.
    mpModelUnit->findJoint(0)->mScale = {2.0f, 2.0f, 2.0f, 0.0f};
    const KxMatrix44& scaled = aimed();
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(sameVector(matrixRow(scaled, r), matrixRow(away, r) * 2.0f)) << r;

    // Half weight blends with the animated matrix; exactly 1 copies.
    mpModelUnit->findJoint(0)->mScale = {1.0f, 1.0f, 1.0f, 0.0f};
    const KxMatrix44 full = aimed();
    lookAt().mBlendWeight = 0.5f;
    KxMatrix44 expected;
    expected.blend(full, animated(), 0.5f);
    EXPECT_TRUE(sameRows(aimed(), expected));
}

TEST_F(LookAtTest, DegenerateAimsLeaveTheJointAsAnimated) {
    const KxMatrix44 before = animated();
    struct Case {
        const char* name;
        KxVector3 target;
        u32 dir, up;
    };
    const Case cases[] = {
        {"target along the up axis", {10.0f, 5.0f, 0.0f, 0.0f}, 2, 1},
        {"target at the joint", {10.0f, 0.0f, 0.1f, 0.0f}, 2, 1},
        {"aim and up on one axis", {0.0f, 0.0f, 0.0f, 0.0f}, 2, 5},
    };
    for (const Case& c : cases) {
        lookAt().mTargetPos = c.target;
        lookAt().setDir(c.dir);
        lookAt().setUp(c.up);
        EXPECT_TRUE(sameRows(aimed(), before, 0.0f)) << c.name;
    }
    // "mDir" 7 keeps aiming with the axis set before (+Z).
    lookAt().setDir(2);
    lookAt().setUp(1);
    lookAt().mTargetPos = {0.0f, 0.0f, 0.0f, 0.0f};
    const KxMatrix44 zAim = aimed();
    lookAt().setDir(7);
    EXPECT_TRUE(sameRows(aimed(), zAim));
    EXPECT_TRUE(sameVector(matrixRow(zAim, 2), {-1.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(LookAtTest, ATargetModelGivesTheReferenceFrame) {
    uModel* target = placedUnit({0.0f, 0.0f, -5.0f, 0.0f});
    const f32 s = std::sqrt(0.5f);
    target->mQuat = KxQuaternion{0.0f, s, 0.0f, s};  // 90 degrees about Y
    target->updateLocalMatrix();
    target->updateWorldMatrix();
    uCnsLookAt& unit = lookAt();
    unit.setTargetModel(target);
    unit.mTargetPos = {1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(unit.getDependJointNum(), 1u);
    EXPECT_EQ(unit.getDependJoint(0), nullptr);  // joint 255: the map has none
    // Joint 255: the model's position plus the offset, not turned...
    aimed();
    EXPECT_TRUE(sameVector(unit.getWorldTarget(), {1.0f, 0.0f, -5.0f, 0.0f}));
    // ...while "TargetWPos" reads it turned by the model's matrix.
    const KxMatrix44& modelMatrix = *target->getJointMatrix(-1);
    const KxVector3 turned{modelMatrix.m[0][0] + modelMatrix.m[3][0], modelMatrix.m[0][1] + modelMatrix.m[3][1],
                           modelMatrix.m[0][2] + modelMatrix.m[3][2], 0.0f};
    EXPECT_GT(std::fabs(turned.x - 1.0f), 0.5f);
    EXPECT_TRUE(sameVector(unit.getTargetWorldPos(), turned));

    // A target joint the model lacks falls back to the model's position.
    unit.setTargetJointNo(40);
    EXPECT_EQ(unit.getDependJoint(0), nullptr);
    aimed();
    EXPECT_TRUE(sameVector(unit.getWorldTarget(), {1.0f, 0.0f, -5.0f, 0.0f}));
    EXPECT_TRUE(sameVector(unit.getTargetWorldPos(), turned));
    // A target joint: the offset through its world matrix, the dependency on it.
    unit.setTargetJointNo(0x103);  // the low byte
    EXPECT_EQ(unit.getTargetJointNo(), 3u);
    EXPECT_EQ(unit.getDependJoint(0), target->findJoint(3));
    const KxMatrix44& j3 = target->findJoint(3)->mWorldMatrix;
    aimed();
    EXPECT_TRUE(sameVector(unit.getWorldTarget(), matrixRow(j3, 0) + matrixRow(j3, 3)));
    // setTargetWorldPos inverts it for the rigid joint.
    const KxVector3 point{2.0f, 1.5f, -3.0f, 0.0f};
    unit.setTargetWorldPos(point);
    EXPECT_TRUE(sameVector(unit.getTargetWorldPos(), point));
    aimed();
    EXPECT_TRUE(sameVector(unit.getWorldTarget(), point));
    const KxVector3 aim = (point - KxVector3{10.0f, 0.0f, 0.0f, 0.0f}).normalized();
    EXPECT_TRUE(sameVector(matrixRow(mpModelUnit->findJoint(0)->mWorldMatrix, 2), aim));

    // A homogeneous w of 0 makes the world target the origin.
    KxMatrix44& projective = target->findJoint(3)->mWorldMatrix;
    const KxMatrix44 saved = projective;
    for (int r = 0; r < 4; ++r) projective.m[r][3] = 0.0f;
    unit.updateJoint(mpModelUnit->findJoint(0), mpModelUnit);
    EXPECT_TRUE(sameVector(unit.getWorldTarget(), {0.0f, 0.0f, 0.0f, 0.0f}));
    projective = saved;
    // A target model that ends is dropped at the next move; deleting it clears it.
    target->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    unit.move();
    EXPECT_EQ(unit.getTargetModel(), nullptr);
    EXPECT_EQ(unit.getDependJointNum(), 0u);
    unit.setTargetModel(target);
    deleteUnit(target);
    EXPECT_EQ(unit.getTargetModel(), nullptr);
    // Without one the offset is a world point, and addPosition moves it.
    unit.addPosition({1.0f, 0.0f, 0.0f, 0.0f}, {});
    EXPECT_TRUE(sameVector(unit.getTargetWorldPos(), unit.mTargetPos));
}

TEST_F(LookAtTest, ALatFileSetsTheAxesJointAndTarget) {
    nModelFixture::LatSpec spec;
    spec.id = 12;
    spec.priority = 44;
    spec.dir = 0;
    spec.up = 2;
    spec.jointNo = 1;
    spec.targetJointNo = 7;
    spec.targetPos = {10.0f, 4.25f, 0.0f};
    const std::vector<u8> bytes = nModelFixture::latFile(spec);
    EXPECT_EQ(bytes.size(), 32u);
    rCnsLookAt* resource = requestLat("cns\\lat", bytes);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->mData.targetJointNo, 7u);
    uCnsLookAt& unit = lookAt();
    const s32 references = resource->getRefCount();
    unit.setup(mpModelUnit, resource, nullptr);
    EXPECT_EQ(resource->getRefCount(), references + 1);
    EXPECT_EQ(unit.getPriority(), 44u);
    EXPECT_EQ(unit.mID, 12u);
    EXPECT_EQ(unit.getAxisFlags(), 0x214u);  // aim +X, up +Z
    EXPECT_EQ(unit.getJointNo(), 1u);
    EXPECT_EQ(mpModelUnit->findJoint(1)->mpConstraint, unit.getLink());
    EXPECT_EQ(mpModelUnit->findJoint(0)->mpConstraint, nullptr);
    // Joint 1 at (10, 0.25, 0) aims +X up at (10, 4.25, 0), +Z kept as up.
    mpModelUnit->updateWorldMatrix();
    const KxMatrix44& world = mpModelUnit->findJoint(1)->mWorldMatrix;
    EXPECT_TRUE(sameVector(matrixRow(world, 0), {0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(sameVector(matrixRow(world, 2), {0.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(sameVector(matrixRow(world, 1), {-1.0f, 0.0f, 0.0f, 0.0f}));
    // A setup with a resource of another kind binds nothing.
    unit.setup(mpModelUnit, mpTree, nullptr);
    EXPECT_EQ(unit.getResource(), resource);
    unit.setResourceParams(nullptr);
    EXPECT_EQ(resource->getRefCount(), references);
    EXPECT_EQ(unit.getAxisFlags(), 0x214u);

    // Refused files; the body is cleared before each load.
    std::vector<u8> version = bytes;
    version[4] = 1;
    std::vector<u8> tag = bytes;
    tag[2] = 'X';
    std::vector<u8> cut = bytes;
    cut.resize(31);
    for (std::vector<u8>* broken : {&version, &tag, &cut}) {
        rCnsLookAt loaded;
        KxMemoryStream good;
        good.attach(const_cast<u8*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(loaded.load(good));
        KxMemoryStream stream;
        stream.attach(broken->data(), u32(broken->size()), KxMemoryStream::READABLE);
        EXPECT_FALSE(loaded.load(stream));
        EXPECT_EQ(loaded.mData.targetJointNo, 0u);
        EXPECT_EQ(loaded.mData.targetPos.y, 0.0f);
    }
}
