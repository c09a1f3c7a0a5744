// The balance scene on the generated court place 7 of set nVX: the stage
// changes to the place from its archive, the witnesses 70-74 and 66 come on
// from theirs, and the balance demo takes its scales, effect lists and
// witnesses from them. It initialises from the witness table, the witnesses
// wind up and throw, each weight flies the arc of its flight onto the pan of
// its witness's state, the beam tilts by the tilt formula with its quake,
// and a sixth weight on the left pan bursts the closing effect there; the
// seats turn with their motion and the seated witnesses' draw group
// follows the seats' shown state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppEffect.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/setqk/stage/BalanceDemoServices.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/stage/uBalanceDemoCtrl.h"
#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "stage_writer/VXCourtSamples.h"

namespace {

using nVX::uBalanceDemoCtrl;
namespace sw = nStageWriter;

constexpr u32 kWitnesses = 6;

class VXCourtBalanceTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        std::string error;
        ASSERT_TRUE(sw::writeVXCourtPlaceSample(mDir.path(), error)) << error;
        for (int id : sw::kVXWitnesses) ASSERT_TRUE(sw::writeVXWitnessArchive(mDir.path(), id, error)) << error;
        mpResource->enableArchives();
        // The sample lists draw a picture whose texture loads only with a
        // render device; endless lists that name none keep the weights playing.
        for (const char* list : sw::kVXBalanceEffectLists) {
            std::vector<u8> bytes = nEffectFixture::writeList(nEffectFixture::endlessList());
            KxMemoryStream stream;
            stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
            cResource* endless = mpResource->loadFromStream(stream, &rEffectList::DTI, list, 0);
            ASSERT_NE(endless, nullptr) << list;
            mHeld.push_back(endless);
        }
        mPlaces.list[sw::kVXCourtPlace].path = KxString(sw::kVXCourtPlacePath);
        mPlaces.list[sw::kVXCourtPlace].archive = KxString(sw::kVXCourtPlacePath);
        for (int id : sw::kVXWitnesses) {
            mCharacters.list[id].path = KxString(sw::vxCharacterPath(id).c_str());
            mCharacters.list[id].archive = KxString(sw::vxCharacterFolder(id).c_str());
        }
        mTables.mID_PLACE = &mPlaces;
        mTables.mID_CHARACTER = &mCharacters;
        nVX::uScene::useTables(&mTables);
        nVX::uCharacter::useTables(&mTables);
        mpEffects->createScreenEffects();
        mpCameras->setupCameras();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        mpScenario->setScene(mpScene);
    }
    void TearDown() override {
        if (uBalanceDemoCtrl* ctrl = uBalanceDemoCtrl::getInstance()) ctrl->requestDelete();
        mpScene->killAllCharacters(0.0f);
        mpScene->requestDelete();
        step(3);
        for (cResource* held : mHeld) mpResource->release(held);
        kxDelete(mpCameras);
        kxDelete(mpEffects);
        kxDelete(mpUnits);
        kxDelete(mpScenario);
        kxDelete(mpFlag);
        nVX::uScene::useTables(nullptr);
        nVX::uCharacter::useTables(nullptr);
        mTables.mID_PLACE = nullptr;
        mTables.mID_CHARACTER = nullptr;
        AppResourceFixture::TearDown();
    }
    // The unit passes of the main system's frame: move, post-move, update.
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
            mpUnits->postMoveAll();
            mpUnits->updateAll();
            mpResource->update();
        }
    }
    // Frames (with the loader's threads given their time) until `done`.
    template <class Done>
    bool stepUntil(Done done) {
        return finish([&] {
            step();
            return done();
        });
    }
    template <class T>
    T* hold(const char* path) {
        auto* resource = static_cast<T*>(mpResource->getResource(&T::DTI, path, sResource::OPTION_SYNC));
        if (resource != nullptr) mHeld.push_back(resource);
        return resource;
    }
    // The place through the stage's place change; the ornaments past the
    // first get their models as the place's loader gives them.
    void enterCourt() {
        mpScene->changePlace(s32(sw::kVXCourtPlace), false);
        ASSERT_TRUE(stepUntil([&] { return mpScene->getStep() == nVX::uScene::STEP_IDLE && mpScene->getLayout() != nullptr; }));
        nVX::uAppLayout* layout = mpScene->getLayout();
        ASSERT_NE(layout->getOrnament(0)->getModel(), nullptr) << "the schedule gives the lamp board its model";
        for (const sw::VXCourtOrnament& entry : sw::kVXCourtOrnaments) {
            nVX::uOrnament* ornament = layout->getOrnament(entry.ornament);
            ASSERT_NE(ornament, nullptr) << entry.ornament;
            rModel* model = hold<rModel>(entry.modelPath);
            ASSERT_NE(model, nullptr) << entry.modelPath;
            ornament->setModel(model);
            if (entry.motions) ornament->setMotionList(hold<rMotionList>(entry.modelPath), 0);
        }
    }
    void putWitnesses() {
        for (int id : sw::kVXWitnesses) mpScene->requestCharacterLoad(id);
        ASSERT_TRUE(stepUntil([&] {
            bool all = true;
            for (int id : sw::kVXWitnesses) all = mpScene->pollCharacterLoad(id) && all;
            return all;
        }));
        for (u32 n = 0; n < kWitnesses; ++n)
            ASSERT_NE(mpScene->putCharacter(sw::kVXWitnesses[n], s32(32 + n), 0, false, 0.0f), nullptr) << n;
        ASSERT_TRUE(stepUntil([&] {
            for (int id : sw::kVXWitnesses)
                if (witness(id) == nullptr || witness(id)->getRoutine() != nVX::uCharacter::ROUTINE_ACTIVE) return false;
            return true;
        }));
    }
    nVX::uCharacter* witness(int id) const { return mpScene->getCharacterUnit(id); }
    void setStates(const std::vector<s32>& states) {
        for (u32 n = 0; n < kWitnesses; ++n) mpScenario->setWitness(n, sw::kVXWitnesses[n], states[n]);
    }
    static uBalanceDemoCtrl* ctrl() { return uBalanceDemoCtrl::getInstance(); }
    // Frames until the slot's weight lands, each frame compared with the
    // arc of its flight; the most frames its flight may take.
    void expectArc(u32 index, f32 duration) {
        const uBalanceDemoCtrl::Slot& slot = ctrl()->getSlot(index);
        const KxVector3 rest = slot.mRest;
        const KxVector3 target = ctrl()->getLandingPoint(index);
        const auto* weight = static_cast<const uAppEffect*>(slot.mWeight.get());
        ASSERT_NE(weight, nullptr);
        f32 t = slot.mTimer;
        for (u32 frame = 0; slot.mFlying && frame <= u32(duration) + 1; ++frame) {
            step();
            t -= 1.0f;
            if (t <= 0.0f) break;
            const KxVector3 at = nQK::nBalanceDemo::arcPoint(rest, target, t, slot.mDuration, slot.mArcHeight);
            ASSERT_NEAR(weight->mPos.x, at.x, 1e-2f) << index << " at " << t;
            ASSERT_NEAR(weight->mPos.y, at.y, 1e-2f) << index << " at " << t;
            ASSERT_NEAR(weight->mPos.z, at.z, 1e-2f) << index << " at " << t;
        }
    }

    nVX::sAppTable mTables;
    nVX::APP_TABLE_ID_PLACE mPlaces{};
    nVX::APP_TABLE_ID_CHARACTER mCharacters{};
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    nVX::sScenario* mpScenario = kxNew<nVX::sScenario>();
    sAppUnit* mpUnits = kxNew<sAppUnit>();
    sAppEffect* mpEffects = kxNew<sAppEffect>();
    sAppCamera* mpCameras = kxNew<sAppCamera>();
    nVX::uScene* mpScene = kxNew<nVX::uScene>();
    std::vector<cResource*> mHeld;
};

TEST_F(VXCourtBalanceTest, TheWitnessesThrowTheBeamTiltsAndASixthLeftWeightBursts) {
    enterCourt();
    putWitnesses();
    setStates({2, 2, 2, 2, 2, 2});
    ASSERT_TRUE(uBalanceDemoCtrl::createInstance());
    step();
    ASSERT_NE(ctrl(), nullptr);
    ASSERT_EQ(ctrl()->getScales(), mpScene->getLayout()->getOrnament(uBalanceDemoCtrl::SCALES_ORNAMENT));
    ASSERT_NE(ctrl()->getPanEffect(0), nullptr) << "the effect lists of the place's archive loaded";
    ctrl()->setShown(true);
    ctrl()->resetWitnesses();
    EXPECT_EQ(ctrl()->getTilt(), 0);

    // The witnesses vote: five for the left pan, one for the right.
    setStates({0, 0, 0, 0, 0, 1});
    ctrl()->updateWitnesses(0);
    step();
    EXPECT_TRUE(ctrl()->isSeatMoving()) << "the seats turn with their motion 0";
    step(7);
    ctrl()->initWitnesses(0);
    ASSERT_EQ(ctrl()->getTargetTilt(), 4);
    for (u32 n = 0; n < kWitnesses; ++n) {
        const uBalanceDemoCtrl::Slot& slot = ctrl()->getSlot(n);
        const int id = sw::kVXWitnesses[n];
        EXPECT_TRUE(slot.mPlaced) << n;
        EXPECT_EQ(slot.mCharacterId, id);
        EXPECT_EQ(slot.mWitness.get(), witness(id));
        const s32 row = uBalanceDemoCtrl::findWitnessRow(id);
        ASSERT_GE(row, 0);
        EXPECT_EQ(witness(id)->mOffsetPos.y, uBalanceDemoCtrl::WITNESS_TABLE[row].mHeight) << "the table's height";
    }
    const KxVector3 leftPan = ctrl()->getPanPoint(1), rightPan = ctrl()->getPanPoint(2);
    EXPECT_NEAR(leftPan.x, sw::kVXScalesBeam[0] - sw::kVXScalesPan[0], 1e-3f);
    EXPECT_NEAR(leftPan.y, sw::kVXScalesBeam[1] + sw::kVXScalesPan[1] - 108.0f, 1e-3f);

    // All six wind up, then throw one every 5 frames; each weight flies
    // onto the pan of its state.
    ctrl()->startThrow(0, false);
    ASSERT_TRUE(ctrl()->isBusy());
    std::vector<bool> woundUp(kWitnesses, false), threw(kWitnesses, false);
    ASSERT_TRUE(stepUntil([&] {
        for (u32 n = 0; n < kWitnesses; ++n) {
            const s32 action = witness(sw::kVXWitnesses[n])->getAction();
            woundUp[n] = woundUp[n] || action == sw::kVXWindUpAction;
            threw[n] = threw[n] || action == sw::kVXThrowAction;
        }
        return ctrl()->isWeightFlying(1);
    }));
    EXPECT_TRUE(woundUp[0] && threw[0]);
    expectArc(0, ctrl()->getSlot(0).mDuration);
    ASSERT_TRUE(stepUntil([&] {
        for (u32 n = 0; n < kWitnesses; ++n) {
            const s32 action = witness(sw::kVXWitnesses[n])->getAction();
            woundUp[n] = woundUp[n] || action == sw::kVXWindUpAction;
            threw[n] = threw[n] || action == sw::kVXThrowAction;
        }
        return !ctrl()->isBusy();
    }));
    // Busy ends some 10 frames after the last throw; the weights fly on.
    ASSERT_TRUE(stepUntil([&] { return !ctrl()->isWeightFlying(0); }));
    for (u32 n = 0; n < kWitnesses; ++n) {
        EXPECT_TRUE(woundUp[n]) << n << " wound up";
        EXPECT_TRUE(threw[n]) << n << " threw";
        const uBalanceDemoCtrl::Slot& slot = ctrl()->getSlot(n);
        EXPECT_TRUE(slot.mLanded) << n;
        const KxVector3 pan = n < 5 ? leftPan : rightPan;
        const KxVector3 at = static_cast<const uAppEffect*>(slot.mWeight.get())->mPos;
        EXPECT_NEAR(at.x, pan.x, 1e-3f) << n << " on the pan of its state";
        EXPECT_NEAR(at.y, pan.y, 1e-3f) << n;
    }

    // The beam tilts from 0 to 4 over (1 - (1 - 4/12)^2) x 72 + 18 frames,
    // each frame's angle as the tilt formula has it, then quakes.
    const f32 d = nQK::nBalanceDemo::tiltDuration(0, 4);
    EXPECT_NEAR(d, (1.0f - (2.0f / 3.0f) * (2.0f / 3.0f)) * 72.0f + 18.0f, 1e-3f);
    ctrl()->startTilt(0);
    f32 timer = d;
    while (ctrl()->isTilting() && ctrl()->getTilt() == 0) {
        step();
        timer -= 1.0f;
        if (timer <= 0.0f) break;
        const f32 r = (d - timer) / d;
        ASSERT_NEAR(ctrl()->getBeamAngle(), r * r * (4.0f * -3.0f), 1e-3f) << timer;
    }
    step();
    EXPECT_EQ(ctrl()->getTilt(), 4);
    EXPECT_EQ(mpEffects->getQuakeType(0), 1) << "a change of more than 2";
    EXPECT_LT(ctrl()->getPanPoint(1).y, leftPan.y) << "the left pan went down";
    EXPECT_GT(ctrl()->getPanPoint(2).y, rightPan.y);
    EXPECT_EQ(ctrl()->getClosingEffect(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return !ctrl()->isTilting(); }));

    // The sixth witness turns to the left pan: its weight comes back to rest,
    // it throws alone, and the beam's sixth step bursts on the left pan.
    setStates({0, 0, 0, 0, 0, 0});
    ctrl()->updateWitnesses(6);
    step(8);
    EXPECT_TRUE(ctrl()->getSlot(5).mPlaced);
    EXPECT_FALSE(ctrl()->getSlot(5).mLanded);
    ctrl()->initWitnesses(6);
    ASSERT_EQ(ctrl()->getTargetTilt(), 6);
    ctrl()->startThrow(6, false);
    ASSERT_TRUE(stepUntil([&] { return ctrl()->isWeightFlying(6); }));
    expectArc(5, ctrl()->getSlot(5).mDuration);
    ASSERT_TRUE(stepUntil([&] { return !ctrl()->isBusy() && !ctrl()->isWeightFlying(0); }));
    EXPECT_NEAR(static_cast<const uAppEffect*>(ctrl()->getSlot(5).mWeight.get())->mPos.x, ctrl()->getPanPoint(1).x, 1e-3f);
    ctrl()->startTilt(0);
    u32 frames = 0;
    ASSERT_TRUE(stepUntil([&] {
        ++frames;
        return ctrl()->getTilt() == 6;
    }));
    EXPECT_EQ(frames, u32(std::ceil(nQK::nBalanceDemo::tiltDuration(4, 6))));
    cUnit* burst = ctrl()->getClosingEffect();
    ASSERT_NE(burst, nullptr) << "six on the left pan";
    const KxVector3 at = static_cast<const uAppEffect*>(burst)->mPos;
    EXPECT_NEAR(at.x, ctrl()->getPanPoint(1).x, 1e-2f);
    EXPECT_NEAR(at.y, ctrl()->getPanPoint(1).y, 1e-2f);
    u32 held = 0;
    ASSERT_TRUE(stepUntil([&] {
        ++held;
        return !ctrl()->isTilting();
    }));
    EXPECT_EQ(held, 90u) << "60 frames and 30 more after a burst";
    EXPECT_FALSE(ctrl()->isSeatMoving());

    // The seated witnesses' draw group.
    ctrl()->setSeatsShown(false);
    for (int id : sw::kVXWitnesses) EXPECT_EQ(witness(id)->getLODType(), -1) << id;
    ctrl()->setSeatsShown(true);
    for (int id : sw::kVXWitnesses) EXPECT_EQ(witness(id)->getLODType(), 4) << id;
}

}  // namespace
