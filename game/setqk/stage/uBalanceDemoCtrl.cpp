// The scales controller's life, view mode, beam, plates, panels and record;
// the jurors and the vote sequence are in uBalanceDemoJurors.cpp.
#include "game/setqk/stage/uBalanceDemoCtrl.h"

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

KX_DEFINE_CLASS(nQK::uBalanceDemoCtrl, uAppUnit, 0);

namespace nQK {

using namespace nBalanceDemo;

uBalanceDemoCtrl* uBalanceDemoCtrl::mpInstance = nullptr;

namespace {

// The quake kinds of the tilt selectors from 1.
constexpr s32 QUAKE_KINDS[5] = {0, 1, 2, 3, 4};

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

uBalanceDemoCtrl::uBalanceDemoCtrl() : mBeam(QUAKE_KINDS, &requestSe) {
    if (mpInstance == nullptr) mpInstance = this;
}

uBalanceDemoCtrl::~uBalanceDemoCtrl() {
    deleteEffects();
    releaseLists();
    if (mpInstance == this) mpInstance = nullptr;
}

bool uBalanceDemoCtrl::createInstance() { return mpInstance != nullptr || fileController(kxNew<uBalanceDemoCtrl>()); }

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
    if (!hasScalesJoints(scales)) {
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
    mBeam.stop();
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

void uBalanceDemoCtrl::startTilt(s32 selector) { mBeam.start(selector); }

void uBalanceDemoCtrl::updateTilt() {
    if (mBeam.update(mDeltaTime)) mTiltEffect.set(mBeam.makeBurst(mpTiltList, getScales()));
    applyTilt();
    updateLamps();
}

void uBalanceDemoCtrl::applyTilt() { turnScales(getScales(), mBeam.mAngle); }

void uBalanceDemoCtrl::updateLamps() {
    if (!mNearView || !mLamps || !mShown) return;
    showTiltLamps(getOrnament(LAMP_BALANCED), getOrnament(LAMP_POSITIVE), getOrnament(LAMP_NEGATIVE), mBeam.mTilt);
}

void uBalanceDemoCtrl::updatePlateEffect(u32 plate, bool restart) {
    if (flagSet(5, 200)) mShown = false;
    auto* effect = static_cast<uAppEffect*>(mPlates[plate & 1].get());
    placePanEffect(effect, getScales(), plate, mBeam.mTilt, mNearView, mLamps && mShown, mpLandingList, restart);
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
    mBeam.mTilt = 0;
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

void uBalanceDemoCtrl::recountTarget() { mBeam.mTarget = countTilt(); }

void uBalanceDemoCtrl::initFromWitnesses() {
    if (getLayout() == nullptr) return;
    if (mScales.get() == nullptr) findScales();
    for (s32 n = 1; n <= s32(JUROR_NUM); ++n) refreshPanel(n);
    mBeam.mTilt = countTilt();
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
    cScalesRecord state;
    state.mTilt = mBeam.mTilt;
    for (u32 i = 0; i < JUROR_NUM; ++i) {
        const Juror& juror = mJurors[i];
        state.mThrowers[i] = {juror.mVote, juror.mActive, juror.mFlying, juror.mLanded, juror.mNearPlaced};
    }
    writeScalesRecord(state, record);
}

void uBalanceDemoCtrl::restoreState(const u8* record) {
    if (!isScalesPlace()) return;
    const cScalesRecord state = readScalesRecord(record);
    for (u32 i = 0; i < JUROR_NUM; ++i) {
        Juror& juror = mJurors[i];
        const cThrowerRecord& saved = state.mThrowers[i];
        juror.mVote = saved.mVote;
        juror.mActive = saved.mPlaced;
        juror.mFlying = saved.mFlying;
        juror.mLanded = saved.mLanded;
        juror.mNearPlaced = saved.mAlternative;
        setPanelVote(i + 1, 1, juror.mVote, false);
        showVoteOnBoard(i + 1, juror.mVote);
    }
    if (getLayout() != nullptr) {
        for (s32 n = 1; n <= s32(JUROR_NUM); ++n) refreshPanel(n);
        mBeam.mTilt = countTilt();
    }
    // The saved tilt stands, whatever the panels count.
    mBeam.mTilt = state.mTilt;
    updateViewMode();
    for (u32 i = 0; i < JUROR_NUM; ++i) resetJuror(s32(i + 1), mJurors[i].mActive);
}

}  // namespace nQK
