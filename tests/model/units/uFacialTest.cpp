// The facial unit on a generated arm (joints 10 root, 20 and 30) with a
// pattern source of the tests and generated facial animations: the base
// pass and the pattern weights, the eyes, the frame and its key cursors,
// the model and resource properties.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "model/resource/rFacialAnimation.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "model/units/uFacial.h"
#include "model_fixture/FacialWriter.h"
#include "model_fixture/ModelWriter.h"

namespace {

using namespace nModelFixture;

// Pattern records over float arrays the test fills.
class rTestFacialPattern : public cResource, public uFacialPatternSource {
    KX_DECLARE_CLASS(rTestFacialPattern)

public:
    void add(u8 kind, u8 usage, u8 jointNo, std::vector<f32> data) {
        uFacial::PatternRecord record{};
        record.mKind = kind;
        record.mUsage = usage;
        record.mJointNo = jointNo;
        mData.push_back(std::move(data));
        mRecords.push_back(record);
        for (size_t i = 0; i < mRecords.size(); ++i) mRecords[i].mData = u64(reinterpret_cast<uintptr_t>(mData[i].data()));
    }
    u32 getPatternRecordNum() const override { return u32(mRecords.size()); }
    const uFacial::PatternRecord* getPatternRecord(u32 index) const override { return &mRecords[index]; }
    u32 getPatternElementNum(u32 index) const override {
        return u32(mData[index].size() / (mRecords[index].mUsage == uFacial::USAGE_ROTATION ? 4 : 3));
    }

    std::vector<uFacial::PatternRecord> mRecords;
    std::vector<std::vector<f32>> mData;
};

FacialTrack constant(f32 value) { return {0.0f, {{0, 1, value}, {99, 1, value}}}; }

// Eye tracks 0-3 at zero, then the pattern weights given.
FacialSpec weights(std::vector<f32> patternWeights, s32 eyeRight = -1, s32 eyeLeft = -1) {
    FacialSpec spec;
    spec.eyeRight = eyeRight;
    spec.eyeLeft = eyeLeft;
    spec.tracks = {constant(0.0f), constant(0.0f), constant(0.0f), constant(0.0f)};
    for (f32 w : patternWeights) spec.tracks.push_back(constant(w));
    return spec;
}

constexpr f32 R = 0.70710678f;

class FacialTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        writeNative("model\\arm", "mod", writeModel(arm()));
        mpArmModel = request("model\\arm");
        ASSERT_NE(mpArmModel, nullptr);
        mpModel = kxNew<uModel>();
        mpModel->setModel(mpArmModel);
        mpModel->setBeFlag(cUnit::BE_ALIVE);
        ASSERT_EQ(mpModel->getJointNum(), 3u);
        mpFacial = kxNew<uFacial>();
        mpPattern = kxNew<rTestFacialPattern>();
        // Joint 20: a rotation per pattern, its base not of unit length.
        mpPattern->add(3, uFacial::USAGE_ROTATION, 20, {0, 0, 2 * R, 2 * R, 0, 0, 0, 1});
        // Joint 10 (the root): a translation per pattern.
        mpPattern->add(1, uFacial::USAGE_TRANSLATION, 10, {0, 5, 0, 0, 9, 0});
        // Joint 30: a translation per pattern and a single scale.
        mpPattern->add(1, uFacial::USAGE_TRANSLATION, 30, {1, 0, 0, 1, 2, 0});
        mpPattern->add(0, uFacial::USAGE_SCALE, 30, {2, 2, 2});
    }
    void TearDown() override {
        kxDelete(mpFacial);
        kxDelete(mpPattern);
        kxDelete(mpModel);
        for (cResource* animation : mAnimations) mpManager->release(animation);
        mpManager->release(mpArmModel);
        ModelTest::TearDown();
    }
    rFacialAnimation* animation(const char* path, const FacialSpec& spec) {
        writeNative(path, "fca", writeFacial(spec));
        auto* loaded = static_cast<rFacialAnimation*>(
            mpManager->getResource(&rFacialAnimation::DTI, path, sResource::OPTION_SYNC));
        EXPECT_NE(loaded, nullptr) << path;
        if (loaded != nullptr) mAnimations.push_back(loaded);
        return loaded;
    }
    void play(const FacialSpec& spec) {
        mpFacial->setModelObject(mpModel);
        mpFacial->setPattern(mpPattern);
        mpFacial->setAnimation(animation("facial\\play", spec));
        mpFacial->move();
    }
    uModel::Joint& joint(u32 jointNo) { return *mpModel->findJoint(jointNo); }

    rModel* mpArmModel = nullptr;
    uModel* mpModel = nullptr;
    uFacial* mpFacial = nullptr;
    rTestFacialPattern* mpPattern = nullptr;
    std::vector<cResource*> mAnimations;
};

void expectQuat(const KxQuaternion& q, f32 x, f32 y, f32 z, f32 w) {
    EXPECT_NEAR(q.x, x, 1e-5f);
    EXPECT_NEAR(q.y, y, 1e-5f);
    EXPECT_NEAR(q.z, z, 1e-5f);
    EXPECT_NEAR(q.w, w, 1e-5f);
}
void expectVector(const KxVector3& v, f32 x, f32 y, f32 z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

}  // namespace

KX_DEFINE_CLASS(rTestFacialPattern, cResource, 0);

TEST_F(FacialTest, CreationStateAndPropertiesWithoutAnAnimation) {
    EXPECT_EQ(mpFacial->getDrawMode(), 1u);
    EXPECT_EQ(mpFacial->mSpeed, 1.0f);
    EXPECT_TRUE(mpFacial->mLoop);
    EXPECT_FALSE(mpFacial->mPause);
    EXPECT_STREQ(mpFacial->getName(), "uFacial");
    KxPropertyList list;
    mpFacial->buildPropertyList(list);
    EXPECT_EQ(list.findByName("mEyeJointNumRight")->getU32(), u32(-1));
    EXPECT_EQ(list.findByName("mEyeJointNumLeft")->getU32(), 0u);
    const char* order[] = {"mpModel", "mpPattern", "mpAnimation", "mEyeJointNumRight", "mEyeJointNumLeft",
                           "mFrame",  "mSpeed",    "mLoop",       "mPause"};
    KxProperty* property = list.findByName("mpModel");
    for (const char* name : order) {
        ASSERT_NE(property, nullptr) << name;
        EXPECT_STREQ(property->mName, name);
        property = property->mNext;
    }
}

TEST_F(FacialTest, OnlyAnAnimatedModelIsHeldAndADeadOneIsDropped) {
    uBaseModel* plain = kxNew<uBaseModel>();
    mpFacial->setModelObject(plain);
    EXPECT_EQ(mpFacial->getModel(), nullptr);
    kxDelete(plain);
    mpFacial->setModelObject(mpModel);
    EXPECT_EQ(mpFacial->getModel(), mpModel);
    mpModel->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mpFacial->move();
    EXPECT_EQ(mpFacial->getModel(), nullptr);
    // A deleted model leaves a null reference behind, never a dangling one.
    uModel* other = kxNew<uModel>();
    mpFacial->setModelObject(other);
    kxDelete(other);
    EXPECT_EQ(mpFacial->getModel(), nullptr);
    mpFacial->move();
}

TEST_F(FacialTest, OnlyAPatternSourceIsTakenAsPattern) {
    mpFacial->setPattern(mpArmModel);
    EXPECT_EQ(mpFacial->getPattern(), nullptr);
    mpFacial->setPattern(mpPattern);
    EXPECT_EQ(mpFacial->getPattern(), mpPattern);
}

TEST_F(FacialTest, EyeTracksOnlyRunTheBasePassWithoutWeights) {
    play(weights({}));
    // The base rotation normalised, the translations written, the scale too (no motion list).
    expectQuat(joint(20).mQuat, 0, 0, R, R);
    expectVector(joint(10).mTrans, 0, 5, 0);
    expectVector(joint(30).mTrans, 1, 0, 0);
    expectVector(joint(30).mScale, 2, 2, 2);
    expectQuat(mpFacial->getBasePoses()[0].mRotation, 0, 0, R, R);
}

TEST_F(FacialTest, ThreeTracksRunNoPass) {
    FacialSpec spec = weights({});
    spec.tracks.resize(3);
    const KxVector3 before = joint(10).mTrans;
    play(spec);
    expectVector(joint(10).mTrans, before.x, before.y, before.z);
}

TEST_F(FacialTest, WeightsBlendTowardThePatternButNotIntoARoot) {
    play(weights({0.5f}));
    // Rotations add without normalising.
    expectQuat(joint(20).mQuat, 0, 0, R * 0.5f, R + (1 - R) * 0.5f);
    expectVector(joint(30).mTrans, 1, 1, 0);
    expectVector(joint(30).mScale, 2, 2, 2);  // single value: element 0 for every pattern
    expectVector(joint(10).mTrans, 0, 5, 0);  // the root keeps its base pose
}

TEST_F(FacialTest, APatternPastARecordsElementsIsSkipped) {
    play(weights({0.0f, 1.0f}));  // pattern 2: no record holds a second pattern value
    expectQuat(joint(20).mQuat, 0, 0, R, R);
    expectVector(joint(30).mTrans, 1, 0, 0);
}

TEST_F(FacialTest, EyesTurnAfterTheirPatternResetAndUnmappedEyesStayAlone) {
    FacialSpec spec = weights({1.0f}, 30, -1);
    spec.tracks[1] = constant(std::acos(-1.0f) / 2);  // right eye, about Y
    spec.tracks[2] = constant(1.0f);                   // left eye: number -1
    const KxQuaternion root = joint(10).mQuat;
    play(spec);
    // Joint 30's records were reset to element 0, so the weight did not reach it.
    expectVector(joint(30).mTrans, 1, 0, 0);
    const KxQuaternion q = joint(30).mQuat;
    EXPECT_NEAR(std::fabs(q.y), R, 1e-5f);
    EXPECT_NEAR(q.w, R, 1e-5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.z, 0.0f, 1e-5f);
    expectQuat(joint(10).mQuat, root.x, root.y, root.z, root.w);

    FacialSpec fixed = spec;
    fixed.eyeFixed = 1;
    joint(30).mQuat = {0, 0, 0, 1};
    mpFacial->setAnimation(animation("facial\\fixed", fixed));
    mpFacial->move();
    expectQuat(joint(30).mQuat, 0, 0, 0, 1);
}

TEST_F(FacialTest, TheFrameStopsOrLoopsAtTheEnd) {
    FacialSpec spec = sampleFacial();  // 100 frames; eye keys at 0, 50, 99
    spec.eyeRight = spec.eyeLeft = -1;
    play(spec);
    mpFacial->mLoop = false;
    mpFacial->setFrame(99.5f);
    mpFacial->move();
    EXPECT_FLOAT_EQ(mpFacial->getFrame(), 99.0f);

    mpFacial->mLoop = true;
    mpFacial->setFrame(99.5f);
    EXPECT_EQ(mpFacial->getKeyCursors()[0], 2);
    mpFacial->move();
    EXPECT_FLOAT_EQ(mpFacial->getFrame(), 0.5f);
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(mpFacial->getKeyCursors()[i], 0) << i;

    // Paused, the frame does not advance but still wraps.
    mpFacial->mPause = true;
    mpFacial->setFrame(150.0f);
    mpFacial->move();
    EXPECT_FLOAT_EQ(mpFacial->getFrame(), 50.0f);
}

TEST_F(FacialTest, CursorsFollowTheFrameForwardAndSeekBack) {
    FacialSpec spec = sampleFacial();
    spec.eyeRight = spec.eyeLeft = -1;
    play(spec);
    mpFacial->setFrame(49.0f);
    EXPECT_EQ(mpFacial->getKeyCursors()[0], 0);
    mpFacial->move();  // 50: not past key 1's frame yet
    EXPECT_EQ(mpFacial->getKeyCursors()[0], 0);
    mpFacial->move();  // 51
    EXPECT_EQ(mpFacial->getKeyCursors()[0], 1);
    EXPECT_EQ(mpFacial->getKeyCursors()[4], 2);  // keys at 0, 20, 40, 60
    KxPropertyList list;
    mpFacial->buildPropertyList(list);
    list.findByName("mFrame")->setF32(0.0f);
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(mpFacial->getKeyCursors()[i], 0) << i;
}

TEST_F(FacialTest, NameAndEyeNumbersComeFromTheAnimation) {
    FacialSpec spec = weights({});
    spec.eyeRight = 7;
    spec.eyeLeft = 8;
    mpFacial->setAnimation(animation("facial\\face01", spec));
    EXPECT_STREQ(mpFacial->getName(), "face01");
    EXPECT_EQ(mpFacial->getEyeJointNumRight(), 7);
    EXPECT_EQ(mpFacial->getEyeJointNumLeft(), 8);
    // Without a pattern there are no buffers, and nothing moves.
    EXPECT_EQ(mpFacial->getKeyCursors(), nullptr);
    mpFacial->setPattern(mpPattern);
    EXPECT_NE(mpFacial->getKeyCursors(), nullptr);
    EXPECT_EQ(mpFacial->getBasePoseNum(), 4u);
}
