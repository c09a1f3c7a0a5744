#include "game/unit/sAppUnit.h"

#include <gtest/gtest.h>

#include <bitset>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/uAppUnit.h"
#include "world/ai/sAI.h"

class uStageProbe : public uAppUnit {
    KX_DECLARE_CLASS(uStageProbe)
};
class uStageProbeChild : public uStageProbe {
    KX_DECLARE_CLASS(uStageProbeChild)
};
KX_DEFINE_CLASS(uStageProbe, uAppUnit, 0);
KX_DEFINE_CLASS(uStageProbeChild, uStageProbe, 0);

class AppUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpLauncher = kxNew<sLauncher>();
        mpFlag = kxNew<sAppFlag>();
        mpUnit = kxNew<sAppUnit>();
    }
    void TearDown() override {
        kxDelete(mpUnit);
        kxDelete(mpFlag);
        kxDelete(mpLauncher);
    }
    // The drawn state of the stage lines 5, 7, 8, 9 and 11.
    std::bitset<5> stageLines() {
        std::bitset<5> shown;
        const u32 lines[] = {5, 7, 8, 9, 11};
        for (u32 i = 0; i < 5; ++i) shown[i] = mpUnit->getMoveLine(lines[i]).isDrawn();
        return shown;
    }
    void setStageLines(bool shown) {
        for (u32 line : {5u, 7u, 8u, 9u, 11u}) mpUnit->getMoveLine(line).setDraw(shown);
    }

    sLauncher* mpLauncher = nullptr;
    sAppFlag* mpFlag = nullptr;
    sAppUnit* mpUnit = nullptr;
};

TEST_F(AppUnitTest, LinesAreNamedAndTheCacheIsOff) {
    EXPECT_STREQ(mpUnit->getMoveLineName(0), "SYSTEM");
    EXPECT_STREQ(mpUnit->getMoveLineName(20), "ETC");
    EXPECT_STREQ(mpUnit->getMoveLineName(21), "15_");
    EXPECT_STREQ(mpUnit->getMoveLineName(31), "1F_");
    EXPECT_EQ(mpUnit->getMoveLineName(32), nullptr);
    EXPECT_STREQ(mpUnit->getMoveLine(8).mName, "CHARACTER");
    EXPECT_FALSE(mpUnit->mDrawCommandCacheEnable);
}

TEST_F(AppUnitTest, StageLinesFollowTheSetAndTheFlags) {
    struct Case {
        s32 set;
        std::initializer_list<u32> flags;
        bool before;
        const char* shown;  // lines 11, 9, 8, 7, 5
    } const cases[] = {
        {2, {2, 19}, false, "11111"}, {2, {2}, true, "00000"},     {2, {2, 28}, false, "11111"},
        {2, {23, 2, 24}, false, "11101"}, {1, {24}, true, "00000"}, {1, {}, false, "11111"},
        {3, {2}, false, "11111"},      {0, {2}, true, "11111"},    {0, {2}, false, "00000"},
    };
    for (const Case& c : cases) {
        mpLauncher->changeEpisodeSet(c.set);
        for (u32 index : {2u, 19u, 23u, 24u, 28u}) mpFlag->setFlag(0, index, false);
        for (u32 index : c.flags) mpFlag->setFlag(0, index, true);
        setStageLines(c.before);
        mpUnit->updateStageDraw();
        EXPECT_EQ(stageLines().to_string(), c.shown) << "set " << c.set << " first flag "
                                                     << (c.flags.size() ? *c.flags.begin() : 0);
    }
}

TEST_F(AppUnitTest, FindsTheKthUnitOfAClassAndDeletesOnlyTheAreasUnits) {
    auto* first = kxNew<uStageProbeChild>();
    auto* other = kxNew<uStageProbe>();
    auto* second = kxNew<uStageProbeChild>();
    const u64 keep = sAppUnit::GROUP_KEEP;
    ASSERT_TRUE(mpUnit->addUnit(5, first, &keep));
    ASSERT_TRUE(mpUnit->addUnit(5, other, nullptr));
    ASSERT_TRUE(mpUnit->addUnit(5, second, nullptr));
    EXPECT_EQ(other->mUnitGroup, 0u);
    EXPECT_EQ(mpUnit->findUnitOfClass(5, &uStageProbeChild::DTI, 1), second);
    EXPECT_EQ(mpUnit->findUnitOfClass(5, &uStageProbe::DTI, 1), other);
    EXPECT_EQ(mpUnit->findUnitOfClass(5, &uStageProbeChild::DTI, 2), nullptr);
    EXPECT_EQ(mpUnit->findUnitOfClass(6, &uStageProbe::DTI, 0), nullptr);

    mpUnit->deleteAreaUnits();
    EXPECT_NE(first->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(other->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(second->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
}

TEST_F(AppUnitTest, StageFactoriesFileTheirUnitsOrNothing) {
    cUnit* scene = mpUnit->createQKScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(mpUnit->findUnitOfClass(sAppUnit::LINE_LAYOUT, &nQK::uScene::DTI, 0), scene);
    EXPECT_TRUE(mpUnit->createVXScene()->isKindOf(&nVX::uScene::DTI));
    // No schedule to be had, no place table: nothing is made or filed.
    EXPECT_EQ(mpUnit->createQKLayoutScheduler("scheduler\\none"), nullptr);
    EXPECT_EQ(mpUnit->createVXLayoutScheduler(""), nullptr);
    EXPECT_EQ(mpUnit->createQKPlaceScheduler(0), nullptr);
    EXPECT_EQ(mpUnit->createVXPlaceScheduler(100000), nullptr);
    EXPECT_EQ(mpUnit->getMoveLine(sAppUnit::LINE_SCHEDULER).getUnitNum(), 0u);
}

TEST_F(AppUnitTest, ASetChangeReplacesTheCharacterProcesses) {
    sAI* ai = kxNew<sAI>();
    auto* service = static_cast<cAISvUserProcess*>(ai->findService(&cAISvUserProcess::DTI));
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(ai->findService(&cAISvUserProcess::DTI), service);
    EXPECT_EQ(ai->findService(&cAIObject::DTI), nullptr);
    const struct {
        s32 set;
        u32 commands;
        const char* last;
        const KxDTI* owner;
    } cases[] = {{1, 16, "PlaySe", &nVX::uFSMCharacter::DTI},
                 {2, 17, "PlayCamera", &nQK::uFSMCharacter::DTI},
                 {3, 17, "PlayCamera", &nQK::uFSMCharacter::DTI},
                 {2, 17, "PlayCamera", &nQK::uFSMCharacter::DTI}};
    for (const auto& c : cases) {
        mpLauncher->leaveEpisodeSet();
        mpLauncher->setEpisodeSet(c.set);  // the launcher tells the unit manager
        // One state-machine container per command, named by it.
        ASSERT_EQ(service->getContainerNum(), c.commands) << c.set;
        EXPECT_STREQ(service->getContainer(0)->getName(), "SetMotion");
        EXPECT_STREQ(service->getContainer(c.commands - 1)->getName(), c.last);
        EXPECT_TRUE(service->getContainer(0)->isKindOf(&cAIFSMProcessContainer::DTI));
        EXPECT_EQ(service->findContainer("SetMatAnim"), nullptr);
        const cAIUserProcess* state = service->findContainer("SetFace")->findProcess("state");
        if (c.set == 1) continue;  // the VX handlers come with the VX character's machine
        ASSERT_NE(state, nullptr) << c.set;
        EXPECT_EQ(state->getOwnerClass(), c.owner);
        EXPECT_EQ(service->findContainer("SetFace")->findProcess("update"), nullptr);
    }
    kxDelete(ai);
}

TEST_F(AppUnitTest, CharactersAreFiledWithTheirGroupsAndTheTVNoiseRule) {
    // An empty path gives no resource and so no character.
    EXPECT_EQ(mpUnit->createQKCharacter(1, ""), nullptr);
    EXPECT_EQ(mpUnit->createVXCharacter(1, "chr\\none"), nullptr);
    EXPECT_EQ(mpUnit->getMoveLine(sAppUnit::LINE_CHARACTER).getUnitNum(), 0u);

    // The real noise filter: without one the rule never applies.
    sAppFilter* filters = kxNew<sAppFilter>();
    EXPECT_FALSE(filters->isTVNoiseOn());
    filters->setup();
    const struct {
        bool noise;
        s32 number;
        bool qk;
        bool marked;
    } cases[] = {{true, 2, true, true}, {true, 4, true, true}, {true, 3, true, false},
                 {false, 2, true, false}, {true, 2, false, false}};
    for (const auto& c : cases) {
        filters->setNoise(c.noise);
        AppCharacterParts* parts = nullptr;
        cUnit* unit = nullptr;
        if (c.qk) {
            nQK::uFSMCharacter* character = mpUnit->createQKCharacter(c.number, nullptr);
            unit = character;
            parts = character;
        } else {
            nVX::uFSMCharacter* character = mpUnit->createVXCharacter(c.number, nullptr);
            unit = character;
            parts = character;
        }
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(parts->getCharacterResource(), nullptr);
        EXPECT_EQ(unit->mUnitGroup & ~u64{uBaseModel::CLASS_UNIT_GROUP}, sAppUnit::GROUP_CHARACTER);
        EXPECT_EQ((parts->mState & AppCharacterParts::STATE_TV_NOISE) != 0, c.marked) << c.number;
        EXPECT_FLOAT_EQ(parts->mAlphaFade.getAlpha(), c.marked ? 0.75f : 1.0f) << c.number;
    }
    EXPECT_EQ(mpUnit->getMoveLine(sAppUnit::LINE_CHARACTER).getUnitNum(), std::size(cases));
    kxDelete(filters);
}
