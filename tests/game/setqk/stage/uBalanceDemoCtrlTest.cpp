// The jury's scales on court place 7: the beam's tilt frame by frame, the
// quake and burst at its end, the markers' arcs to the plates, the vote
// sequence without characters, the 14-byte record and the place guard, and
// a whole demo run by the player's commands with six jurors on the stage.
#include "game/setqk/stage/uBalanceDemoCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/camera/uAppEffect.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uCharacter.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/ScalesTestSupport.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "stage_writer/PlaceSamples.h"

namespace {

using nQK::uBalanceDemoCtrl;

constexpr f32 kPi = 3.14159265358979f;

class BalanceDemoTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        mpUnits.reset(kxNew<sAppUnit>());
        mpLauncher.reset(kxNew<sLauncher>());
        mpFlags.reset(kxNew<sAppFlag>());
        mpScenario.reset(kxNew<nQK::sScenario>());
        mpTables.reset(kxNew<nQK::sAppTable>());
        mpEffects.reset(kxNew<sAppEffect>());
        mpCameras.reset(kxNew<sAppCamera>());
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpEffects->createScreenEffects();
        mpCameras->setupCameras();
        nQK::sScenario::useTables(mpTables.get());
        writeNative("model\\scales", "mod", nStageWriter::scalesModel());
        mpScalesModel = request("model\\scales");
        ASSERT_NE(mpScalesModel, nullptr);
        const u64 mask = 0;
        mpScene = kxNew<nQK::uScene>();
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        mpLayout = kxNew<nQK::uAppLayout>();
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpLayout, &mask));
        mpScenario->setScene(mpScene);
        mpScene->setLayout(mpLayout);
        mpScene->enterPlace(7);
        step();
        nQK::uOrnament* scales = mpLayout->getOrnament(uBalanceDemoCtrl::SCALES_ORNAMENT);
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
        nQK::sScenario::useTables(nullptr);
        mpManager->release(mpScalesModel);
        mpCameras.reset();
        mpEffects.reset();
        mpTables.reset();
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
    // Witness n (0-5) votes `vote` (2: none).
    void setVotes(const std::vector<s32>& votes) {
        for (u32 n = 0; n < votes.size(); ++n) scenario().setWitness(n, s32(70 + n), votes[n]);
    }
    nQK::sScenario& scenario() { return *mpScenario; }
    // A restored record with tilt T and the given votes, every voter active.
    static std::array<u8, 14> record(s8 tilt, const std::vector<s32>& votes) {
        std::array<u8, 14> bytes{1, u8(tilt)};
        for (u32 i = 0; i < 6; ++i) {
            bytes[2 + i] = u8(votes[i]);
            bytes[8 + i] = votes[i] != 2 ? uBalanceDemoCtrl::RECORD_ACTIVE : 0;
        }
        return bytes;
    }
    // T shown, U the target: the witnesses give U, the record gives T.
    void setTilts(s32 from, s32 to) {
        std::vector<s32> votes(6, 2);
        for (s32 i = 0; i < std::abs(to); ++i) votes[i] = to > 0 ? 0 : 1;
        setVotes(votes);
        const std::array<u8, 14> bytes = record(s8(from), votes);
        ctrl()->restoreState(bytes.data());
        ctrl()->refreshVotes(0);
        ASSERT_EQ(ctrl()->getTilt(), from);
        ASSERT_EQ(ctrl()->getTargetTilt(), to);
    }
    static void expectZ(const KxQuaternion& q, f32 halfRadians, const char* what) {
        EXPECT_NEAR(q.x, 0.0f, 1e-6f) << what;
        EXPECT_NEAR(q.y, 0.0f, 1e-6f) << what;
        EXPECT_NEAR(q.z, std::sin(halfRadians), 1e-5f) << what;
        EXPECT_NEAR(q.w, std::cos(halfRadians), 1e-5f) << what;
    }
    nQK::uOrnament& scales() const { return *ctrl()->getScales(); }
    uQuakeEffect* clearQuakes() {
        for (u32 slot = 0; slot < sAppEffect::QUAKE_SLOT_NUM; ++slot) mpEffects->getQuakeEffect(slot)->mFrameMax = 0.0f;
        return mpEffects->getQuakeEffect(0);
    }

    Owned<sAppUnit> mpUnits;
    Owned<sLauncher> mpLauncher;
    Owned<sAppFlag> mpFlags;
    Owned<nQK::sScenario> mpScenario;
    Owned<nQK::sAppTable> mpTables;
    Owned<sAppEffect> mpEffects;
    Owned<sAppCamera> mpCameras;
    rModel* mpScalesModel = nullptr;
    nQK::uScene* mpScene = nullptr;
    nQK::uAppLayout* mpLayout = nullptr;
};

TEST_F(BalanceDemoTest, TheTiltLastsByItsDistanceAndEndsWithTheSelectedQuake) {
    // Frames 0 take the length from the formula: 18 + (1 - x^2) 72, x = 1 - |U - T| / 12.
    struct Case {
        s32 from, to, selector;
        u32 frames;
        s32 kind;
        bool burst;
    } cases[] = {
        {0, 0, 0, 18, 0, false}, {-3, 3, 0, 72, 1, false}, {-6, 6, 0, 90, 1, true}, {6, -6, 0, 90, 1, true},
        {1, 3, 0, 0, 0, false},  {0, 3, 0, 0, 1, false},   {2, 2, 1, 18, 0, false}, {2, 2, 2, 18, 1, false},
        {2, 2, 3, 18, 2, false}, {2, 2, 4, 18, 3, false},  {2, 2, 5, 18, 4, false}, {0, 4, 9, 0, 1, false},
        {0, 0, -3, 18, 0, false}, {-4, 2, 0, 72, 1, false}, {6, 0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        setTilts(c.from, c.to);
        const f32 x = 1.0f - f32(std::abs(c.to - c.from)) / 12.0f;
        const u32 frames = c.frames != 0 ? c.frames : u32(std::ceil((1.0f - x * x) * 72.0f + 18.0f));
        uQuakeEffect* quake = clearQuakes();
        const cUnit* burstBefore = ctrl()->getTiltEffect();
        ctrl()->startTilt(c.selector);
        u32 turned = 0;
        while (quake->mFrameMax == 0.0f && turned < 200) {
            EXPECT_EQ(ctrl()->getTilt(), c.from);
            step();
            ++turned;
        }
        EXPECT_EQ(turned, frames) << c.from << " to " << c.to;
        EXPECT_EQ(ctrl()->getTilt(), c.to);
        EXPECT_EQ(quake->mFrameMax, 10.0f) << "a quake of 10 frames";
        EXPECT_EQ(mpEffects->getQuakeType(0), c.kind) << "selector " << c.selector;
        EXPECT_EQ(ctrl()->getTiltEffect() != burstBefore, c.burst) << c.to;
        u32 settle = 0;
        while (ctrl()->isTilting() && settle < 200) {
            step();
            ++settle;
        }
        EXPECT_EQ(settle, c.burst ? 90u : 60u) << "settling, with the burst's 30 frames at the end";
        if (c.burst) {
            ASSERT_NE(ctrl()->getTiltEffect(), nullptr);
            const KxVector3 at = static_cast<uAppEffect*>(ctrl()->getTiltEffect())->mPos;
            const KxVector3 plate = ctrl()->getPlatePoint(c.to > 0 ? 1 : 2);
            EXPECT_NEAR(at.x, plate.x, 5.0f) << "the burst on the heavier plate";
            EXPECT_NEAR(at.y, plate.y, 5.0f);
        }
    }
}

TEST_F(BalanceDemoTest, TheSameTiltStillTakesEighteenFrames) {
    setTilts(2, 2);
    clearQuakes();
    ctrl()->startTilt(0);
    for (u32 f = 0; f < 17; ++f) {
        step();
        ASSERT_EQ(mpEffects->getQuakeEffect(0)->mFrameMax, 0.0f) << f;
    }
    step();
    EXPECT_EQ(mpEffects->getQuakeEffect(0)->mFrameMax, 10.0f);
    EXPECT_EQ(mpEffects->getQuakeType(0), 0);
    EXPECT_TRUE(ctrl()->isTilting()) << "settling";
}

TEST_F(BalanceDemoTest, TheJointsTurnByTheEasedAngleFrameByFrame) {
    setTilts(4, 4);
    step();
    EXPECT_NEAR(scales().findJoint(0)->mQuat.z, 0.104528f, 1e-5f);
    EXPECT_NEAR(scales().findJoint(0)->mQuat.w, 0.994522f, 1e-5f);
    for (u32 plate : {1u, 2u}) {
        EXPECT_NEAR(scales().findJoint(plate)->mQuat.z, -0.104528f, 1e-5f);
        EXPECT_NEAR(scales().findJoint(plate)->mQuat.w, 0.994522f, 1e-5f);
        EXPECT_EQ(scales().findJoint(plate)->mAttr, uModel::Joint::ATTR_NOT_ANIMATED);
    }

    setTilts(-2, 3);
    ctrl()->startTilt(0);
    const f32 x = 1.0f - 5.0f / 12.0f;
    const f32 length = (1.0f - x * x) * 72.0f + 18.0f;
    for (u32 f = 1; f <= u32(length); ++f) {
        step();
        const f32 r = f32(f) / length;
        const f32 angle = 6.0f + r * r * (-9.0f - 6.0f);
        ASSERT_NEAR(ctrl()->getBeamAngle(), angle, 1e-3f) << f;
        expectZ(scales().findJoint(0)->mQuat, -angle * kPi / 360.0f, "beam");
        expectZ(scales().findJoint(1)->mQuat, angle * kPi / 360.0f, "left plate");
        expectZ(scales().findJoint(2)->mQuat, angle * kPi / 360.0f, "right plate");
    }
    step();
    EXPECT_EQ(ctrl()->getTilt(), 3);
    EXPECT_NEAR(ctrl()->getBeamAngle(), -9.0f, 1e-4f);
}

TEST_F(BalanceDemoTest, AThrownMarkerFollowsTheArcAndLandsOnThePlateOfItsVote) {
    setVotes({0, 1, 2, 2, 2, 2});
    ctrl()->refreshVotes(0);
    ctrl()->resetJurors(0, true);
    EXPECT_TRUE(ctrl()->getJuror(0).mActive);
    EXPECT_TRUE(ctrl()->getJuror(1).mActive);
    EXPECT_FALSE(ctrl()->getJuror(2).mActive) << "no vote, and flag (0, 75) is clear";
    for (u32 j = 0; j < 2; ++j) {
        const uBalanceDemoCtrl::Juror& juror = ctrl()->getJuror(j);
        EXPECT_GE(juror.mLength, 63.0f);
        EXPECT_LT(juror.mLength, 77.0f);
        EXPECT_GE(juror.mArcHeight, 324.0f);
        EXPECT_LT(juror.mArcHeight, 396.0f);
        EXPECT_NEAR(juror.mRest.x, uBalanceDemoCtrl::REST_POSITIONS[j].x, 1e-4f) << "the normal view";
    }
    step(4);
    ctrl()->throwVote(1);
    ctrl()->throwVote(2);
    for (u32 j = 0; j < 2; ++j) const_cast<uBalanceDemoCtrl::Juror&>(ctrl()->getJuror(j)).mTimer = ctrl()->getJuror(j).mLength;
    EXPECT_TRUE(ctrl()->isVoteFlying(0));
    const uBalanceDemoCtrl::Juror& juror = ctrl()->getJuror(0);
    const f32 length = juror.mLength;
    const KxVector3 rest = juror.mRest;
    const KxVector3 target = ctrl()->getPlatePoint(1);
    const auto* marker = static_cast<const uAppEffect*>(juror.mMarker.get());
    ASSERT_NE(marker, nullptr);
    std::vector<f32> heights;
    for (f32 t = length - 1.0f; t > 0.0f; t -= 1.0f) {
        step();
        const KxVector3 at = nScalesTest::arcOf(rest, target, t, length, juror.mArcHeight);
        ASSERT_NEAR(marker->mPos.x, at.x, 1e-2f) << t;
        ASSERT_NEAR(marker->mPos.y, at.y, 1e-2f) << t;
        ASSERT_NEAR(marker->mPos.z, at.z, 1e-2f) << t;
        heights.push_back(marker->mPos.y);
        if (t <= length - 3.0f) {
            EXPECT_EQ(marker->getStartGroupMask(), -1) << "the flight list";
        }
    }
    step();
    EXPECT_FALSE(juror.mFlying);
    EXPECT_TRUE(juror.mLanded);
    EXPECT_FALSE(juror.mActive);
    EXPECT_FALSE(marker->isShown()) << "the landing burst takes its place";
    EXPECT_NEAR(marker->mPos.x, target.x, 1e-3f);
    EXPECT_NEAR(marker->mPos.y, target.y, 1e-3f);
    EXPECT_GT(*std::max_element(heights.begin(), heights.end()), std::max(rest.y, target.y)) << "an arc over both ends";
    EXPECT_LT(ctrl()->getVoteTarget(1).x, 0.0f + ctrl()->getPlatePoint(2).x + 1e-3f);
    EXPECT_NEAR(ctrl()->getVoteTarget(1).x, ctrl()->getPlatePoint(2).x, 1e-3f) << "vote 1: the right plate";
}

TEST_F(BalanceDemoTest, JurorNumbersOutsideTheJuryDoNothing) {
    setVotes({0, 0, 0, 0, 0, 0});
    ctrl()->refreshVotes(0);
    ctrl()->resetJurors(0, false);
    for (s32 n : {7, -1, 100, INT32_MIN, INT32_MAX}) {
        ctrl()->resetJurors(n, true);
        ctrl()->throwVote(n);
        ctrl()->updateVotes(n);
        ctrl()->refreshVotes(n);
        ctrl()->startVoteSequence(n, true);
        ctrl()->startVoteSequence(n, false);
        EXPECT_FALSE(ctrl()->isVoteFlying(n));
        EXPECT_FALSE(ctrl()->isBusy()) << n;
        for (u32 j = 0; j < 6; ++j) EXPECT_FALSE(ctrl()->getJuror(j).mActive) << n;
    }
}

TEST_F(BalanceDemoTest, AQuickSequenceWithoutThrowersLeavesTheControllerIdle) {
    setVotes({0, 1, 0, 1, 0, 1});
    ctrl()->refreshVotes(0);
    ctrl()->resetJurors(0, true);
    ctrl()->startVoteSequence(0, true);
    EXPECT_FALSE(ctrl()->isBusy()) << "no juror character stands on the stage";
    ctrl()->startVoteSequence(3, true);
    EXPECT_FALSE(ctrl()->isBusy());
    ctrl()->startVoteSequence(3, false);
    step();
    EXPECT_FALSE(ctrl()->isBusy());
}

TEST_F(BalanceDemoTest, UnderFlag84EveryJurorThrowsAfterItsWindUp) {
    setVotes({0, 1, 0, 0, 2, 1});
    ctrl()->refreshVotes(0);
    ctrl()->resetJurors(0, true);
    mpFlags->setFlag(0, 84, true);
    ctrl()->startVoteSequence(0, false);
    EXPECT_TRUE(ctrl()->isBusy());
    EXPECT_EQ(ctrl()->getSequenceState(), 3);
    step(18);
    EXPECT_FALSE(ctrl()->isVoteFlying(0));
    step();
    EXPECT_TRUE(ctrl()->isVoteFlying(1));
    EXPECT_FALSE(ctrl()->isVoteFlying(5)) << "the juror without a vote is not shown";
    EXPECT_EQ(ctrl()->getSequenceState(), 4);
    step(10);
    EXPECT_FALSE(ctrl()->isBusy());
    u32 frames = 0;
    while (ctrl()->isVoteFlying(0) && frames < 200) {
        step();
        ++frames;
    }
    for (u32 j : {0u, 1u, 2u, 3u, 5u}) EXPECT_TRUE(ctrl()->getJuror(j).mLanded) << j;
}

TEST_F(BalanceDemoTest, TheRecordComesBackAndIsHeldToItsRanges) {
    const std::vector<s32> votes{0, 1, 0, 2, 0, 1};
    setVotes(votes);
    const std::array<u8, 14> saved = record(-4, votes);
    ctrl()->restoreState(saved.data());
    std::array<u8, 14> stored{};
    ctrl()->storeState(stored.data());
    EXPECT_EQ(stored, saved) << "T, the six votes and the juror flags";

    struct Case {
        u8 tilt;
        u8 vote;
        s32 tiltBack;
        u8 voteBack;
    } cases[] = {{100, 7, 6, 2}, {u8(-100), 255, -6, 2}, {u8(-6), 1, -6, 1}, {6, 3, 6, 2}};
    for (const Case& c : cases) {
        std::array<u8, 14> bytes = saved;
        bytes[1] = c.tilt;
        bytes[2] = c.vote;
        setVotes({c.vote <= 2 ? s32(c.vote) : 9, 1, 0, 2, 0, 1});
        ctrl()->restoreState(bytes.data());
        EXPECT_EQ(ctrl()->getTilt(), c.tiltBack);
        ctrl()->storeState(stored.data());
        EXPECT_EQ(s8(stored[1]), c.tiltBack);
        EXPECT_EQ(stored[2], c.voteBack);
    }

    mpScene->enterPlace(1);
    std::array<u8, 14> untouched{};
    untouched.fill(0xAB);
    ctrl()->storeState(untouched.data());
    EXPECT_EQ(untouched[0], 0xAB) << "off the scales places the record is left alone";
    ctrl()->restoreState(saved.data());
    EXPECT_NE(ctrl()->getTilt(), -4);
}

TEST_F(BalanceDemoTest, TheLayoutViewChoosesTheRestPositions) {
    setVotes({0, 0, 0, 0, 0, 0});
    ctrl()->refreshVotes(0);
    ASSERT_NE(mpLayout->getCamera(0), nullptr);
    mpLayout->getCamera(0)->mCut = 5;
    step();
    ASSERT_TRUE(ctrl()->isNearView());
    ctrl()->resetJurors(0, true);
    for (u32 j = 0; j < 6; ++j) {
        EXPECT_NEAR(ctrl()->getJuror(j).mRest.x, uBalanceDemoCtrl::NEAR_REST_POSITIONS[j].x, 1e-4f) << j;
        EXPECT_TRUE(ctrl()->getJuror(j).mNearPlaced);
    }
    const auto* plate = static_cast<const uAppEffect*>(ctrl()->getPlateEffect(0));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->mPos.x, -157.0f) << "the near-view plate table, balanced";
    EXPECT_EQ(plate->getStartGroupMask(), 1);
}

TEST_F(BalanceDemoTest, DeletingTheControllerTakesItsEffectsAndItsInstance) {
    cUnitRef marker;
    marker.set(ctrl()->getJuror(0).mMarker.get());
    cUnitRef plate;
    plate.set(ctrl()->getPlateEffect(1));
    ASSERT_NE(marker.get(), nullptr);
    ASSERT_NE(plate.get(), nullptr);
    ctrl()->requestDelete();
    EXPECT_EQ(ctrl(), nullptr);
    step(3);
    EXPECT_EQ(marker.get(), nullptr);
    EXPECT_EQ(plate.get(), nullptr);
    mpScene->enterPlace(23);
    ASSERT_TRUE(uBalanceDemoCtrl::createInstance());
    EXPECT_NE(ctrl(), nullptr);
}

// The demo as a script runs it: the jurors' votes taken from the witnesses,
// the jury shown, the quick sequence throwing every vote onto its plate
// along its arc, then the beam tilting to the count. The markers' paths are
// drawn into scales-votes.png in KX_TEST_TMP (or /tmp).
class BalanceDemoScriptTest : public BalanceDemoTest {
protected:
    static constexpr s32 kJurorIds[6] = {62, 63, 64, 38, 66, 67};
    void SetUp() override {
        BalanceDemoTest::SetUp();
        if (HasFatalFailure()) return;
        mpGUI.reset(nAreaTest::makeAppGUI());
        mpScenario->setRunning();
        mpPlayer = nQK::uScriptPlayer::create(3);
        mpText = kxNew<cGUIObjScript>();
        mpPlayer->bindTextObject(mpText);
        mpScenario->setScriptPlayer(3, mpPlayer);
        mpText->setText("<SPD 0>AB");
        const u64 mask = 0;
        for (s32 id : kJurorIds) {
            auto* character = kxNew<nQK::uCharacter>();
            ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, &mask));
            mpScene->setCharacter(u32(id), character);
            mCharacters.push_back(character);
        }
        step();
    }
    void TearDown() override {
        if (mpPlayer != nullptr) {
            mpScenario->setScriptPlayer(3, nullptr);
            kxDelete(mpPlayer);
            kxDelete(mpText);
        }
        for (nQK::uCharacter* character : mCharacters) character->requestDelete();
        mpGUI.reset();
        BalanceDemoTest::TearDown();
    }
    void run(const char* code, const char* words = "") {
        cScriptParam param;
        sAppGUI::parseTagArguments(cGUIMessageAnalyzer::tagCode(code), words, param);
        mpPlayer->execCommand(param);
    }
    bool waits() const { return mpPlayer->mExtendRoutine != 0; }
    // A frame of units, then the waiting command's continuation.
    void frame() {
        step();
        if (waits()) mpPlayer->runExtendRoutine();
    }

    Owned<sAppGUI> mpGUI;
    nQK::uScriptPlayer* mpPlayer = nullptr;
    cGUIObjScript* mpText = nullptr;
    std::vector<nQK::uCharacter*> mCharacters;
};

TEST_F(BalanceDemoScriptTest, AWholeDemoThrowsEveryVoteOntoItsPlateAndTiltsTheBeamToTheCount) {
    // The record's jury leans right (T = -2); two witnesses change their
    // minds before the jury votes again (U = 2).
    const s32 before[6] = {0, 1, 1, 1, 1, 0};
    const s32 votes[6] = {0, 1, 0, 0, 1, 0};
    for (u32 n = 0; n < 6; ++n) scenario().setWitness(n, kJurorIds[n], before[n]);
    run("S596");
    EXPECT_EQ(ctrl()->getTilt(), -2) << "the panels and the beam show the witnesses' count";
    for (u32 n = 0; n < 6; ++n) scenario().setWitness(n, kJurorIds[n], votes[n]);
    run("S623", "0");
    run("S597", "0 1");
    EXPECT_EQ(ctrl()->getTilt(), -2);
    EXPECT_EQ(ctrl()->getTargetTilt(), 2) << "four votes for the left plate, two for the right";
    for (u32 j = 0; j < 6; ++j) {
        ASSERT_TRUE(ctrl()->getJuror(j).mActive) << j;
        EXPECT_EQ(ctrl()->getJuror(j).mVote, votes[j]) << j;
    }

    run("S627", "0");
    EXPECT_TRUE(ctrl()->isBusy()) << "six jurors stand on the stage";
    run("S621");
    ASSERT_TRUE(waits());

    // Every frame: each marker in flight sits on the arc its timer gives.
    std::vector<std::vector<KxVector3>> paths(6);
    std::vector<KxVector3> targets(6);
    auto anyFlying = [&] {
        for (u32 j = 0; j < 6; ++j)
            if (ctrl()->getJuror(j).mFlying) return true;
        return false;
    };
    for (u32 f = 0; f < 600 && (waits() || anyFlying()); ++f) {
        frame();
        for (u32 j = 0; j < 6; ++j) {
            const uBalanceDemoCtrl::Juror& juror = ctrl()->getJuror(j);
            if (!juror.mFlying) continue;
            const auto* marker = static_cast<const uAppEffect*>(juror.mMarker.get());
            ASSERT_NE(marker, nullptr) << j;
            const f32 t = juror.mTimer;
            const f32 length = juror.mLength;
            const KxVector3 rest = juror.mRest;
            const KxVector3 target = ctrl()->getVoteTarget(j);
            const KxVector3 at = nScalesTest::arcOf(rest, target, t, length, juror.mArcHeight);
            ASSERT_NEAR(marker->mPos.x, at.x, 1e-2f) << j << " at " << t;
            ASSERT_NEAR(marker->mPos.y, at.y, 1e-2f) << j << " at " << t;
            ASSERT_NEAR(marker->mPos.z, at.z, 1e-2f) << j << " at " << t;
            paths[j].push_back(marker->mPos);
            targets[j] = target;
            const KxVector3 plate = ctrl()->getPlatePoint(votes[j] == 0 ? 1 : 2);
            ASSERT_NEAR(target.x, plate.x, 1e-3f) << j << " flies to the plate of its vote";
            ASSERT_NEAR(target.y, plate.y, 1e-3f) << j;
        }
    }
    EXPECT_FALSE(waits()) << "621 ends with the sequence";
    EXPECT_FALSE(ctrl()->isBusy());
    for (u32 j = 0; j < 6; ++j) {
        const uBalanceDemoCtrl::Juror& juror = ctrl()->getJuror(j);
        EXPECT_TRUE(juror.mLanded) << j;
        EXPECT_FALSE(juror.mFlying) << j;
        ASSERT_FALSE(paths[j].empty()) << j << " never flew";
        const auto* marker = static_cast<const uAppEffect*>(juror.mMarker.get());
        ASSERT_NE(marker, nullptr) << j;
        EXPECT_NEAR(marker->mPos.x, targets[j].x, 1e-3f) << j << " lands on its plate";
        EXPECT_NEAR(marker->mPos.y, targets[j].y, 1e-3f) << j;
        f32 top = -1e9f;
        for (const KxVector3& at : paths[j]) top = std::max(top, at.y);
        EXPECT_GT(top, std::max(juror.mRest.y, targets[j].y)) << j << " flies over both ends";
    }

    // The tilt to the count, its joints turned by the beam's angle.
    clearQuakes();
    run("S594", "0");
    run("S595");
    ASSERT_TRUE(waits());
    const f32 x = 1.0f - 4.0f / 12.0f;
    const u32 length = u32(std::ceil((1.0f - x * x) * 72.0f + 18.0f));
    u32 frames = 0;
    while (waits() && frames < 400) {
        frame();
        ++frames;
        expectZ(scales().findJoint(0)->mQuat, -ctrl()->getBeamAngle() * kPi / 360.0f, "beam");
        expectZ(scales().findJoint(1)->mQuat, ctrl()->getBeamAngle() * kPi / 360.0f, "left plate");
        expectZ(scales().findJoint(2)->mQuat, ctrl()->getBeamAngle() * kPi / 360.0f, "right plate");
        if (frames == length) {
            EXPECT_EQ(mpEffects->getQuakeEffect(0)->mFrameMax, 10.0f) << "the quake on the tilt's end";
        }
    }
    EXPECT_EQ(frames, length + 60u) << "the tilt, then its settling";
    EXPECT_EQ(ctrl()->getTilt(), 2);
    EXPECT_NEAR(ctrl()->getBeamAngle(), -6.0f, 1e-4f);

    // The picture: each juror's path and the plates where the markers landed.
    nScalesTest::PathPicture picture;
    for (u32 j = 0; j < 6; ++j) picture.path(j, paths[j]);
    for (const KxVector3& plate : targets) picture.cross(plate);
    picture.write("scales-votes.png");
}

}  // namespace
