// Generated lists of one filter entry (a still particle at the origin)
// played by an effect unit: the requests each mode queues, read back from
// the effect system's multi-filter units field by field, the conditions
// that queue nothing, and the particle's growing distance window.
#include <gtest/gtest.h>

#include <string>

#include "effect_fixture/EffectFixture.h"
#include "app/unit/sUnit.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleGeneratorFilter.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

using nEffectFixture::FilterKind;

u32 floatWord(f32 v) { return nEffectFixture::floatBits(v); }

class FilterGeneratorTest : public ParticleEntryFixture<cParticleGeneratorFilter> {
protected:
    // The unit system holds the move line whose draw flag the requests need.
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpUnitSystem = kxNew<sUnit>();
    }
    void TearDown() override {
        release();
        if (mpSystem != nullptr) clearQueues();
        if (mpUnitSystem != nullptr) kxDelete(mpUnitSystem);
        ParticleEntryFixture::TearDown();
    }
    void play(const FilterKind& kind) {
        clearQueues();
        loadEntry(nParticleTest::stillEntry(9, nEffectFixture::filterKindBlock(kind)));
        if (HasFatalFailure()) return;
        startUnit(true);
        if (HasFatalFailure()) return;
        mpEffect->setDrawView(0x1);
        mpEffect->setMoveLine(kEffectLine);
        bearOne();
    }
    // Forgets the units earlier plays made.
    void clearQueues() {
        for (u32 kind = 0; kind < sEffect::FILTER_GROUP_NUM; ++kind) {
            for (uMultiFilter* unit : mpSystem->getFilterGroup(kind).mpUnits) {
                if (unit != nullptr) unit->requestDelete();
            }
        }
        mpSystem->pruneFilterUnits();
    }
    template <class Unit>
    Unit* queue(u32 kind) {
        return static_cast<Unit*>(mpSystem->getFilterGroup(kind).mpUnits[0]);
    }
    // The entries of view 0's unit of `kind` after one more update.
    template <class Unit>
    u32 queuedAfterUpdate(u32 kind) {
        clearQueues();
        mpEffect->update();
        Unit* unit = queue<Unit>(kind);
        return unit != nullptr ? unit->getEntryNum() : 0;
    }
    static constexpr u32 kEffectLine = 15;
    sUnit* mpUnitSystem = nullptr;

    cFilterParticle& particle() {
        return *static_cast<cFilterParticle*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    }
};

// A mode word and its mode fields from 0x60 as (offset, word) pairs.
FilterKind filterKind(u32 modeWord, std::vector<std::pair<size_t, uint32_t>> fields) {
    FilterKind kind;
    kind.modeWord = modeWord;
    kind.priority = 7;
    kind.modeWords = std::move(fields);
    return kind;
}

}  // namespace

TEST_F(FilterGeneratorTest, NothingIsQueuedUnlessTheOwnerIsDrawnAliveAndTheGeneratorVisible) {
    play(filterKind(3, {}));
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorFilter::DRAW_NONE);
    EXPECT_EQ(queuedAfterUpdate<uMultiBloomFilter>(sEffect::FILTER_BLOOM), 1u) << "drawn, alive and visible";
    struct Case {
        const char* what;
        void (*spoil)(uEffect&, cParticleGeneratorFilter&);
        void (*mend)(uEffect&, cParticleGeneratorFilter&);
    };
    const Case cases[] = {
        {"draw bit", [](uEffect& e, cParticleGeneratorFilter&) { e.setDraw(false); },
         [](uEffect& e, cParticleGeneratorFilter&) { e.setDraw(true); }},
        {"bit 14", [](uEffect& e, cParticleGeneratorFilter&) { e.setShown(false); },
         [](uEffect& e, cParticleGeneratorFilter&) { e.setShown(true); }},
        {"state 2", [](uEffect& e, cParticleGeneratorFilter&) { e.setBeFlag(3); },
         [](uEffect& e, cParticleGeneratorFilter&) { e.setBeFlag(cUnit::BE_ALIVE); }},
        {"generator visible",
         [](uEffect&, cParticleGeneratorFilter& g) { g.mState &= ~cParticleManager::STATE_VISIBLE; },
         [](uEffect&, cParticleGeneratorFilter& g) { g.mState |= cParticleManager::STATE_VISIBLE; }},
    };
    for (const Case& c : cases) {
        c.spoil(*mpEffect, *mpGenerator);
        clearQueues();
        mpGenerator->postUpdate();
        EXPECT_EQ(queue<uMultiBloomFilter>(sEffect::FILTER_BLOOM), nullptr) << c.what;
        c.mend(*mpEffect, *mpGenerator);
    }
    // A move line that is not drawn queues nothing either.
    sUnit::MoveLine& line = sUnit::getInstance()->getMoveLine(mpEffect->getMoveLine());
    line.setDraw(false);
    clearQueues();
    mpGenerator->postUpdate();
    EXPECT_EQ(queue<uMultiBloomFilter>(sEffect::FILTER_BLOOM), nullptr) << "move line";
    line.setDraw(true);
    // Nor does a generator without live particles.
    mpGenerator->freeAllParticles();
    clearQueues();
    mpGenerator->postUpdate();
    EXPECT_EQ(queue<uMultiBloomFilter>(sEffect::FILTER_BLOOM), nullptr) << "no particle";
}

TEST_F(FilterGeneratorTest, BlurRequestsScaleTheSamplesByTheFilterVolume) {
    struct Case {
        u8 samples;
        u32 volume;
        u32 expected;
    };
    const Case cases[] = {{5, 2, 5}, {5, 1, 2}, {5, 0, 2}, {16, 2, 16}, {16, 1, 8}, {16, 0, 4}};
    for (const Case& c : cases) {
        // Screen-centred blur (mode byte 0): blend byte 1, the samples, mode 0.
        play(filterKind(0, {{0, 1u | u32(c.samples) << 8}, {0x30, floatWord(0.25f)}, {0x34, floatWord(0.75f)},
                            {0x10, floatWord(0.1f)}, {0x14, floatWord(0.9f)}}));
        if (HasFatalFailure()) return;
        mpEffect->setFilterVolume(c.volume);
        const std::string what = std::to_string(c.samples) + " at volume " + std::to_string(c.volume);
        ASSERT_EQ(queuedAfterUpdate<uMultiBlurFilter>(sEffect::FILTER_BLUR), 1u) << what;
        uMultiBlurFilter* unit = queue<uMultiBlurFilter>(sEffect::FILTER_BLUR);
        const cRadialBlurParam& b = *unit->getBlock(0);
        EXPECT_EQ(b.mSamples, c.expected) << what;
        EXPECT_EQ(b.mBlendStateType, 1u) << what;
        EXPECT_EQ(b.lt[0], 0.0f) << what;
        EXPECT_EQ(b.lt[1], 0.0f) << what;
        EXPECT_EQ(b.rb[0], 0.0f) << what;
        EXPECT_EQ(b.rb[1], 0.0f) << what;
        EXPECT_FLOAT_EQ(b.mCenter.x, 0.25f) << what;
        EXPECT_FLOAT_EQ(b.mCenter.y, 0.75f) << what;
        EXPECT_FLOAT_EQ(b.mStartW, 0.1f) << what;
        EXPECT_FLOAT_EQ(b.mEndW, 0.9f) << what;
        EXPECT_EQ(b.mOcclusionBlurWidthScale, 1.0f) << what;
    }
    // The header: view mask, priority, owner serial, generator and particle.
    const cMultiFilterEntryHead& head = *queue<uMultiBlurFilter>(sEffect::FILTER_BLUR)->getEntry(0);
    EXPECT_EQ(head.mViewMask, 1u);
    EXPECT_EQ(head.mOrderKey0, 7u);
    EXPECT_EQ(head.mSourceId[0], mpEffect->getSerial());
    EXPECT_EQ(head.mSourceId[1], mpGenerator->mGeneratorNo);
    EXPECT_EQ(head.mSourceId[2], particle().mIndex);
    EXPECT_EQ(head.mOrderKey1, ~0u) << "no texture pattern: -1";
    for (u32 v = 0; v < 8; ++v) EXPECT_EQ(head.mViewWeight[v], mpEffect->getTransparency(v)) << v;
}

TEST_F(FilterGeneratorTest, ColourCorrectionFillsOneOrTwoCorrectorsByTheBlendAmount) {
    // Colour (0.2, 0.4, 0.6) of corrector type 1, target gamma 2.
    const auto kind = [](u8 amount) {
        return filterKind(1, {{0x00, floatWord(0.2f)}, {0x04, floatWord(0.4f)}, {0x08, floatWord(0.6f)},
                              {0x10, floatWord(2.0f)}, {0x14, floatWord(2.0f)}, {0x18, floatWord(2.0f)},
                              {0x20, 1u | u32(amount) << 8}});
    };
    play(kind(0));
    if (HasFatalFailure()) return;
    ASSERT_EQ(queuedAfterUpdate<uMultiColorCorrectFilter>(sEffect::FILTER_COLOR_CORRECT), 1u);
    const cColorCorrectParam* c = queue<uMultiColorCorrectFilter>(sEffect::FILTER_COLOR_CORRECT)->getBlock(0);
    EXPECT_EQ(c->mCorrectors[0].mType, 1u);
    EXPECT_FLOAT_EQ(c->mCorrectors[0].mFactor.x, 0.2f);
    EXPECT_FLOAT_EQ(c->mCorrectors[0].mFactor.z, 0.6f);
    EXPECT_EQ(c->mCorrectors[1].mType, 0u) << "the second keeps the defaults";
    EXPECT_FLOAT_EQ(c->mCorrectors[1].mFactor.x, 0.5f);
    EXPECT_TRUE(c->mCorrectors[1].mEnable);
    EXPECT_FLOAT_EQ(c->mGamma.y, 2.0f) << "intensity 1";
    EXPECT_EQ(c->mAttenuationEnable, 0u) << "window (0, 0)";

    play(kind(128));
    if (HasFatalFailure()) return;
    ASSERT_EQ(queuedAfterUpdate<uMultiColorCorrectFilter>(sEffect::FILTER_COLOR_CORRECT), 1u);
    c = queue<uMultiColorCorrectFilter>(sEffect::FILTER_COLOR_CORRECT)->getBlock(0);
    EXPECT_EQ(c->mCorrectors[0].mType, 8u);
    EXPECT_NEAR(c->mCorrectors[0].mFactor.x, 0.498039f, 1e-5f);
    EXPECT_EQ(c->mCorrectors[0].mFactor.w, 0.0f);
    EXPECT_EQ(c->mCorrectors[1].mType, 1u);
    EXPECT_NEAR(c->mCorrectors[1].mFactor.y, 0.4f * 0.501961f, 1e-5f);
}

TEST_F(FilterGeneratorTest, GodRaysFlagWordAndPointFields) {
    struct Case {
        u8 selectors, switches;
        u32 mode;
        bool point;
    };
    const Case cases[] = {{0x00, 0, 2, false}, {0x01, 0, 1, false}, {0x05, 0, 0, false}, {0x11, 1, 1, true}};
    for (const Case& c : cases) {
        play(filterKind(2, {{0x08, floatWord(0.5f)},  // decay
                            {0x14, floatWord(3.0f)},  // shadow factor
                            {0x1C, floatWord(9.0f)},  // direction length
                            {0x20, floatWord(1.0f)},  // direction x
                            {0x40, u32(c.selectors) | u32(c.switches) << 8 | 4u << 16}}));
        if (HasFatalFailure()) return;
        const std::string what = "selectors " + std::to_string(c.selectors);
        ASSERT_EQ(queuedAfterUpdate<uMultiGodRaysFilter>(sEffect::FILTER_GOD_RAYS), 1u) << what;
        const cGodRaysParam& g = *queue<uMultiGodRaysFilter>(sEffect::FILTER_GOD_RAYS)->getBlock(0);
        EXPECT_EQ(g.getMode(), c.mode) << what;
        EXPECT_EQ(g.getIterativeNum(), 4u) << what;
        EXPECT_EQ(g.has(cGodRaysParam::FLAG_USE_POINT), c.point) << what;
        EXPECT_FLOAT_EQ(g.mDecay, 0.5f) << what;
        EXPECT_FLOAT_EQ(g.mShadowFactor, 3.0f) << what << ": intensity 1";
        EXPECT_FLOAT_EQ(g.mScale, 1.0f) << what << ": growth 1";
        // The direction only without point mode.
        EXPECT_FLOAT_EQ(g.mDirectionLength, c.point ? 0.0f : 9.0f) << what;
        EXPECT_FLOAT_EQ(g.mDirection.x, c.point ? 0.0f : 1.0f) << what;
        EXPECT_EQ(g.mOcclusionBlurWidthScale, 1.0f) << what;
    }
}

TEST_F(FilterGeneratorTest, GrowingWindowStopsAtZeroAndBloomAttenuatesOnlyWithAWindow) {
    FilterKind kind = filterKind(3 | 0x200, {{0x10, floatWord(4.0f)}, {0x14, floatWord(0.5f)}, {0x18, 1u}});
    kind.window = {10.0f, 12.0f};
    kind.windowStep = {-4.0f, -20.0f};
    play(kind);
    if (HasFatalFailure()) return;
    // The birth's update already grew the window once.
    const f32 expected[][2] = {{6, 6}, {2, 2}, {0, 0}, {0, 0}};
    for (const auto& w : expected) {
        const cFilterParticle& p = particle();
        const u32 c = (p.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
        EXPECT_FLOAT_EQ(p.mFilterRange[c].mStart, w[0]);
        EXPECT_FLOAT_EQ(p.mFilterRange[c].mEnd, w[1]);
        if (w[1] == 0.0f) {
            ASSERT_EQ(queuedAfterUpdate<uMultiBloomFilter>(sEffect::FILTER_BLOOM), 1u);
            const cBloomParam& b = *queue<uMultiBloomFilter>(sEffect::FILTER_BLOOM)->getBlock(0);
            EXPECT_FALSE(b.mAttenuationEnable) << "window (0, 0)";
            EXPECT_FLOAT_EQ(b.mBloomDispersion, 4.0f);
            EXPECT_FLOAT_EQ(b.mBloomThrethold, 0.5f);
            EXPECT_TRUE(b.mConeFilter);
            EXPECT_EQ(b.mStencilID, -1) << "the bloom default";
        } else {
            mpEffect->update();
        }
    }
}

TEST_F(FilterGeneratorTest, WorldCentredBlurFollowsTheParticleWithItsFadeAndOcclusion) {
    // Mode byte 1 (world-centred), the extra pair, the occlusion sphere and
    // its blur width; fade directions kept from a two-sided fade block.
    FilterKind kind = filterKind(0 | 0x100 | 0x400 | 0x800,
                                 {{0, 1u << 16}, {0x38, floatWord(0.25f)}, {0x3C, floatWord(2.0f)}});
    kind.flags = 0x840000;
    kind.fade = nEffectFixture::billboardFadeBlock(1u << 16, {0, 0, 1000, 1000}, {0, 0}, 0);
    kind.window = {3.0f, 7.0f};
    kind.extraFirst = 12, kind.extraSecond = 0.5f, kind.occlusionRadius = 4.0f;
    play(kind);
    if (HasFatalFailure()) return;
    ASSERT_EQ(queuedAfterUpdate<uMultiBlurFilter>(sEffect::FILTER_BLUR), 1u);
    const cRadialBlurParam& b = *queue<uMultiBlurFilter>(sEffect::FILTER_BLUR)->getBlock(0);
    EXPECT_EQ(b.mMode, 1u);
    EXPECT_EQ(b.mWPos.x, 0.0f);
    EXPECT_FLOAT_EQ(b.mStartZ, 3.0f);
    EXPECT_FLOAT_EQ(b.mEndZ, 7.0f);
    EXPECT_EQ(b.mStartW, 0.0f) << "the screen rectangle is the screen-centred modes'";
    EXPECT_EQ(b.mFlags, cRadialBlurParam::FLAG_SCREEN_EDGE | cRadialBlurParam::FLAG_OCCLUSION_ALPHA |
                            cRadialBlurParam::FLAG_OCCLUSION_WIDTH);
    EXPECT_FLOAT_EQ(b.mScreenEdgeFadeWidth, 12.0f);
    EXPECT_FLOAT_EQ(b.mScreenEdgeFloor, 0.5f);
    EXPECT_FLOAT_EQ(b.mOcclusionSphereRadius, 4.0f);
    EXPECT_FLOAT_EQ(b.mOcclusionBlurWidthOffset, 0.25f);
    EXPECT_FLOAT_EQ(b.mOcclusionBlurWidthScale, 2.0f);
    EXPECT_TRUE(b.mUseAngleAttenuation);
    EXPECT_TRUE(b.mAngleAttenuationTwoSided);
    EXPECT_FALSE(b.mAngleAttenuationUseMin);
}
