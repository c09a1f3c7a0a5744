#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"

// A generator kind with nothing of its own, for the frame's matrices.
class cMatrixTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cMatrixTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cMatrixTestKind, cParticleGenerator, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

KxVector3 rowOf(const KxMatrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }

void expectVector(const KxVector3& v, f32 x, f32 y, f32 z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

void expectRowThreeZero(const KxMatrix44& m) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[3][c], 0.0f) << c;
}

TEST(ParticleRotationsTest, OppositeDirectionsTurnHalfAboutTheFixedAuxiliaryAxis) {
    struct Case {
        KxVector3 axis;
        KxVector3 turnAxis;
    };
    const Case cases[] = {
        {{0, 1, 0, 0}, {0, 0, -1, 0}},  // +Y about Z (auxiliary X)
        {{1, 0, 0, 0}, {0, 0, 1, 0}},   // +X about Z (auxiliary Y)
        {{0, 0, 1, 0}, {0, 1, 0, 0}},   // +Z about Y (auxiliary X)
    };
    for (const Case& c : cases) {
        const KxQuaternion q = effectShortestArc(c.axis, -c.axis);
        expectVector({q.x, q.y, q.z, 0}, c.turnAxis.x, c.turnAxis.y, c.turnAxis.z);
        EXPECT_FLOAT_EQ(q.w, -4.371139e-8f);
        const KxMatrix44 m = effectQuaternionRows(q);
        const KxVector3 turned = rowOf(m, 0) * c.axis.x + rowOf(m, 1) * c.axis.y + rowOf(m, 2) * c.axis.z;
        expectVector(turned, -c.axis.x, -c.axis.y, -c.axis.z);
    }
    // A direction along the axis gives no turn.
    const KxMatrix44 same = effectQuaternionRows(effectShortestArc({0, 1, 0, 0}, {0, 1, 0, 0}));
    expectVector(rowOf(same, 0), 1, 0, 0);
    expectVector(rowOf(same, 2), 0, 0, 1);
    KxVector3 angles{1, 2, 3, 0};
    expectVector(effectQuaternionToEuler(angles, {0, 0, 0, 1}, 6), 0, 0, 0);
}

TEST(ParticleRotationsTest, QuaternionEulerAnglesRoundTripInEveryOrder) {
    for (u32 order = 0; order < 6; ++order) {
        KxMatrix44 m;
        effectEulerToMatrix(m, {0.1f, 0.2f, 0.3f, 0}, order);
        KxVector3 angles;
        effectQuaternionToEuler(angles, effectRowsToQuaternion(m), order);
        expectVector(angles, 0.1f, 0.2f, 0.3f);
    }
}

class ParticleMatricesTest : public ::testing::Test {
protected:
    void SetUp() override { mpGenerator->mpJoint = &mJoint; }
    void setFacing(u32 axis, u32 order = 0) { mpGenerator->mFlags2 = axis << 24 | order << 16; }

    Owned<cMatrixTestKind> mpGenerator{kxNew<cMatrixTestKind>()};
    cEffectJoint mJoint;
};

TEST_F(ParticleMatricesTest, AFacingAxisTurnsOntoTheDirectionScaledByTheAxisScales) {
    setFacing(2);
    mpGenerator->mAxisScale = {1, 2, 3, 0};
    KxMatrix44 m;
    mpGenerator->buildParticleMatrix(m, 0x180, {}, {0, -1, 0, 0}, 2.0f);
    expectVector(rowOf(m, 0), -2, 0, 0);
    expectVector(rowOf(m, 1), 0, -4, 0);
    expectVector(rowOf(m, 2), 0, 0, 6);
    expectRowThreeZero(m);
    // Without bit 8 the direction is the joint's: a quarter turn about Z takes +X to +Y.
    mJoint.mWorld = KxMatrix44::rotationZ(std::numbers::pi_v<f32> / 2);
    mpGenerator->mAxisScale = {1, 1, 1, 0};
    mpGenerator->buildParticleMatrix(m, 0x80, {}, {1, 0, 0, 0}, 1.0f);
    expectVector(rowOf(m, 1), 0, 1, 0);
}

TEST_F(ParticleMatricesTest, WorldBasisNoFacingAxisOrNoDirectionUseTheGeneratorFrame) {
    mpGenerator->mMatrix = KxMatrix44::rotationZ(std::numbers::pi_v<f32> / 2);
    mpGenerator->mMatrix.m[3][0] = 50.0f;
    const u16 worldBasis = cParticleGenerator::FLAGS3_WORLD_BASIS;
    struct Case {
        u32 facing, flags;
        u16 flags3;
    };
    for (const Case& c : {Case{6, 0x180, 0}, Case{2, 0x100, 0}, Case{2, 0x180, worldBasis}}) {
        setFacing(c.facing);
        mpGenerator->mFlags3 = c.flags3;
        KxMatrix44 m;
        mpGenerator->buildParticleMatrix(m, c.flags, {}, {0, -1, 0, 0}, 1.0f);
        expectVector(rowOf(m, 0), 0, 1, 0);
        expectRowThreeZero(m);
        EXPECT_EQ(m.m[0][3], 0.0f);
    }
}

TEST_F(ParticleMatricesTest, ScaledFormsChooseTheOrderAndTheModelFormStretchesWhileFollowing) {
    setFacing(4);
    mpGenerator->mMatrix = KxMatrix44::identity();
    const KxVector3 angles{0, 0, std::numbers::pi_v<f32> / 2, 0};
    KxMatrix44 scaleFirst;
    mpGenerator->buildParticleMatrixScaled(scaleFirst, 0, angles, {}, {2, 1, 1, 0});
    expectVector(rowOf(scaleFirst, 0), 0, 2, 0);  // S × R: x scaled, then turned
    mpGenerator->mFlags3 = cParticleGenerator::FLAGS3_ROTATE_FIRST;
    KxMatrix44 rotateFirst;
    mpGenerator->buildParticleMatrixScaled(rotateFirst, 0, angles, {}, {2, 1, 1, 0});
    expectVector(rowOf(rotateFirst, 0), 0, 1, 0);
    expectVector(rowOf(rotateFirst, 1), -2, 0, 0);
    // Following a joint that has not moved: no turn, and the stretch takes the Z row to 0.
    mpGenerator->mFlags3 = 0;
    mpGenerator->mTypeExtra = 0x6;
    KxMatrix44 model;
    mpGenerator->buildModelParticleMatrix(model, 0, {}, {}, {1, 1, 1, 0});
    expectVector(rowOf(model, 0), 1, 0, 0);
    expectVector(rowOf(model, 2), 0, 0, 0);
    // Moving 100 along -Z with rate 0.01 stretches Z to 1 and turns +Z onto the movement.
    mJoint.mPrevPos = {0, 0, -100, 0};
    mpGenerator->buildModelParticleMatrix(model, 0, {}, {}, {1, 1, 1, 0});
    expectVector(rowOf(model, 2), 0, 0, -1);
    expectRowThreeZero(model);
}

TEST_F(ParticleMatricesTest, EmissionDirectionsMirrorBlendAndScale) {
    mpGenerator->mFlags3 = 0u << 4;  // +X, order XYZ
    mpGenerator->mNodeInitWord = 1u << 14;
    KxVector3 out;
    mpGenerator->calcParticleDirection(out, {0.1f, 0.2f, 0.3f, 0}, {}, 0x200);
    KxVector3 expected;
    effectRotateAxis(expected, {-0.1f, std::numbers::pi_v<f32> - 0.2f, 0.3f, 0}, 0, 0);
    expectVector(out, expected.x, expected.y, expected.z);
    // Joint scale then the joint's rotation.
    mpGenerator->mNodeInitWord = 0;
    mJoint.mWorldScale = {3, 1, 1, 0};
    mJoint.mWorld = KxMatrix44::rotationZ(std::numbers::pi_v<f32> / 2);
    mpGenerator->calcParticleDirection(out, {}, {}, 0);
    expectVector(out, 0, 3, 0);
    // A blend with weight 0 (no common block) keeps the own direction and draws once.
    const u32 counter = mpGenerator->mRandomCounter;
    mpGenerator->calcParticleDirection(out, {}, {0, 0, 1, 0}, 0x280);
    expectVector(out, 3, 0, 0);
    EXPECT_EQ(mpGenerator->mRandomCounter, counter + 1);
}

TEST_F(ParticleMatricesTest, FacingDirectionsAndInitialRotationsByMode) {
    Owned<uEffect> effect{kxNew<uEffect>()};
    effect->mDir = {0, 1, 0, 0};
    mpGenerator->mpEffect = effect.get();
    struct Case {
        u8 mode;
        KxVector3 v, expected;
    };
    const Case cases[] = {{0, {2, 0, 0, 0}, {0, 0, 1, 0}}, {4, {2, 0, 0, 0}, {0, 0, 1, 0}},
                          {1, {2, 0, 0, 0}, {1, 0, 0, 0}}, {1, {0, 0, 0, 0}, {0, 0, 0, 0}},
                          {2, {2, 0, 0, 0}, {-1, 0, 0, 0}}, {3, {2, 0, 0, 0}, {0, 1, 0, 0}}};
    for (const Case& c : cases) {
        mpGenerator->mDirectionMode = c.mode;
        KxVector3 out;
        mpGenerator->getFacingDirection(out, c.v);
        expectVector(out, c.expected.x, c.expected.y, c.expected.z);
    }
    mpGenerator->mpEffect = nullptr;
    // Without a facing axis the start rotation is the joint's.
    setFacing(6);
    mJoint.mWorld = KxMatrix44::rotationZ(0.5f);
    cParticleNodeBase node{};
    KxVector3 angles;
    mpGenerator->calcInitialRotation(angles, node);
    expectVector(angles, 0, 0, 0.5f);
}

}  // namespace
