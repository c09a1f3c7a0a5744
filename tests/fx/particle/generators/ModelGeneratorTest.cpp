// The model generator on a generated one-entry list: binding refusals, the
// material check, the part a particle shows over its updates, the pattern
// and texture-layer steps. The model is a stand-in of four primitives
// carrying parts numbers 0-3, reached through the effect's model services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/generators/cParticleGeneratorModel.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

using nEffectFixture::Block;


// The stand-in model: four primitives, parts numbers 0-3, and one material
// when the test gives one.
KxObject* gMaterial = nullptr;
const cEffectModelServices kFourParts = [] {
    cEffectModelServices s;
    s.primitiveCount = [](const cResource*) { return 4u; };
    s.findPrimitiveByParts = [](const cResource*, u32 partsNo) { return partsNo < 4 ? partsNo : 0u; };
    s.materialCount = [](const cResource*) { return gMaterial != nullptr ? 1u : 0u; };
    s.material = [](cResource*, u32) { return gMaterial; };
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
            EXPECT_EQ(layers[i].mU[0], 0.25f);
            EXPECT_EQ(layers[i].mFlags, cModelTextureLayer::SCROLL_U);
        }
        partsOver(2);
        // Three steps (the birth update's and two more) of a halving speed.
        const f32 want = count == 1 ? 0.25f + 0.5f + 0.25f + 0.125f : 0.25f;
        EXPECT_FLOAT_EQ(std::max(layers[0].mU[0], layers[0].mU[1]), want);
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

}  // namespace
