// Walking legs bent by IK units and by tiny IK units with the ground check,
// over many frames: every joint's world matrix is hashed bit for bit, so
// work done to make the update faster cannot change a single result
// unnoticed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "model/resource/rMotionList.h"
#include "model_fixture/MotionWriter.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/constraint/IKTestSupport.h"
#include "physics/constraint/uCnsTinyIK.h"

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

struct TinySetting {
    const char* name;
    KxVector3 ground[3];
    u32 collisionMode;
    f32 weight;
    u32 blendMode;
    u32 rightChain;  // joints in the right leg's chain: 3 or 4
    u32 jntRotMode;
    u32 fitMode;
    u64 expected;
};

struct TinyDeleter {
    void operator()(uCnsTinyIK* unit) const { kxDelete(unit); }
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
         0x5C0DB26AAA1E3D9Eull},
        {"ramp, blended, limited, four-joint right leg",
         {{-5, -0.45f, -5, 0}, {0, 0.55f, 5, 0}, {5, -0.45f, -5, 0}},
         0.6f,
         4,
         true,
         0x188D7C1B2B7596C1ull},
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

TEST_F(IKLegsWalkPinTest, TheTinyIKWalkKeepsItsExactMatrices) {
    const KxVector3 flat[3] = {{-100, 0.12f, -100, 0}, {0, 0.12f, 100, 0}, {100, 0.12f, -100, 0}};
    const KxVector3 ramp[3] = {{-5, -0.45f, -5, 0}, {0, 0.55f, 5, 0}, {5, -0.45f, -5, 0}};
    const TinySetting settings[] = {
        {"flat ground, cached query, default modes",
         {flat[0], flat[1], flat[2]}, 3, 1.0f, 1, 3, 1, 1, 0x9F95C29A7D7924B4ull},
        {"ramp, plain query, axis-built pose and fit",
         {ramp[0], ramp[1], ramp[2]}, 0, 1.0f, 0, 3, 0, 0, 0x2A0F7BE18FA26E14ull},
        {"ramp, cached query, rotation blend, three bones, fit from the entry rotation",
         {ramp[0], ramp[1], ramp[2]}, 3, 0.6f, 0, 4, 1, 2, 0xC83752C4A887D159ull},
        {"ramp, near-last query, target blend",
         {ramp[0], ramp[1], ramp[2]}, 2, 0.6f, 1, 3, 1, 1, 0xCF9C4423128E0E8Bull},
    };
    for (const TinySetting& setting : settings) {
        SCOPED_TRACE(setting.name);
        GroundMeshWorld ground;
        ASSERT_GE(ground.addBody({{setting.ground[0], setting.ground[1], setting.ground[2]}}), 0);
        std::vector<uModel*> walkers;
        std::vector<std::unique_ptr<uCnsTinyIK, TinyDeleter>> legs;
        for (u32 i = 0; i < kWalkers; ++i) {
            uModel* walker = makeWalker(i);
            walkers.push_back(walker);
            uCnsTinyIK* first = nullptr;
            for (u32 hip : {1u, 5u}) {
                auto* leg = static_cast<uCnsTinyIK*>(uCnsTinyIK::DTI.newInstance());
                legs.emplace_back(leg);
                leg->attachModel(walker);
                const u32 count = hip == 1 ? 3 : setting.rightChain;
                for (u32 j = 0; j < count; ++j) leg->setJointNo(hip + j, j);
                leg->setAttr(uCnsTinyIK::ATTR_CHECK_GROUND | uCnsTinyIK::ATTR_FIT_GROUND);
                leg->setBlendMode(setting.blendMode);
                leg->setJntRotMode(setting.jntRotMode);
                leg->setFitMode(setting.fitMode);
                leg->mBlendWeight = setting.weight;
                leg->mCollisionMode = setting.collisionMode;
                leg->mGroundOffset = 0.05f;
                leg->mGroundBlendDist = 0.05f;
                leg->mCheckGroundLengthUpper = 1.0f;
                leg->mCheckGroundLengthLower = 0.5f;
                leg->mCashRange = 2.0f;
                if (first == nullptr) {
                    first = leg;
                } else {
                    leg->setCashShareIK(first);
                }
            }
        }
        u64 hash = 0xCBF29CE484222325ull;
        u32 fitted = 0, grounded = 0;
        for (u32 frame = 0; frame < kFrames; ++frame) {
            for (uModel* walker : walkers) {
                walker->move();
                ASSERT_TRUE(allFinite(walker));
                hash = hashJoints(walker, hash);
            }
            for (const auto& leg : legs) {
                fitted += leg->mFitState != 0 ? 1 : 0;
                grounded += leg->mFitState == 2 ? 1 : 0;
            }
        }
        // The walk has feet pressed onto the ground, feet inside the fit band and lifted ones.
        EXPECT_GT(grounded, 0u);
        EXPECT_LT(grounded, fitted);
        EXPECT_LT(fitted, kFrames * kWalkers * 2);
        EXPECT_EQ(hash, setting.expected) << std::hex << hash;
    }
}
