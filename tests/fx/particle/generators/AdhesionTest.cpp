// Generated lists of one adhesion entry (type 18) over decal and surface
// services that record what the generator asks of them: one unit a
// particle, the decals and triangle records reserved and filled by mode,
// the divide limit, the textures under the owner's omit mode, the cull and
// the adhesion limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/unit/cUnit.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/sEffect.h"
#include "fx/particle/generators/cParticleGeneratorAdhesion.h"
#include "fx/support/ParticleEntryFixture.h"

// The unit the recording services hand out.
class cAdhesionTestUnit : public cUnit {
    KX_DECLARE_CLASS(cAdhesionTestUnit)
};
KX_DEFINE_CLASS(cAdhesionTestUnit, cUnit, 0);

namespace {

struct Decal {
    std::vector<u32> triangles;  // collected triangle indices, by their first vertex's x
    rTexture* textures[3] = {};
    bool flipped = false, parameters = false;
    f32 params[6] = {};  // value, mode, count and the three further values
    u32 color = 0;
};

// What the services were asked.
struct Record {
    u32 created = 0;
    u32 decalPool = 0, trianglePool = 0, reserves = 0, resets = 0;
    std::vector<u32> reserved;  // decals then triangles of each reserve
    std::vector<Decal> decals;
    cAdhesionUnitState state;
    u32 collect = 10;  // triangles under the particle
    u32 hitTriangle = 0;
};
Record gRecord;

cAdhesionTriangle triangleAt(u32 i) {
    const f32 x = f32(i);
    return {{{x, 0, 0, 0}, {x + 1, 0, 0, 0}, {x, 1, 0, 0}}};
}

cEffectAdhesionServices recordingServices() {
    cEffectAdhesionServices s;
    s.createUnit = [](uEffect*, bool) -> cUnit* {
        ++gRecord.created;
        cUnit* unit = kxNew<cAdhesionTestUnit>();
        unit->setBeFlag(cUnit::BE_ALIVE);
        return unit;
    };
    s.allocBuffers = [](cUnit*, u32 d, u32 t) {
        ++gRecord.reserves;
        gRecord.reserved.insert(gRecord.reserved.end(), {d, t});
        gRecord.decalPool = d, gRecord.trianglePool = t;
        return true;
    };
    s.reset = [](cUnit*) {
        ++gRecord.resets;
        gRecord.decals.clear();
    };
    s.allocPolygon = [](cUnit*) {
        gRecord.decals.emplace_back();
        return u32(gRecord.decals.size() - 1);
    };
    s.getPolygonNum = [](const cUnit*) { return gRecord.decalPool; };
    s.getTriangleNum = [](const cUnit*) { return gRecord.trianglePool; };
    s.setProjection = [](cUnit*, u32, const KxMatrix44&, const KxVector3&) {};
    s.setTextures = [](cUnit*, u32 d, rTexture* a, rTexture* b, rTexture* c) {
        gRecord.decals[d].textures[0] = a, gRecord.decals[d].textures[1] = b, gRecord.decals[d].textures[2] = c;
    };
    s.setTangentFlags = [](cUnit*, u32 d, u32, u32) { gRecord.decals[d].flipped = true; };
    s.setParams = [](cUnit*, u32 d, f32 value, u32 mode, f32 count, f32 p, f32 q, f32 r) {
        Decal& decal = gRecord.decals[d];
        decal.parameters = true;
        const f32 params[6] = {value, f32(mode), count, p, q, r};
        std::copy(params, params + 6, decal.params);
    };
    s.setColor = [](cUnit*, u32 d, u32 c) {
        if (d < gRecord.decals.size()) gRecord.decals[d].color = c;
    };
    s.setUVRect = [](cUnit*, u32, const KxVector2&, const KxVector2&) {};
    s.setStateKey = [](cUnit*, u32, u64) {};
    s.setVertexWord = [](cUnit*, u32, u16) {};
    s.setVertexByte = [](cUnit*, u32, u8) {};
    s.setVertexValue = [](cUnit*, u32, u32) {};
    s.addTriangle = [](cUnit*, u32 d, const KxMatrix44&, const cAdhesionTriangle& t, const KxVector3&) {
        gRecord.decals[d].triangles.push_back(u32(t.mVertex[0].x));
        return true;
    };
    s.setLightGroup = [](cUnit*, u32) {};
    s.setUnitState = [](cUnit*, const cAdhesionUnitState& state) { gRecord.state = state; };
    s.foldPoint = [](const KxVector3&, f32, const KxVector3&, const KxVector3& p) { return p; };
    s.collectTriangles = [](const cAdhesionBox&, cAdhesionTriangle* out, u32 capacity, u32, u32) {
        const u32 n = std::min(gRecord.collect, capacity);
        for (u32 i = 0; i < n; ++i) out[i] = triangleAt(i);
        return n;
    };
    s.findSegmentHit = [](const KxVector3&, const KxVector3&, cAdhesionHit& hit) -> u32 {
        hit.mNormal = {0, 0, 1, 0};
        hit.mTriangle = triangleAt(gRecord.hitTriangle);
        hit.mHasTriangle = true;
        return 1;
    };
    return s;
}

class AdhesionTest : public ParticleEntryFixture<cParticleGeneratorAdhesion> {
protected:
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        // The units go into the unit manager's move lines.
        if (sUnit::getInstance() == nullptr) mpUnitManager = kxNew<sUnit>();
        gRecord = Record{};
        uEffect::sAdhesionServices = recordingServices();
    }
    void TearDown() override {
        forgetTextures();
        ParticleEntryFixture::TearDown();
        if (mpUnitManager != nullptr) kxDelete(mpUnitManager);
        uEffect::sAdhesionServices = cEffectAdhesionServices{};
    }
    sUnit* mpUnitManager = nullptr;
    // The adhesion fields of the entry `play` writes; its polygon part and
    // mode are play's.
    nEffectFixture::AdhesionKind mKind;
    // One still particle of half size 0.5 over the recorded surface; the
    // first update bears it and runs the unit step.
    void play(u8 mode, bool bear = true) {
        forgetTextures();
        nEffectFixture::AdhesionKind kind = mKind;
        kind.polygon.common.colorA = kind.polygon.common.colorB = 0xFFFFFFFFu;
        kind.polygon.mode = 4 | 6u << 8;
        kind.polygon.width = kind.polygon.height = {0.5f, 0.0f};
        kind.mode = mode;
        nEffectFixture::Entry entry;
        entry.type = 18;
        entry.aux = 0;
        entry.motion = 1;
        entry.common = nParticleTest::stillCommonBlock(4);
        entry.typeBlock = nEffectFixture::adhesionKindBlock(kind);
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        entryState().mpResource[rEffectList::SLOT_TEXTURE0] = mTexture(0);
        entryState().mpResource[rEffectList::SLOT_TEXTURE0 + 1] = mTexture(1);
        entryState().mpResource[rEffectList::SLOT_TEXTURE0 + 2] = mTexture(2);
        startUnit(true);
        if (HasFatalFailure() || !bear) return;
        bearOne();
    }
    // The list does not own the stand-ins.
    void forgetTextures() {
        if (mpList == nullptr) return;
        for (u32 t = 1; t < 3; ++t) entryState().mpResource[rEffectList::SLOT_TEXTURE0 + t] = nullptr;
    }
    // Stand-ins the services only pass on.
    cResource* mTexture(u32 i) { return reinterpret_cast<cResource*>(&mTextureBytes[i]); }
    alignas(16) u8 mTextureBytes[3][16] = {};
};

}  // namespace

TEST_F(AdhesionTest, TheFactoryMakesTheAdhesionKindWhichDrawsNothingItself) {
    play(0);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->getDTI(), &cParticleGeneratorAdhesion::DTI);
    EXPECT_EQ(mpGenerator->mDrawType, ADHESION_DRAW_NONE);
    EXPECT_EQ(mpGenerator->mDivideMax, 16u) << "the effect system's divide limit";
    EXPECT_EQ(gRecord.created, 1u);
    // A second step keeps the particle's unit.
    mpEffect->update();
    EXPECT_EQ(gRecord.created, 1u);
}

TEST_F(AdhesionTest, DecalsAndTriangleRecordsAreReservedAndFilledByMode) {
    struct Case {
        const char* what;
        u8 mode;
        u32 divideMax, collected, hitTriangle;
        std::vector<u32> reserved;
        std::vector<std::vector<u32>> decals;  // each decal's triangles
    };
    const Case cases[] = {
        {"one decal holds every triangle", 0, 16, 3, 0, {1, 12}, {{0, 1, 2}}},
        {"a divide limit of 1 takes the first of ten", 0, 1, 10, 0, {1, 4}, {{0}}},
        {"a decal a triangle, the hit one first", 1, 16, 3, 2, {3, 12}, {{2}, {0}, {1}}},
        {"the hit looked for among the one triangle used", 1, 1, 10, 5, {1, 4}, {{0}}},
    };
    for (const Case& c : cases) {
        gRecord = Record{};
        gRecord.collect = c.collected;
        gRecord.hitTriangle = c.hitTriangle;
        mpSystem->mAdhesionDivideMax = u8(c.divideMax);
        play(c.mode);
        if (HasFatalFailure()) return;
        EXPECT_EQ(gRecord.reserved, c.reserved) << c.what;
        ASSERT_EQ(gRecord.decals.size(), c.decals.size()) << c.what;
        for (size_t d = 0; d < c.decals.size(); ++d) EXPECT_EQ(gRecord.decals[d].triangles, c.decals[d]) << c.what;
        EXPECT_EQ(static_cast<const cPolygonRecord*>(mpGenerator->getLiveHead())->mAdhesionCount,
                  std::min(c.collected, c.divideMax))
            << c.what;
    }
}

TEST_F(AdhesionTest, AParticleOffEverySurfaceKeepsItsDecalsAndCount) {
    gRecord.collect = 2;
    play(0);
    if (HasFatalFailure()) return;
    ASSERT_EQ(gRecord.decals.size(), 1u);
    auto& p = *static_cast<cPolygonRecord*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    gRecord.collect = 0;
    p.mAdhesionState = 1;
    const u32 resets = gRecord.resets;
    mpGenerator->postUpdate();
    EXPECT_EQ(gRecord.resets, resets) << "no reset";
    EXPECT_EQ(gRecord.decals.size(), 1u);
    EXPECT_EQ(p.mAdhesionCount, 2u);
    EXPECT_EQ(p.mAdhesionState, 0u) << "the projection clears the request";
}

TEST_F(AdhesionTest, TheOwnersTextureOmitModeLeavesTheFirstTextureOnly) {
    for (const bool omit : {false, true}) {
        gRecord = Record{};
        play(0, false);
        if (HasFatalFailure()) return;
        if (omit) mpEffect->mMode |= uBaseEffect::MODE_TEXTURE_OMIT;
        bearOne();
        ASSERT_EQ(gRecord.decals.size(), 1u);
        const Decal& d = gRecord.decals[0];
        EXPECT_EQ(d.textures[0], reinterpret_cast<rTexture*>(mTexture(0))) << omit;
        EXPECT_EQ(d.textures[1] != nullptr, !omit);
        EXPECT_EQ(d.textures[2] != nullptr, !omit);
        EXPECT_EQ(d.flipped, !omit);
        EXPECT_EQ(d.parameters, !omit);
    }
}

TEST_F(AdhesionTest, CullGroupEightHasNoCullDistanceAndOthersTheirSquare) {
    mpSystem->mCullDist[2].mDist = 5.0f;
    for (const u32 group : {8u, 2u}) {
        gRecord = Record{};
        play(0, false);
        if (HasFatalFailure()) return;
        mpEffect->setCullingGroup(group);
        bearOne();
        EXPECT_EQ(gRecord.state.mCullFlag, group == 8 ? 0u : 1u) << group;
        EXPECT_EQ(gRecord.state.mCullDistSq, group == 8 ? 0.0f : 25.0f) << group;
    }
}

TEST_F(AdhesionTest, AtTheLimitAParticleWithoutAUnitIsFreedInTheSameStep) {
    play(0, false);
    if (HasFatalFailure()) return;
    mpGenerator->mFlags4 |= ADHESION_LIMITED;
    mpSystem->mAdhesionLimitCount = mpSystem->mAdhesionLimitMax;
    mpEffect->update();
    EXPECT_EQ(gRecord.created, 0u);
    EXPECT_EQ(mpGenerator->getLiveHead(), nullptr);
    mpSystem->mAdhesionLimitCount = 0;
}

TEST_F(AdhesionTest, TheDecalParameterSetTakesTheKindValuesAndTheEntrysThirdTextureParameters) {
    mKind.paramMode = 2, mKind.paramCount = 3, mKind.paramValue = 0.75f;
    play(0, false);
    if (HasFatalFailure()) return;
    entryState().mThirdTexture[0] = 0.5f, entryState().mThirdTexture[1] = 0.25f, entryState().mThirdTexture[2] = 5.0f;
    bearOne();
    ASSERT_EQ(gRecord.decals.size(), 1u);
    const f32 expected[6] = {0.75f, 2.0f, 3.0f, 0.5f, 0.25f, 5.0f};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(gRecord.decals[0].params[i], expected[i]) << i;
}
