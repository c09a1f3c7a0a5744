#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"

// A billboard whose emit step runs for a set number of steps and that counts
// what its owner asks of it.
class cScriptedFrameGenerator : public cParticleGeneratorBillboard {
    KX_DECLARE_CLASS(cScriptedFrameGenerator)

public:
    // Steps each new generator reports itself running for; 0 runs endlessly.
    static inline u32 sRunSteps = 0;

    bool emitStep() override {
        ++mSteps;
        return sRunSteps == 0 || mSteps < sRunSteps;
    }
    void prepareFrame() override {
        cParticleGeneratorBillboard::prepareFrame();
        ++mPrepares;
    }
    void refreshParticles() override { ++mRefreshes; }
    bool isVisible(const cDraw&) override { return true; }
    void draw(cDraw&) override {
        ++mDraws;
        mAlpha = mpEffect->getDrawAlpha();
    }
    void postUpdate() override { ++mPostUpdates; }
    void finish(bool immediate) override {
        cParticleGeneratorBillboard::finish(immediate);
        ++mFinishes;
    }
    void restart() override {
        cParticleGeneratorBillboard::restart();
        ++mRestarts;
        mSteps = 0;
    }

    u32 mSteps = 0;
    u32 mPrepares = 0;
    u32 mRefreshes = 0;
    u32 mPostUpdates = 0;
    u32 mFinishes = 0;
    u32 mRestarts = 0;
    u32 mDraws = 0;
    u32 mAlpha = 0;
};
KX_DEFINE_CLASS(cScriptedFrameGenerator, cParticleGeneratorBillboard, 0);

// An effect whose billboards are scripted generators.
class uScriptedFrameEffect : public uEffect {
    KX_DECLARE_CLASS(uScriptedFrameEffect)

public:
    cParticleManager* newGenerator(const char* name) override {
        if (name != nullptr && std::strcmp(name, "cParticleGeneratorBillboard") == 0) {
            return kxNew<cScriptedFrameGenerator>();
        }
        return uEffect::newGenerator(name);
    }
};
KX_DEFINE_CLASS(uScriptedFrameEffect, uEffect, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

struct FrameEntry {
    u32 groups = 1;
    u32 materials = 1;
};

std::vector<cScriptedFrameGenerator*> scriptedOf(const uEffect& effect) {
    std::vector<cScriptedFrameGenerator*> out;
    for (cParticleManager* g = effect.getGeneratorList(); g != nullptr; g = g->mpNext) {
        out.push_back(static_cast<cScriptedFrameGenerator*>(g));
    }
    return out;
}

constexpr u32 kSetupBits = uEffect::MODE_NO_GENERATOR | uEffect::MODE_SETUP_ALLOC | uEffect::MODE_SETUP_REFUSED;

class uEffectFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        cScriptedFrameGenerator::sRunSteps = 0;
        mpEffect->setBeFlag(cUnit::BE_ALIVE);
    }
    void TearDown() override {
        mpEffect.reset();
        mLists.clear();
    }
    // A list of these entries on one joint, loaded from memory.
    rEffectList* makeList(const std::vector<FrameEntry>& entries) {
        nEffectFixture::List fixture;
        fixture.baseFps = 60.0f;  // one effect frame per update
        for (const FrameEntry& spec : entries) {
            nEffectFixture::Entry entry;
            nEffectFixture::Block common = nEffectFixture::commonBlock(4, 1);
            common.u32(0, spec.groups).u32(4, spec.materials);
            entry.common = common;
            fixture.entries.push_back(entry);
        }
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes.push_back(nEffectFixture::writeList(fixture));
        mLists.emplace_back(kxNew<rEffectList>());
        KxMemoryStream stream;
        stream.attach(mBytes.back().data(), u32(mBytes.back().size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mLists.back()->load(stream));
        return mLists.back().get();
    }
    Owned<uScriptedFrameEffect> makeEffect() {
        Owned<uScriptedFrameEffect> effect(kxNew<uScriptedFrameEffect>());
        effect->setBeFlag(cUnit::BE_ALIVE);
        return effect;
    }
    void play(u32 entries = 1) { mpEffect->startWithList(makeList(std::vector<FrameEntry>(entries)), -1, -1); }
    bool deleted(const uEffect& effect) const { return effect.getBeFlag() == cUnit::BE_DELETE_REQUESTED; }

    Owned<sEffect> mpSystem{kxNew<sEffect>()};
    std::vector<std::vector<uint8_t>> mBytes;
    std::vector<Owned<rEffectList>> mLists;
    Owned<uScriptedFrameEffect> mpEffect{kxNew<uScriptedFrameEffect>()};
};

TEST_F(uEffectFrameTest, FailedSetUpsSetTheirModeBitAndAnEffectWithAListEndsAtItsNextMove) {
    struct Case {
        const char* what;
        std::vector<FrameEntry> entries;
        bool noList;
        u32 groups;
        u32 bit;
    };
    const Case cases[] = {
        {"no list", {}, true, ~0u, uEffect::MODE_SETUP_REFUSED},
        {"zero entries", {}, false, ~0u, uEffect::MODE_SETUP_REFUSED},
        {"every entry masked out", {{2, 1}, {4, 1}}, false, 1u, uEffect::MODE_NO_GENERATOR},
    };
    for (const Case& c : cases) {
        Owned<uScriptedFrameEffect> effect = makeEffect();
        effect->startWithList(c.noList ? nullptr : makeList(c.entries), s32(c.groups), -1);
        EXPECT_EQ(effect->mMode & kSetupBits, c.bit) << c.what;
        EXPECT_EQ(effect->getGeneratorNum(), 0u) << c.what;
        EXPECT_EQ(effect->getWorkBlock(), nullptr) << c.what;
        effect->move();
        // Without a list the unit waits for one.
        EXPECT_EQ(deleted(*effect), !c.noList) << c.what;
    }
}

TEST_F(uEffectFrameTest, TheCharactersMasksRunExactlyTheEntriesWithGroupBitThree) {
    mpEffect->startWithList(makeList({{8, 1}, {1, 1}, {8 | 2, 4}, {4, 1}, {8, 0}}), 8, -1);
    ASSERT_TRUE(mpEffect->getFlags2() & uBaseEffect::FLAG2_GENERATORS_SET_UP);
    std::vector<u32> entries;
    for (const cScriptedFrameGenerator* g : scriptedOf(*mpEffect)) entries.push_back(g->mListIndex);
    EXPECT_EQ(entries, (std::vector<u32>{0, 2}));
    EXPECT_EQ(mpEffect->mGroupFlag, 8u);
    EXPECT_EQ(mpEffect->mMaterialFlag, 0xFFFFFFFFu);
}

TEST_F(uEffectFrameTest, KillNumbersInsideTheSystemRangeEndTheEffect) {
    struct Case {
        u16 killNo;
        bool killed;
    };
    mpSystem->setKillNoMax(5);
    mpSystem->setKillNoMin(3);
    for (const Case c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{4, true}, Case{5, true}, Case{6, false}}) {
        Owned<uScriptedFrameEffect> effect = makeEffect();
        effect->startWithList(makeList({{}}), -1, -1);
        effect->mKillNo = c.killNo;
        effect->move();
        EXPECT_EQ(deleted(*effect), c.killed) << c.killNo;
    }
    mpSystem->setKillNoMin(0);
    Owned<uScriptedFrameEffect> effect = makeEffect();
    effect->startWithList(makeList({{}}), -1, -1);
    effect->move();
    EXPECT_FALSE(deleted(*effect)) << "kill number 0 with a range from 0";
}

TEST_F(uEffectFrameTest, TheFirstUpdateStepsTheLoopFramesAndAFractionStepsNothing) {
    mpEffect->setLoopFrame(3);
    play(2);
    mpEffect->update();
    const std::vector<cScriptedFrameGenerator*> g = scriptedOf(*mpEffect);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0]->mSteps, 3u);
    EXPECT_EQ(g[1]->mSteps, 3u);
    EXPECT_EQ(mpEffect->getTimer(), 3u);
    EXPECT_EQ(mpEffect->getGeneratorMoveNum(), 2u);
    // Half a frame per update: every second update steps one frame.
    mpEffect->mDeltaTimeCoef = 0.5f;
    g[1]->mState &= ~cParticleManager::STATE_ACTIVE;
    mpEffect->update();
    EXPECT_EQ(mpEffect->getFrameStep(), 0u);
    EXPECT_EQ(g[0]->mSteps, 3u);
    EXPECT_EQ(mpEffect->getTimer(), 3u);
    EXPECT_EQ(mpEffect->getGeneratorMoveNum(), 2u);
    EXPECT_EQ(g[0]->mPrepares, 2u);
    EXPECT_EQ(g[0]->mPostUpdates, 2u);
    EXPECT_EQ(g[1]->mPostUpdates, 1u) << "an inactive generator is skipped";
    mpEffect->update();
    EXPECT_EQ(mpEffect->getFrameStep(), 1u);
    EXPECT_EQ(g[0]->mSteps, 4u);
    EXPECT_EQ(g[1]->mSteps, 3u);
    EXPECT_EQ(mpEffect->getTimer(), 4u);
    EXPECT_EQ(mpEffect->getGeneratorMoveNum(), 1u);
}

TEST_F(uEffectFrameTest, AFractionRefreshesOnlyGeneratorsOnPerFrameJointsOrThatAlwaysRefresh) {
    play(2);
    mpEffect->update();
    const std::vector<cScriptedFrameGenerator*> g = scriptedOf(*mpEffect);
    mpEffect->mDeltaTimeCoef = 0.25f;
    g[1]->mKindFlags |= cParticleManager::KIND_REFRESH_ALWAYS;
    mpEffect->update();
    EXPECT_EQ(g[0]->mRefreshes, 0u);
    EXPECT_EQ(g[1]->mRefreshes, 1u);
    mpEffect->setConstUpdateMode(true);
    mpEffect->update();
    EXPECT_EQ(g[0]->mRefreshes, 1u);
    EXPECT_EQ(g[1]->mRefreshes, 2u);
}

TEST_F(uEffectFrameTest, TheEffectEndsOnTheStepAfterWhichNoGeneratorRuns) {
    cScriptedFrameGenerator::sRunSteps = 3;
    play();
    for (u32 update = 1; update <= 2; ++update) {
        mpEffect->update();
        EXPECT_FALSE(deleted(*mpEffect)) << update;
    }
    mpEffect->update();
    EXPECT_TRUE(deleted(*mpEffect));
    EXPECT_EQ(mpEffect->getTimer(), 3u) << "the update goes on after the end";
}

TEST_F(uEffectFrameTest, TheLifeEndsByTheEndTypeOnTheUpdateThatReachesIt) {
    for (const u32 endType : {uBaseEffect::END_FINISH, uBaseEffect::END_AT_ONCE}) {
        Owned<uScriptedFrameEffect> effect = makeEffect();
        effect->setEndType(endType);
        effect->startWithList(makeList({{}}), -1, -1);
        effect->setLifeFrame(10);
        const cScriptedFrameGenerator* g = scriptedOf(*effect)[0];
        for (u32 update = 1; update < 10; ++update) effect->update();
        EXPECT_EQ(effect->getLifeCounter(), 1u);
        // Writing the same life keeps the counter running.
        effect->setLifeFrame(10);
        EXPECT_EQ(effect->getLifeCounter(), 1u);
        EXPECT_EQ(g->mFinishes, 0u);
        effect->update();
        EXPECT_EQ(effect->getLifeCounter(), 0u);
        EXPECT_EQ(g->mFinishes, endType == uBaseEffect::END_FINISH ? 1u : 0u) << endType;
        EXPECT_EQ(deleted(*effect), endType == uBaseEffect::END_AT_ONCE) << endType;
    }
}

TEST_F(uEffectFrameTest, CommandsReachEveryGenerator) {
    play(2);
    mpEffect->update();
    mpEffect->update();
    const std::vector<cScriptedFrameGenerator*> g = scriptedOf(*mpEffect);
    mpEffect->finish();
    for (const cScriptedFrameGenerator* generator : g) EXPECT_EQ(generator->mFinishes, 1u);
    for (cScriptedFrameGenerator* generator : g) generator->mKindFlags |= cParticleManager::KIND_HOLD;
    mpEffect->keepHoldOff();
    for (const cScriptedFrameGenerator* generator : g) {
        EXPECT_EQ(generator->mKindFlags & cParticleManager::KIND_HOLD, 0u);
        EXPECT_NE(generator->mState & cParticleManager::STATE_HOLD_RELEASED, 0u);
    }
    // Restart replays from frame 0 with the same generators and fresh joints.
    cEffectJoint& joint = *mpEffect->getJoint(0);
    joint.mKind &= ~cEffectJoint::KIND_ACTIVE;
    joint.mRandomCounter += 7;
    mpEffect->setRestartFlag(true);
    mpEffect->update();
    EXPECT_EQ(g[0]->mRestarts, 1u);
    EXPECT_EQ(g[1]->mRestarts, 1u);
    EXPECT_NE(joint.mKind & cEffectJoint::KIND_ACTIVE, 0u);
    EXPECT_EQ(mpEffect->getTimer(), 1u) << "the first update after the restart";
    EXPECT_FALSE(mpEffect->getRestartFlag());
    EXPECT_EQ(scriptedOf(*mpEffect), g);
    // Clear drops the list and the generators and resets the start.
    mpEffect->mGroupFlag = 8;
    mpEffect->clear();
    EXPECT_EQ(mpEffect->getEffectList(), nullptr);
    EXPECT_EQ(mpEffect->getGeneratorList(), nullptr);
    EXPECT_EQ(mpEffect->mGroupFlag, 0xFFFFFFFFu);
    EXPECT_EQ(mpEffect->getParentParticleIndex(), -1);
    mpEffect->update();
    EXPECT_FALSE(deleted(*mpEffect)) << "no list: nothing to end";
}

TEST_F(uEffectFrameTest, ATempBufferRequestPastTheSliceIsRefusedWithModeBit28) {
    play();
    EXPECT_TRUE(mpEffect->requireTempBuffer(sEffect::TEMP_SLICE_BYTES));
    EXPECT_EQ(mpEffect->mMode & uEffect::MODE_TEMP_BUFFER, 0u);
    EXPECT_FALSE(mpEffect->requireTempBuffer(sEffect::TEMP_SLICE_BYTES + 1));
    EXPECT_NE(mpEffect->mMode & uEffect::MODE_TEMP_BUFFER, 0u);
    EXPECT_EQ(mpEffect->getRequiredTempBuffer(), sEffect::TEMP_SLICE_BYTES + 1);
    // The next set-up starts the count again and clears the bit.
    mpEffect->setEffectList(mpEffect->getEffectList());
    EXPECT_EQ(mpEffect->getRequiredTempBuffer(), 0u);
    EXPECT_EQ(mpEffect->mMode & uEffect::MODE_TEMP_BUFFER, 0u);
}

TEST_F(uEffectFrameTest, GeneratorJointMatricesAnswerForGeneratorNumbersOnly) {
    play(2);
    const std::vector<cScriptedFrameGenerator*> g = scriptedOf(*mpEffect);
    EXPECT_EQ(mpEffect->getJointMatrix(1), &g[1]->mpJoint->mWorld);
    const KxMatrix44* own = mpEffect->getJointMatrix(-1);
    EXPECT_EQ(mpEffect->getJointMatrix(2), own);
    f32 sphere[4];
    mpEffect->mPos = {1, 2, 3, 0};
    ASSERT_TRUE(mpEffect->getBoundingSphere(sphere));
    EXPECT_EQ(sphere[3], 50.0f);
    EXPECT_EQ(sphere[2], 3.0f);
}

TEST_F(uEffectFrameTest, TheDrawTakesTheViewsFactorAndSkipsWhatCannotShow) {
    struct Case {
        const char* what;
        u32 viewport;
        f32 factor0, factor1;
        u32 extraMode;
        u32 alpha;  // 0: nothing drawn
    };
    const Case cases[] = {
        {"view 1's factor", 1, 1.0f, 0.5f, 0, 128},
        {"views past 7 take view 0's", 9, 0.25f, 1.0f, 0, 64},
        {"a factor under 1/256", 0, 0.003f, 1.0f, 0, 0},
        {"asleep", 0, 1.0f, 1.0f, uBaseEffect::MODE_SLEEP, 0},
        {"a unit-generator owner: its children draw", 0, 1.0f, 1.0f, uEffect::MODE_UNIT_GENERATOR, 0},
    };
    play();
    cScriptedFrameGenerator& g = *scriptedOf(*mpEffect)[0];
    cDraw draw;
    for (const Case& c : cases) {
        g.mDraws = 0;
        mpEffect->mTransparency[0] = c.factor0;
        mpEffect->mTransparency[1] = c.factor1;
        const u32 kept = mpEffect->mMode;
        mpEffect->mMode |= c.extraMode;
        draw.setViewportNumber(c.viewport);
        mpEffect->draw(draw);
        mpEffect->mMode = kept;
        EXPECT_EQ(g.mDraws, c.alpha != 0 ? 1u : 0u) << c.what;
        if (c.alpha != 0) {
            EXPECT_EQ(g.mAlpha, c.alpha) << c.what;
        }
    }
}

// ---- Parent effects ----

class uEffectParentTest : public uEffectFrameTest {
protected:
    void SetUp() override {
        uEffectFrameTest::SetUp();
        play();
        mpChild = makeEffect();
        mpChild->startAsChild(mpEffect->getEffectList(), ~0u, ~0u, mpEffect.get(), 3, 0.5f);
    }
    void TearDown() override {
        mpChild.reset();
        uEffectFrameTest::TearDown();
    }
    Owned<uScriptedFrameEffect> mpChild;
};

TEST_F(uEffectParentTest, AChildChecksInWithItsParentAndCopiesItsScales) {
    EXPECT_EQ(mpChild->getParentEffect(), mpEffect.get());
    EXPECT_EQ(mpChild->getParentParticleIndex(), 3);
    EXPECT_EQ(mpChild->getStartFraction(), 0.5f);
    mpEffect->mParticleScale = 2.0f;
    mpEffect->mScale = {3, 3, 3, 7};
    mpChild->update();
    EXPECT_EQ(mpChild->mParticleScale, 2.0f);
    EXPECT_EQ(mpChild->mScale.w, 0.0f);
    mpChild->checkParent();
    mpChild->checkParent();
    EXPECT_EQ(mpEffect->getChildCount(), 2u);
    EXPECT_FALSE(deleted(*mpChild));
}

TEST_F(uEffectParentTest, AChildWhoseParentIsDeletedOrChangedEndsWithoutReadingIt) {
    enum class Change { Deleted, Dying, Cleared };
    for (const Change change : {Change::Deleted, Change::Dying, Change::Cleared}) {
        if (mpEffect == nullptr) mpEffect = makeEffect();
        play();
        mpChild = makeEffect();
        mpChild->startAsChild(mpEffect->getEffectList(), ~0u, ~0u, mpEffect.get(), 0, 0.0f);
        mpChild->update();
        if (change == Change::Deleted) mpEffect.reset();  // mid-play; AddressSanitizer watches the child
        if (change == Change::Dying) mpEffect->setBeFlag(cUnit::BE_DELETE_REQUESTED);
        if (change == Change::Cleared) mpEffect->clear();
        mpChild->update();
        EXPECT_TRUE(deleted(*mpChild)) << int(change);
        mpChild->setBeFlag(cUnit::BE_ALIVE);
        mpChild->checkParent();
        EXPECT_TRUE(deleted(*mpChild)) << int(change);
    }
}

}  // namespace
