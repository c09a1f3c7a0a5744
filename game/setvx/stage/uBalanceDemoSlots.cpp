// The balance controller's six weights at rest and in flight, and the step
// machine that makes the witnesses wind up and throw.
#include "game/camera/uAppEffect.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/stage/BalanceDemoServices.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uBalanceDemoCtrl.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

using namespace nQK::nBalanceDemo;

namespace {

constexpr f32 THROW_TIMER = 18.0f;
constexpr f32 FOLLOW_FRAMES = 5.0f;
constexpr s32 SPLASH_MASK = 8;

bool isSlotNumber(s32 n) { return n >= 1 && n <= s32(uBalanceDemoCtrl::SLOT_NUM); }

}  // namespace

// ---- Weights ----

void uBalanceDemoCtrl::placeRest(u32 index) {
    Slot& slot = mSlots[index];
    slot.mRest = mAlternative ? ALT_REST_POSITIONS[index] : REST_POSITIONS[index];
    slot.mAlternative = mAlternative;
    if (auto* weight = static_cast<uAppEffect*>(slot.mWeight.get())) {
        weight->mPos = slot.mRest;
        weight->mScale = {1.0f, 1.0f, 1.0f, 0.0f};
    }
}

void uBalanceDemoCtrl::resetWeight(u32 index, bool show) {
    Slot& slot = mSlots[index];
    placeRest(index);
    slot.mDuration = slot.mTimer = 63.0f + 14.0f * nextUnit();
    slot.mArcHeight = 324.0f + 72.0f * nextUnit();
    slot.mPlaced = show && slot.mState != NO_WEIGHT;
    slot.mFlying = slot.mLanded = false;
    auto* weight = static_cast<uAppEffect*>(slot.mWeight.get());
    if (weight == nullptr) return;
    weight->setShown(slot.mPlaced);
    if (slot.mPlaced) {
        weight->startWithList(mpRestList, -1, -1);
        weight->setMove(true);
    }
}

void uBalanceDemoCtrl::resetWeights(s32 n, bool show) {
    if (n == 0) {
        for (u32 i = 0; i < SLOT_NUM; ++i) resetWeight(i, show);
    } else if (isSlotNumber(n)) {
        resetWeight(u32(n - 1), show);
    }
}

KxVector3 uBalanceDemoCtrl::getLandingPoint(u32 index) const {
    const s32 state = mSlots[index % SLOT_NUM].mState;
    if (state == 0) return getPanPoint(1);
    if (state == 1) return getPanPoint(2);
    return {};
}

bool uBalanceDemoCtrl::isWeightFlying(s32 n) const {
    if (n == 0) {
        for (const Slot& slot : mSlots) {
            if (slot.mFlying && slot.mTimer > 0.0f) return true;
        }
        return false;
    }
    return isSlotNumber(n) && mSlots[n - 1].mFlying;
}

void uBalanceDemoCtrl::releaseWeight(s32 n) {
    if (n == 0) {
        for (Slot& slot : mSlots) {
            if (slot.mPlaced) slot.mFlying = true;
        }
        requestSeVX(0, nullptr);
    } else if (isSlotNumber(n) && mSlots[n - 1].mPlaced) {
        mSlots[n - 1].mFlying = true;
        requestSeVX(0, mSlots[n - 1].mWeight.get());
    }
}

void uBalanceDemoCtrl::updateSlot(u32 index) {
    Slot& slot = mSlots[index];
    const f32 dt = mDeltaTime;
    if (slot.mResetPending) {
        slot.mTimer -= dt;
        if (slot.mTimer < 0.0f) {
            slot.mTimer = 0.0f;
            slot.mResetPending = false;
            resetWeight(index, true);
            requestSeVX(19, nullptr);
        }
        return;
    }
    auto* weight = static_cast<uAppEffect*>(slot.mWeight.get());
    if (!slot.mFlying) {
        if (mRefresh) placeRest(index);
        return;
    }
    const KxVector3 target = getLandingPoint(index);
    const f32 before = slot.mTimer;
    slot.mTimer -= dt;
    const f32 t = slot.mTimer;
    if (weight != nullptr && before >= slot.mDuration - 2.0f && t < slot.mDuration - 2.0f) {
        weight->startWithList(mpFlightList, -1, -1);
        weight->setMove(true);
    }
    if (t <= 0.0f) {
        landWeight(index, target);
        return;
    }
    if (weight != nullptr) weight->mPos = arcPoint(slot.mRest, target, t, slot.mDuration, slot.mArcHeight);
}

void uBalanceDemoCtrl::landWeight(u32 index, const KxVector3& target) {
    Slot& slot = mSlots[index];
    slot.mTimer = 0.0f;
    slot.mFlying = false;
    auto* weight = static_cast<uAppEffect*>(slot.mWeight.get());
    if (weight != nullptr) weight->mPos = target;
    if (slot.mLanded) return;
    slot.mLanded = true;
    slot.mPlaced = false;
    if (weight != nullptr) weight->setShown(false);
    if (uAppEffect* splash = makeEffect(mpPanList, SPLASH_MASK)) splash->mPos = target;
    requestSeVX(1, weight);
}

// ---- Witness characters ----

// The witness of slot `index` by the scenario's witness table, null when
// that character is not on the stage.
uCharacter* uBalanceDemoCtrl::findWitness(u32 index) {
    Slot& slot = mSlots[index];
    slot.mCharacterId = witnessId(index);
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    cUnit* unit = scene != nullptr && scene->isKindOf(&uScene::DTI)
                      ? static_cast<uScene*>(scene)->getCharacter(slot.mCharacterId)
                      : nullptr;
    auto* character = kxCast<uCharacter>(unit);
    slot.mWitness.set(character);
    return character;
}

bool uBalanceDemoCtrl::isWitnessSettled(u32 index) const {
    auto* character = static_cast<uCharacter*>(mSlots[index].mWitness.get());
    if (character == nullptr) return true;
    return !character->isMoving() && !character->mAlphaFadeCtrl.isActive() && character->isActionSettled();
}

void uBalanceDemoCtrl::playAction(u32 index, bool throwing) {
    auto* character = static_cast<uCharacter*>(mSlots[index].mWitness.get());
    const s32 row = findWitnessRow(mSlots[index].mCharacterId);
    if (character == nullptr || row < 0) return;
    character->setAction(throwing ? WITNESS_TABLE[row].mThrowAction : WITNESS_TABLE[row].mWindUpAction);
}

void uBalanceDemoCtrl::throwNow(u32 index) {
    playAction(index, true);
    mSlots[index].mThrown = true;
    mSlots[index].mTimer = THROW_TIMER;
}

// A thrown slot that is not in flight counts down; true when it releases.
bool uBalanceDemoCtrl::countDownRelease(u32 index, f32 dt) {
    Slot& slot = mSlots[index];
    if (!slot.mThrown || slot.mFlying) return false;
    slot.mTimer -= dt;
    if (slot.mTimer >= 0.0f) return false;
    releaseWeight(s32(index + 1));
    requestSeVX(4, slot.mWitness.get());
    slot.mTimer = slot.mDuration;
    return true;
}

// ---- The step machine ----

void uBalanceDemoCtrl::enterStep(s32 step, f32 timer) {
    mStep = step;
    mStepTimer = timer;
}

void uBalanceDemoCtrl::startThrow(s32 n, bool immediate) {
    if (n < 0 || n > s32(SLOT_NUM)) return;
    mBusy = true;
    if (n == 0) {
        mStepSlot = 0;
        if (!immediate) {
            enterStep(1, 0.0f);
            return;
        }
        enterStep(3, 0.0f);
        mStarted = 0;
        for (u32 i = 0; i < SLOT_NUM; ++i) {
            Slot& slot = mSlots[i];
            slot.mWindUp = slot.mThrown = false;
            if (!slot.mPlaced || slot.mLanded || findWitness(i) == nullptr) continue;
            slot.mWindUp = true;
            ++mStarted;
        }
        if (mStarted == 0) {
            mBusy = false;
            return;
        }
        mStepTimer = FOLLOW_FRAMES;
        mThrownCount = mLanded = 0;
        return;
    }
    mStepSlot = n - 1;
    if (!immediate) {
        enterStep(6, 0.0f);
        return;
    }
    enterStep(8, 0.0f);
    const u32 s = u32(mStepSlot);
    Slot& slot = mSlots[s];
    slot.mWindUp = slot.mThrown = false;
    if (slot.mPlaced && !slot.mLanded && findWitness(s) != nullptr && findWitnessRow(slot.mCharacterId) >= 0) {
        slot.mWindUp = true;
        throwNow(s);
    }
    if (!slot.mThrown) {
        mBusy = false;
        enterStep(0, 0.0f);
    }
}

void uBalanceDemoCtrl::updateStep() {
    const f32 dt = mDeltaTime;
    const u32 s = u32(mStepSlot) % SLOT_NUM;
    Slot& one = mSlots[s];
    switch (mStep) {
        case 1:
            mStarted = 0;
            for (u32 i = 0; i < SLOT_NUM; ++i) {
                Slot& slot = mSlots[i];
                slot.mWindUp = slot.mThrown = false;
                if (!slot.mPlaced || slot.mLanded || findWitness(i) == nullptr) continue;
                playAction(i, false);
                slot.mWindUp = true;
                ++mStarted;
            }
            enterStep(2, 0.0f);
            break;
        case 2: {
            u32 settled = 0;
            for (u32 i = 0; i < SLOT_NUM; ++i) settled += mSlots[i].mWindUp && isWitnessSettled(i) ? 1 : 0;
            if (settled == mStarted) {
                enterStep(3, FOLLOW_FRAMES);
                mThrownCount = mLanded = 0;
            }
            break;
        }
        case 3:
            runThrowStep(dt);
            break;
        case 4:
            mStepTimer += dt;
            if (mStepTimer > 10.0f) {
                enterStep(5, 0.0f);
                mBusy = false;
            }
            break;
        case 5:
            mStepTimer += dt;
            if (mStepTimer > 60.0f) {
                for (Slot& slot : mSlots) {
                    if (auto* witness = static_cast<uCharacter*>(slot.mWitness.get())) witness->mOffsetPos = {};
                }
                enterStep(0, 0.0f);
            }
            break;
        case 6:
            one.mWindUp = one.mThrown = false;
            if (one.mPlaced && !one.mLanded && findWitness(s) != nullptr && findWitnessRow(one.mCharacterId) >= 0) {
                playAction(s, false);
                one.mWindUp = true;
                mStarted = 1;
                enterStep(7, 0.0f);
            }
            if (mStep != 7) {
                mBusy = false;
                enterStep(0, 0.0f);
            }
            break;
        case 7:
            if (!one.mWindUp) {
                enterStep(9, 0.0f);
            } else if (isWitnessSettled(s)) {
                enterStep(8, 0.0f);
                mThrownCount = mLanded = 0;
                if (!one.mThrown && findWitnessRow(one.mCharacterId) >= 0) {
                    throwNow(s);
                    mThrownCount = 1;
                }
            }
            break;
        case 8:
            if (countDownRelease(s, dt)) enterStep(9, 0.0f);
            break;
        case 9:
            mStepTimer += dt;
            if (mStepTimer > 6.0f) {
                enterStep(5, 0.0f);
                mBusy = false;
            }
            break;
        default:
            break;
    }
}

// Step 3: one started slot after another every five frames throws, and each
// releases its weight when its timer runs out.
void uBalanceDemoCtrl::runThrowStep(f32 dt) {
    if (mThrownCount < mStarted) {
        mStepTimer += dt;
        if (mStepTimer > FOLLOW_FRAMES) {
            u32 next = SLOT_NUM;
            for (u32 i = 0; i < SLOT_NUM && next == SLOT_NUM; ++i) {
                const Slot& slot = mSlots[i];
                if (slot.mWindUp && !slot.mThrown && findWitnessRow(slot.mCharacterId) >= 0) next = i;
            }
            if (next < SLOT_NUM) {
                throwNow(next);
                ++mThrownCount;
            } else {
                // The rest have witnesses outside the table and never throw:
                // the step waits only for the weights already thrown.
                mStarted = mThrownCount;
            }
            mStepTimer = 0.0f;
        }
    }
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        if (countDownRelease(i, dt)) ++mLanded;
    }
    if (mLanded >= mStarted) enterStep(4, 0.0f);
}

}  // namespace nVX
