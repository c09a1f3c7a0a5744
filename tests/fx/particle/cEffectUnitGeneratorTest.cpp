#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/unit/sUnit.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectUnitGenerator.h"
#include "fx/support/EffectFileFixture.h"
#include "fx/support/LineStripFixture.h"

namespace {

constexpr u32 kSwarmLine = 8;
constexpr u32 kSwarmSpawnAfterFrames = 3u << 8;
constexpr u32 kSwarmChildAxisNone = 6;

class cEffectUnitGeneratorTest : public EffectFileTest {
protected:
    void SetUp() override {
        EffectFileTest::SetUp();
        mpSystem = kxNew<sEffect>();
        mpUnits = kxNew<sUnit>();
    }
    void TearDown() override {
        kxDelete(mpUnits);  // deletes every effect still filed
        kxDelete(mpSystem);
        EffectFileTest::TearDown();
    }
    // A list played as a swarm of unit generator type `type` whose unit
    // entry emits `perFrame` children a frame; `extra` names a child list.
    // On a strip, the unit entry places its particles on the emit strip's
    // vertices by serial.
    rEffectList* swarm(u32 type, u16 perFrame, const std::string& name, const std::string& child = "",
                       bool onStrip = false) {
        nEffectFixture::List list;
        list.baseFps = 60.0f;
        list.flags = 0x100 | type | 1u << 4;  // moving by kind 1
        nEffectFixture::Entry entry;
        nEffectFixture::Block common = nEffectFixture::commonBlock(4, 1);
        common.u32(0, 1).u32(4, 1);
        entry.common = common;
        list.entries.push_back(entry);
        list.joints.push_back(nEffectFixture::jointBlock());
        nEffectFixture::Block unit = nEffectFixture::commonBlock(64, perFrame);
        unit.u32(0, 1).u32(4, 1);
        if (onStrip) unit.u8(124, 0).u8(125, 1).u16(126, 0).f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
        list.unitCommon = unit;
        list.unitMotion = nEffectFixture::motionBlock();
        list.unitJoint = nEffectFixture::jointBlock();
        if (!child.empty()) {
            nEffectFixture::Block record(144);
            record.text(0, "efx\\" + child).u32(136, kSwarmChildAxisNone | kSwarmSpawnAfterFrames | 1u << 16).s32(140, -1);
            nEffectFixture::Block extra(12);
            extra.link(10, std::move(record));
            list.extra = extra;
        }
        return loadList(list, name);
    }
    uEffect* play(rEffectList* list) {
        auto* effect = kxNew<uEffect>();
        EXPECT_TRUE(mpUnits->addUnit(kSwarmLine, effect, 0));
        effect->setBeFlag(cUnit::BE_ALIVE);
        effect->startWithList(list, 1, -1);
        return effect;
    }
    std::vector<uEffect*> onLine(u32 line) const {
        std::vector<uEffect*> out;
        for (cUnit* u = mpUnits->getMoveLine(line).mpHead; u != nullptr; u = u->getNext()) {
            out.push_back(static_cast<uEffect*>(u));
        }
        return out;
    }

    sEffect* mpSystem = nullptr;
    sUnit* mpUnits = nullptr;
};

TEST_F(cEffectUnitGeneratorTest, ABurstOfChildrenSpreadsOverTheFrameAndPlaysTheEntries) {
    rEffectList* list = swarm(2, 3, "burst");
    ASSERT_NE(list, nullptr);
    uEffect* owner = play(list);
    mpManager->release(list);
    ASSERT_NE(owner->mMode & uEffect::MODE_UNIT_GENERATOR, 0u) << std::hex << owner->mMode;
    auto* generator = static_cast<cEffectUnitGenerator*>(owner->getGeneratorList());
    ASSERT_TRUE(generator->isKindOf(&cEffectUnitGenerator::DTI));
    EXPECT_EQ(generator->getCapacity(), 0u);
    owner->update();
    const std::vector<uEffect*> children = onLine(kSwarmLine + 1);
    ASSERT_EQ(children.size(), 3u);
    std::vector<f32> fractions;
    for (uEffect* child : children) {
        fractions.push_back(child->getStartFraction());
        EXPECT_EQ(child->getParentEffect(), owner);
        EXPECT_EQ(child->getChildGeneration(), 1u);
        // A child plays the list's entries, never a unit generator.
        EXPECT_EQ(child->mMode & uEffect::MODE_UNIT_GENERATOR, 0u);
        EXPECT_EQ(child->getGeneratorNum(), 1u);
        EXPECT_NE(child->getFollowerRecord(), nullptr);
    }
    std::sort(fractions.begin(), fractions.end());
    EXPECT_EQ(fractions, (std::vector<f32>{0.0f, 85.0f / 256.0f, 170.0f / 256.0f}));
    EXPECT_EQ(generator->mEmitCount, 3u);
    EXPECT_EQ(generator->mEmitStepCount, 1u);
    // The children start their records from the generator and follow them.
    for (uEffect* child : children) {
        child->update();
        EXPECT_NE(child->mMode & uEffect::MODE_FOLLOWER_STARTED, 0u);
    }
}

TEST_F(cEffectUnitGeneratorTest, ASingleEmissionEndsOnceNoChildIsLeft) {
    rEffectList* list = swarm(1, 1, "single");
    ASSERT_NE(list, nullptr);
    uEffect* owner = play(list);
    mpManager->release(list);
    owner->update();
    ASSERT_EQ(onLine(kSwarmLine + 1).size(), 1u);
    for (int i = 0; i < 3; ++i) owner->update();
    EXPECT_EQ(onLine(kSwarmLine + 1).size(), 1u) << "one child only";
    EXPECT_NE(owner->getGeneratorList()->mState & cParticleManager::STATE_FINISHING, 0u);
}

TEST_F(cEffectUnitGeneratorTest, SwarmsWhoseEffectsStartSwarmsStopAtTheGenerationLimit) {
    // Every effect playing "outer" starts an effect playing "inner" after a
    // frame, and both lists play as swarms: the generation limit must stop
    // the chain, not the supply of move lines.
    rEffectList* inner = swarm(2, 2, "inner", "outer");
    rEffectList* outer = swarm(2, 2, "outer", "inner");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(outer->getChildEffectList(), nullptr);
    play(outer);
    mpManager->release(outer);
    if (inner != nullptr) mpManager->release(inner);
    u32 lastLine = 0, effects = 0;
    for (int round = 0; round < 30; ++round) {
        effects = 0;
        for (u32 line = kSwarmLine; line < mpUnits->getMoveLineNum(); ++line) {
            for (uEffect* effect : onLine(line)) {
                effect->update();
                EXPECT_LE(effect->getChildGeneration(), mpSystem->mChildUnitLevel);
                lastLine = std::max(lastLine, line);
                ++effects;
            }
        }
    }
    EXPECT_LE(lastLine, kSwarmLine + mpSystem->mChildUnitLevel);
    EXPECT_GT(effects, 0u);
}

TEST_F(cEffectUnitGeneratorTest, ChildrenFollowTheirParticlesOnTheStripsVertices) {
    rEffectList* list = swarm(2, 3, "strip", "", true);
    ASSERT_NE(list, nullptr);
    rEffectStrip* strip = kxNew<rEffectStrip>();
    ASSERT_TRUE(loadLineStrip(*strip));
    auto& unit = const_cast<rEffectList::EntryState&>(*list->getEntryState(list->getListNum()));
    unit.mpResource[rEffectList::SLOT_EMIT_STRIP] = strip;
    uEffect* owner = play(list);
    owner->update();
    std::vector<f32> xs;
    for (uEffect* child : onLine(kSwarmLine + 1)) {
        child->update();
        xs.push_back(child->mPos.x);
        EXPECT_FLOAT_EQ(child->mPos.y, 0.0f);
        EXPECT_FLOAT_EQ(child->mPos.z, 0.0f);
    }
    std::sort(xs.begin(), xs.end());
    // Serials 0, 1 and 2 pick the vertices at x = 0, 1 and 2.
    EXPECT_EQ(xs, (std::vector<f32>{0.0f, 1.0f, 2.0f}));
    unit.mpResource[rEffectList::SLOT_EMIT_STRIP] = nullptr;
    mpManager->release(list);
    kxDelete(strip);
}


// An owner standing on a parent unit places its children on that parent
// when the unit entry holds a strip in either strip slot; without a strip
// they take no parent.
TEST_F(cEffectUnitGeneratorTest, ChildrenStandOnTheOwnersParentThroughEitherStripSlot) {
    rEffectList* list = swarm(1, 1, "parented");
    ASSERT_NE(list, nullptr);
    rEffectStrip* strip = kxNew<rEffectStrip>();
    ASSERT_TRUE(loadLineStrip(*strip));
    auto& unit = const_cast<rEffectList::EntryState&>(*list->getEntryState(list->getListNum()));
    // A bare effect as the parent: any live placed unit will do.
    uEffect* parent = kxNew<uEffect>();
    ASSERT_NE(parent, nullptr);
    parent->setBeFlag(cUnit::BE_ALIVE);
    const u32 kNoSlot = ~0u;
    struct Case {
        const char* name;
        u32 slot;
        bool onParent;
    } cases[] = {
        {"emit strip", rEffectList::SLOT_EMIT_STRIP, true},
        {"path strip", rEffectList::SLOT_PATH_STRIP, true},
        {"no strip", kNoSlot, false},
    };
    for (const Case& c : cases) {
        if (c.slot != kNoSlot) unit.mpResource[c.slot] = strip;
        const std::vector<uEffect*> before = onLine(kSwarmLine + 1);
        uEffect* owner = play(list);
        owner->placeOnParent({0.0f, 0.0f, 0.0f, 1.0f}, parent, -1, {}, 0);
        ASSERT_EQ(owner->getParent(), static_cast<uCoord*>(parent)) << c.name;
        owner->update();
        u32 children = 0;
        for (uEffect* child : onLine(kSwarmLine + 1)) {
            if (std::find(before.begin(), before.end(), child) != before.end()) continue;
            ++children;
            EXPECT_EQ(child->getParent(), c.onParent ? static_cast<uCoord*>(parent) : nullptr) << c.name;
        }
        EXPECT_GE(children, 1u) << c.name;
        if (c.slot != kNoSlot) unit.mpResource[c.slot] = nullptr;
    }
    kxDelete(mpUnits);  // the effects before the parent they point at
    mpUnits = nullptr;
    kxDelete(parent);
    mpManager->release(list);
    kxDelete(strip);
}

}  // namespace
