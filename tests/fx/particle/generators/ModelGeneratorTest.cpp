// The model generator on a generated one-entry list: binding refusals, the
// material check, the part a particle shows over its updates, the pattern
// and texture-layer steps. The model is a stand-in of four primitives
// carrying parts numbers 0-3, reached through the effect's model services.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/math/KxMatrix44.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/particle/ParticleKindMath.h"
#include "fx/particle/ParticleKindRoutines.h"

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/generators/cParticleGeneratorModel.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

using nEffectFixture::Block;


// What the model batch hooks were handed during a draw.
struct ModelDrawLog {
    struct Part {
        u32 part;
        std::array<f32, 16> world;
        u32 color, factor;
        u64 stateWord;
        f32 shading;
        cLayerUvList uvs;
    };
    std::vector<cModelBatchSetup> batches;
    std::vector<std::array<f32, 3>> ranges;  // mode, low, high
    std::vector<Part> parts;
};
ModelDrawLog gDrawLog;

// The stand-in model: four primitives, parts numbers 0-3, and one material
// when the test gives one.
KxObject* gMaterial = nullptr;
const cEffectModelServices kFourParts = [] {
    cEffectModelServices s;
    s.primitiveCount = [](const cResource*) { return 4u; };
    s.findPrimitiveByParts = [](const cResource*, u32 partsNo) { return partsNo < 4 ? partsNo : 0u; };
    s.materialCount = [](const cResource*) { return gMaterial != nullptr ? 1u : 0u; };
    s.material = [](cResource*, u32) { return gMaterial; };
    s.beginModel = [](cPrim&, cDraw&, cResource*, const cModelBatchSetup& setup) { gDrawLog.batches.push_back(setup); };
    s.setModelRange = [](cPrim&, cDraw&, u32 mode, f32 low, f32 high) { gDrawLog.ranges.push_back({f32(mode), low, high}); };
    s.drawModelPart = [](cPrim&, cDraw&, const cModelPartDraw& d) {
        ModelDrawLog::Part part{d.mPart, {}, d.mColor, d.mFactor, d.mStateWord, d.mShading, *d.mpUvs};
        std::memcpy(part.world.data(), d.mpWorld, sizeof(part.world));
        gDrawLog.parts.push_back(part);
    };
    return s;
}();

Block modelBlock(u32 modelFlags, f32 partRate, u32 startPart = 0) {
    nEffectFixture::ModelKind kind;
    kind.modelFlags = modelFlags, kind.partRate = partRate, kind.startPart = startPart;
    return nEffectFixture::modelKindBlock(kind);
}

class ModelGeneratorTest : public ParticleEntryFixture<cParticleGeneratorModel> {
protected:
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        uEffect::sModelServices = kFourParts;
        gMaterial = nullptr;
        gDrawLog = {};
    }
    void TearDown() override {
        if (mpList != nullptr) entryState().mpResource[rEffectList::SLOT_MODEL] = nullptr;
        ParticleEntryFixture::TearDown();
        uEffect::sModelServices = cEffectModelServices{};
    }
    // The entry with the stand-in model (and `pattern` as its image) bound.
    void play(const Block& block, bool bound = true, rEffectAnim* pattern = nullptr, bool withModel = true) {
        nEffectFixture::Entry entry;
        entry.type = 5;
        entry.motion = 1;
        entry.common = nParticleTest::stillCommonBlock(4);
        entry.typeBlock = block;
        entry.auxBlock = Block(48);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        if (withModel) {
            entryState().mBindFlags = 0;
            entryState().mpResource[rEffectList::SLOT_MODEL] = &mModel;
        }
        entryState().mpResource[rEffectList::SLOT_ANIMATION] = pattern;
        startUnit(bound);
        if (!bound || HasFatalFailure()) return;
        bearOne();
    }
    cModelRecord& particle() { return *static_cast<cModelRecord*>(mpGenerator->getLiveHead()); }
    // The part index after each of `n` further updates.
    std::vector<u32> partsOver(u32 n) {
        std::vector<u32> parts;
        for (u32 i = 0; i < n && mpGenerator->getLiveCount() == 1; ++i) {
            mpEffect->update();
            if (mpGenerator->getLiveCount() == 1) parts.push_back(particle().partIndex());
        }
        return parts;
    }

    // One draw of the generator at `viewAlpha`, logged afresh.
    const ModelDrawLog& drawOnce(s32 viewAlpha = 256) {
        gDrawLog = {};
        inFrame([&] { mpGenerator->drawWith(mDraw, viewAlpha); }, [](const cPrim&, const nPrim::TagEntry&) {});
        return gDrawLog;
    }
    KxMatrix44 camera() {
        KxMatrix44 m;
        inFrame([&] { copyCameraMatrix(m, mDraw); }, [](const cPrim&, const nPrim::TagEntry&) {});
        return m;
    }
    // The particle held still at `at`, scaled by `size`, of one colour and factor.
    void place(const KxVector3& at, const KxVector3& size, u32 color) {
        cModelRecord& p = particle();
        for (u32 h = 0; h < 2; ++h) {
            p.mPos[h] = at, p.mSize[h] = size, p.mColor[h] = color;
            p.mGrowth[h] = 1.0f, p.mRotation[h] = {}, p.mFactor88[h] = 256;
        }
    }

    rEffectAnim mModel;  // any resource: the services read no bytes of it
};

TEST_F(ModelGeneratorTest, FlipBookStepsThroughTheParts) {
    struct Case {
        const char* name;
        u32 flags;
        f32 rate;
        u32 startPart;
        std::vector<u32> want;
    };
    // The birth update takes the step a new particle skips; each further
    // update steps by the rate.
    const Case cases[] = {
        {"forward, looping", MODEL_PART_ANIMATE | MODEL_PART_LOOP, 1.0f, 0, {1, 2, 3, 0, 1}},
        {"half rate", MODEL_PART_ANIMATE | MODEL_PART_LOOP, 0.5f, 0, {0, 1, 1, 2, 2, 3}},
        {"holds on the last part", MODEL_PART_ANIMATE, 1.0f, 2, {3, 3, 3}},
        {"backwards, looping", MODEL_PART_ANIMATE | MODEL_PART_LOOP | MODEL_PART_REVERSE, 1.0f, 1, {0, 3, 2, 1}},
        {"rate 0 keeps the start part", MODEL_PART_ANIMATE, 0.0f, 2, {2, 2, 2}},
        {"animation off keeps the start part", 0, 1.0f, 3, {3, 3, 3}},
        {"a parts number no primitive carries shows part 0", 0, 0.0f, 9, {0, 0}},
        {"the end flag ends the particle after the last part", MODEL_PART_ANIMATE | MODEL_PART_END, 1.0f, 2, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(modelBlock(c.flags, c.rate, c.startPart));
        if (HasFatalFailure()) return;
        EXPECT_EQ(partsOver(u32(c.want.size())), c.want);
        const bool ends = (c.flags & MODEL_PART_END) != 0;
        mpEffect->update();
        EXPECT_EQ(mpGenerator->getLiveCount(), ends ? 0u : 1u);
    }
}

TEST_F(ModelGeneratorTest, PartValueFromTheCurve) {
    struct Case {
        f32 value;
        u32 wantPart;
    };
    for (const Case c : {Case{2.7f, 2}, Case{-1.0f, 0}, Case{3.2f, 3}}) {
        SCOPED_TRACE(c.value);
        nEffectFixture::ModelKind kind;
        kind.partCurve = nEffectFixture::curveBlock(0, {nEffectFixture::floatKey(0, c.value, 0.0f)});
        play(nEffectFixture::modelKindBlock(kind));
        if (HasFatalFailure()) return;
        EXPECT_EQ(particle().partIndex(), c.wantPart);
        EXPECT_EQ(partsOver(2), (std::vector<u32>{c.wantPart, c.wantPart}));
    }
}

TEST_F(ModelGeneratorTest, ShadingIsTheOwnersAnswerOfTheDefault) {
    Block block = modelBlock(0, 0.0f);
    block.f32(MODEL_KIND_SHADING, 0.75f);
    play(block);
    if (HasFatalFailure()) return;
    particle().mShading = 0.0f;
    mpEffect->update();
    EXPECT_EQ(particle().mShading, 0.75f);
}

TEST_F(ModelGeneratorTest, EntriesThatCannotDrawAreRefused) {
    nEffectFixture::ModelKind noPath;
    noPath.model = "";
    play(nEffectFixture::modelKindBlock(noPath), false);
    play(modelBlock(0, 0.0f), false, nullptr, false);  // the model did not load
    Block emptyPattern = modelBlock(0, 0.0f);
    emptyPattern.link(MODEL_KIND_PATTERN, Block(MODEL_PATTERN_END));
    play(emptyPattern, false);
    Block layersPast = modelBlock(0, 0.0f);
    layersPast.u16(MODEL_KIND_LAYERS, 0xFFF0).u8(MODEL_KIND_LAYER_BYTE, 1);
    play(layersPast, false);
}

TEST_F(ModelGeneratorTest, MaterialsOfAnotherClassFailOutsideUnitMode) {
    rEffectAnim notAMaterial;
    gMaterial = &notAMaterial;
    play(modelBlock(0, 0.0f), false);
    Block units = modelBlock(0, 0.0f);
    units.u32(MODEL_KIND_UNIT_WORD, 1u << 16);
    play(units);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->mDrawType, MODEL_DRAW_UNITS);
}

TEST_F(ModelGeneratorTest, TextureLayersScrollByTheirCount) {
    for (const u32 count : {1u, 4u}) {
        SCOPED_TRACE(count);
        // U base 0.25, U speed 0.5 halving each step; V still.
        nEffectFixture::ModelKind kind;
        kind.layers.assign(count, nEffectFixture::ModelLayer{0.25f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f});
        play(nEffectFixture::modelKindBlock(kind));
        if (HasFatalFailure()) return;
        cModelTextureLayer* layers = particle().layers();
        ASSERT_NE(layers, nullptr);
        for (u32 i = 0; i < count; ++i) {
            EXPECT_EQ(layers[i].mUv[0][0], 0.25f);
            EXPECT_EQ(layers[i].mFlags, cModelTextureLayer::SCROLL_U);
        }
        partsOver(2);
        // Three steps (the birth update's and two more) of a halving speed.
        const f32 want = count == 1 ? 0.25f + 0.5f + 0.25f + 0.125f : 0.25f;
        EXPECT_FLOAT_EQ(std::max(layers[0].mUv[0][0], layers[0].mUv[1][0]), want);
    }
}

TEST_F(ModelGeneratorTest, PatternRateIsReducedByTheCellCount) {
    std::vector<uint8_t> bytes = nEffectFixture::writeAnim({nEffectFixture::AnimPattern{{{}, {}, {}, {}}}});
    rEffectAnim anim;
    ASSERT_TRUE(nParticleTest::loadBytes(anim, bytes));
    nEffectFixture::ModelKind kind;
    kind.pattern = "cells.ean", kind.patternFlags = 3, kind.patternRate = 5.0f;
    play(nEffectFixture::modelKindBlock(kind), true, &anim);
    if (HasFatalFailure()) return;
    EXPECT_EQ(particle().mPattern.mFrameCount, 4u);
    EXPECT_EQ(particle().mPattern.mRate, 1.0f);
    std::vector<f32> frames;
    for (u32 i = 0; i < 5; ++i) {
        mpEffect->update();
        frames.push_back(particle().mPattern.mFrame);
    }
    // Rate 5 over 4 cells: one cell per update, looping.
    EXPECT_EQ(frames, (std::vector<f32>{2, 3, 0, 1, 2}));
}

TEST_F(ModelGeneratorTest, RateCurveOverTheLifeStepsThePatternTwicePerUpdate) {
    std::vector<uint8_t> bytes = nEffectFixture::writeAnim({nEffectFixture::AnimPattern{{{}, {}, {}, {}, {}, {}, {}, {}}}});
    rEffectAnim anim;
    ASSERT_TRUE(nParticleTest::loadBytes(anim, bytes));
    nEffectFixture::ModelKind kind;
    kind.pattern = "cells.ean", kind.patternFlags = 3, kind.patternMask = 0x11;
    kind.partCurve = nEffectFixture::curveBlock(0, {nEffectFixture::floatKey(0, 1.0f, 0.0f)});
    Block block = nEffectFixture::modelKindBlock(kind);
    block.u32(MODEL_KIND_RATE_WORD, 1u << 8);
    play(block, true, &anim);
    if (HasFatalFailure()) return;
    const f32 first = particle().mPattern.mFrame;
    mpEffect->update();
    EXPECT_EQ(particle().mPattern.mFrame, first + 2.0f);
    mpEffect->update();
    EXPECT_EQ(particle().mPattern.mFrame, first + 4.0f);
    // The part value keeps its start part: the curve drives the pattern.
    EXPECT_EQ(particle().partIndex(), 0u);
}

TEST_F(ModelGeneratorTest, DrawHandsEachParticlesPartMatrixColourAndFactor) {
    // No direction axis: the matrix is the size alone.
    nEffectFixture::ModelKind kind;
    kind.startPart = 2, kind.axes = 0;
    play(nEffectFixture::modelKindBlock(kind));
    if (HasFatalFailure()) return;
    place({0.5f, -0.25f, 0.0f, 0.0f}, {0.5f, 1.0f, 2.0f, 0.0f}, 0xFF204080u);
    particle().mShading = 0.75f;
    struct Case {
        u32 color;
        s32 viewAlpha;
        u32 wantAlpha;  // 0: not drawn
    };
    for (const Case c : {Case{0xFF204080u, 256, 255}, Case{0xFF204080u, 128, 127}, Case{0x00204080u, 256, 0},
                         Case{0x01204080u, 128, 0}}) {
        SCOPED_TRACE(c.viewAlpha);
        particle().mColor[0] = particle().mColor[1] = c.color;
        const ModelDrawLog& log = drawOnce(c.viewAlpha);
        ASSERT_EQ(log.batches.size(), 1u);
        ASSERT_EQ(log.parts.size(), c.wantAlpha != 0 ? 1u : 0u);
        if (c.wantAlpha == 0) continue;
        const ModelDrawLog::Part& part = log.parts[0];
        EXPECT_EQ(part.part, 2u);
        EXPECT_EQ(part.color, (c.wantAlpha << 24) | 0x204080u);
        EXPECT_EQ(part.factor, 256u);
        EXPECT_EQ(part.shading, 0.75f);
        EXPECT_EQ(part.uvs.mCount, 0u);
        // Orientation mode 0: the particle's own matrix, row 3 its position.
        const std::array<f32, 16> want{0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0.5f, -0.25f, 0, 1};
        for (u32 i = 0; i < 16; ++i) EXPECT_NEAR(part.world[i], want[i], 1e-6f) << i;
    }
}

TEST_F(ModelGeneratorTest, LevelOfDetailDrawsSlotMultiples) {
    struct Case {
        u32 lodType;  // its level near the camera: 3 masks 3, 4 masks 1, 0 none
        std::vector<u32> drawnSlots;
    };
    for (const Case& c : {Case{3, {0, 4}}, Case{4, {0, 2, 4, 6}}, Case{0, {0, 1, 2, 3, 4, 5, 6, 7}}}) {
        SCOPED_TRACE(c.lodType);
        play(modelBlock(0, 0.0f));
        if (HasFatalFailure()) return;
        place({}, {1, 1, 1, 0}, 0xFFFFFFFFu);
        mpGenerator->mFlags2 = (mpGenerator->mFlags2 & ~0xF00u) | c.lodType << 8;
        const u16 index = particle().mIndex;
        std::vector<u32> drawn;
        for (u16 slot = 0; slot < 8; ++slot) {
            particle().mIndex = slot;
            const ModelDrawLog& log = drawOnce();
            if (!log.parts.empty()) drawn.push_back(slot);
            // A generator with no visible particle binds no model.
            EXPECT_EQ(log.batches.size(), log.parts.size());
        }
        particle().mIndex = index;
        EXPECT_EQ(drawn, c.drawnSlots);
    }
}

TEST_F(ModelGeneratorTest, ShaderRangesOfTheBatchAndTheParticle) {
    Block block = modelBlock(0, 0.0f);
    block.u32(MODEL_KIND_RANGE_MODE, 2).f32(MODEL_KIND_RANGE_LOW, 0.5f).f32(MODEL_KIND_RANGE_HIGH, 0.3f);
    block.link(MODEL_KIND_RANGE_CURVE, nEffectFixture::curveBlock(0, {nEffectFixture::floatKey(0, 60.0f, 0.0f)}));
    play(block);
    if (HasFatalFailure()) return;
    place({}, {1, 1, 1, 0}, 0xFFFFFFFFu);
    const ModelDrawLog& log = drawOnce();
    constexpr f32 kEps = 1.0f / 8388608.0f;
    ASSERT_EQ(log.batches.size(), 1u);
    EXPECT_EQ(log.batches[0].mRangeMode, 2u);
    EXPECT_EQ(log.batches[0].mRange[0], 0.5f);
    EXPECT_EQ(log.batches[0].mRange[1], 0.5f + kEps);
    // (60, 60) degrees: cos 60 from the sine table (0.4996), high just above.
    const f32 low = modelTableCosDegrees(60.0f);
    EXPECT_NEAR(low, 0.5f, 1e-3f);
    ASSERT_EQ(log.ranges.size(), 1u);
    EXPECT_EQ(log.ranges[0], (std::array<f32, 3>{2.0f, low, low + kEps}));
}

TEST_F(ModelGeneratorTest, OrientationModeThirteenWithFlagThirtyOrientsEachParticle) {
    const auto worldOf = [this](u32 flags) {
        nEffectFixture::ModelKind kind;
        kind.axes = 13u << 8;
        kind.modelFlags = flags;
        play(nEffectFixture::modelKindBlock(kind));
        std::array<f32, 16> world{};
        if (HasFatalFailure()) return world;
        place({0.5f, 0.5f, 0.0f, 0.0f}, {1, 1, 1, 0}, 0xFFFFFFFFu);
        // A generator turned a quarter about Y: the local-Y orientation differs from the camera's.
        mpGenerator->mMatrix = KxMatrix44::identity();
        mpGenerator->mMatrix.m[0][0] = 0.0f, mpGenerator->mMatrix.m[0][2] = -1.0f;
        mpGenerator->mMatrix.m[2][0] = 1.0f, mpGenerator->mMatrix.m[2][2] = 0.0f;
        const ModelDrawLog& log = drawOnce();
        if (!log.parts.empty()) world = log.parts[0].world;
        return world;
    };
    const KxMatrix44 frame = camera();
    const std::array<f32, 16> each = worldOf(MODEL_FLAG_ORIENT_EACH);
    // The particle's matrix is the identity: rows 0-2 are the camera frame's.
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 4; ++c) EXPECT_NEAR(each[r * 4 + c], frame.m[r][c], 1e-5f) << r << c;
    }
    const std::array<f32, 16> localY = worldOf(0);
    bool differs = false;
    for (u32 i = 0; i < 12; ++i) differs |= std::abs(localY[i] - each[i]) > 1e-3f;
    EXPECT_TRUE(differs);
}

TEST_F(ModelGeneratorTest, DrawHandsTheTextureLayersOffsets) {
    nEffectFixture::ModelKind kind;
    kind.layers.assign(1, nEffectFixture::ModelLayer{0.25f, 0, 0, 0, 0.5f, 0, 0, 0, 1.0f});
    play(nEffectFixture::modelKindBlock(kind));
    if (HasFatalFailure()) return;
    place({}, {1, 1, 1, 0}, 0xFFFFFFFFu);
    const ModelDrawLog& log = drawOnce();
    ASSERT_EQ(log.parts.size(), 1u);
    // The main scroll record and the one layer, blended at the sub-frame.
    ASSERT_EQ(log.parts[0].uvs.mCount, 2u);
    const cModelTextureLayer& layer = particle().layers()[0];
    const u32 c = (particle().mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const f32 want = layer.mUv[c ^ 1][0] + (layer.mUv[c][0] - layer.mUv[c ^ 1][0]) * mpGenerator->mSubFrame;
    EXPECT_FLOAT_EQ(log.parts[0].uvs.mUv[1][0], want);
    EXPECT_NE(layer.mUv[0][0], layer.mUv[1][0]);
}

TEST_F(ModelGeneratorTest, FadedDrawWithoutWhatTheFadeNeedsDrawsUnfaded) {
    nEffectFixture::ModelKind kind;
    kind.fade = true;
    // No fade block; a per-particle fade without the fade-direction blocks.
    Block perParticle = nEffectFixture::modelKindBlock(kind);
    perParticle.link(62, Block(48).u32(0, cParticleFadeParams::PER_PARTICLE));
    for (const Block& block : {nEffectFixture::modelKindBlock(kind), perParticle}) {
        play(block);
        if (HasFatalFailure()) return;
        ASSERT_EQ(mpGenerator->mDrawType, MODEL_DRAW_FADED);
        ASSERT_EQ(mpGenerator->mExtra48Bytes, 0u);
        place({}, {1, 1, 1, 0}, 0xFFFFFFFFu);
        const ModelDrawLog& log = drawOnce(128);
        ASSERT_EQ(log.parts.size(), 1u);
        EXPECT_EQ(log.parts[0].color >> 24, 127u);
    }
}

}  // namespace
