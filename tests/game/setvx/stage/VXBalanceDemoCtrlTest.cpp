// The VX balance scene on court place 7: the witness table, the beam's tilt
// with its quake and closing burst, a weight's arc onto its pan, the step
// machine without witnesses, the witness updates' delayed reset and the
// 14-byte record with its bounds and place guard, and the lamps of the
// board and the seats by the witnesses' states.
#include "game/setvx/stage/uBalanceDemoCtrl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppEffect.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/setqk/stage/BalanceDemoServices.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "render/material/DrawMaterial.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"
#include "stage_writer/PlaceSamples.h"

namespace {

using nVX::uBalanceDemoCtrl;


class VXBalanceDemoTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        mpUnits.reset(kxNew<sAppUnit>());
        mpLauncher.reset(kxNew<sLauncher>());
        mpFlags.reset(kxNew<sAppFlag>());
        mpScenario.reset(kxNew<nVX::sScenario>());
        mpEffects.reset(kxNew<sAppEffect>());
        mpCameras.reset(kxNew<sAppCamera>());
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        mpEffects->createScreenEffects();
        mpCameras->setupCameras();
        writeNative("model\\scales", "mod", nStageWriter::scalesModel());
        mpScalesModel = request("model\\scales");
        for (const char* list : {uBalanceDemoCtrl::REST_LIST, uBalanceDemoCtrl::FLIGHT_LIST, uBalanceDemoCtrl::PAN_LIST,
                                 uBalanceDemoCtrl::CLOSING_LIST})
            writeNative(list, "efl", nEffectFixture::writeList(nEffectFixture::endlessList()));
        ASSERT_NE(mpScalesModel, nullptr);
        const u64 mask = 0;
        mpScene = kxNew<nVX::uScene>();
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        mpLayout = kxNew<nVX::uAppLayout>();
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpLayout, &mask));
        mpScenario->setScene(mpScene);
        mpScene->setLayout(mpLayout);
        mpScene->enterPlace(uBalanceDemoCtrl::SCALES_PLACE);
        step();
        nVX::uOrnament* scales = mpLayout->getOrnament(uBalanceDemoCtrl::SCALES_ORNAMENT);
        ASSERT_NE(scales, nullptr);
        scales->setModel(mpScalesModel);
        scales->setMove(true);
        scales->setDraw(true);
        ASSERT_TRUE(uBalanceDemoCtrl::createInstance());
        step();
        ASSERT_NE(ctrl(), nullptr);
        ASSERT_EQ(ctrl()->getScales(), scales);
    }
    void TearDown() override {
        if (ctrl() != nullptr) ctrl()->requestDelete();
        mpLayout->requestDelete();
        mpScene->requestDelete();
        step(3);
        mpManager->release(mpScalesModel);
        mpCameras.reset();
        mpEffects.reset();
        mpScenario.reset();
        mpFlags.reset();
        mpLauncher.reset();
        mpUnits.reset();
        ModelTest::TearDown();
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    static uBalanceDemoCtrl* ctrl() { return uBalanceDemoCtrl::getInstance(); }
    void setStates(const std::vector<s32>& states) {
        for (u32 n = 0; n < states.size(); ++n) mpScenario->setWitness(n, s32(70 + n), states[n]);
    }
    static std::array<u8, 14> record(s8 tilt, const std::vector<s32>& states) {
        std::array<u8, 14> bytes{1, u8(tilt)};
        for (u32 i = 0; i < 6; ++i) {
            bytes[2 + i] = u8(states[i]);
            bytes[8 + i] = states[i] != 2 ? uBalanceDemoCtrl::RECORD_PLACED : 0;
        }
        return bytes;
    }
    // The beam shows `from`; the witnesses give the target `to`.
    void setTilts(s32 from, s32 to) {
        std::vector<s32> states(6, 2);
        for (s32 i = 0; i < std::abs(to); ++i) states[i] = to > 0 ? 0 : 1;
        setStates(states);
        ctrl()->loadFromSave(record(s8(from), states).data());
        ctrl()->initWitnesses(0);
        ASSERT_EQ(ctrl()->getTilt(), from);
        ASSERT_EQ(ctrl()->getTargetTilt(), to);
    }
    uQuakeEffect* clearQuakes() {
        for (u32 slot = 0; slot < sAppEffect::QUAKE_SLOT_NUM; ++slot) mpEffects->getQuakeEffect(slot)->mFrameMax = 0.0f;
        return mpEffects->getQuakeEffect(0);
    }

    Owned<sAppUnit> mpUnits;
    Owned<sLauncher> mpLauncher;
    Owned<sAppFlag> mpFlags;
    Owned<nVX::sScenario> mpScenario;
    Owned<sAppEffect> mpEffects;
    Owned<sAppCamera> mpCameras;
    rModel* mpScalesModel = nullptr;
    nVX::uScene* mpScene = nullptr;
    nVX::uAppLayout* mpLayout = nullptr;
};

TEST(VXBalanceDemoTable, TheWitnessTableHasItsEighteenRowsInOrder) {
    const s32 ids[18] = {70, 71, 72, 73, 74, 66, 51, 52, 53, 54, 55, 56, 99, 100, 101, 102, 103, 64};
    for (u32 i = 0; i < 18; ++i) EXPECT_EQ(uBalanceDemoCtrl::findWitnessRow(ids[i]), s32(i)) << ids[i];
    const uBalanceDemoCtrl::WitnessRow& last = uBalanceDemoCtrl::WITNESS_TABLE[17];
    EXPECT_EQ(last.mWindUpAction, 103);
    EXPECT_EQ(last.mThrowAction, 104);
    EXPECT_EQ(last.mHeight, 9.0f);
    for (s32 id : {62, 38, 0, -1, 200}) EXPECT_EQ(uBalanceDemoCtrl::findWitnessRow(id), -1) << id;
}

TEST(VXBalanceDemoTable, TheTiltDurationEasesFromEighteenToNinetyFrames) {
    EXPECT_FLOAT_EQ(nQK::nBalanceDemo::tiltDuration(0, 0), 18.0f);
    EXPECT_FLOAT_EQ(nQK::nBalanceDemo::tiltDuration(0, 6), 72.0f);
    EXPECT_FLOAT_EQ(nQK::nBalanceDemo::tiltDuration(-6, 6), 90.0f);
    EXPECT_NEAR(nQK::nBalanceDemo::tiltDuration(3, 2), 29.5f, 0.05f);
}

TEST_F(VXBalanceDemoTest, SixLeftWeightsTiltToSixAndBurstOnTheLeftPan) {
    setStates({0, 0, 0, 0, 0, 0});
    ctrl()->resetWitnesses();
    ctrl()->loadFromSave(record(0, {0, 0, 0, 0, 0, 0}).data());
    ctrl()->initWitnesses(0);
    ASSERT_EQ(ctrl()->getTargetTilt(), 6);
    struct Case {
        s32 from, to, selector;
        u32 frames;
        s32 kind;
        bool burst;
    } cases[] = {
        {0, 6, 0, 72, 1, true},   {-6, 6, 0, 90, 1, true},  {0, -6, 0, 72, 1, true}, {3, 2, 0, 30, 0, false},
        {2, 2, 1, 18, 0, false},  {2, 2, 5, 18, 4, false},  {2, 2, 6, 18, 0, false}, {0, 4, 7, 0, 1, false},
    };
    for (const Case& c : cases) {
        setTilts(c.from, c.to);
        const u32 frames = c.frames != 0 ? c.frames : u32(std::ceil(nQK::nBalanceDemo::tiltDuration(c.from, c.to)));
        uQuakeEffect* quake = clearQuakes();
        const cUnit* burstBefore = ctrl()->getClosingEffect();
        ctrl()->startTilt(c.selector);
        u32 turned = 0;
        while (quake->mFrameMax == 0.0f && turned < 200) {
            step();
            ++turned;
        }
        EXPECT_EQ(turned, frames) << c.from << " to " << c.to;
        EXPECT_EQ(ctrl()->getTilt(), c.to);
        EXPECT_EQ(mpEffects->getQuakeType(0), c.kind) << "selector " << c.selector;
        EXPECT_EQ(ctrl()->getClosingEffect() != burstBefore, c.burst);
        u32 held = 0;
        while (ctrl()->isTilting() && held < 200) {
            step();
            ++held;
        }
        EXPECT_EQ(held, c.burst ? 90u : 60u) << "holding, 30 frames more after a burst";
        if (c.burst) {
            const KxVector3 at = static_cast<uAppEffect*>(ctrl()->getClosingEffect())->mPos;
            const KxVector3 pan = ctrl()->getPanPoint(c.to > 0 ? 1 : 2);
            EXPECT_NEAR(at.x, pan.x, 3.0f) << "the burst on the full pan, placed as the beam stopped";
            EXPECT_NEAR(at.y, pan.y, 3.0f);
        }
    }
}

TEST_F(VXBalanceDemoTest, AWeightFollowsTheArcAndLandsOnThePanOfItsState) {
    setStates({0, 1, 2, 2, 2, 2});
    ctrl()->initWitnesses(0);
    ctrl()->resetWeights(0, true);
    EXPECT_TRUE(ctrl()->getSlot(0).mPlaced);
    EXPECT_TRUE(ctrl()->getSlot(1).mPlaced);
    EXPECT_FALSE(ctrl()->getSlot(2).mPlaced) << "state 2 holds no weight";
    const uBalanceDemoCtrl::Slot& slot = ctrl()->getSlot(0);
    EXPECT_GE(slot.mDuration, 63.0f);
    EXPECT_LT(slot.mDuration, 77.0f);
    EXPECT_GE(slot.mArcHeight, 324.0f);
    EXPECT_LT(slot.mArcHeight, 396.0f);
    step(4);
    ctrl()->releaseWeight(1);
    EXPECT_TRUE(ctrl()->isWeightFlying(1));
    EXPECT_FALSE(ctrl()->isWeightFlying(3));
    const f32 d = slot.mDuration;
    const KxVector3 rest = slot.mRest;
    const KxVector3 target = ctrl()->getPanPoint(1);
    const auto* weight = static_cast<const uAppEffect*>(slot.mWeight.get());
    ASSERT_NE(weight, nullptr);
    f32 t = d;
    f32 highest = -1e9f;
    while (slot.mFlying) {
        step();
        t -= 1.0f;
        if (t <= 0.0f) break;
        const KxVector3 at = nQK::nBalanceDemo::arcPoint(rest, target, t, d, slot.mArcHeight);
        ASSERT_NEAR(weight->mPos.x, at.x, 1e-2f) << t;
        ASSERT_NEAR(weight->mPos.y, at.y, 1e-2f) << t;
        ASSERT_NEAR(weight->mPos.z, at.z, 1e-2f) << t;
        highest = std::max(highest, weight->mPos.y);
    }
    EXPECT_NEAR(highest, rest.y + slot.mArcHeight, 3.0f) << "the apex";
    EXPECT_FALSE(slot.mFlying);
    EXPECT_TRUE(slot.mLanded);
    EXPECT_FALSE(slot.mPlaced);
    EXPECT_NEAR(weight->mPos.x, target.x, 1e-3f);
    EXPECT_NEAR(weight->mPos.y, target.y, 1e-3f);
}

TEST_F(VXBalanceDemoTest, StepsWithoutAWitnessEndAndClearBusy) {
    struct Case {
        s32 n;
        bool immediate;
        bool passesStep4;
    } cases[] = {{0, false, true}, {0, true, false}, {3, false, false}, {3, true, false}};
    for (const Case& c : cases) {
        ctrl()->startThrow(c.n, c.immediate);
        u32 frames = 0;
        bool sawStep4 = false;
        while (ctrl()->isBusy() && frames < 100) {
            step();
            ++frames;
            sawStep4 = sawStep4 || ctrl()->getStep() == 4;
        }
        EXPECT_FALSE(ctrl()->isBusy()) << c.n << " " << c.immediate;
        EXPECT_EQ(sawStep4, c.passesStep4) << c.n;
        if (c.passesStep4) {
            EXPECT_NEAR(f32(frames), 14.0f, 2.0f) << "steps 1-3 and some 10 frames of step 4";
        }
        step(80);
        EXPECT_EQ(ctrl()->getStep(), 0);
    }
}

TEST_F(VXBalanceDemoTest, SlotsOutsideOneToSixDoNothing) {
    setStates({0, 0, 0, 0, 0, 0});
    ctrl()->initWitnesses(0);
    for (s32 n : {7, -1, 100}) {
        ctrl()->resetWeights(n, true);
        ctrl()->startThrow(n, false);
        ctrl()->releaseWeight(n);
        ctrl()->updateWitnesses(n);
        for (u32 i = 0; i < 6; ++i) {
            EXPECT_FALSE(ctrl()->getSlot(i).mPlaced) << n;
            EXPECT_FALSE(ctrl()->getSlot(i).mResetPending) << n;
        }
        EXPECT_FALSE(ctrl()->isBusy()) << n;
    }
}

TEST_F(VXBalanceDemoTest, AChangedWitnessResetsItsWeightSevenFramesLater) {
    mpFlags->setFlag(0, 84);  // no longer steers the update
    setStates({1, 2, 2, 2, 2, 2});
    ctrl()->updateWitnesses(1);
    const uBalanceDemoCtrl::Slot& slot = ctrl()->getSlot(0);
    EXPECT_EQ(slot.mState, 1);
    EXPECT_TRUE(slot.mResetPending);
    step(7);
    EXPECT_TRUE(slot.mResetPending);
    step(1);
    EXPECT_FALSE(slot.mResetPending);
    EXPECT_TRUE(slot.mPlaced) << "reset with show";
}

TEST_F(VXBalanceDemoTest, TheRecordIsBoundedAndKeptOnlyOnPlaceSeven) {
    struct Case {
        u8 tilt;
        u8 state;
        s32 wantTilt;
        s32 wantState;
    } cases[] = {{3, 0, 3, 0}, {u8(-6), 1, -6, 1}, {100, 2, 6, 2}, {u8(-100), 3, -6, 2}, {0x80, 0xFF, -6, 2}};
    for (const Case& c : cases) {
        std::array<u8, 14> bytes{1, c.tilt, c.state, 0, 1, 2, 0, 1, 0x0F, 1, 2, 4, 8, 0};
        ctrl()->loadFromSave(bytes.data());
        EXPECT_EQ(ctrl()->getTilt(), c.wantTilt) << int(c.tilt);
        EXPECT_EQ(ctrl()->getSlot(0).mState, c.wantState) << int(c.state);
        std::array<u8, 14> stored{};
        ctrl()->storeToSave(stored.data());
        EXPECT_EQ(s8(stored[1]), c.wantTilt);
        EXPECT_EQ(stored[2], u8(c.wantState));
        EXPECT_EQ(stored[8], 0x0F);
        for (u32 i = 9; i < 14; ++i) EXPECT_EQ(stored[i], bytes[i]) << i;
    }
    mpScene->enterPlace(8);
    std::array<u8, 14> untouched{};
    untouched.fill(0xAA);
    ctrl()->storeToSave(untouched.data());
    for (u8 b : untouched) EXPECT_EQ(b, 0xAA) << "nothing written off place 7";
    const s32 tilt = ctrl()->getTilt();
    ctrl()->loadFromSave(record(2, {2, 2, 2, 2, 2, 2}).data());
    EXPECT_EQ(ctrl()->getTilt(), tilt) << "nothing read off place 7";
}

// The animation of the model's material of lamp group `group`; -2 without one.
s32 lampAnimation(const cUnit* ornament, u32 group) {
    const auto* model = static_cast<const nVX::uOrnament*>(ornament);
    for (u32 m = 0; model != nullptr && m < model->getMaterialNum(); ++m) {
        const nDraw::Material* material = model->getMaterial(m);
        if (material != nullptr && material->getID() == group) return material->getAnimation(0);
    }
    return -2;
}

// The board's lamp group i + 1 and seat i's group 1 show slot i's state (1
// left, 2 right, 0 none); a witness whose state changes turns its seat's
// group 2; setShown puts every lamp out.
TEST_F(VXBalanceDemoTest, TheLampsShowTheWitnessesStates) {
    std::vector<std::string> boardNames;
    for (u32 g = 1; g <= 6; ++g) boardNames.push_back("lamp" + std::to_string(g));
    std::string boardText, seatText = "id1 seat_lamp1\nid2 seat_lamp2\n";
    for (u32 g = 1; g <= 6; ++g) boardText += "id" + std::to_string(g) + " lamp" + std::to_string(g) + "\n";
    writeNative("model\\board", "tmat", std::vector<u8>(boardText.begin(), boardText.end()));
    writeNative("model\\seat", "tmat", std::vector<u8>(seatText.begin(), seatText.end()));
    nModelFixture::Model board = nModelFixture::cube(boardNames[0]);
    board.materials = boardNames;
    nModelFixture::Model seat = nModelFixture::cube("seat_lamp1");
    seat.materials = {"seat_lamp1", "seat_lamp2"};
    writeNative("model\\board", "mod", nModelFixture::writeModel(board));
    writeNative("model\\seat", "mod", nModelFixture::writeModel(seat));
    rModel* boardModel = request("model\\board");
    rModel* seatModel = request("model\\seat");
    ASSERT_NE(boardModel, nullptr);
    ASSERT_NE(seatModel, nullptr);
    mpLayout->getOrnament(uBalanceDemoCtrl::LAMP_ORNAMENT)->setModel(boardModel);
    for (u32 i = 0; i < 6; ++i) mpLayout->getOrnament(uBalanceDemoCtrl::SEAT_ORNAMENT_BASE + i)->setModel(seatModel);
    const cUnit* lamps = mpLayout->getOrnament(uBalanceDemoCtrl::LAMP_ORNAMENT);
    auto seatOf = [&](u32 i) { return mpLayout->getOrnament(uBalanceDemoCtrl::SEAT_ORNAMENT_BASE + i); };

    setStates({0, 1, 2, 0, 1, 2});
    ctrl()->resetWitnesses();
    const s32 shown[6] = {1, 2, 0, 1, 2, 0};
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(lampAnimation(lamps, i + 1), shown[i]) << "board group " << i + 1;
        EXPECT_EQ(lampAnimation(seatOf(i), 1), shown[i]) << "seat " << i;
    }
    EXPECT_EQ(ctrl()->getTilt(), 0) << "two left, two right";

    setStates({0, 1, 2, 1, 1, 2});
    for (u32 i = 0; i < 6; ++i) seatOf(i)->getMaterial(1)->setAnimation(0, -1);
    ctrl()->updateWitnesses(0);
    EXPECT_EQ(lampAnimation(seatOf(3), 2), 2) << "the changed witness's seat";
    EXPECT_EQ(lampAnimation(seatOf(0), 2), -1) << "an unchanged one";

    ctrl()->setShown(true);
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(lampAnimation(lamps, i + 1), 0);
        EXPECT_EQ(lampAnimation(seatOf(i), 1), 0);
        EXPECT_EQ(lampAnimation(seatOf(i), 2), 0);
    }
    mpLayout->getOrnament(uBalanceDemoCtrl::LAMP_ORNAMENT)->setModel(nullptr);
    for (u32 i = 0; i < 6; ++i) seatOf(i)->setModel(nullptr);
    mpManager->release(boardModel);
    mpManager->release(seatModel);
}

}  // namespace
