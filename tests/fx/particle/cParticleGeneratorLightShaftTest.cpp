// Generated lists of one light-shaft entry (a still particle at the origin)
// played by an effect unit: in unit mode the shaft unit every particle keeps
// and what is written into it; in geometry mode the slices a draw tags in
// the frame's primitive memory, their places, sizes and alphas.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/particle/cParticleGeneratorLightShaft.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/uSynchroLights.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/primitive/cPrim.h"

namespace {

using nEffectFixture::LightShaftKind;

LightShaftKind whiteShaft() {
    LightShaftKind kind;
    kind.common.colorA = kind.common.colorB = 0xFFFFFFFFu;
    return kind;
}

class LightShaftGeneratorTest : public UnitParticleEntryFixture<cParticleGeneratorLightShaft> {
protected:
    // The entry played to its first particle, drawn and written at the update's end.
    void play(const LightShaftKind& kind) {
        playAlive(nParticleTest::stillEntry(21, nEffectFixture::lightShaftKindBlock(kind)));
        if (HasFatalFailure()) return;
        ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
        mpGenerator->mSubFrame = 1.0f;
        mpGenerator->mSubFrame256 = 256;
    }
    cLightShaftRecord& particle() { return *static_cast<cLightShaftRecord*>(mpGenerator->getLiveHead()); }
    uSynchroLightShaft* shaftOf(const cParticleNodeBase& p) {
        cUnit* unit = p.mpSynchroUnit;
        return kxCast<uSynchroLightShaft>(unit);
    }
    // The slices of one draw: the first vertex of each.
    std::vector<cSizeBillboardVertex> slices() {
        std::vector<cSizeBillboardVertex> out;
        captureTags([&](const cPrim&, const nPrim::TagEntry& tag) {
            EXPECT_EQ(tag.mVertexCount, 4u);
            cSizeBillboardVertex quad[4];
            std::memcpy(quad, tag.mpVertices, sizeof(quad));
            for (const cSizeBillboardVertex& v : quad) {
                for (f32 c : v.mPosition) EXPECT_FALSE(std::isnan(c)) << "no NaN reaches a vertex";
            }
            out.push_back(quad[0]);
        });
        return out;
    }
};

f32 distance(const cSizeBillboardVertex& a, const cSizeBillboardVertex& b) {
    const KxVector3 d{a.mPosition[0] - b.mPosition[0], a.mPosition[1] - b.mPosition[1],
                      a.mPosition[2] - b.mPosition[2], 0.0f};
    return d.length();
}

}  // namespace

TEST_F(LightShaftGeneratorTest, InUnitModeEveryParticleKeepsOneShaftAndTheDrawDrawsNothing) {
    LightShaftKind kind = whiteShaft();
    kind.unitMode = true;
    kind.nearDistance = 2.0f;
    kind.farDistance = 10.0f;
    kind.nearSize = 45.0f;  // the field of view
    play(kind);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorLightShaft::DRAW_UNITS);
    for (u32 frame = 0; frame < 3; ++frame) {
        mpEffect->update();
        std::vector<cUnit*> seen;
        for (cParticleNodeBase* p = mpGenerator->getLiveHead(); p != nullptr; p = p->mpNext) {
            uSynchroLightShaft* shaft = shaftOf(*p);
            ASSERT_NE(shaft, nullptr) << frame;
            EXPECT_EQ(shaft->mLink.mpOwner, mpEffect);
            for (cUnit* other : seen) EXPECT_NE(other, shaft) << "one shaft per particle";
            seen.push_back(shaft);
        }
        EXPECT_FALSE(seen.empty());
    }
    EXPECT_TRUE(slices().empty()) << "the units draw the shafts";

    uSynchroLightShaft* shaft = shaftOf(particle());
    ASSERT_NE(shaft, nullptr);
    mpGenerator->postUpdate();
    EXPECT_FLOAT_EQ(shaft->mColor.x, 1.0f) << "white at factor 256";
    EXPECT_FLOAT_EQ(shaft->mColor.y, 1.0f);
    EXPECT_FLOAT_EQ(shaft->mColor.z, 1.0f);
    EXPECT_FLOAT_EQ(shaft->mColor.w, 1.0f);
    EXPECT_EQ(shaft->mLSNear, 2.0f);
    EXPECT_EQ(shaft->mLSFar, 10.0f);
    EXPECT_EQ(shaft->mLSFov, 45.0f);
    EXPECT_EQ(shaft->mRegion.z, 1.0f) << "the whole texture without a texture set";
    EXPECT_NEAR((shaft->mLookAt - shaft->mPosition).length(), 8.0f, 1e-5f) << "far less near along the axis";

    shaft->setBeFlag(cUnit::BE_ALIVE);
    shaft->requestDelete();
    mpGenerator->postUpdate();
    uSynchroLightShaft* again = shaftOf(particle());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, shaft) << "a shaft that died is replaced";

    kind.orientation = 0x607;
    play(kind);
    if (HasFatalFailure()) return;
    shaft = shaftOf(particle());
    ASSERT_NE(shaft, nullptr);
    EXPECT_EQ((shaft->mLookAt - shaft->mPosition).length(), 0.0f) << "axis 7: no axis, the look-at at the position";

    // Without a move line to file it on, no shaft is kept, nor its particle.
    release();
    kxDelete(mpUnitSystem);
    mpUnitSystem = nullptr;
    playAlive(nParticleTest::stillEntry(21, nEffectFixture::lightShaftKindBlock(kind)));
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->getLiveHead(), nullptr);
}

TEST_F(LightShaftGeneratorTest, SlicesFollowTheEaseAndFadeTowardsTheFarEnd) {
    struct Case {
        const char* what;
        f32 a, b, farAlpha;
        std::vector<f32> places;  // along the shaft, 0 near, 1 far
        std::vector<u32> alphas;
        std::vector<s32> halves;  // half the size 2.5 + 12 x place, whole
    };
    const Case cases[] = {
        {"even", 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}, {255, 255, 255, 255},
         {1, 3, 5, 7}},
        {"cubic", 0.0f, 0.0f, 1.0f, {0.0f, 1.0f / 27.0f, 8.0f / 27.0f, 1.0f}, {255, 255, 255, 255}, {1, 1, 3, 7}},
        {"faded out", 1.0f / 3.0f, 2.0f / 3.0f, 0.0f, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f}, {255, 170, 85}, {1, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LightShaftKind kind = whiteShaft();
        kind.ease = {c.a, c.b};
        kind.farAlpha = c.farAlpha;
        kind.nearSize = 2.5f;
        kind.farSize = 14.5f;
        play(kind);
        if (HasFatalFailure()) return;
        const std::vector<cSizeBillboardVertex> got = slices();
        ASSERT_EQ(got.size(), c.places.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(distance(got[i], got[0]), c.places[i], 1e-5f) << i;
            // Truncated from the eased place: a float a hair below gives one less.
            EXPECT_NEAR(f32(got[i].mColor >> 24), f32(c.alphas[i]), 1.0f) << i;
            EXPECT_EQ(got[i].mColor & 0xFFFFFFu, 0xFFFFFFu) << i;
            EXPECT_EQ(got[i].mCornerX, -c.halves[i]) << i;
            EXPECT_EQ(got[i].mCornerY, c.halves[i]) << i;
        }
    }
}

TEST_F(LightShaftGeneratorTest, OneSliceLiesAtTheNearEndAndNoneOrNoAxisDrawsAccordingly) {
    LightShaftKind kind = whiteShaft();
    kind.nearDistance = 0.25f;
    kind.slices = 1;
    play(kind);
    if (HasFatalFailure()) return;
    std::vector<cSizeBillboardVertex> got = slices();
    ASSERT_EQ(got.size(), 1u) << "one slice, drawn";
    EXPECT_EQ(got[0].mColor >> 24, 255u);
    const KxVector3 at{got[0].mPosition[0], got[0].mPosition[1], got[0].mPosition[2], 0.0f};
    EXPECT_NEAR(at.length(), 0.25f, 1e-5f) << "at the near end";

    kind.slices = 0;
    play(kind);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(slices().empty());

    kind.slices = 3;
    kind.orientation = 0x608;
    play(kind);
    if (HasFatalFailure()) return;
    got = slices();
    ASSERT_EQ(got.size(), 3u);
    for (const cSizeBillboardVertex& v : got) EXPECT_EQ(distance(v, got[0]), 0.0f) << "every slice at the particle";
}

TEST_F(LightShaftGeneratorTest, AFadedShaftDrawsWithinItsDistanceWindowOnly) {
    constexpr u32 kWindow = 1u << 29 | 1u << 30 | 1u << 31 | 1u << 2;  // per particle, no ramps
    struct Case {
        std::array<float, 4> distances;
        size_t slices;
    };
    // The camera stands 2 from the particle.
    for (const Case& c : {Case{{0.0f, 1.0f, 5.0f, 10.0f}, 4}, Case{{0.0f, 0.5f, 1.0f, 1.5f}, 0}}) {
        SCOPED_TRACE(c.slices);
        LightShaftKind kind = whiteShaft();
        kind.common.flags = 1;
        kind.common.fade = nEffectFixture::billboardFadeBlock(kWindow, c.distances, {0.0f, 0.0f}, 0.0f);
        play(kind);
        if (HasFatalFailure()) return;
        EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorLightShaft::DRAW_FADED);
        EXPECT_EQ(slices().size(), c.slices);
    }
}
