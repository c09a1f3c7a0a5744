#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "fx/particle/cParticleStrandState.h"

namespace {

// A cloth record of m strands of n points with its geometry filled in.
struct ClothRecord {
    std::vector<KxVector4> mRecord;
    cParticleStrandState& mState;
    ClothRecord(u32 m, u32 n)
        : mRecord(cParticleStrandTable::clothBytes(m, n) / 16, KxVector4{}),
          mState(*reinterpret_cast<cParticleStrandState*>(mRecord.data())) {
        mState.mStrandFlags = cParticleStrandState::FORM_CLOTH << 12 | n << 16;
        cParticleStrandTable& table = cParticleStrandTable::of(mState);
        table.mStrandCount = u8(m);
        table.mStrandStride = u16(32 * n + 16);
        table.mInvStrandSpan = m > 1 ? 1.0f / f32(m - 1) : 0.0f;
    }
    KxVector3* points(u32 s) { return cParticleStrandTable::strandPoints(mState, s); }
    KxVector3* velocities(u32 s) { return cParticleStrandTable::strandVelocities(mState, s); }
    KxVector3& anchor(u32 s) { return *cParticleStrandTable::strandAnchor(mState, s); }
};

using Kernel = std::function<void(cParticleStrandState&, KxVector3*, KxVector3*)>;

std::vector<std::pair<const char*, Kernel>> allKernels() {
    const KxVector3 a{0, -1, 0, 0}, b{1, 0, 0, 0};
    const KxVector4 wind{0.5f, 0, 0, 0};
    return {
        {"blend", [=](auto& s, auto* p, auto* v) { particleStrandStepBlend(s, p, v, a, b, 1.0f); }},
        {"blend push", [=](auto& s, auto* p, auto* v) { particleStrandStepBlendPush(s, p, v, a, b, 1.0f, wind); }},
        {"one force", [=](auto& s, auto* p, auto* v) { particleStrandStep(s, p, v, a, 1.0f); }},
        {"one force push", [=](auto& s, auto* p, auto* v) { particleStrandStepPush(s, p, v, a, 1.0f, wind); }},
        {"cloth blend", [=](auto& s, auto* p, auto* v) { particleClothStrandStepBlend(s, p, v, a, b, 1.0f, wind, 0); }},
        {"cloth blend push",
         [=](auto& s, auto* p, auto* v) { particleClothStrandStepBlendPush(s, p, v, a, b, 1.0f, wind, 0); }},
        {"cloth", [=](auto& s, auto* p, auto* v) { particleClothStrandStep(s, p, v, a, 1.0f, wind, 0); }},
        {"cloth push", [=](auto& s, auto* p, auto* v) { particleClothStrandStepPush(s, p, v, a, 1.0f, wind, 0); }},
    };
}

TEST(particleStrandKernels, OnePointChangesNothingAndHasNoLength) {
    for (const auto& [what, kernel] : allKernels()) {
        ClothRecord cloth(2, 1);
        cloth.mState.mKeep = 0.5f;
        cloth.mState.mStiffness = 1.0f;
        cloth.mState.mPushStrength = 1.0f;
        cloth.mState.mCurrentLength = 99.0f;
        cParticleStrandTable::of(cloth.mState).mFlutter = 1;
        cloth.points(0)[0] = {5, 5, 5, 0};
        cloth.velocities(0)[0] = {1, 1, 1, 0};
        kernel(cloth.mState, cloth.points(0), cloth.velocities(0));
        EXPECT_EQ(cloth.mState.mCurrentLength, 0.0f) << what;
        EXPECT_EQ(cloth.points(0)[0].x, 5.0f) << what;
        EXPECT_EQ(cloth.velocities(0)[0].y, 1.0f) << what;
    }
}

TEST(particleStrandKernels, OnlyPointsApartFromTheirPredecessorAreSetToTheRestLength) {
    struct Case {
        const char* what;
        f32 velocityX;  // kept whole, no force: the point ends there before the projection
        f32 pointX, velocityAfterX;
    };
    // Rest 1, stiffness 1: a projected point lands at the rest length and its
    // velocity takes the correction.
    const Case cases[] = {
        {"coincident within 1e-8: kept as it is", 5e-9f, 5e-9f, 5e-9f},
        {"apart: set to the rest length", 0.25f, 1.0f, 0.25f + 0.75f},
        {"at the rest length: projected with s = 0", 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        ClothRecord cloth(2, 2);
        cloth.mState.mKeep = 1.0f;
        cloth.mState.mStiffness = 1.0f;
        cloth.velocities(0)[1] = {c.velocityX, 0, 0, 0};
        particleClothStrandStep(cloth.mState, cloth.points(0), cloth.velocities(0), {}, 1.0f, {}, 0);
        EXPECT_FLOAT_EQ(cloth.points(0)[1].x, c.pointX) << c.what;
        EXPECT_FLOAT_EQ(cloth.velocities(0)[1].x, c.velocityAfterX) << c.what;
        EXPECT_FLOAT_EQ(cloth.mState.mCurrentLength, c.pointX) << c.what;
    }
}

TEST(particleStrandKernels, TheBowedWindSparesTheMiddleStrandAndTheWarmUpStepsEveryStrand) {
    // Three strands, bow 1, wind +X: the edge strands take the whole wind, the
    // middle one (sin(pi / 2) = 1) none; without wind nothing sways.
    for (const f32 windX : {0.0f, 1.0f}) {
        ClothRecord cloth(3, 4);
        cParticleStrandTable& table = cParticleStrandTable::of(cloth.mState);
        table.mBow = 1.0f;
        table.mFlutter = 1;
        cloth.mState.mForce = 1.0f;
        cloth.mState.mKeep = 0.5f;
        const u32 oneWarmUpStep = 1u << 16;
        particleClothSetup(cloth.mState, reinterpret_cast<const cParticleStrandParams*>(&oneWarmUpStep), 1.0f,
                           {0, -1, 0, 0}, {windX, 0, 0, 0});
        for (u32 s = 0; s < 3; ++s) {
            const bool swayed = windX != 0.0f && s != 1;
            EXPECT_EQ(cloth.points(s)[3].x > 1e-6f, swayed) << "strand " << s << " wind " << windX;
            EXPECT_NEAR(cloth.points(s)[3].y, -3.0f, swayed ? 1.0f : 1e-6f) << "strand " << s;
            EXPECT_GT(cloth.velocities(s)[3].y, -1.5f) << "the warm-up ran on strand " << s;
            EXPECT_LT(cloth.velocities(s)[3].y, -0.5f) << "the warm-up ran on strand " << s;
        }
    }
}

TEST(particleClothAnchors, LieOnTheEdgeBulgedByTheArchAndHandTheirMoveToTheFirstPoint) {
    const cParticleClothFrame frame{{-1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 2, 0}};
    const KxVector3 position{10, 0, 0, 0};
    struct Case {
        const char* what;
        f32 archStep;
        f32 middleZ;
    };
    // Arch count 0: step 0, a straight line; arch count 1 (M - 2): one arch
    // whose bulge is 0 at both edge strands.
    const Case cases[] = {{"no arch", 0.0f, 0.0f}, {"one arch", 3.14159265f / 2.0f, 2.0f}};
    for (const Case& c : cases) {
        ClothRecord cloth(3, 2);
        cParticleStrandTable::of(cloth.mState).mArchStep = c.archStep;
        particleClothPlaceAnchors(cloth.mState, position, frame);
        EXPECT_FLOAT_EQ(cloth.anchor(0).x, 9.0f) << c.what;
        EXPECT_FLOAT_EQ(cloth.anchor(1).x, 10.0f) << c.what;
        EXPECT_FLOAT_EQ(cloth.anchor(2).x, 11.0f) << c.what;
        EXPECT_NEAR(cloth.anchor(0).z, 0.0f, 1e-6f) << c.what;
        EXPECT_NEAR(cloth.anchor(1).z, c.middleZ, 1e-6f) << c.what;
        EXPECT_NEAR(cloth.anchor(2).z, 0.0f, 1e-3f) << c.what;

        const KxVector3 moved{10, 3, 0, 0};
        particleClothMoveAnchors(cloth.mState, moved, frame, false);
        EXPECT_FLOAT_EQ(cloth.points(2)[0].y, 3.0f) << "the displacement: " << c.what;
        EXPECT_FLOAT_EQ(cloth.anchor(2).y, 3.0f) << c.what;
        particleClothMoveAnchors(cloth.mState, position, frame, true);
        EXPECT_EQ(cloth.points(2)[0].y, 0.0f) << "a jump leaves no displacement: " << c.what;
        EXPECT_FLOAT_EQ(cloth.anchor(2).y, 0.0f) << c.what;
        particleClothShiftAnchors(cloth.mState, {0, 0, 5, 0});
        EXPECT_NEAR(cloth.anchor(0).z, 5.0f, 1e-6f) << c.what;
        EXPECT_EQ(cloth.points(0)[0].z, 0.0f) << "a shift moves the anchors only: " << c.what;
    }
}

TEST(particleClothStepStrands, GivesTheStrandsKernelsResultsBitForBit) {
    // Strands laid apart, two forces, the push and the flutter: all strands
    // at once against each strand by its own kernel; 5 strands fill part of
    // a batch, 11 a batch and part of the next.
    auto cloth = [](u32 strands) {
        auto c = std::make_unique<ClothRecord>(strands, 7);
        c->mState.mForce = 0.3f, c->mState.mKeep = 0.85f, c->mState.mStiffness = 0.6f, c->mState.mBias = 0.7f;
        c->mState.mPushStrength = 0.4f, c->mState.mPushFalloff = 0.1f;
        cParticleStrandTable::of(c->mState).mBow = 0.6f;
        cParticleStrandTable::of(c->mState).mFlutter = 1;
        for (u32 s = 0; s < strands; ++s) {
            for (u32 j = 0; j < 7; ++j) {
                c->points(s)[j] = {0.1f * f32(s) * f32(j), -0.9f * f32(j), 0.05f * f32(j * j), 0.0f};
                c->velocities(s)[j] = {0.01f * f32(s), 0.0f, -0.02f * f32(j), 0.0f};
            }
        }
        return c;
    };
    const KxVector3 a{0.0f, -0.3f, 0.0f, 0.0f}, b{0.2f, -0.1f, 0.0f, 0.0f};
    const KxVector4 wind{0.5f, 0.0f, 0.2f, 0.0f};
    for (const u32 strands : {5u, 11u}) {
        for (const bool two : {false, true}) {
            for (const bool push : {false, true}) {
                auto together = cloth(strands), apart = cloth(strands);
                for (u32 step = 0; step < 20; ++step) {
                    particleClothStepStrands(together->mState, a, two ? &b : nullptr, 1.0f, wind, push);
                    for (u32 s = 0; s < strands; ++s) {
                        KxVector3* p = apart->points(s);
                        KxVector3* v = apart->velocities(s);
                        if (two && push) particleClothStrandStepBlendPush(apart->mState, p, v, a, b, 1.0f, wind, s);
                        else if (two) particleClothStrandStepBlend(apart->mState, p, v, a, b, 1.0f, wind, s);
                        else if (push) particleClothStrandStepPush(apart->mState, p, v, a, 1.0f, wind, s);
                        else particleClothStrandStep(apart->mState, p, v, a, 1.0f, wind, s);
                    }
                }
                EXPECT_EQ(std::memcmp(together->mRecord.data(), apart->mRecord.data(),
                                      together->mRecord.size() * sizeof(KxVector4)),
                          0)
                    << strands << " strands, two forces " << two << ", push " << push;
            }
        }
    }
}

}  // namespace
