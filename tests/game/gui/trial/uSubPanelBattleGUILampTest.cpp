// The jury box's lamps on the stage: every frame, shown or not, the jury
// panel puts the tagged materials (1-6) of the layout's ornament 10 out and
// gives each juror's first lamp animation 1 for state 0, 2 for state 1 and 0
// for a seat not in use; other materials stay; nothing while the options
// screen is open. Both sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/trial/uSubPanelBattleGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/stage/uScene.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"

namespace {

using BattlePanel = uSubPanelBattleGUI;

// The materials of the jury box: the six lamps, a second lamp of juror 0
// and a material of another tag.
const char* const kBattleLampMaterials[] = {"lamp1", "lamp2", "lamp3", "lamp4", "lamp5", "lamp6", "lamp1b", "other"};
const char* const kBattleLampIds = "id1 lamp1\nid2 lamp2\nid3 lamp3\nid4 lamp4\nid5 lamp5\nid6 lamp6\nid1 lamp1b\nid7 other\n";

class BattleLampTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        mpUnits.reset(kxNew<sAppUnit>());
        mpLauncher.reset(kxNew<sLauncher>());
        mpFlags.reset(kxNew<sAppFlag>());
        mpOption.reset(kxNew<sOption>());
        mpEffects.reset(kxNew<sAppEffect>());
        mpCameras.reset(kxNew<sAppCamera>());
        mpEffects->createScreenEffects();
        mpCameras->setupCameras();
        const std::string ids(kBattleLampIds);
        writeNative("model\\jurybox", "tmat", std::vector<u8>(ids.begin(), ids.end()));
        nModelFixture::Model box = nModelFixture::cube(kBattleLampMaterials[0]);
        box.materials.assign(std::begin(kBattleLampMaterials), std::end(kBattleLampMaterials));
        writeNative("model\\jurybox", "mod", nModelFixture::writeModel(box));
        mpModel = request("model\\jurybox");
        ASSERT_NE(mpModel, nullptr);
    }
    void TearDown() override {
        mpManager->release(mpModel);
        mpCameras.reset();
        mpEffects.reset();
        mpOption.reset();
        mpFlags.reset();
        mpLauncher.reset();
        mpUnits.reset();
        ModelTest::TearDown();
    }
    void step() {
        cUnitRefList::getInstance().update();
        mpUnits->update();
    }

    template <class Scenario, class Scene, class Layout>
    void expectLamps(s32 set);

    Owned<sAppUnit> mpUnits;
    Owned<sLauncher> mpLauncher;
    Owned<sAppFlag> mpFlags;
    Owned<sOption> mpOption;
    Owned<sAppEffect> mpEffects;
    Owned<sAppCamera> mpCameras;
    rModel* mpModel = nullptr;
};

template <class Scenario, class Scene, class Layout>
void BattleLampTest::expectLamps(s32 set) {
    SCOPED_TRACE(testing::Message() << "set " << set);
    mpLauncher->changeEpisodeSet(set);
    Owned<Scenario> scenario(kxNew<Scenario>());
    const u64 mask = 0;
    auto* scene = kxNew<Scene>();
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
    auto* layout = kxNew<Layout>();
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, layout, &mask));
    scenario->setScene(scene);
    scene->setLayout(layout);
    step();
    auto* box = layout->getOrnament(BattlePanel::LAMP_ORNAMENT);
    ASSERT_NE(box, nullptr);
    box->setModel(mpModel);
    ASSERT_EQ(box->getMaterialNum(), 8u);
    auto lamp = [&](u32 m) { return s32(box->getMaterial(m)->getAnimation(BattlePanel::LAMP_SLOT)); };
    for (u32 m = 0; m < 8; ++m) box->getMaterial(m)->setAnimation(BattlePanel::LAMP_SLOT, 5);

    // The panel is never shown: the lamps follow the states all the same.
    Owned<BattlePanel> panel(kxNew<BattlePanel>());
    const struct {
        const char* what;
        s32 states[BattlePanel::JUROR_NUM];
        bool options;
        s32 lamps[8];
    } frames[] = {
        {"one of each state", {0, 1, 2, 0, 1, 2}, false, {1, 2, 0, 1, 2, 0, 0, 5}},
        {"the states change", {1, 1, 1, 0, 0, 0}, false, {2, 2, 2, 1, 1, 1, 0, 5}},
        {"the options screen is open", {0, 0, 0, 0, 0, 0}, true, {2, 2, 2, 1, 1, 1, 0, 5}},
        {"a state outside 0-2 leaves its lamp out", {0, 0, 0, 0, 0, 7}, false, {1, 1, 1, 1, 1, 0, 0, 5}},
    };
    for (const auto& f : frames) {
        for (s32 n = 0; n < BattlePanel::JUROR_NUM; ++n) scenario->setWitness(u32(n), 60 + n, f.states[n]);
        mpOption->mOptionOpen = f.options;
        panel->move();
        for (u32 m = 0; m < 8; ++m) EXPECT_EQ(lamp(m), f.lamps[m]) << f.what << ", material " << kBattleLampMaterials[m];
    }
    mpOption->mOptionOpen = false;
    EXPECT_EQ(panel->mStat, u32(BattlePanel::STAT_HIDDEN)) << "never shown";
    box->setModel(nullptr);
    scenario->setScene(nullptr);
    layout->requestDelete();
    scene->requestDelete();
    step();
    step();
}

TEST_F(BattleLampTest, TheLampsFollowTheJurorStatesEveryFrame) {
    expectLamps<nQK::sScenario, nQK::uScene, nQK::uAppLayout>(sLauncher::EPISODE_QK);
    expectLamps<nVX::sScenario, nVX::uScene, nVX::uAppLayout>(sLauncher::EPISODE_VX);
}

}  // namespace
