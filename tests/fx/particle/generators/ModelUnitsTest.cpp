// Unit mode of the model generator on a generated one-entry list: each
// particle drives one unit of the model services (a recording stand-in),
// made at the first frame after birth and again after someone else deleted
// it, and handed the particle's part, colour, transform and priority.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/unit/cUnit.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/generators/cParticleGeneratorModel.h"
#include "fx/support/ParticleEntryFixture.h"

// The unit the recording services hand out.
class cModelTestUnit : public cUnit {
    KX_DECLARE_CLASS(cModelTestUnit)
};
KX_DEFINE_CLASS(cModelTestUnit, cUnit, 0);

namespace {

struct UnitRecord {
    u32 created = 0;
    bool failCreation = false;
    std::map<const cUnit*, cModelUnitState> states;
    const cUnit* last = nullptr;
};
UnitRecord gUnits;

cEffectModelServices unitServices() {
    cEffectModelServices s;
    s.primitiveCount = [](const cResource*) { return 4u; };
    s.findPrimitiveByParts = [](const cResource*, u32 partsNo) { return partsNo < 4 ? partsNo : 0u; };
    s.createUnit = [](uEffect*, cResource*, u32, bool) -> cUnit* {
        if (gUnits.failCreation) return nullptr;
        ++gUnits.created;
        cUnit* unit = kxNew<cModelTestUnit>();
        unit->setBeFlag(cUnit::BE_ALIVE);
        return unit;
    };
    s.updateUnit = [](cUnit* unit, const cModelUnitState& state) {
        gUnits.states[unit] = state;
        gUnits.last = unit;
    };
    return s;
}

class ModelUnitsTest : public ParticleEntryFixture<cParticleGeneratorModel> {
protected:
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        if (sUnit::getInstance() == nullptr) mpUnitManager = kxNew<sUnit>();
        gUnits = UnitRecord{};
        uEffect::sModelServices = unitServices();
    }
    void TearDown() override {
        if (mpList != nullptr) entryState().mpResource[rEffectList::SLOT_MODEL] = nullptr;
        ParticleEntryFixture::TearDown();
        if (mpUnitManager != nullptr) kxDelete(mpUnitManager);
        uEffect::sModelServices = cEffectModelServices{};
    }
    // The unit-mode entry of `kind` played until its one particle is born
    // (started only, without `bear`).
    void play(nEffectFixture::ModelKind kind, s32 priority = 0, bool bear = true) {
        kind.unitMode = true;
        nEffectFixture::Entry entry;
        entry.type = 5;
        entry.motion = 1;
        entry.common = nParticleTest::stillCommonBlock(4);
        entry.typeBlock = nEffectFixture::modelKindBlock(kind).s32(MODEL_KIND_PRIORITY, priority);
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        entryState().mBindFlags = 0;
        entryState().mpResource[rEffectList::SLOT_MODEL] = &mModel;
        startUnit(true);
        if (HasFatalFailure() || !bear) return;
        bearOne();
    }
    cModelRecord& particle() { return *static_cast<cModelRecord*>(mpGenerator->getLiveHead()); }
    const cModelUnitState& lastState() { return gUnits.states[gUnits.last]; }

    sUnit* mpUnitManager = nullptr;
    rEffectAnim mModel;
};

TEST_F(ModelUnitsTest, PartValueFromTheCurveShowsItsWholePart) {
    nEffectFixture::ModelKind kind;
    kind.partCurve = nEffectFixture::curveBlock(0, {nEffectFixture::floatKey(0, 2.7f, 0.0f)});
    play(kind);
    if (HasFatalFailure()) return;
    EXPECT_EQ(lastState().mPartIndex, 2u);
    EXPECT_TRUE(lastState().mChanged);
}

TEST_F(ModelUnitsTest, AUnitDeletedFromOutsideIsRemadeWithTheSameState) {
    nEffectFixture::ModelKind kind;
    kind.startPart = 3;
    kind.rotation = {0.5f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f};
    play(kind);
    if (HasFatalFailure()) return;
    ASSERT_EQ(gUnits.created, 1u);
    cUnit* first = particle().mpSynchroUnit;
    ASSERT_NE(first, nullptr);
    // A new unit takes part and colour.
    const cModelUnitState born = lastState();
    EXPECT_EQ(born.mPartIndex, 3u);
    EXPECT_TRUE(born.mChanged);
    mpEffect->update();
    EXPECT_EQ(gUnits.created, 1u);
    EXPECT_FALSE(lastState().mChanged);
    const cModelUnitState before = lastState();

    first->requestDelete();
    mpEffect->update();
    ASSERT_EQ(gUnits.created, 2u);
    EXPECT_NE(particle().mpSynchroUnit, first);
    const cModelUnitState& after = lastState();
    EXPECT_TRUE(after.mChanged);
    EXPECT_EQ(after.mPartIndex, before.mPartIndex);
    EXPECT_EQ(after.mBaseColor.x, before.mBaseColor.x);
    EXPECT_EQ(after.mTransparency, before.mTransparency);
    EXPECT_EQ(after.mPos.x, before.mPos.x);
    EXPECT_EQ(after.mScale.y, before.mScale.y);
    EXPECT_EQ(after.mQuat.w, before.mQuat.w);
    EXPECT_EQ(after.mQuat.x, before.mQuat.x);
}

TEST_F(ModelUnitsTest, AZeroAlphaParticleKeepsItsUnitAtTransparencyZero) {
    play({});
    if (HasFatalFailure()) return;
    // A quarter-transparent particle, then an invisible one.
    for (const u32 alpha : {0x40u, 0u}) {
        particle().mColor[0] = particle().mColor[1] = alpha << 24 | 0xFFFFFFu;
        mpGenerator->postUpdate();
        ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
        EXPECT_FLOAT_EQ(lastState().mTransparency, f32(alpha) / 255.0f);
        for (const f32 v : lastState().mSynchro.mViewFactors) EXPECT_FLOAT_EQ(v, f32(alpha) / 255.0f);
    }
    EXPECT_EQ(gUnits.created, 1u);
}

TEST_F(ModelUnitsTest, PriorityOffsetIsHeldInTheUnitRange) {
    struct Case {
        s32 offset, want;
    };
    for (const Case c : {Case{1000, 1000}, Case{2147483647, 2147418112}, Case{-2147483647, -2147418112}}) {
        SCOPED_TRACE(c.offset);
        play({}, c.offset);
        if (HasFatalFailure()) return;
        EXPECT_EQ(lastState().mPriorityBias, c.want);
    }
}

TEST_F(ModelUnitsTest, AParticleWithoutAUnitIsFreed) {
    gUnits.failCreation = true;
    play({}, 0, false);
    if (HasFatalFailure()) return;
    for (u32 i = 0; i < 3; ++i) mpEffect->update();
    EXPECT_EQ(mpGenerator->getLiveCount(), 0u);
    EXPECT_TRUE(gUnits.states.empty());
}

}  // namespace
