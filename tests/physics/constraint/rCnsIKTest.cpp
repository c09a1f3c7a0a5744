// The IK resource: its registered properties in file order, the "ik" file
// through the object serialiser (type 4 only), and the resource manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "model_fixture/ConstraintSerialWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/rCnsIK.h"

namespace {

bool loadIK(rCnsIK& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

std::vector<u8> saveIK(rCnsIK& resource) {
    std::vector<u8> bytes(1u << 16);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::WRITABLE);
    if (!resource.save(stream)) return {};
    bytes.resize(stream.tell());
    return bytes;
}

// Every registered value of the resource as text, in registration order, so
// two resources compare property by property.
std::vector<std::string> propertyValues(rCnsIK& resource) {
    KxPropertyList list;
    resource.buildPropertyList(list);
    std::vector<std::string> out;
    for (KxProperty* p = list.findByName("mUseScale"); p != nullptr; p = p->mNext) {
        std::string text = p->mName;
        const u16 type = p->getType();
        if (type == KX_PROP_TYPE_CLASS) {
            for (const rCnsIK::JointInfo& j : resource.mJoint) {
                text += " " + std::to_string(j.mJntNo) + " " + std::to_string(j.mRotMin) + " " +
                        std::to_string(j.mRotMax) + " " + std::to_string(j.mReverse) + " " +
                        std::to_string(j.mOffset) + " " + std::to_string(j.mScaleOffset);
            }
        } else {
            const u32 size = p->valueSize();
            std::vector<u8> raw(size);
            std::memcpy(raw.data(), p->mTarget, size);
            for (u8 b : raw) text += " " + std::to_string(b);
        }
        out.push_back(text);
    }
    return out;
}

}  // namespace

TEST(rCnsIKTest, RegistersItsFortyPropertiesInFileOrderWithItsOwnDefaults) {
    Owned<rCnsIK> resource(kxNew<rCnsIK>());
    EXPECT_STREQ(resource->getExtension(), "ik");
    EXPECT_EQ(resource->getAttr(), 16u);
    EXPECT_EQ(resource->mJointNum, 3);
    for (const rCnsIK::JointInfo& joint : resource->mJoint) {
        EXPECT_EQ(joint.mJntNo, -1);
        EXPECT_EQ(joint.mScaleOffset, 1.0f);
    }
    // The defaults the unit does not share.
    EXPECT_EQ(resource->mEffPitchMin, -90.0f);
    EXPECT_EQ(resource->mCheckGroundLengthLower, 30.0f);
    EXPECT_EQ(resource->mJointLimitMode, 0);
    EXPECT_EQ(resource->mTransScale.x, 0.0f);

    KxPropertyList list;
    resource->buildPropertyList(list);
    const std::vector<std::string> names = {
        "mUseScale", "mJointNum", "mJoint", "mDir", "mUp", "mFitDir", "mFitUp", "mEffectorLimitEnable",
        "mEffPitchMin", "mEffPitchMax", "mEffRotMin", "mEffRotMax", "mEffDistMin", "mEffDistMax",
        "mJointLimitEnable", "mCollisionEnable", "mHeelOffset", "mHeelHeight", "mFit", "mCheckGroundLengthUpper",
        "mCheckGroundLengthLower", "mGroundLevel", "mGroundDistAdapt", "mEffLimitMode", "mJointLimitMode",
        "mCollisionMode", "mEffectorBehavior", "mLimitCoord", "mLimitCoordOffset", "mEffectorTargetModel",
        "mEffectorTargetJointNo", "mEffectorTargetModelEnable", "mUpVectorTargetModel", "mUpVectorTargetJointNo",
        "mUpVectorTargetModelEnable", "mEffectorControl", "mOffsetMat", "mCenterRefJntNo", "mCenterPosOffset",
        "mTransScale"};
    KxProperty* p = list.findByName("mUseScale");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->mPrev->mName, "mID");
    for (const std::string& name : names) {
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->mName, name);
        p = p->mNext;
    }
    EXPECT_EQ(p, nullptr);
    KxProperty* joints = list.findByName("mJoint");
    EXPECT_EQ(joints->getType(), KX_PROP_TYPE_CLASS);
    EXPECT_EQ(joints->getArrayCount(), 16u);
    joints->mIndex = 15;
    EXPECT_EQ(joints->getObject(), &resource->mJoint[15]);

    KxPropertyList jointList;
    resource->mJoint[0].buildPropertyList(jointList);
    const char* jointNames[] = {"mJntNo", "mRotMin", "mRotMax", "mReverse", "mOffset", "mScaleOffset"};
    KxProperty* j = jointList.findByName("mJntNo");
    for (const char* name : jointNames) {
        ASSERT_NE(j, nullptr) << name;
        EXPECT_STREQ(j->mName, name);
        j = j->mNext;
    }
}

TEST(rCnsIKTest, SavedFilesLoadBackEveryPropertyAndOnlyTypeFourIsRead) {
    Owned<rCnsIK> source(kxNew<rCnsIK>());
    Owned<rCnsIK> plain(kxNew<rCnsIK>());
    ASSERT_TRUE(loadIK(*plain, saveIK(*source)));
    EXPECT_EQ(propertyValues(*plain), propertyValues(*source));

    // Every value changed, so a property the file lost shows.
    source->mPri = 7;
    source->mID = 9;
    source->mUseScale = false;
    source->mJointNum = 6;
    for (int i = 0; i < 16; ++i) {
        source->mJoint[i].mJntNo = i + 2;
        source->mJoint[i].mRotMin = -float(i);
        source->mJoint[i].mRotMax = float(i) * 2;
        source->mJoint[i].mOffset = 0.5f * float(i);
        source->mJoint[i].mScaleOffset = 1.5f;
        source->mJoint[i].mReverse = i % 2 == 1;
    }
    source->mDir = 0;
    source->mUp = 5;
    source->mFitDir = 3;
    source->mFitUp = 4;
    source->mEffectorLimitEnable = true;
    source->mEffPitchMin = -10;
    source->mEffPitchMax = 11;
    source->mEffRotMin = -12;
    source->mEffRotMax = 13;
    source->mEffDistMin = 14;
    source->mEffDistMax = 15;
    source->mJointLimitEnable = true;
    source->mCollisionEnable = true;
    source->mHeelOffset = 16;
    source->mHeelHeight = 17;
    source->mFit = false;
    source->mCheckGroundLengthUpper = 18;
    source->mCheckGroundLengthLower = 19;
    source->mGroundLevel = 20;
    source->mGroundDistAdapt = true;
    source->mEffLimitMode = 1;
    source->mJointLimitMode = 2;
    source->mCollisionMode = 3;
    source->mEffectorBehavior = 1;
    source->mLimitCoord = 1;
    source->mLimitCoordOffset = KxVector3{0.1f, 0.2f, 0.3f, 0.0f};
    source->mEffectorTargetModel = true;
    source->mEffectorTargetJointNo = 21;
    source->mEffectorTargetModelEnable = true;
    source->mUpVectorTargetModel = true;
    source->mUpVectorTargetJointNo = 22;
    source->mUpVectorTargetModelEnable = true;
    source->mEffectorControl = 15;
    source->mOffsetMat.m[3][1] = 23;
    source->mCenterRefJntNo = 24;
    source->mCenterPosOffset = {1, 2, 3};
    source->mTransScale = {4, 5, 6};
    const std::vector<u8> file = nModelFixture::ikFile(source.get());
    ASSERT_FALSE(file.empty());
    Owned<rCnsIK> copy(kxNew<rCnsIK>());
    ASSERT_TRUE(loadIK(*copy, file));
    EXPECT_EQ(propertyValues(*copy), propertyValues(*source));
    EXPECT_EQ(copy->mPri, 7u);
    EXPECT_EQ(copy->mID, 9u);

    // A unit never hands its priority to an "ik" resource.
    uLogConstraint unit;
    unit.setPriority(3);
    copy->copyFromUnit(&unit);
    EXPECT_EQ(copy->mPri, 7u);

    // Type 3 is refused; so is a stream cut short.
    Owned<rCnsIK> refused(kxNew<rCnsIK>());
    EXPECT_FALSE(loadIK(*refused, nModelFixture::ikFile(source.get(), 3)));
    EXPECT_FALSE(loadIK(*refused, std::vector<u8>(file.begin(), file.begin() + 12)));
}

TEST_F(ConstraintTest, AnIkFileLoadsThroughTheResourceManager) {
    Owned<rCnsIK> source(kxNew<rCnsIK>());
    source->mJointNum = 4;
    source->mHeelHeight = 4.5f;
    writeNative("cns\\leg", "ik", nModelFixture::ikFile(source.get()));
    auto* resource = static_cast<rCnsIK*>(mpManager->getResource(&rCnsIK::DTI, "cns\\leg", sResource::OPTION_SYNC));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->mJointNum, 4);
    EXPECT_EQ(resource->mHeelHeight, 4.5f);
    // The file's copy of the base's bookkeeping (key, count, state) is not taken.
    EXPECT_EQ(resource->getRefCount(), 1);
    EXPECT_TRUE(resource->isLoaded());
    cResource* again = mpManager->getResource(&rCnsIK::DTI, "cns\\leg", sResource::OPTION_SYNC);
    EXPECT_EQ(again, resource);
    EXPECT_EQ(resource->getRefCount(), 2);
    mpManager->release(again);
    mpManager->release(resource);
    writeNative("cns\\old", "ik", nModelFixture::ikFile(source.get(), 3));
    cResource* old = mpManager->getResource(&rCnsIK::DTI, "cns\\old", sResource::OPTION_SYNC);
    EXPECT_TRUE(old == nullptr || (old->getState() & cResource::STATE_FAILED) != 0);
    if (old != nullptr) mpManager->release(old);
}
