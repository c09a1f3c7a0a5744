// The jury's scales on the generated court place 7, driven by a QK script:
// the script changes to the place (whose loading makes the scales
// controller) and puts six jurors (the sample character under the juror
// numbers) on positions 32-37, names them as witnesses with their votes,
// initialises the scales from the witness states, lets two jurors change
// their minds, runs the vote sequence and waits for it, then tilts the beam
// and waits for that. Frame by frame every marker in flight lies on the arc
// from its juror's rest position to the plate of its vote, the plates
// computed from the scales model's joints, and the beam and plates turn by
// the eased tilt. The paths are written to court-scales.png in KX_TEST_TMP
// (or /tmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/camera/uAppEffect.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/script/StageScriptFixture.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/setqk/stage/uScene.h"
#include "game/support/ScalesTestSupport.h"
#include "game/table/sAppTable.h"
#include "model/resource/rModel.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/PlaceSamples.h"

namespace {

using nQK::uBalanceDemoCtrl;

constexpr s32 kJurors[6] = {62, 63, 64, 38, 66, 67};
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kDegreesPerTilt = -3.0f;

// Plate `joint` (1 left, 2 right) of the generated scales with the beam
// turned by `degrees` about Z, less (0, 108, 5): where a marker lands.
KxVector3 plateOf(u32 joint, f32 degrees) {
    using nStageWriter::kScalesBeam;
    using nStageWriter::kScalesPlate;
    const f32 px = joint == 1 ? -kScalesPlate[0] : kScalesPlate[0];
    const f32 py = kScalesPlate[1];
    const f32 phi = degrees * kPi / 180.0f;
    const f32 x = kScalesBeam[0] + px * std::cos(phi) - py * std::sin(phi);
    const f32 y = kScalesBeam[1] + px * std::sin(phi) + py * std::cos(phi);
    return {x, y - 108.0f, kScalesBeam[2] + kScalesPlate[2] - 5.0f, 0.0f};
}

class CourtScalesScriptTest : public QKStageScriptFixture {
protected:
    sGUI* makeGUI() override { return makeScriptGUIOf<sAppGUI>(); }
    void SetUp() override {
        QKStageScriptFixture::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        std::string error;
        ASSERT_TRUE(nStageWriter::writeCourtPlaceSample(mDir.path(), error)) << error;
        ASSERT_TRUE(nStageWriter::writeCharacterArchive(mDir.path(), 1, error, true)) << error;
        mpResource->enableArchives();
        createSystems(SCRIPT_SYSTEMS);
        gui().setFontSlot(mFont.resource, 0);
        mpIcon = kxNew<uLoadingIconGUI>();
        gui().setLoadingIconGUI(mpIcon);

        // Place 7 and the jury: the sample character under every juror
        // number, standing on positions 32-37 in front of the scales.
        mRows.setPlace(nStageWriter::kCourtPlace, nStageWriter::kCourtPlacePath);
        for (s32 id : kJurors) mRows.setSampleCharacter(id, 1);
        for (u32 j = 0; j < 6; ++j) {
            mRows.mPositions.list[32 + j].x = uBalanceDemoCtrl::REST_POSITIONS[j].x;
            mRows.mPositions.list[32 + j].z = -960.0f;
        }
        mpTables = mRows.lend();

        ASSERT_NO_FATAL_FAILURE(addScene());
        bindPlayer();
        step();
    }
    void TearDown() override {
        if (uBalanceDemoCtrl* ctrl = uBalanceDemoCtrl::getInstance()) ctrl->requestDelete();
        unbindPlayer();
        removeScene();
        step(3);
        mpScenario->setScene(nullptr);
        for (rModel* model : mModels) mpResource->release(model);
        gui().closeAll();
        gui().setLoadingIconGUI(nullptr);
        gui().setFontSlot(nullptr, 0);
        kxDelete(mpIcon);
        mRows.takeBack(mpTables);
        QKStageScriptFixture::TearDown();
    }
    static uBalanceDemoCtrl* ctrl() { return uBalanceDemoCtrl::getInstance(); }
    // The ornaments of the scales demo take the models the place's archive
    // holds: the place's schedule names only the first of them.
    void giveOrnamentModels() {
        nQK::uAppLayout* layout = mpScene->getLayout();
        ASSERT_NE(layout, nullptr);
        for (const nStageWriter::CourtOrnament& entry : nStageWriter::kCourtOrnaments) {
            nQK::uOrnament* ornament = layout->getOrnament(entry.ornament);
            ASSERT_NE(ornament, nullptr) << entry.ornament;
            if (ornament->getModel() != nullptr) continue;
            auto* model = static_cast<rModel*>(mpResource->getResource(&rModel::DTI, entry.modelPath, sResource::OPTION_SYNC));
            ASSERT_NE(model, nullptr) << entry.modelPath;
            mModels.push_back(model);
            ornament->setModel(model);
            ornament->setMove(true);
            ornament->setDraw(true);
        }
    }
    // The place changes to 7 and the six jurors are put on positions 32-37.
    void arrive() {
        std::string script = "<S123 7>";
        for (u32 j = 0; j < 6; ++j) script += "<S140 " + std::to_string(kJurors[j]) + " 0 " + std::to_string(32 + j) + " 0>";
        ASSERT_TRUE(play(script)) << "the place and the jurors arrive";
        ASSERT_EQ(mpScene->getPlace(), 7);
        for (s32 id : kJurors) ASSERT_NE(mpScene->getCharacterUnit(id), nullptr) << id;
    }
    nQK::uOrnament& scales() const { return *mpScene->getLayout()->getOrnament(uBalanceDemoCtrl::SCALES_ORNAMENT); }
    // The beam (joint 0) turns by -a about Z and the plates by +a.
    void expectTurned(f32 degrees, const std::string& what) {
        const f32 half = degrees * kPi / 360.0f;
        const KxQuaternion beam = scales().findJoint(0)->mQuat;
        EXPECT_NEAR(beam.z, -std::sin(half), 1e-5f) << what;
        EXPECT_NEAR(beam.w, std::cos(half), 1e-5f) << what;
        for (u32 plate : {1u, 2u}) {
            const KxQuaternion q = scales().findJoint(plate)->mQuat;
            EXPECT_NEAR(q.x, 0.0f, 1e-6f) << what;
            EXPECT_NEAR(q.y, 0.0f, 1e-6f) << what;
            EXPECT_NEAR(q.z, std::sin(half), 1e-5f) << what << " plate " << plate;
            EXPECT_NEAR(q.w, std::cos(half), 1e-5f) << what << " plate " << plate;
        }
    }

    uLoadingIconGUI* mpIcon = nullptr;
    nStageTest::QKStageRows mRows;
    std::vector<rModel*> mModels;
};

// Loading place 7 fills the new scales controller from the witness states
// (the jurors' votes and the tilt); a place loaded for a save leaves that to
// the save's own record.
TEST_F(CourtScalesScriptTest, LoadingTheCourtFillsTheScalesFromTheWitnessesUnlessASaveLoads) {
    const s32 votes[6] = {0, 0, 0, 1, 2, 2};
    for (u32 n = 0; n < 6; ++n) mpScenario->setWitness(n, kJurors[n], votes[n]);
    ASSERT_TRUE(play("<S123 7>"));
    ASSERT_NE(ctrl(), nullptr);
    EXPECT_EQ(ctrl()->getTilt(), 2) << "three against one";
    for (u32 n = 0; n < 6; ++n) EXPECT_EQ(ctrl()->getJuror(n).mVote, votes[n]) << n;
    ASSERT_TRUE(play("<S123 2>"));
    step(2);
    ASSERT_EQ(ctrl(), nullptr) << "deleted away from the court";
    mpScenario->loadFromSave(nullptr);
    ASSERT_TRUE(mpScenario->isLoadingSave());
    ASSERT_TRUE(play("<S123 7>"));
    ASSERT_NE(ctrl(), nullptr);
    EXPECT_EQ(ctrl()->getTilt(), 0) << "the save's record brings the tilt";
    for (u32 n = 0; n < 6; ++n) EXPECT_EQ(ctrl()->getJuror(n).mVote, 2) << n;
    mpScenario->applyLoadedState();
}

TEST_F(CourtScalesScriptTest, AScriptVotesOnTheGeneratedCourtAndTiltsTheBeamToTheCount) {
    // The place and its jury.
    arrive();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(ctrl(), nullptr) << "loading place 7 made the scales controller";
    giveOrnamentModels();
    step();
    ASSERT_EQ(ctrl()->getScales(), &scales());

    // The witnesses and their first votes: three for each side but two
    // abstaining, T = 2 - 4 = -2 at once.
    const s32 before[6] = {0, 1, 1, 1, 1, 0};
    std::string witnesses;
    for (u32 j = 0; j < 6; ++j)
        witnesses += "<S543 " + std::to_string(j) + " " + std::to_string(kJurors[j]) + " " + std::to_string(before[j]) + ">";
    ASSERT_TRUE(play(witnesses + "<S596>"));
    EXPECT_EQ(ctrl()->getTilt(), -2) << "the scales show the witnesses' count";
    step();
    expectTurned(-2 * kDegreesPerTilt, "at rest on T = -2");

    // Jurors 3 and 4 change their minds (U = 4 - 2 = 2); the jury is shown
    // and votes, one juror after another.
    const s32 votes[6] = {0, 1, 0, 0, 1, 0};
    std::vector<std::vector<KxVector3>> paths(6);
    std::vector<KxVector3> landed(6);
    std::vector<u32> thrownAt(6, 0);
    u32 frame = 0;
    auto eachFlight = [&] {
        ++frame;
        const f32 beam = f32(ctrl()->getTilt()) * kDegreesPerTilt;
        for (u32 j = 0; j < 6; ++j) {
            const uBalanceDemoCtrl::Juror& juror = ctrl()->getJuror(j);
            if (!juror.mFlying) continue;
            if (thrownAt[j] == 0) thrownAt[j] = frame;
            const auto* marker = static_cast<const uAppEffect*>(juror.mMarker.get());
            ASSERT_NE(marker, nullptr) << j;
            const KxVector3 rest = uBalanceDemoCtrl::REST_POSITIONS[j];
            EXPECT_NEAR(juror.mRest.x, rest.x, 1e-4f) << j << " rests where the normal view puts it";
            EXPECT_NEAR(juror.mRest.z, rest.z, 1e-4f) << j;
            ASSERT_GE(juror.mLength, 63.0f) << j;
            ASSERT_LT(juror.mLength, 77.0f) << j;
            ASSERT_GE(juror.mArcHeight, 324.0f) << j;
            ASSERT_LT(juror.mArcHeight, 396.0f) << j;
            const KxVector3 plate = plateOf(votes[j] == 0 ? 1 : 2, -beam);
            const KxVector3 at = nScalesTest::arcOf(rest, plate, juror.mTimer, juror.mLength, juror.mArcHeight);
            ASSERT_NEAR(marker->mPos.x, at.x, 2e-2f) << j << " at " << juror.mTimer;
            ASSERT_NEAR(marker->mPos.y, at.y, 2e-2f) << j << " at " << juror.mTimer;
            ASSERT_NEAR(marker->mPos.z, at.z, 2e-2f) << j << " at " << juror.mTimer;
            paths[j].push_back(at);
            landed[j] = plate;
        }
    };
    std::string vote = "<S548 64 0><S548 38 0><S623 0><S597 0 1>";
    ASSERT_TRUE(play(vote));
    EXPECT_EQ(ctrl()->getTilt(), -2);
    EXPECT_EQ(ctrl()->getTargetTilt(), 2) << "four votes for the left plate, two for the right";
    for (u32 j = 0; j < 6; ++j) {
        EXPECT_TRUE(ctrl()->getJuror(j).mActive) << j;
        EXPECT_EQ(ctrl()->getJuror(j).mVote, votes[j]) << j;
    }
    ASSERT_TRUE(play("<S620 0><S621>", eachFlight)) << "the vote sequence ends";
    EXPECT_FALSE(ctrl()->isBusy());
    // The last markers may still fly when the sequence is over.
    for (u32 f = 0; f < 200 && ctrl()->isVoteFlying(0); ++f) {
        step();
        eachFlight();
    }
    std::vector<u32> order(thrownAt.begin(), thrownAt.end());
    std::sort(order.begin(), order.end());
    for (u32 j = 0; j < 6; ++j) {
        const uBalanceDemoCtrl::Juror& juror = ctrl()->getJuror(j);
        ASSERT_FALSE(paths[j].empty()) << j << " never threw";
        EXPECT_TRUE(juror.mLanded) << j;
        EXPECT_FALSE(juror.mActive) << j;
        const auto* marker = static_cast<const uAppEffect*>(juror.mMarker.get());
        ASSERT_NE(marker, nullptr) << j;
        EXPECT_NEAR(marker->mPos.x, landed[j].x, 1e-2f) << j << " lands on the plate of its vote";
        EXPECT_NEAR(marker->mPos.y, landed[j].y, 1e-2f) << j;
        f32 top = -1e9f;
        for (const KxVector3& at : paths[j]) top = std::max(top, at.y);
        EXPECT_GT(top, std::max(juror.mRest.y, landed[j].y)) << j << " flies over both ends";
        if (j > 0) {
            EXPECT_GE(order[j] - order[j - 1], 5u) << "one juror follows another after five frames";
        }
    }

    // The tilt to the count, eased over its length, then 60 frames settling.
    const f32 x = 1.0f - 4.0f / 12.0f;
    const f32 length = (1.0f - x * x) * 72.0f + 18.0f;
    const f32 from = -2 * kDegreesPerTilt;
    const f32 to = 2 * kDegreesPerTilt;
    u32 turned = 0;
    f32 quake = 0.0f;
    auto eachTurn = [&] {
        if (!waits()) return;
        ++turned;
        const f32 r = std::min(f32(turned) / length, 1.0f);
        expectTurned(from + r * r * (to - from), "frame " + std::to_string(turned));
        if (turned == u32(length)) quake = mpEffect->getQuakeEffect(0)->mFrameMax;
    };
    ASSERT_TRUE(play("<S594 0><S595>", eachTurn));
    EXPECT_EQ(turned, u32(length) + 60u) << "the tilt, then its settling";
    EXPECT_EQ(ctrl()->getTilt(), 2);
    expectTurned(to, "at rest on T = 2");
    EXPECT_EQ(quake, 10.0f) << "a quake of 10 frames at the tilt's end";

    // The picture: the jurors' paths, the plates where the markers landed
    // and the beam at its last tilt in grey.
    nScalesTest::PathPicture picture;
    for (u32 j = 0; j < 6; ++j) picture.path(j, paths[j]);
    const f32 phi = -to * kPi / 180.0f;
    for (s32 i = -100; i <= 100; ++i) {
        const f32 along = nStageWriter::kScalesPlate[0] * f32(i) / 100.0f;
        picture.plot(nStageWriter::kScalesBeam[0] + along * std::cos(phi), nStageWriter::kScalesBeam[1] + along * std::sin(phi),
                     160, 160, 160);
    }
    for (const KxVector3& plate : landed) picture.cross(plate);
    picture.write("court-scales.png");
}

// The motion queue on the jurors: an action applied by 412 and settled
// holds nothing at 413; 413 right after a 412 that gives a new action
// holds the text until the juror has taken it and it has settled.
TEST_F(CourtScalesScriptTest, AQueuedActionHoldsTheTextOnlyWhileItPlays) {
    arrive();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(play("<S410 62 0><S410 63 1><S412>"));
    step(10);
    u32 held = 0;
    ASSERT_TRUE(play("<S413>", [&] { held += waits() ? 1 : 0; }));
    EXPECT_EQ(held, 0u) << "the settled idle of juror 62 holds nothing";
    ASSERT_TRUE(play("<S412><S413>", [&] { held += waits() ? 1 : 0; }));
    EXPECT_GE(held, 1u) << "juror 63's new action holds the text";
    auto* juror = static_cast<nQK::uCharacter*>(mpScene->getCharacterUnit(63));
    EXPECT_EQ(juror->getAction(), 1);
    EXPECT_TRUE(juror->isActionSettled());
}

}  // namespace
