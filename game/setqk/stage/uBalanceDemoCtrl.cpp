// The scales controller's life, view mode, beam, plates, panels and record;
// the jurors and the vote sequence are in uBalanceDemoJurors.cpp.
#include "game/setqk/stage/uBalanceDemoCtrl.h"

#include <cmath>
#include <cstdlib>

#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectList.h"
#include "game/app/sAppFlag.h"
#include "game/camera/uAppEffect.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/BalanceDemoServices.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(nQK::uBalanceDemoCtrl, uAppUnit, 0);

namespace nQK {

using namespace nBalanceDemo;

uBalanceDemoCtrl* uBalanceDemoCtrl::mpInstance = nullptr;

namespace {

constexpr u32 JOINT_BEAM = 0;
constexpr u32 JOINT_LEFT = 1;
constexpr u32 JOINT_RIGHT = 2;
constexpr f32 DEGREES_PER_TILT = -3.0f;
constexpr f32 SETTLE_FRAMES = 60.0f;
constexpr f32 BURST_FRAMES = 30.0f;
constexpr f32 QUAKE_FRAMES = 10.0f;
constexpr s32 QUAKE_KINDS[5] = {0, 1, 2, 3, 4};
constexpr s32 PLATE_MASK_NEAR = 1;
constexpr s32 PLATE_MASK_FAR = 4;

// Near-view plate positions: [plate][0 balanced, 1 T < 0, 2 T > 0].
const KxVector3 NEAR_PLATES[2][3] = {
    {{-157.0f, 374.0f, -1218.0f, 0.0f}, {-135.0f, 400.0f, -1218.0f, 0.0f}, {-155.0f, 350.0f, -1218.0f, 0.0f}},
    {{157.0f, 374.0f, -1218.0f, 0.0f}, {155.0f, 350.0f, -1218.0f, 0.0f}, {135.0f, 400.0f, -1218.0f, 0.0f}}};

}  // namespace

const uBalanceDemoCtrl::JurorRow uBalanceDemoCtrl::JUROR_TABLE[JUROR_ROWS] = {
    {62, 101, 102, -2.0f}, {63, 101, 102, -1.0f}, {64, 101, 102, -4.0f}, {38, 101, 102, 0.0f},
    {66, 101, 102, 3.0f},  {67, 101, 102, 0.0f},  {113, 101, 102, 0.0f}, {114, 101, 102, 0.0f},
    {115, 101, 102, 0.0f}, {124, 101, 102, 0.0f}, {117, 101, 102, 0.0f}, {118, 101, 102, 0.0f}};

const KxVector3 uBalanceDemoCtrl::REST_POSITIONS[JUROR_NUM] = {
    {-179.0f, 155.0f, -876.0f, 0.0f}, {-118.0f, 155.0f, -904.0f, 0.0f}, {-50.0f, 155.0f, -919.0f, 0.0f},
    {25.0f, 155.0f, -921.0f, 0.0f},   {89.0f, 155.0f, -913.0f, 0.0f},   {154.0f, 155.0f, -891.0f, 0.0f}};

const KxVector3 uBalanceDemoCtrl::NEAR_REST_POSITIONS[JUROR_NUM] = {
    {-161.9232f, 146.0f, -884.5875f, 0.0f}, {-106.911f, 146.0f, -905.9885f, 0.0f},
    {-49.1358f, 146.0f, -918.4485f, 0.0f},  {9.9272f, 146.0f, -920.8227f, 0.0f},
    {68.4897f, 146.0f, -912.8895f, 0.0f},   {125.6776f, 146.0f, -899.8604f, 0.0f}};

// ---- Life ----

uBalanceDemoCtrl::uBalanceDemoCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

uBalanceDemoCtrl::~uBalanceDemoCtrl() {
    deleteEffects();
    releaseLists();
    if (mpInstance == this) mpInstance = nullptr;
}

bool uBalanceDemoCtrl::createInstance() {
    if (mpInstance != nullptr) return true;
    auto* ctrl = kxNew<uBalanceDemoCtrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl == nullptr) return false;
    if (units == nullptr || !units->addUnit(sAppUnit::LINE_CHARACTER_00, ctrl, nullptr)) {
        kxDelete(ctrl);
        return false;
    }
    return true;
}

s32 uBalanceDemoCtrl::findJurorRow(s32 character) {
    for (u32 i = 0; i < JUROR_ROWS; ++i) {
        if (JUROR_TABLE[i].mCharacter == character) return s32(i);
    }
    return -1;
}

bool uBalanceDemoCtrl::isScalesPlace() { return isScalesPlaceOf(currentScene()); }

void uBalanceDemoCtrl::init() {
    uAppUnit::init();
    setup();
}

void uBalanceDemoCtrl::setup() {
    findScales();
    // The lists load in order; the first that is missing ends the loading.
    cResource** lists[] = {&mpIdleList, &mpFlightList, &mpLandingList, &mpTiltList};
    const char* paths[] = {IDLE_LIST, FLIGHT_LIST, LANDING_LIST, TILT_LIST};
    for (u32 i = 0; i < 4 && *lists[i] == nullptr; ++i) {
        *lists[i] = loadList(paths[i]);
        if (*lists[i] == nullptr) break;
    }
    updateViewMode();
    const bool showAll = flagSet(0, 75);
    for (u32 i = 0; i < JUROR_NUM; ++i) {
        Juror& juror = mJurors[i];
        if (juror.mMarker.get() == nullptr) juror.mMarker.set(makeEffect(mpIdleList, -1));
        juror.mTimer = 0.0f;
        if (showAll) juror.mActive = true;
        if (juror.mActive) {
            resetJuror(s32(i + 1), true);
        } else if (cUnit* marker = juror.mMarker.get()) {
            marker->setShown(false);
        }
    }
    for (u32 plate = 0; plate < 2; ++plate) {
        if (mPlates[plate].get() == nullptr) mPlates[plate].set(makeEffect(nullptr, 0));
        updatePlateEffect(plate, true);
        if (cUnit* effect = mPlates[plate].get()) {
            effect->setMove(true);
            effect->setShown(true);
        }
    }
}

void uBalanceDemoCtrl::move() {
    if (mScales.get() == nullptr) findScales();
    const uOrnament* scales = getScales();
    if (scales == nullptr || scales->findJoint(JOINT_BEAM) == nullptr || scales->findJoint(JOINT_LEFT) == nullptr ||
        scales->findJoint(JOINT_RIGHT) == nullptr) {
        stopWork();
        return;
    }
    updateViewMode();
    if (mReposition) {
        if (mRepositionCount > 0) {
            --mRepositionCount;
        } else {
            mReposition = false;
        }
    }
    updateTilt();
    updateSequence();
    for (u32 i = 0; i < JUROR_NUM; ++i) updateJurorEffect(i);
    updatePlateEffect(0, false);
    updatePlateEffect(1, false);
}

// Without the scales nothing can turn, fly or finish a sequence: the work
// started is dropped, so that no script waits for it forever.
void uBalanceDemoCtrl::stopWork() {
    mTilting = mSettling = false;
    mTiltTimer = 0.0f;
    mBusy = false;
    mSequenceState = 0;
    for (Juror& juror : mJurors) juror.mFlying = juror.mActing = juror.mThrowing = juror.mDelayed = false;
}

void uBalanceDemoCtrl::deleteEffects() {
    for (Juror& juror : mJurors) {
        if (cUnit* marker = juror.mMarker.get()) marker->requestDelete();
        juror.mMarker.set(nullptr);
    }
    for (cUnitRef& plate : mPlates) {
        if (cUnit* effect = plate.get()) effect->requestDelete();
        plate.set(nullptr);
    }
}

void uBalanceDemoCtrl::releaseLists() {
    cResource** const lists[] = {&mpIdleList, &mpFlightList, &mpLandingList, &mpTiltList};
    nBalanceDemo::releaseLists(lists, 4);
}

void uBalanceDemoCtrl::requestDelete() {
    uAppUnit::requestDelete();
    deleteEffects();
    if (mpInstance == this) mpInstance = nullptr;
}

// ---- Layout and view ----

uAppLayout* uBalanceDemoCtrl::getLayout() const {
    const uScene* scene = currentScene();
    return scene != nullptr ? scene->getLayout() : nullptr;
}

uOrnament* uBalanceDemoCtrl::getOrnament(u32 index) const {
    const uAppLayout* layout = getLayout();
    return layout != nullptr ? layout->getOrnament(index) : nullptr;
}

uOrnament* uBalanceDemoCtrl::getScales() const { return static_cast<uOrnament*>(mScales.get()); }

void uBalanceDemoCtrl::updateViewMode() {
    mNearView = false;
    mLamps = true;
    mWideView = false;
    const uAppLayout* layout = getLayout();
    if (layout == nullptr) return;
    const s32 p = layout->getCameraPosition();
    const s32 c = layout->getCameraCut();
    const bool special = flagSet(0, 84);
    if (p == 5 || c == 5 || c == 28 || (c >= 46 && c <= 52 && special)) {
        mNearView = true;
    } else if ((p >= 20 && p <= 30 && p % 2 == 0) || c == 90 || c == 91) {
        mNearView = true;
        mLamps = false;
    }
    if (!special) return;
    if (c == 13 || (c >= 20 && c <= 23)) mWideView = true;
    if (c == 55) mNearView = mLamps = true;
    if (c >= 56 && c <= 59) mNearView = mLamps = false;
}

bool uBalanceDemoCtrl::findScales() {
    if (!isScalesPlace()) return false;
    uOrnament* scales = getOrnament(SCALES_ORNAMENT);
    mScales.set(scales);
    if (scales == nullptr) return false;
    markDrivenJoints(scales);
    return true;
}

KxVector3 uBalanceDemoCtrl::getPlatePoint(u32 joint) const { return panPoint(getScales(), joint); }

// ---- Beam ----

void uBalanceDemoCtrl::startTilt(s32 selector) {
    mTilting = true;
    mSettling = false;
    mQuakeSelector = selector;
    mTiltLength = mTiltTimer = tiltDuration(mTilt, mTargetTilt);
    requestSe(2, nullptr);
}

void uBalanceDemoCtrl::updateTilt() {
    const f32 from = f32(mTilt) * DEGREES_PER_TILT;
    mAngle = from;
    if (mTilting) {
        mTiltTimer -= mDeltaTime;
        if (mTiltTimer > 0.0f) {
            const f32 r = (mTiltLength - mTiltTimer) / mTiltLength;
            mAngle = from + r * r * (f32(mTargetTilt) * DEGREES_PER_TILT - from);
        } else {
            finishTilt();
        }
    } else if (mSettling) {
        mTiltTimer -= mDeltaTime;
        if (mTiltTimer <= 0.0f) {
            mSettling = false;
            mTiltTimer = 0.0f;
        }
    }
    applyTilt();
    updateLamps();
}

void uBalanceDemoCtrl::finishTilt() {
    mTilting = false;
    mSettling = true;
    mTiltTimer = SETTLE_FRAMES;
    mAngle = f32(mTargetTilt) * DEGREES_PER_TILT;
    // A selector without a row of the kind table chooses by the distance.
    const s32 q = mQuakeSelector;
    const s32 kind = q >= 1 && q <= 5 ? QUAKE_KINDS[q - 1] : (std::abs(mTargetTilt - mTilt) > 2 ? 1 : 0);
    if (sScenario* scenario = currentScenario()) scenario->startQuake(kind, QUAKE_FRAMES);
    requestSe(3, nullptr);
    mTilt = mTargetTilt;
    if (mTargetTilt == TILT_LIMIT || mTargetTilt == -TILT_LIMIT) {
        startTiltEffect(mTargetTilt == TILT_LIMIT);
        mTiltTimer += BURST_FRAMES;
    }
}

void uBalanceDemoCtrl::startTiltEffect(bool left) {
    uAppEffect* effect = makeEffect(mpTiltList, -1);
    mTiltEffect.set(effect);
    if (effect == nullptr) return;
    effect->mPos = getPlatePoint(left ? JOINT_LEFT : JOINT_RIGHT);
    requestSe(18, effect);
}

void uBalanceDemoCtrl::applyTilt() { turnScales(getScales(), mAngle); }

void uBalanceDemoCtrl::updateLamps() {
    if (!mNearView || !mLamps || !mShown) return;
    if (cUnit* lamp = getOrnament(LAMP_BALANCED)) lamp->setDraw(mTilt == 0);
    if (cUnit* lamp = getOrnament(LAMP_POSITIVE)) lamp->setDraw(mTilt >= 1);
    if (cUnit* lamp = getOrnament(LAMP_NEGATIVE)) lamp->setDraw(mTilt < 0);
}

void uBalanceDemoCtrl::updatePlateEffect(u32 plate, bool restart) {
    if (flagSet(5, 200)) mShown = false;
    auto* effect = static_cast<uAppEffect*>(mPlates[plate & 1].get());
    if (effect == nullptr) return;
    const u32 row = mTilt == 0 ? 0 : (mTilt < 0 ? 1 : 2);
    const s32 mask = mNearView ? PLATE_MASK_NEAR : PLATE_MASK_FAR;
    effect->mPos = mNearView ? NEAR_PLATES[plate & 1][row] : getPlatePoint(plate == 0 ? JOINT_LEFT : JOINT_RIGHT);
    effect->setShown(mLamps && mShown);
    if (restart || (effect->getStartGroupMask() & mask) == 0) effect->startWithList(mpLandingList, mask, -1);
}

// ---- Panels and the board ----

void uBalanceDemoCtrl::showVoteOnBoard(u32 n, s32 vote) { setPartAnimation(getOrnament(BOARD_ORNAMENT), n, voteAnimation(vote)); }

void uBalanceDemoCtrl::setPanelVote(u32 n, u32 part, s32 vote, bool flip) {
    uOrnament* panel = getOrnament(PANEL_ORNAMENT_BASE + n);
    if (panel == nullptr) return;
    setPartAnimation(panel, part, voteAnimation(vote));
    panel->uModel::playMotion(0, 0.0f, 0.0f, flip ? 1.5f : 0.0f, uModel::Motion::ATTR_NO_LOOP);
}

void uBalanceDemoCtrl::initScales(bool show) {
    mTilt = 0;
    if (getLayout() != nullptr) {
        findScales();
        for (u32 part = 1; part <= JUROR_NUM; ++part) setPartAnimation(getOrnament(BOARD_ORNAMENT), part, 0);
        for (u32 n = 1; n <= JUROR_NUM; ++n) {
            setPartAnimation(getOrnament(PANEL_ORNAMENT_BASE + n), 1, 0);
            setPartAnimation(getOrnament(PANEL_ORNAMENT_BASE + n), 2, 0);
        }
        for (Juror& juror : mJurors) juror.mVote = NO_VOTE;
    }
    mShown = show;
    for (cUnitRef& plate : mPlates) {
        if (cUnit* effect = plate.get()) effect->setShown(show);
    }
}

void uBalanceDemoCtrl::refreshPanel(s32 n) {
    if (n < 1 || n > s32(JUROR_NUM)) return;
    const s32 vote = witnessVote(u32(n - 1));
    mJurors[n - 1].mVote = vote;
    setPanelVote(u32(n), 1, vote, false);
    showVoteOnBoard(u32(n), vote);
}

s32 uBalanceDemoCtrl::countTilt() const {
    s32 tilt = 0;
    for (const Juror& juror : mJurors) tilt += juror.mVote == 0 ? 1 : (juror.mVote == 1 ? -1 : 0);
    return tilt;
}

void uBalanceDemoCtrl::recountTarget() { mTargetTilt = countTilt(); }

void uBalanceDemoCtrl::initFromWitnesses() {
    if (getLayout() == nullptr) return;
    if (mScales.get() == nullptr) findScales();
    for (s32 n = 1; n <= s32(JUROR_NUM); ++n) refreshPanel(n);
    mTilt = countTilt();
}

bool uBalanceDemoCtrl::start() {
    if (getLayout() == nullptr) return false;
    initFromWitnesses();
    return true;
}

bool uBalanceDemoCtrl::isPanelMotionPending() const {
    for (u32 n = 1; n <= JUROR_NUM; ++n) {
        if (isMotionRunning(getOrnament(PANEL_ORNAMENT_BASE + n))) return true;
    }
    return false;
}

void uBalanceDemoCtrl::setCharacterGroupLod(bool on) {
    const uScene* scene = currentScene();
    if (scene == nullptr) return;
    for (s32 position = 32; position <= 37; ++position) {
        if (uCharacter* character = scene->findCharacterAtPosition(position)) setLod(*character, on ? 4 : -1);
    }
}

// ---- Saved state ----

void uBalanceDemoCtrl::storeState(u8* record) const {
    if (!isScalesPlace()) return;
    record[0] = 1;
    record[1] = u8(s8(mTilt));
    for (u32 i = 0; i < JUROR_NUM; ++i) {
        const Juror& juror = mJurors[i];
        record[2 + i] = u8(juror.mVote);
        record[8 + i] = u8((juror.mActive ? RECORD_ACTIVE : 0) | (juror.mFlying ? RECORD_FLYING : 0) |
                           (juror.mLanded ? RECORD_LANDED : 0) | (juror.mNearPlaced ? RECORD_NEAR : 0));
    }
}

void uBalanceDemoCtrl::restoreState(const u8* record) {
    if (!isScalesPlace()) return;
    // A record from a save file: the tilt is held to the beam's range and a
    // vote outside the three values reads as no vote.
    for (u32 i = 0; i < JUROR_NUM; ++i) {
        Juror& juror = mJurors[i];
        const u8 vote = record[2 + i];
        juror.mVote = vote <= 2 ? s32(vote) : NO_VOTE;
        const u8 flags = record[8 + i];
        juror.mActive = (flags & RECORD_ACTIVE) != 0;
        juror.mFlying = (flags & RECORD_FLYING) != 0;
        juror.mLanded = (flags & RECORD_LANDED) != 0;
        juror.mNearPlaced = (flags & RECORD_NEAR) != 0;
        setPanelVote(i + 1, 1, juror.mVote, false);
        showVoteOnBoard(i + 1, juror.mVote);
    }
    if (getLayout() != nullptr) {
        for (s32 n = 1; n <= s32(JUROR_NUM); ++n) refreshPanel(n);
        mTilt = countTilt();
    }
    const s32 tilt = s8(record[1]);
    mTilt = tilt < -TILT_LIMIT ? -TILT_LIMIT : (tilt > TILT_LIMIT ? TILT_LIMIT : tilt);
    updateViewMode();
    for (u32 i = 0; i < JUROR_NUM; ++i) resetJuror(s32(i + 1), mJurors[i].mActive);
}

}  // namespace nQK
