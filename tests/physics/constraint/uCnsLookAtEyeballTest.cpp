// The eyeball look-at: its members hooked on the eye joints, the limits'
// ranges from its four settings and the weight, "eye" files through the
// resource manager, and the eye joints' world matrices of a generated head
// following targets until the limits stop them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/uCnsLookAtEyeball.h"

namespace {

KxVector3 vec(const std::array<float, 3>& a) { return {a[0], a[1], a[2], 0.0f}; }

// The members hooked on a joint, in chain order.
std::vector<uConstraint*> chainOf(uModel::Joint* joint) {
    std::vector<uConstraint*> members;
    auto* link = static_cast<uConstraint::cConstraint*>(joint->mpConstraint);
    for (uConstraint* at = link != nullptr ? link->getOwner() : nullptr; at != nullptr; at = at->getNextConstraint())
        members.push_back(at);
    return members;
}

// An eye at `eye` (head unturned at the origin) aimed at `target` with +X
// kept as near as it can be, then its Y-Z-X angles clamped to [low, high]
// degrees on X and Y: the world matrix the eye must end with.
KxMatrix44 expectedEye(const KxVector3& eye, const KxVector3& target, const KxVector3& low, const KxVector3& high) {
    const KxVector3 z = (target - eye).normalized();
    const KxVector3 y = z.cross({1.0f, 0.0f, 0.0f, 0.0f}).normalized();
    const KxVector3 x = y.cross(z);
    KxMatrix44 frame = KxMatrix44::identity();
    for (int c = 0; c < 3; ++c) {
        frame.m[0][c] = (&x.x)[c];
        frame.m[1][c] = (&y.x)[c];
        frame.m[2][c] = (&z.x)[c];
    }
    KxVector3 angles = frame.toEulerYZX();
    angles.x = std::clamp(angles.x, low.x * kDegree, high.x * kDegree);
    angles.y = std::clamp(angles.y, low.y * kDegree, high.y * kDegree);
    KxMatrix44 out = uCnsSingleJoint::rotationOfOrder(angles, 3);
    out.m[3][0] = eye.x;
    out.m[3][1] = eye.y;
    out.m[3][2] = eye.z;
    return out;
}

class EyeballTest : public ConstraintTest {
protected:
    void SetUp() override {
        ConstraintTest::SetUp();
        writeNative("model\\head", "mod", nModelFixture::writeModel(nModelFixture::skinnedHead()));
        rModel* head = request("model\\head");
        ASSERT_NE(head, nullptr);
        mModels.push_back(head);
        mpHead = makeUnit(head);
        mpHead->setBeFlag(cUnit::BE_ALIVE);
        mpHead->updateLocalMatrix();
        mpHead->updateWorldMatrix();
    }
    void TearDown() override {
        for (uCnsLookAtEyeball* unit : mConstraints) kxDelete(unit);
        for (rCnsLookAtEyeball* resource : mResources) mpManager->release(resource);
        ConstraintTest::TearDown();
    }
    rCnsLookAtEyeball* requestEye(const char* path, const std::vector<u8>& bytes) {
        writeNative(path, "eye", bytes);
        auto* resource = static_cast<rCnsLookAtEyeball*>(
            mpManager->getResource(&rCnsLookAtEyeball::DTI, path, sResource::OPTION_SYNC));
        if (resource != nullptr) mResources.push_back(resource);
        return resource;
    }
    uCnsLookAtEyeball* makeConstraint() {
        auto* unit = static_cast<uCnsLookAtEyeball*>(uCnsLookAtEyeball::DTI.newInstance());
        if (unit != nullptr) mConstraints.push_back(unit);
        return unit;
    }
    // A unit on the head's eyes from an "eye" file with these limits.
    uCnsLookAtEyeball* eyesOnHead(f32 inside, f32 outside, f32 up, f32 down) {
        nModelFixture::EyeSpec spec;
        spec.leftEyeJointNo = 1;
        spec.rightEyeJointNo = 2;
        spec.inside = inside;
        spec.outside = outside;
        spec.up = up;
        spec.down = down;
        rCnsLookAtEyeball* resource =
            requestEye(("cns\\eyes" + std::to_string(mResources.size())).c_str(), nModelFixture::eyeFile(spec));
        EXPECT_NE(resource, nullptr);
        uCnsLookAtEyeball* unit = makeConstraint();
        unit->setModel(mpHead);
        unit->setResourceParams(resource);
        return unit;
    }
    // One frame: the unit's move, then the head's joints.
    void frame(uCnsLookAtEyeball* unit) {
        unit->move();
        mpHead->updateWorldMatrix();
    }
    const KxMatrix44& eye(u32 no) { return mpHead->findJoint(no)->mWorldMatrix; }

    uModel* mpHead = nullptr;
    std::vector<uCnsLookAtEyeball*> mConstraints;
    std::vector<rCnsLookAtEyeball*> mResources;
};

}  // namespace

TEST_F(EyeballTest, PropertiesComeInOrderAndLimitsOutsideTheirRangeAreIgnored) {
    uCnsLookAtEyeball* unit = makeConstraint();
    ASSERT_NE(unit, nullptr);
    KxPropertyList list;
    unit->buildPropertyList(list);
    const struct {
        const char* name;
        u32 attr;
    } properties[] = {{"mpResouce", 0},           {"LEyeJoint", 0x800006},    {"REyeJoint", 0x800006},
                      {"mpTargetModel", 0x900002}, {"mpTargetJoint", 0x80000A}, {"mTargetPos", 0x14},
                      {"TargetWPos", 0x820014},    {"LimitInside", 0x80000C},  {"LimitOutside", 0x80000C},
                      {"LimitUp", 0x80000C},       {"LimitDown", 0x80000C}};
    const s32 first = s32(list.count()) - 11;
    for (s32 i = 0; i < 11; ++i) {
        EXPECT_STREQ(list.get(first + i)->mName, properties[i].name);
        if (properties[i].attr != 0) {
            EXPECT_EQ(list.get(first + i)->mAttr, properties[i].attr) << properties[i].name;
        }
    }
    // Construction: the look-ats aim +Z with +X up at no target joint.
    EXPECT_EQ(unit->getTargetJoint(), 255);
    EXPECT_EQ(unit->leftLookAt().getAxisFlags(), 0x041u);
    EXPECT_EQ(unit->rightLookAt().getTargetJointNo(), 255u);
    KxProperty* limitUp = list.findByName("LimitUp");
    EXPECT_EQ(limitUp->getF32(), 180.0f);
    const f32 values[] = {20.0f, 190.0f, -1.0f, std::numeric_limits<f32>::quiet_NaN(), 180.5f};
    for (f32 value : values) limitUp->setF32(value);
    EXPECT_EQ(unit->getLimitUp(), 20.0f);
    unit->setLimitUp(0.0f);
    EXPECT_EQ(unit->getLimitUp(), 0.0f);
    unit->setLimitUp(180.0f);
    EXPECT_EQ(unit->getLimitUp(), 180.0f);
}

TEST_F(EyeballTest, RelinkHooksTheUnitOnTheRightEyeAndEachEyeCarriesItsLookAtThenItsLimit) {
    uCnsLookAtEyeball* unit = makeConstraint();
    unit->setModel(mpHead);
    EXPECT_TRUE(unit->setLEyeJoint(1));
    EXPECT_TRUE(unit->setREyeJoint(2));
    EXPECT_FALSE(unit->setLEyeJoint(40));  // the head has no such joint
    EXPECT_EQ(unit->getLEyeJoint(), 1u);
    unit->relink();
    const std::vector<uConstraint*> left = chainOf(mpHead->findJoint(1));
    const std::vector<uConstraint*> right = chainOf(mpHead->findJoint(2));
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], &unit->leftLookAt());
    EXPECT_EQ(left[1], &unit->leftLimit());
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(right[0], unit);
    EXPECT_EQ(right[1], &unit->rightLookAt());
    EXPECT_EQ(right[2], &unit->rightLimit());
    // The order holds through a frame's priority pass.
    unit->setPriority(7);
    frame(unit);
    EXPECT_EQ(chainOf(mpHead->findJoint(1)), left);
    EXPECT_EQ(unit->leftLimit().getPriority(), 7u);
    // unlink clears every hook; deleting the unit too.
    unit->unlink();
    EXPECT_TRUE(chainOf(mpHead->findJoint(1)).empty());
    EXPECT_TRUE(chainOf(mpHead->findJoint(2)).empty());
    unit->relink();
    std::erase(mConstraints, unit);
    kxDelete(unit);
    EXPECT_TRUE(chainOf(mpHead->findJoint(1)).empty());
    EXPECT_TRUE(chainOf(mpHead->findJoint(2)).empty());
}

TEST_F(EyeballTest, RangesAreTheSettingsTimesTheWeightEveryFrame) {
    uCnsLookAtEyeball* unit = eyesOnHead(30.0f, 40.0f, 20.0f, 10.0f);
    const auto ranges = [&](uCnsRotateLimit& limit) { return std::pair{limit.getRotMin(), limit.getRotMax()}; };
    frame(unit);
    auto [leftMin, leftMax] = ranges(unit->leftLimit());
    auto [rightMin, rightMax] = ranges(unit->rightLimit());
    EXPECT_TRUE(sameVector(leftMin, {-20.0f, -30.0f, -180.0f, 0.0f}));
    EXPECT_TRUE(sameVector(leftMax, {10.0f, 40.0f, 180.0f, 0.0f}));
    EXPECT_TRUE(sameVector(rightMin, {-20.0f, -40.0f, -180.0f, 0.0f}));
    EXPECT_TRUE(sameVector(rightMax, {10.0f, 30.0f, 180.0f, 0.0f}));
    // Half weight for many frames: half the settings, Z untouched; then full again.
    unit->mBlend = 0.5f;
    unit->mBlendWeight = 0.5f;
    for (int i = 0; i < 50; ++i) frame(unit);
    EXPECT_EQ(unit->leftLookAt().mBlendWeight, 0.5f);
    EXPECT_TRUE(sameVector(unit->leftLimit().getRotMin(), {-10.0f, -15.0f, -180.0f, 0.0f}));
    EXPECT_TRUE(sameVector(unit->rightLimit().getRotMax(), {5.0f, 15.0f, 180.0f, 0.0f}));
    EXPECT_EQ(unit->leftLimit().getMaxRadians().z, uCnsRotateLimit::PI);
    unit->mBlend = 1.0f;
    unit->mBlendWeight = 1.0f;
    frame(unit);
    EXPECT_TRUE(sameVector(unit->leftLimit().getRotMax(), leftMax));
    // A weight past 1 does not widen the ranges.
    unit->mBlend = 3.0f;
    unit->mBlendWeight = 3.0f;
    frame(unit);
    EXPECT_TRUE(sameVector(unit->rightLimit().getRotMin(), rightMin));
    // Disabled: every member is disabled with it.
    unit->mEnable = false;
    frame(unit);
    EXPECT_FALSE(unit->leftLookAt().mEnable);
    EXPECT_FALSE(unit->rightLimit().mEnable);
}

TEST_F(EyeballTest, EyesFollowTheTargetUntilTheirLimitsStopThem) {
    uCnsLookAtEyeball* unit = eyesOnHead(20.0f, 40.0f, 15.0f, 10.0f);
    unit->relink();
    const KxVector3 left = vec(nModelFixture::kHeadLeftEye), right = vec(nModelFixture::kHeadRightEye);
    const KxVector3 leftLow{-15.0f, -20.0f, 0.0f, 0.0f}, leftHigh{10.0f, 40.0f, 0.0f, 0.0f};
    const KxVector3 rightLow{-15.0f, -40.0f, 0.0f, 0.0f}, rightHigh{10.0f, 20.0f, 0.0f, 0.0f};
    const KxVector3 targets[] = {
        {0.1f, 0.3f, 3.0f, 0.0f},   // in front: both eyes on it
        {5.0f, 0.15f, 1.0f, 0.0f},  // far to the left: the left eye out 40, the right in 20
        {-5.0f, 0.15f, 1.0f, 0.0f},  // far to the right
        {0.0f, 5.0f, 1.0f, 0.0f},    // above: both up 15
        {0.3f, -2.0f, 2.0f, 0.0f},   // below and a little left
    };
    for (const KxVector3& target : targets) {
        SCOPED_TRACE(target.x * 100 + target.y);
        unit->setTargetWPos(target);
        frame(unit);
        EXPECT_TRUE(sameRows(eye(1), expectedEye(left, target, leftLow, leftHigh), 1e-4f));
        EXPECT_TRUE(sameRows(eye(2), expectedEye(right, target, rightLow, rightHigh), 1e-4f));
    }
    // In front the eyes point straight at it; far left they stop at the limits.
    unit->setTargetWPos(targets[0]);
    frame(unit);
    EXPECT_TRUE(sameVector(matrixRow(eye(1), 2), (targets[0] - left).normalized()));
    unit->setTargetWPos(targets[1]);
    frame(unit);
    EXPECT_TRUE(sameVector(matrixRow(eye(1), 2), {std::sin(40.0f * kDegree), 0.0f, std::cos(40.0f * kDegree), 0.0f}));
    EXPECT_TRUE(sameVector(matrixRow(eye(2), 2), {std::sin(20.0f * kDegree), 0.0f, std::cos(20.0f * kDegree), 0.0f}));
    // At any weight the eyes stay inside the full limits.
    for (f32 weight : {0.25f, 0.5f, 0.9f}) {
        unit->mBlend = weight;
        unit->mBlendWeight = weight;
        frame(unit);
        const KxVector3 angles = eye(1).toEulerYZX();
        EXPECT_LE(angles.y, 40.0f * kDegree * weight + 1e-5f) << weight;
        EXPECT_GE(angles.y, 0.0f) << weight;
    }
}

TEST_F(EyeballTest, AnEyeFileSetsTheEyesTargetAndLimits) {
    nModelFixture::EyeSpec spec;
    spec.id = 5;
    spec.priority = 60;
    spec.targetPos = {1.0f, 2.0f, 3.0f};
    spec.targetJointNo = 3;
    spec.leftEyeJointNo = 10;
    spec.rightEyeJointNo = 11;
    spec.inside = 25.0f;
    spec.outside = 190.0f;  // ignored
    spec.up = 12.0f;
    spec.down = std::numeric_limits<f32>::quiet_NaN();  // ignored
    const std::vector<u8> bytes = nModelFixture::eyeFile(spec);
    EXPECT_EQ(bytes.size(), 56u);
    rCnsLookAtEyeball* resource = requestEye("cns\\eye", bytes);
    ASSERT_NE(resource, nullptr);
    uModel* tree = makeUnit(mpTree);
    uCnsLookAtEyeball* unit = makeConstraint();
    unit->setModel(tree);
    const s32 references = resource->getRefCount();
    unit->setResourceParams(resource);
    EXPECT_EQ(resource->getRefCount(), references + 1);
    EXPECT_EQ(unit->getLEyeJoint(), 10u);
    EXPECT_EQ(unit->getREyeJoint(), 11u);
    EXPECT_EQ(unit->leftLookAt().getJointNo(), 10u);
    EXPECT_EQ(unit->rightLimit().getJointNo(), 11u);
    EXPECT_EQ(unit->getTargetJoint(), 3);
    EXPECT_EQ(unit->rightLookAt().getTargetJointNo(), 3u);
    EXPECT_TRUE(sameVector(unit->mTargetPos, {1.0f, 2.0f, 3.0f, 0.0f}));
    EXPECT_TRUE(sameVector(unit->leftLookAt().mTargetPos, {1.0f, 2.0f, 3.0f, 0.0f}));
    EXPECT_EQ(unit->getPriority(), 60u);
    EXPECT_EQ(unit->getLimitInside(), 25.0f);
    EXPECT_EQ(unit->getLimitOutside(), 180.0f);
    EXPECT_EQ(unit->getLimitUp(), 12.0f);
    EXPECT_EQ(unit->getLimitDown(), 180.0f);
    std::erase(mConstraints, unit);
    kxDelete(unit);
    EXPECT_EQ(resource->getRefCount(), references);

    // Refused files leave the cleared values.
    std::vector<u8> version = bytes;
    version[4] = 1;
    std::vector<u8> tag = bytes;
    tag[0] = 'A';
    std::vector<u8> cut = bytes;
    cut.resize(55);
    for (std::vector<u8>* broken : {&version, &tag, &cut}) {
        rCnsLookAtEyeball loaded;
        EXPECT_EQ(loaded.mData.rEyeJointNo, 0u);
        EXPECT_EQ(loaded.mData.lEyeJointNo, 255u);
        KxMemoryStream stream;
        stream.attach(broken->data(), u32(broken->size()), KxMemoryStream::READABLE);
        EXPECT_FALSE(loaded.load(stream));
        EXPECT_EQ(loaded.mData.rEyeJointNo, 255u);
        EXPECT_EQ(loaded.mData.rotLimitUp, 180.0f);
    }
}

TEST_F(EyeballTest, AWorldTargetOnAJointOfAnotherModelComesBack) {
    uModel* target = makeUnit(mpTree);
    target->setBeFlag(cUnit::BE_ALIVE);
    target->mPos = {1.0f, 2.0f, -3.0f, 0.0f};
    const f32 s = std::sin(0.4f), c = std::cos(0.4f);
    target->mQuat = KxQuaternion{0.0f, s, 0.0f, c};
    target->updateLocalMatrix();
    target->updateWorldMatrix();
    uCnsLookAtEyeball* unit = makeConstraint();
    unit->setModel(mpHead);
    unit->setTargetModel(target);
    unit->setTargetJoint(0x105);  // the low byte names joint 5
    EXPECT_EQ(unit->leftLookAt().getTargetModel(), target);
    const KxVector3 point{0.5f, 1.0f, 4.0f, 0.0f};
    unit->setTargetWPos(point);
    EXPECT_TRUE(sameVector(unit->getTargetWPos(), point));
    EXPECT_TRUE(sameVector(unit->leftLookAt().getTargetWorldPos(), point));
    // "mpTargetModel" takes only a model.
    KxPropertyList list;
    unit->buildPropertyList(list);
    list.findByName("mpTargetModel")->setU64(reinterpret_cast<u64>(mpTree));
    EXPECT_EQ(unit->getTargetModel(), nullptr);
    EXPECT_EQ(unit->rightLookAt().getTargetModel(), nullptr);
}
