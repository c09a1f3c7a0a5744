// The balance controller's life, layout mode, beam, pan effects, witnesses,
// seats and record; the weights and the step machine are in
// uBalanceDemoSlots.cpp.
#include "game/setvx/stage/uBalanceDemoCtrl.h"

#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectList.h"
#include "game/camera/uAppEffect.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/BalanceDemoServices.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/unit/AppStageUnits.h"

KX_DEFINE_CLASS(nVX::uBalanceDemoCtrl, uAppUnit, 0);

namespace nVX {

using namespace nQK::nBalanceDemo;

uBalanceDemoCtrl* uBalanceDemoCtrl::mpInstance = nullptr;

namespace {

// The quake kinds of the tilt selectors from 1.
constexpr s32 QUAKE_KINDS[6] = {0, 1, 2, 3, 4, 0};
constexpr s32 SEAT_DRAW_GROUP = 4;
constexpr s32 SEAT_HIDDEN = 0xF;
constexpr s32 SEAT_POSITION_FIRST = 32;
constexpr s32 SEAT_POSITION_LAST = 37;

uScene* currentVXScene() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return kxCast<uScene>(scene);
}

void playSeatMotion(uOrnament* seat, f32 speed) {
    if (seat != nullptr) seat->uModel::playMotion(0, 0.0f, 0.0f, speed, uModel::Motion::ATTR_NO_LOOP);
}

}  // namespace

const uBalanceDemoCtrl::WitnessRow uBalanceDemoCtrl::WITNESS_TABLE[WITNESS_ROWS] = {
    {70, 101, 102, -2.0f}, {71, 101, 102, -1.0f},  {72, 101, 102, -4.0f}, {73, 101, 102, 3.0f},
    {74, 101, 102, -2.0f}, {66, 101, 102, 0.0f},   {51, 101, 102, -2.0f}, {52, 101, 102, 1.0f},
    {53, 101, 102, 3.0f},  {54, 101, 102, 0.0f},   {55, 101, 102, 3.0f},  {56, 101, 102, 5.0f},
    {99, 101, 102, -1.0f}, {100, 101, 102, -2.0f}, {101, 101, 102, -5.0f}, {102, 101, 102, 0.0f},
    {103, 101, 102, -3.0f}, {64, 103, 104, 9.0f}};

const KxVector3 uBalanceDemoCtrl::REST_POSITIONS[SLOT_NUM] = {
    {-179.0f, 155.0f, -876.0f, 0.0f}, {-118.0f, 155.0f, -904.0f, 0.0f}, {-50.0f, 155.0f, -919.0f, 0.0f},
    {25.0f, 155.0f, -921.0f, 0.0f},   {89.0f, 155.0f, -913.0f, 0.0f},   {154.0f, 155.0f, -891.0f, 0.0f}};

const KxVector3 uBalanceDemoCtrl::ALT_REST_POSITIONS[SLOT_NUM] = {
    {-161.923f, 146.0f, -884.588f, 0.0f}, {-106.911f, 146.0f, -905.989f, 0.0f}, {-49.136f, 146.0f, -918.448f, 0.0f},
    {9.927f, 146.0f, -920.823f, 0.0f},    {68.49f, 146.0f, -912.89f, 0.0f},     {125.678f, 146.0f, -899.86f, 0.0f}};

// ---- Life ----

uBalanceDemoCtrl::uBalanceDemoCtrl() : mBeam(QUAKE_KINDS, &requestSeVX) {
    if (mpInstance == nullptr) mpInstance = this;
}

uBalanceDemoCtrl::~uBalanceDemoCtrl() {
    deleteEffects();
    releaseLists();
    if (mpInstance == this) mpInstance = nullptr;
}

bool uBalanceDemoCtrl::createInstance() { return mpInstance != nullptr || fileController(kxNew<uBalanceDemoCtrl>()); }

s32 uBalanceDemoCtrl::findWitnessRow(s32 character) {
    for (u32 i = 0; i < WITNESS_ROWS; ++i) {
        if (WITNESS_TABLE[i].mCharacter == character) return s32(i);
    }
    return -1;
}

bool uBalanceDemoCtrl::isScalesPlace() {
    const uScene* scene = currentVXScene();
    return scene != nullptr && scene->getPlace() == SCALES_PLACE;
}

void uBalanceDemoCtrl::init() {
    uAppUnit::init();
    setup();
}

void uBalanceDemoCtrl::setup() {
    if (getLayout() != nullptr) bindScales();
    // The lists load in order; the first that is missing ends the set-up.
    cResource** lists[] = {&mpRestList, &mpFlightList, &mpPanList, &mpClosingList};
    const char* paths[] = {REST_LIST, FLIGHT_LIST, PAN_LIST, CLOSING_LIST};
    for (u32 i = 0; i < 4; ++i) {
        if (*lists[i] == nullptr) *lists[i] = loadList(paths[i]);
        if (*lists[i] == nullptr) return;
    }
    updateLayoutMode();
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        Slot& slot = mSlots[i];
        if (slot.mWeight.get() == nullptr) slot.mWeight.set(makeEffect(mpRestList, -1));
        slot.mTimer = 0.0f;
        if (slot.mPlaced) {
            resetWeight(i, true);
        } else if (cUnit* weight = slot.mWeight.get()) {
            weight->setShown(false);
        }
    }
    for (u32 pan = 0; pan < 2; ++pan) {
        if (mPans[pan].get() == nullptr) mPans[pan].set(makeEffect(nullptr, 0));
        placePanEffect(pan, true);
        if (cUnit* effect = mPans[pan].get()) {
            effect->setMove(true);
            effect->setShown(mPanEffects && mShown);
        }
    }
}

void uBalanceDemoCtrl::move() {
    const uOrnament* scales = getScales();
    if (!hasScalesJoints(scales)) {
        stopWork();
        return;
    }
    updateLayoutMode();
    if (mRefresh) {
        if (mRefreshCount > 0) {
            --mRefreshCount;
        } else {
            mRefresh = false;
        }
    }
    updateTilt();
    updateStep();
    for (u32 i = 0; i < SLOT_NUM; ++i) updateSlot(i);
    placePanEffect(0, false);
    placePanEffect(1, false);
}

// Without the scales nothing can turn, fly or finish a step: the work
// started is dropped, so that no script waits for it forever.
void uBalanceDemoCtrl::stopWork() {
    mBeam.stop();
    mBusy = false;
    mStep = 0;
    for (Slot& slot : mSlots) slot.mFlying = slot.mWindUp = slot.mThrown = slot.mResetPending = false;
}

void uBalanceDemoCtrl::deleteEffects() {
    for (Slot& slot : mSlots) {
        if (cUnit* weight = slot.mWeight.get()) weight->requestDelete();
        slot.mWeight.set(nullptr);
    }
    for (cUnitRef& pan : mPans) {
        if (cUnit* effect = pan.get()) effect->requestDelete();
        pan.set(nullptr);
    }
}

void uBalanceDemoCtrl::releaseLists() {
    cResource** const lists[] = {&mpRestList, &mpFlightList, &mpPanList, &mpClosingList};
    nQK::nBalanceDemo::releaseLists(lists, 4);
}

void uBalanceDemoCtrl::requestDelete() {
    uAppUnit::requestDelete();
    deleteEffects();
    if (mpInstance == this) mpInstance = nullptr;
}

// ---- Layout ----

uAppLayout* uBalanceDemoCtrl::getLayout() const {
    const uScene* scene = currentVXScene();
    return scene != nullptr ? scene->getLayout() : nullptr;
}

uOrnament* uBalanceDemoCtrl::getOrnament(u32 index) const {
    const uAppLayout* layout = getLayout();
    return layout != nullptr ? layout->getOrnament(index) : nullptr;
}

uOrnament* uBalanceDemoCtrl::getScales() const { return static_cast<uOrnament*>(mScales.get()); }

void uBalanceDemoCtrl::updateLayoutMode() {
    mAlternative = false;
    mPanEffects = true;
    const uAppLayout* layout = getLayout();
    if (layout == nullptr) return;
    const s32 p = layout->getCameraPosition();
    const uAppMotionCamera* camera = layout->getCamera(0);
    const s32 c = camera != nullptr ? s32(camera->mCut) : -1;
    if (p == 5 || c == 5 || c == 28) {
        mAlternative = true;
    } else if ((p >= 20 && p <= 30 && p % 2 == 0) || c == 90 || c == 91) {
        mAlternative = true;
        mPanEffects = false;
    }
}

bool uBalanceDemoCtrl::bindScales() {
    uOrnament* scales = getOrnament(SCALES_ORNAMENT);
    mScales.set(scales);
    if (scales == nullptr) return false;
    markDrivenJoints(scales);
    return true;
}

KxVector3 uBalanceDemoCtrl::getPanPoint(u32 joint) const { return panPoint(getScales(), joint); }

// ---- Beam ----

void uBalanceDemoCtrl::startTilt(s32 selector) { mBeam.start(selector); }

void uBalanceDemoCtrl::updateTilt() {
    if (mBeam.update(mDeltaTime)) mClosing.set(mBeam.makeBurst(mpClosingList, getScales()));
    applyTilt();
    updateIndicators();
}

void uBalanceDemoCtrl::applyTilt() { turnScales(getScales(), mBeam.mAngle); }

void uBalanceDemoCtrl::updateIndicators() {
    if (!mAlternative || !mPanEffects || !mShown) return;
    showTiltLamps(getOrnament(INDICATOR_LEVEL), getOrnament(INDICATOR_LEFT), getOrnament(INDICATOR_RIGHT), mBeam.mTilt);
}

void uBalanceDemoCtrl::placePanEffect(u32 pan, bool forced) {
    auto* effect = static_cast<uAppEffect*>(mPans[pan & 1].get());
    nQK::nBalanceDemo::placePanEffect(effect, getScales(), pan, mBeam.mTilt, mAlternative, mPanEffects && mShown, mpPanList,
                                      forced);
}

// ---- Witnesses and seats ----

// Lamp board group i + 1 and seat i's group-1 lamp show `state`; the seat's
// motion stands at its first frame.
void uBalanceDemoCtrl::showLampState(u32 index, s32 state) {
    uOrnament* seat = getOrnament(SEAT_ORNAMENT_BASE + index);
    if (seat != nullptr) {
        setPartAnimation(seat, 1, voteAnimation(state));
        playSeatMotion(seat, 0.0f);
    }
    setPartAnimation(getOrnament(LAMP_ORNAMENT), index + 1, voteAnimation(state));
}

void uBalanceDemoCtrl::refreshWitness(u32 index) {
    if (getOrnament(SEAT_ORNAMENT_BASE + index) == nullptr) return;
    mSlots[index].mState = witnessVote(index);
    showLampState(index, mSlots[index].mState);
}

s32 uBalanceDemoCtrl::countTilt() const {
    s32 tilt = 0;
    for (const Slot& slot : mSlots) tilt += slot.mState == 0 ? 1 : (slot.mState == 1 ? -1 : 0);
    return tilt;
}

void uBalanceDemoCtrl::setShown(bool show) {
    mBeam.mTilt = 0;
    if (getLayout() != nullptr) {
        bindScales();
        for (u32 i = 0; i < SLOT_NUM; ++i) {
            setPartAnimation(getOrnament(LAMP_ORNAMENT), i + 1, 0);
            setPartAnimation(getOrnament(SEAT_ORNAMENT_BASE + i), 1, 0);
            setPartAnimation(getOrnament(SEAT_ORNAMENT_BASE + i), 2, 0);
            mSlots[i].mState = NO_WEIGHT;
        }
    }
    mShown = show;
    for (cUnitRef& pan : mPans) {
        if (cUnit* effect = pan.get()) effect->setShown(show);
    }
}

void uBalanceDemoCtrl::resetWitnesses() {
    if (getScales() == nullptr) bindScales();
    for (u32 i = 0; i < SLOT_NUM; ++i) refreshWitness(i);
    mBeam.mTilt = countTilt();
}

void uBalanceDemoCtrl::initWitnesses(s32 n) {
    if (n < 0 || n > s32(SLOT_NUM)) return;
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        if (n == 0 || u32(n) == i + 1) refreshWitness(i);
    }
    mBeam.mTarget = countTilt();
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        Slot& slot = mSlots[i];
        if (slot.mResetPending) {
            slot.mResetPending = false;
            resetWeight(i, true);
        }
        if (!slot.mPlaced || slot.mLanded) continue;
        uCharacter* witness = findWitness(i);
        const s32 row = findWitnessRow(slot.mCharacterId);
        if (witness != nullptr && row >= 0) witness->mOffsetPos = {0.0f, WITNESS_TABLE[row].mHeight, 0.0f, 0.0f};
    }
    mRefresh = true;
    mRefreshCount = 3;
}

void uBalanceDemoCtrl::updateWitnesses(s32 n) {
    if (n < 0 || n > s32(SLOT_NUM)) return;
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        uOrnament* seat = getOrnament(SEAT_ORNAMENT_BASE + i);
        if ((n != 0 && u32(n) != i + 1) || seat == nullptr) continue;
        Slot& slot = mSlots[i];
        const s32 state = witnessVote(i);
        if (state != slot.mState) {
            slot.mState = state;
            setPartAnimation(seat, 2, voteAnimation(state));
            playSeatMotion(seat, 1.5f);
            requestSeVX(5, nullptr);
        }
        slot.mTimer = 7.0f;
        slot.mResetPending = true;
    }
}

bool uBalanceDemoCtrl::isSeatMoving() const {
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        if (isMotionRunning(getOrnament(SEAT_ORNAMENT_BASE + i))) return true;
    }
    return false;
}

void uBalanceDemoCtrl::setSeatsShown(bool show) {
    const uScene* scene = currentVXScene();
    if (scene == nullptr) return;
    for (u32 id = 0; id < uScene::CHARACTER_SLOTS; ++id) {
        cUnit* unit = scene->getCharacterSlot(id);
        if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) continue;
        auto* character = static_cast<uCharacter*>(unit);
        const s32 position = character->getPosition();
        if (position < SEAT_POSITION_FIRST || position > SEAT_POSITION_LAST) continue;
        character->setLODType(show ? SEAT_DRAW_GROUP : SEAT_HIDDEN);
    }
}

// ---- Saved state ----

void uBalanceDemoCtrl::storeToSave(u8* record) const {
    if (!isScalesPlace()) return;
    cScalesRecord state;
    state.mTilt = mBeam.mTilt;
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        const Slot& slot = mSlots[i];
        state.mThrowers[i] = {slot.mState, slot.mPlaced, slot.mFlying, slot.mLanded, slot.mAlternative};
    }
    writeScalesRecord(state, record);
}

void uBalanceDemoCtrl::loadFromSave(const u8* record) {
    if (!isScalesPlace()) return;
    const cScalesRecord state = readScalesRecord(record);
    mBeam.mTilt = state.mTilt;
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        Slot& slot = mSlots[i];
        const cThrowerRecord& saved = state.mThrowers[i];
        slot.mState = saved.mVote;
        slot.mPlaced = saved.mPlaced;
        slot.mFlying = saved.mFlying;
        slot.mLanded = saved.mLanded;
        slot.mAlternative = saved.mAlternative;
        showLampState(i, slot.mState);
    }
}

}  // namespace nVX
