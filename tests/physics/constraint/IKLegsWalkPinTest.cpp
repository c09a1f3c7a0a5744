// Walking legs bent by IK units with the ground check, over many frames:
// every joint's world matrix is hashed bit for bit, so work done to make
// the update faster cannot change a single result unnoticed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "model/resource/rMotionList.h"
#include "model_fixture/MotionWriter.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/constraint/IKTestSupport.h"

namespace {

constexpr u32 kFrames = 40;
constexpr u32 kWalkers = 3;

// FNV-1a over the bits of every joint's world matrix.
u64 hashJoints(const uModel* model, u64 hash) {
    for (u32 i = 0; i < model->getJointNum(); ++i) {
        for (const auto& row : model->getJoint(i)->mWorldMatrix.m) {
            for (f32 v : row) {
                u32 bits = 0;
                std::memcpy(&bits, &v, sizeof bits);
                for (u32 b = 0; b < 4; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xFF)) * 0x100000001B3ull;
            }
        }
    }
    return hash;
}

struct Setting {
    const char* name;
    KxVector3 ground[3];
    f32 weight;
    u32 rightChain;  // joints in the right leg's chain: 3 (hip to ankle) or 4 (to
                     // the sole)
    bool limits;
    u64 expected;
};

}  // namespace

class IKLegsWalkPinTest : public IKTest {
protected:
    void SetUp() override {
        IKTest::SetUp();
        writeNative("model\\iklegs", "mod", nModelFixture::writeModel(nModelFixture::legsFigure()));
        mpFigure = request("model\\iklegs");
        ASSERT_NE(mpFigure, nullptr);
        mModels.push_back(mpFigure);
        const std::vector<u8> bytes = nModelFixture::writeMotionList(nModelFixture::legsWalk());
        std::filesystem::create_directories(mDir.host("resource/motion"));
        writeHostFile(mDir.host("resource/motion/ikwalk.lmt"), std::string(bytes.begin(), bytes.end()));
        mpWalk = static_cast<rMotionList*>(
            mpManager->getResource(&rMotionList::DTI, "motion\\ikwalk", sResource::OPTION_SYNC));
        ASSERT_NE(mpWalk, nullptr);
    }
    void TearDown() override {
        if (mpWalk != nullptr) mpManager->release(mpWalk);
        IKTest::TearDown();
    }
    uModel* makeWalker(u32 index) {
        uModel* unit = makeUnit(mpFigure);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setMotionList(mpWalk, 0);
        unit->setCacheMode(0);
        EXPECT_TRUE(unit->playMotion(0, f32(index * 11), 0.0f, 1.0f, 0));
        unit->mPos = ikVec(f32(index) - 1.0f, 0.0f, 0.5f * f32(index));
        return unit;
    }
    uCnsIK* makeLeg(uModel* model, u32 hip, u32 count, const Setting& setting) {
        uCnsIK* leg = makeIK();
        leg->attachModel(model);
        leg->setJoints(model->getJoint(hip), count);
        leg->mBlendWeight = setting.weight;
        leg->mCollisionEnable = true;
        leg->mHeelOffset = 0.05f;
        leg->mHeelHeight = 0.05f;
        leg->mCheckGroundLengthUpper = 1.0f;
        leg->mCheckGroundLengthLower = 0.5f;
        if (setting.limits) {
            leg->mJointLimitEnable = true;
            leg->mJointLimitMode = 0;
            leg->mEffectorLimitEnable = true;
            leg->mEffDistMin = 0.2f;
            leg->mEffDistMax = 0.85f;
            leg->mGroundDistAdapt = true;
            // Above 0.1 the grounded foot turns part-way toward the ground.
            leg->mHeelHeight = 0.15f;
            for (u32 i = 0; i < count; ++i) {
                leg->getJointInfo(i).mRotMin = -60.0f;
                leg->getJointInfo(i).mRotMax = 60.0f;
            }
        }
        return leg;
    }

    rModel* mpFigure = nullptr;
    rMotionList* mpWalk = nullptr;
};

TEST_F(IKLegsWalkPinTest, TheSolvedWalkKeepsItsExactMatrices) {
    const Setting settings[] = {
        {"flat ground, full weight",
         {{-100, 0.12f, -100, 0}, {0, 0.12f, 100, 0}, {100, 0.12f, -100, 0}},
         1.0f,
         3,
         false,
         0x4A6294338C9CFFAFull},
        {"ramp, blended, limited, four-joint right leg",
         {{-5, -0.45f, -5, 0}, {0, 0.55f, 5, 0}, {5, -0.45f, -5, 0}},
         0.6f,
         4,
         true,
         0xC9DBC2A697C4084Cull},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        GroundMeshWorld ground;
        ASSERT_GE(ground.addBody({{setting.ground[0], setting.ground[1], setting.ground[2]}}), 0);
        std::vector<uModel*> walkers;
        std::vector<uCnsIK*> legs;
        for (u32 i = 0; i < kWalkers; ++i) {
            uModel* walker = makeWalker(i);
            walkers.push_back(walker);
            legs.push_back(makeLeg(walker, 1, 3, setting));
            legs.push_back(makeLeg(walker, 5, setting.rightChain, setting));
        }
        u64 hash = 0xCBF29CE484222325ull;
        u32 grounded = 0, solved = 0, limited = 0;
        for (u32 frame = 0; frame < kFrames; ++frame) {
            for (uModel* walker : walkers) {
                walker->move();
                ASSERT_TRUE(allFinite(walker));
                hash = hashJoints(walker, hash);
            }
            for (const uCnsIK* leg : legs) {
                grounded += (leg->getStatus() & uCnsIK::STATUS_NEAR_GROUND) != 0 ? 1 : 0;
                solved += leg->mSolved ? 1 : 0;
                limited += leg->mEffectorLimited || leg->mJointInfo[0].mLimited || leg->mJointInfo[1].mLimited ? 1 : 0;
            }
        }
        // The walk exercises feet on or near the ground and lifted ones alike.
        EXPECT_GT(grounded, 0u);
        EXPECT_LT(grounded, solved);
        EXPECT_EQ(solved, kFrames * kWalkers * 2);
        EXPECT_EQ(limited > 0, setting.limits);
        EXPECT_EQ(hash, setting.expected) << std::hex << hash;
    }
}
