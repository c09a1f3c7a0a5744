#include <gtest/gtest.h>

#include <vector>

#include "app/unit/sUnit.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/support/EffectFileFixture.h"

namespace {

constexpr u32 kChildAxisNone = 6;
constexpr u32 kSpawnAfterFrames = 3u << 8;
constexpr u32 kSpawnAtFinish = 1u << 8;
constexpr u32 kSpawnAtKeepHoldOff = 2u << 8;

class uEffectChildTest : public EffectFileTest {
protected:
    void SetUp() override {
        EffectFileTest::SetUp();
        mpSystem = kxNew<sEffect>();
        mpUnits = kxNew<sUnit>();
        nEffectFixture::List child;
        child.baseFps = 60.0f;
        child.entries.push_back(entry());
        child.joints.push_back(nEffectFixture::jointBlock());
        writeData("efx\\child.efl", nEffectFixture::writeList(child));
    }
    void TearDown() override {
        dropParent();
        kxDelete(mpUnits);  // deletes the children still filed
        kxDelete(mpSystem);
        EffectFileTest::TearDown();
    }
    static nEffectFixture::Entry entry() {
        nEffectFixture::Entry e;
        nEffectFixture::Block common = nEffectFixture::commonBlock(4, 1);
        common.u32(0, 1).u32(4, 1);
        e.common = common;
        return e;
    }
    // Plays a list whose child block asks for `flags`, with group word `groups`.
    void play(u32 flags, u32 groups = 0) {
        nEffectFixture::List list;
        list.baseFps = 60.0f;
        list.entries.push_back(entry());
        list.joints.push_back(nEffectFixture::jointBlock());
        nEffectFixture::Block record(144);
        record.text(0, "efx\\child").u32(128, groups).u32(136, flags).s32(140, -1);
        nEffectFixture::Block extra(12);
        extra.link(10, std::move(record));
        list.extra = extra;
        rEffectList* resource = loadList(list, "parent");
        ASSERT_NE(resource, nullptr);
        ASSERT_NE(resource->getChildEffectList(), nullptr);
        mpEffect = kxNew<uEffect>();
        ASSERT_TRUE(mpUnits->addUnit(8, mpEffect, 0));
        mpEffect->setBeFlag(cUnit::BE_ALIVE);
        mpEffect->startWithList(resource, 1, -1);
        mpManager->release(resource);
        ASSERT_TRUE(mpEffect->getFlags2() & uBaseEffect::FLAG2_GENERATORS_SET_UP) << std::hex << mpEffect->mMode;
    }
    void dropParent() {
        if (mpEffect == nullptr) return;
        mpUnits->removeUnit(mpEffect);
        kxDelete(mpEffect);
        mpEffect = nullptr;
    }
    // The effects filed on the line after the parent's.
    std::vector<uEffect*> children() const {
        std::vector<uEffect*> out;
        for (cUnit* u = mpUnits->getMoveLine(9).mpHead; u != nullptr; u = u->getNext()) {
            out.push_back(static_cast<uEffect*>(u));
        }
        return out;
    }

    sEffect* mpSystem = nullptr;
    sUnit* mpUnits = nullptr;
    uEffect* mpEffect = nullptr;
};

TEST_F(uEffectChildTest, AFrameCountSpawnsOnTheUpdateThatReachesItPreRolledByTheOvershoot) {
    struct Case {
        u16 loopFrames;
        u32 updatesBefore;
        u32 childLoop;
    };
    // Five frames: one per update spawns on the fifth with one loop frame;
    // a first update of eight frames spawns at once, three frames ahead.
    for (const Case c : {Case{1, 4, 1}, Case{8, 0, 4}}) {
        play(kChildAxisNone | kSpawnAfterFrames | 5u << 16);
        mpEffect->setLoopFrame(c.loopFrames);
        for (u32 update = 0; update < c.updatesBefore; ++update) {
            mpEffect->update();
            EXPECT_EQ(mpEffect->getSpawnFrames(), 4u - update);
            EXPECT_TRUE(children().empty());
        }
        mpEffect->update();
        const std::vector<uEffect*> made = children();
        ASSERT_EQ(made.size(), 1u) << c.loopFrames;
        EXPECT_EQ(mpEffect->getSpawnMode(), uEffect::SPAWN_NONE);
        EXPECT_EQ(made[0]->getLoopFrame(), c.childLoop);
        EXPECT_EQ(made[0]->mGroupFlag, 1u) << "a group word of 0 takes the parent's";
        EXPECT_EQ(made[0]->getParentEffect(), nullptr);
        EXPECT_EQ(made[0]->getGeneratorNum(), 1u);
        mpEffect->update();
        EXPECT_EQ(children().size(), 1u) << "one spawn only";
        for (uEffect* child : made) {
            mpUnits->removeUnit(child);
            kxDelete(child);
        }
        dropParent();
    }
}

TEST_F(uEffectChildTest, FinishAndKeepHoldOffSpawnTheirModesChildWithOneLoopFrame) {
    play(kChildAxisNone | kSpawnAtKeepHoldOff, 4);
    mpEffect->finish();
    EXPECT_TRUE(children().empty());
    mpEffect->keepHoldOff();
    ASSERT_EQ(children().size(), 1u);
    EXPECT_EQ(children()[0]->mGroupFlag, 4u);
    mpEffect->keepHoldOff();
    EXPECT_EQ(children().size(), 1u);
    // Restart reads the child settings again.
    mpEffect->restart();
    EXPECT_EQ(mpEffect->getSpawnMode(), uEffect::SPAWN_AT_KEEP_HOLD_OFF);
}

TEST_F(uEffectChildTest, TheChainStopsAtTheSystemsChildLevel) {
    play(kChildAxisNone | kSpawnAtFinish);
    mpSystem->mChildUnitLevel = 1;
    mpEffect->inheritGeneration(*mpEffect);  // generation 1
    EXPECT_FALSE(mpEffect->canSpawnChild());
    mpEffect->finish();
    EXPECT_TRUE(children().empty());
    EXPECT_EQ(mpEffect->getSpawnMode(), uEffect::SPAWN_NONE);
}

}  // namespace
