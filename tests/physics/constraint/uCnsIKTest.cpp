// The IK unit: its records and chain count, properties, resource, targets
// and dependency joints; the joint children's blending and heel fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "core/property/KxPropertyTypeHandler.h"
#include "physics/constraint/IKTestSupport.h"
#include "physics/constraint/rCnsIK.h"

namespace {

std::vector<s32> jointNumbers(uCnsIK& unit) {
    std::vector<s32> out;
    for (u32 i = 0; i < uCnsIK::JOINT_RECORDS; ++i) out.push_back(unit.getJointInfo(i).mJntNo);
    return out;
}

void setObject(KxProperty* property, KxObject* object) { property->setU64(reinterpret_cast<u64>(object)); }

}  // namespace

TEST_F(IKTest, TheChainCountsTheLeadingSetRecords) {
    uCnsIK* unit = makeIK();
    EXPECT_EQ(unit->mJointNum, 3);
    EXPECT_EQ(unit->mEffNo, 2);
    EXPECT_EQ(jointNumbers(*unit), (std::vector<s32>{1, 2, 3, -1}));
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(unit->getJointInfo(i).mIndex, s32(i));
        EXPECT_EQ(unit->getJointInfo(i).mCnsJoint.mpIK, unit);
        EXPECT_EQ(unit->getJointInfo(i).mCnsJoint.mpJointInfo, &unit->getJointInfo(i));
    }
    EXPECT_FALSE(unit->isHooked());

    unit->getJointInfo(1).setJointNo(-1);
    EXPECT_EQ(unit->mJointNum, 1);
    EXPECT_EQ(unit->mEffNo, 0);
    unit->getJointInfo(0).setJointNo(-7);
    EXPECT_EQ(unit->getJointInfo(0).mJntNo, -1);
    EXPECT_EQ(unit->mJointNum, 0);
    EXPECT_EQ(unit->mEffNo, 0);
    for (u32 i = 0; i < 4; ++i) unit->getJointInfo(i).setJointNo(-1);
    EXPECT_EQ(unit->mEffNo, 0);

    // With a model the records hook: the unit on joint 0, children on the rest.
    uModel* leg = makeLeg();
    uCnsIK* chain = makeChain(leg, 3);
    EXPECT_EQ(jointNumbers(*chain), (std::vector<s32>{0, 1, 2, -1}));
    EXPECT_EQ(leg->findJoint(0)->mpConstraint, chain->getLink());
    EXPECT_EQ(leg->findJoint(1)->mpConstraint, chain->getJointInfo(1).mCnsJoint.getLink());
    EXPECT_EQ(leg->findJoint(2)->mpConstraint, chain->getJointInfo(2).mCnsJoint.getLink());
    chain->setPriority(40);
    EXPECT_EQ(chain->getJointInfo(2).mCnsJoint.getPriority(), 40u);
    chain->unlink();
    for (u32 j = 0; j < 3; ++j) EXPECT_EQ(leg->findJoint(j)->mpConstraint, nullptr);
    chain->relink();
    EXPECT_EQ(leg->findJoint(2)->mpConstraint, chain->getJointInfo(2).mCnsJoint.getLink());
}

TEST_F(IKTest, RegistersItsPropertiesInOrder) {
    uCnsIK* unit = makeIK();
    KxPropertyList list;
    unit->buildPropertyList(list);
    struct Entry {
        const char* name;
        u32 attr;
    };
    const std::vector<Entry> entries = {
        {"mpCnsIKRes", 0x800000u | kxCustomPropertyTypeCode("resource")},
        {"Dir", KX_PROP_TYPE_S32},
        {"Up", KX_PROP_TYPE_S32},
        {"mUseScale", KX_PROP_TYPE_BOOL},
        {"mJointNum", 0x10000u | KX_PROP_TYPE_S32},
        {"mEffNo", 0x10000u | KX_PROP_TYPE_S32},
        {"mJointInfo", 0xA00000u | KX_PROP_TYPE_CLASSREF},
        {"IK Status", 0x830000u | KX_PROP_TYPE_U32},
        {"mEffectorControl", KX_PROP_TYPE_U32},
        {"mOffsetMat", KX_PROP_TYPE_MATRIX44},
        {"mCenterRefJntNo", KX_PROP_TYPE_S32},
        {"mCenterPosOffset", KX_PROP_TYPE_VECTOR3},
        {"mTransScale", KX_PROP_TYPE_VECTOR3},
        {"Manipulate EffectorPos", KX_PROP_TYPE_BOOL},
        {"Manipulate Up Vector", KX_PROP_TYPE_BOOL},
        {"mEffectorPos", KX_PROP_TYPE_VECTOR3},
        {"mUpVectorPos", KX_PROP_TYPE_VECTOR3},
        {"Manipulate EffectorRot", KX_PROP_TYPE_BOOL},
        {"mEffectorRot", 0x8800000u | KX_PROP_TYPE_MATRIX44},
        {"mEffectorTargetModelEnable", KX_PROP_TYPE_BOOL},
        {"mUpVectorTargetModelEnable", KX_PROP_TYPE_BOOL},
        {"mpEffectorTargetModel", 0x900000u | KX_PROP_TYPE_CLASSREF},
        {"mpUpVectorTargetModel", 0x900000u | KX_PROP_TYPE_CLASSREF},
        {"mEffectorTargetJointNo", 0x800000u | KX_PROP_TYPE_U32},
        {"mUpVectorTargetJointNo", 0x800000u | KX_PROP_TYPE_U32},
        {"mEffectorLimitEnable", 0x8000000u | KX_PROP_TYPE_BOOL},
        {"mJointLimitEnable", 0x8000000u | KX_PROP_TYPE_BOOL},
        {"mEffPitchMin", KX_PROP_TYPE_F32},
        {"mEffPitchMax", KX_PROP_TYPE_F32},
        {"mEffRotMin", KX_PROP_TYPE_F32},
        {"mEffRotMax", KX_PROP_TYPE_F32},
        {"mEffDistMin", KX_PROP_TYPE_F32},
        {"mEffDistMax", KX_PROP_TYPE_F32},
        {"Effector Limit Mode", 0x8000000u | KX_PROP_TYPE_S32},
        {"Joint Limit Mode", 0x8000000u | KX_PROP_TYPE_S32},
        {"Limit Coordinate", KX_PROP_TYPE_S32},
        {"Limit Coordinate Offset", KX_PROP_TYPE_VECTOR3},
        {"Effector Behavior", 0x8000000u | KX_PROP_TYPE_S32},
        {"mCollisionEnable", 0x8000000u | KX_PROP_TYPE_BOOL},
        {"Collision Mode", 0x8000000u | KX_PROP_TYPE_S32},
        {"mHeelOffset", 0x8000000u | KX_PROP_TYPE_F32},
        {"mHeelHeight", 0x8000000u | KX_PROP_TYPE_F32},
        {"Fit Heel", KX_PROP_TYPE_BOOL},
        {"Ground Distance Adapt", KX_PROP_TYPE_BOOL},
        {"mFitDir", KX_PROP_TYPE_S32},
        {"mFitUp", KX_PROP_TYPE_S32},
        {"Check Upper", 0x8000000u | KX_PROP_TYPE_F32},
        {"Check Lower", 0x8000000u | KX_PROP_TYPE_F32},
        {"Ground Level", 0x8000000u | KX_PROP_TYPE_F32},
        {"Ground Normal", 0x8000000u | KX_PROP_TYPE_VECTOR3},
        {"mGroundDistance", 0x30000u | KX_PROP_TYPE_F32},
    };
    KxProperty* p = list.findByName("mpCnsIKRes");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->mPrev->mName, "mpModel");
    for (const Entry& entry : entries) {
        ASSERT_NE(p, nullptr) << entry.name;
        EXPECT_STREQ(p->mName, entry.name);
        EXPECT_EQ(p->mAttr, entry.attr) << entry.name;
        p = p->mNext;
    }
    EXPECT_EQ(p, nullptr);

    KxPropertyList collision;
    unit->buildCollisionPropertyList(collision);
    collision.findByName("CollisionFilter")->setU32(0x55);
    EXPECT_EQ(unit->mCollisionParam.mAttributeMask, 0x55u);
    EXPECT_EQ(collision.findByName("CollisionType")->getU32(), 0x7FFFFFFFu);
    EXPECT_EQ(collision.findByName("CollisionCheckGroupBit")->getU32(), 1u);

    // "mEffectorRot" reads row 3 from the effector position.
    unit->mEffectorPos = ikVec(1, 2, 3);
    KxMatrix44 written = KxMatrix44::identity();
    written.m[3][0] = 9;
    list.findByName("mEffectorRot")->setMatrix(written);
    KxMatrix44 read;
    list.findByName("mEffectorRot")->getMatrix(read);
    EXPECT_EQ(read.m[3][0], 1.0f);
    EXPECT_EQ(read.m[3][2], 3.0f);
    EXPECT_EQ(read.m[3][3], 1.0f);
    EXPECT_EQ(unit->mEffectorRot.m[3][0], 9.0f);
    unit->addPosition(ikVec(1, 0, 0), ikVec(0, 0, 0));
    EXPECT_EQ(unit->mEffectorPos.x, 2.0f);
    EXPECT_EQ(unit->mUpVectorPos.x, 1.0f);

    KxPropertyList records;
    unit->getJointInfo(1).buildPropertyList(records);
    std::string names;
    for (KxProperty* r = records.findByName("mJntNo"); r != nullptr; r = r->mNext) names += std::string(r->mName) + ",";
    EXPECT_EQ(names, "mJntNo,mRotMin,mRotMax,mReverse,mOffset,mScaleOffset,mLen,mCnsJoint,");
}

TEST_F(IKTest, ClassReferenceSettersTakeOnlyTheirClassAndTargetModelsAreForgottenWhenTheyDie) {
    uModel* leg = makeLeg();
    uModel* target = makeLeg();
    uCnsIK* unit = makeChain(leg, 3);
    EXPECT_EQ(unit->getEffectorTargetModel(), leg);
    EXPECT_EQ(unit->getUpVectorTargetModel(), leg);
    KxPropertyList list;
    unit->buildPropertyList(list);
    KxProperty* effectorModel = list.findByName("mpEffectorTargetModel");
    KxProperty* records = list.findByName("mJointInfo");
    EXPECT_EQ(records->getArrayCount(), 4u);

    // A record of another class carries no joint number.
    records->mIndex = 2;
    setObject(records, leg);
    EXPECT_EQ(unit->getJointInfo(2).mJntNo, 2);
    Owned<uCnsIK::JointInfo> record(kxNew<uCnsIK::JointInfo>());
    record->setJointNo(1);
    records->mIndex = 1;
    setObject(records, record.get());
    EXPECT_EQ(unit->getJointInfo(1).mJntNo, 1);
    records->mIndex = 2;
    record->mJntNo = 1;
    setObject(records, record.get());
    EXPECT_EQ(unit->getJointInfo(2).mJntNo, 1);
    unit->getJointInfo(2).setJointNo(2);

    unit->setEffectorPos(ikVec(0, -10, 0));
    setObject(effectorModel, record.get());
    EXPECT_EQ(unit->getEffectorTargetModel(), nullptr);
    EXPECT_FALSE(unit->mManipulateEffectorPos);
    setObject(effectorModel, target);
    EXPECT_EQ(unit->getEffectorTargetModel(), target);
    setObject(list.findByName("mpUpVectorTargetModel"), target);

    // Both switches on with an unmapped effector joint: the up-vector joint alone.
    unit->mEffectorTargetModelEnable = true;
    unit->mUpVectorTargetModelEnable = true;
    unit->mEffectorTargetJointNo = 40;
    unit->mUpVectorTargetJointNo = 1;
    EXPECT_EQ(unit->getDependJointNum(), 1u);
    EXPECT_EQ(unit->getDependJoint(0), target->findJoint(1));
    EXPECT_EQ(unit->getDependJoint(1), target->findJoint(1));
    unit->mEffectorTargetJointNo = 0x102;  // the low byte names joint 2
    EXPECT_EQ(unit->getDependJointNum(), 2u);
    EXPECT_EQ(unit->getDependJoint(0), target->findJoint(2));
    unit->mUpVectorTargetModelEnable = false;
    EXPECT_EQ(unit->getDependJoint(5), target->findJoint(2));

    deleteUnit(target);
    EXPECT_EQ(unit->getEffectorTargetModel(), nullptr);
    EXPECT_EQ(unit->getUpVectorTargetModel(), nullptr);
    EXPECT_EQ(unit->getDependJointNum(), 0u);
    update(leg);
    EXPECT_TRUE(allFinite(leg));
}

TEST_F(IKTest, AResourceAppliesItsFirstFourRecordsAndItsOwnDefaults) {
    uModel* leg = makeLeg();
    uCnsIK* unit = makeChain(leg, 3);
    Owned<rCnsIK> filled(kxNew<rCnsIK>());
    for (int j = 0; j < 3; ++j) filled->mJoint[j].mJntNo = j;
    rCnsIK* plain = requestIK("cns\\plain", *filled);
    ASSERT_NE(plain, nullptr);
    const s32 references = plain->getRefCount();
    unit->setResourceParams(plain);
    EXPECT_EQ(plain->getRefCount(), references + 1);
    // The resource's defaults are not the unit's.
    EXPECT_EQ(unit->mEffPitchMin, -90.0f);
    EXPECT_EQ(unit->mEffPitchMax, 90.0f);
    EXPECT_EQ(unit->mCheckGroundLengthLower, 30.0f);
    EXPECT_EQ(unit->mJointLimitMode, 0);
    EXPECT_EQ(unit->mTransScale.x, 0.0f);
    EXPECT_EQ(unit->mHeelHeight, 0.0f);
    EXPECT_EQ(unit->getResource(), plain);
    EXPECT_STREQ(unit->getName(), plain->getPath());

    Owned<rCnsIK> sixFilled(kxNew<rCnsIK>());
    rCnsIK* six = sixFilled.get();
    six->mJointNum = 6;
    for (int j = 0; j < 6; ++j) {
        six->mJoint[j].mJntNo = j;
        six->mJoint[j].mRotMin = -float(j);
        six->mJoint[j].mReverse = true;
    }
    six->mHeelHeight = -5.0f;
    six->mEffectorTargetModel = true;
    six->mPri = 77;
    six = requestIK("cns\\six", *six);
    ASSERT_NE(six, nullptr);
    unit->setEffectorPos(ikVec(1, 1, 1));
    unit->setResourceParams(six);
    EXPECT_EQ(plain->getRefCount(), references);
    EXPECT_EQ(jointNumbers(*unit), (std::vector<s32>{0, 1, 2, 3}));
    EXPECT_EQ(unit->mJointNum, 4);
    EXPECT_EQ(unit->getJointInfo(3).mRotMin, -3.0f);
    EXPECT_TRUE(unit->getJointInfo(3).mReverse);
    EXPECT_EQ(unit->mHeelHeight, 0.0f);
    EXPECT_EQ(unit->getEffectorTargetModel(), nullptr);
    EXPECT_FALSE(unit->mManipulateEffectorPos);
    EXPECT_EQ(unit->getPriority(), 77u);
    // Joint 3 is not in the leg: record 3 keeps its number, unhooked.
    EXPECT_FALSE(unit->getJointInfo(3).mCnsJoint.isHooked());

    // Null releases the resource and keeps the settings; another class is ignored.
    unit->mDir = 1;
    unit->setResourceParams(nullptr);
    EXPECT_EQ(unit->getResource(), nullptr);
    EXPECT_EQ(unit->mDir, 1);
    EXPECT_STREQ(unit->getName(), "uCnsIK");
    unit->setResourceParams(mpTree);
    EXPECT_EQ(unit->getResource(), nullptr);
    unit->setup(leg, plain);
    EXPECT_EQ(unit->mGroundLevel, -1e8f);
    EXPECT_EQ(unit->mJointNum, 3);
}

TEST_F(IKTest, TheChildBlendsTowardTheSolveAndTheGroundedEffectorTurnsTowardTheGroundFrame) {
    uModel* leg = makeLeg();
    uCnsIK* unit = makeSolvedLegIK(leg, false);

    // Weight 1 copies the solved matrix, translation included.
    uModel::Joint& knee = *leg->findJoint(1);
    uCnsIK::JointInfo& record = unit->getJointInfo(1);
    record.mWorld = KxMatrix44::rotationX(0.5f);
    record.mWorld.m[3][1] = -3.0f;
    unit->getJointInfo(0).mLen = 10.0f;
    record.mCnsJoint.updateJoint(&knee, leg);
    EXPECT_TRUE(sameRows(knee.mWorldMatrix, record.mWorld));
    // With the scale kept, the Dir row (code 4: row 1) takes the extra scale too.
    unit->mUseScale = true;
    record.mScale = ikVec(1.0f, 1.5f, 0.5f);
    record.mScaleOffset = 2.0f;
    record.mCnsJoint.updateJoint(&knee, leg);
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(knee.mWorldMatrix.m[1][c], record.mWorld.m[1][c] * 3.0f) << c;
        EXPECT_FLOAT_EQ(knee.mWorldMatrix.m[2][c], record.mWorld.m[2][c] * 0.5f) << c;
    }
    unit->mUseScale = false;
    // Below 1 the knee keeps its direction from the hip at the bone's length.
    update(leg);
    unit->mBlendWeight = 0.5f;
    record.mCnsJoint.updateJoint(&knee, leg);
    EXPECT_TRUE(ikNear3(worldPosition(leg, 1), ikVec(0, -10, 0)));
    EXPECT_TRUE(sameRows(knee.mWorldMatrix, [] {
        KxMatrix44 m = KxMatrix44::rotationX(0.25f);
        m.m[3][1] = -10.0f;
        return m;
    }()));
    // A disabled unit, or duplicate joint numbers, leave the joint alone.
    update(leg);
    const KxMatrix44 animated = knee.mWorldMatrix;
    unit->mEnable = false;
    record.mCnsJoint.updateJoint(&knee, leg);
    unit->mEnable = true;
    unit->getJointInfo(2).mJntNo = 0;
    record.mCnsJoint.updateJoint(&knee, leg);
    unit->getJointInfo(2).mJntNo = 2;
    EXPECT_TRUE(sameRows(knee.mWorldMatrix, animated));

    // The grounded effector: heel height 10, ground distance 5, t = 0.5.
    uModel::Joint& foot = *leg->findJoint(2);
    uCnsIK::uCnsJoint& child = unit->getJointInfo(2).mCnsJoint;
    child.mIsEffector = true;
    const f32 slope = 0.6f;
    unit->mGroundNormal = ikVec(0, std::cos(slope), std::sin(slope));
    unit->mHeelHeight = 10.0f;
    unit->mGroundDistance = 5.0f;
    unit->mStatus = uCnsIK::STATUS_NEAR_GROUND;
    child.updateJoint(&foot, leg);
    KxMatrix44 half = KxMatrix44::rotationX(slope * 0.5f);
    half.m[3][1] = -20.0f;
    EXPECT_TRUE(sameRows(foot.mWorldMatrix, half));
    EXPECT_EQ(unit->mStatus, uCnsIK::STATUS_NEAR_GROUND | uCnsIK::STATUS_HEEL_BLENDED);
    // Heel height 0: the ground frame only while the effector is on the ground.
    update(leg);
    unit->mHeelHeight = 0.0f;
    child.updateJoint(&foot, leg);
    EXPECT_EQ(foot.mWorldMatrix.m[1][1], 1.0f);
    unit->mStatus |= uCnsIK::STATUS_ON_GROUND;
    child.updateJoint(&foot, leg);
    EXPECT_NEAR(foot.mWorldMatrix.m[1][2], std::sin(slope), 1e-5f);
}

TEST_F(IKTest, TheEffectorKeepsItsRowsAndBoneLengthUnderAScaledParent) {
    uModel* leg = makeLeg();
    uCnsIK* unit = makeSolvedLegIK(leg, true);
    unit->mStatus = 0;
    unit->getJointInfo(1).mLen = 8.0f;
    uCnsIK::JointInfo& record = unit->getJointInfo(2);
    record.mCnsJoint.mIsEffector = true;
    record.mScale = ikVec(1.5f, 1.5f, 1.5f);

    // A turned knee whose rows carry unequal scales, and a turned foot with its own scale.
    uModel::Joint& knee = *leg->findJoint(1);
    uModel::Joint& foot = *leg->findJoint(2);
    const KxMatrix44 turn = KxMatrix44::rotationX(0.4f) * KxMatrix44::rotationY(0.3f);
    const KxVector3 kneeAt = ikVec(1.0f, -10.0f, 2.0f);
    const KxVector3 footAt = ikVec(4.0f, -18.0f, 1.0f);
    const auto place = [](uModel::Joint& joint, const KxMatrix44& rotation, const f32 (&scale)[3],
                          const KxVector3& at) {
        KxMatrix44 m = rotation;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) m.m[r][c] *= scale[r];
        }
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = at.z;
        joint.mWorldMatrix = m;
    };
    place(knee, turn, {2.0f, 3.0f, 0.5f}, kneeAt);
    const KxMatrix44 footTurn = KxMatrix44::rotationZ(-0.7f) * turn;
    place(foot, footTurn, {0.8f, 0.8f, 0.8f}, footAt);
    record.mCnsJoint.updateJoint(&foot, leg);

    // The rows keep their directions at the record's scale; the foot stands
    // at the bone's length from the knee, in the direction it had.
    KxMatrix44 expected = footTurn;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) expected.m[r][c] *= 1.5f;
    }
    const KxVector3 along = (footAt - kneeAt).normalized() * 8.0f + kneeAt;
    expected.m[3][0] = along.x;
    expected.m[3][1] = along.y;
    expected.m[3][2] = along.z;
    EXPECT_TRUE(sameRows(foot.mWorldMatrix, expected, 1e-4f));
    EXPECT_NEAR((worldPosition(leg, 2) - worldPosition(leg, 1)).length(), 8.0f, 1e-4f);
}
