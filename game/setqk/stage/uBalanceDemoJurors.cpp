// The scales controller's jurors: their markers at rest and in flight, the
// votes read from the witnesses, and the vote sequence that makes the jurors
// act and throw.
#include "game/camera/uAppEffect.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/BalanceDemoServices.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/setqk/stage/uScene.h"

namespace nQK {

using namespace nBalanceDemo;

namespace {

constexpr f32 THROW_WINDUP = 18.0f;
constexpr f32 FOLLOW_FRAMES = 5.0f;
constexpr f32 DELAY_FRAMES = 7.0f;

bool isJuror(s32 n) { return n >= 1 && n <= s32(uBalanceDemoCtrl::JUROR_NUM); }

}  // namespace

// ---- Markers ----

void uBalanceDemoCtrl::placeRest(u32 index) {
    Juror& juror = mJurors[index];
    juror.mRest = mNearView ? NEAR_REST_POSITIONS[index] : REST_POSITIONS[index];
    juror.mNearPlaced = mNearView;
    if (auto* marker = static_cast<uAppEffect*>(juror.mMarker.get())) {
        marker->mPos = juror.mRest;
        marker->mScale = {1.0f, 1.0f, 1.0f, 0.0f};
    }
}

void uBalanceDemoCtrl::resetJuror(s32 n, bool show) {
    if (!isJuror(n)) return;
    const u32 index = u32(n - 1);
    Juror& juror = mJurors[index];
    placeRest(index);
    juror.mLength = juror.mTimer = 63.0f + 14.0f * nextUnit();
    juror.mArcHeight = 324.0f + 72.0f * nextUnit();
    juror.mActive = flagSet(0, 75) ? show : show && juror.mVote != NO_VOTE;
    juror.mFlying = juror.mLanded = false;
    auto* marker = static_cast<uAppEffect*>(juror.mMarker.get());
    if (marker == nullptr) return;
    if (!juror.mActive) {
        marker->setShown(false);
    } else if (!marker->isShown()) {
        marker->setShown(true);
        marker->startWithList(mpIdleList, -1, -1);
        marker->setMove(true);
    }
}

void uBalanceDemoCtrl::resetJurors(s32 n, bool show) {
    if (n == 0) {
        for (s32 j = 1; j <= s32(JUROR_NUM); ++j) resetJuror(j, show);
    } else {
        resetJuror(n, show);
    }
}

KxVector3 uBalanceDemoCtrl::getVoteTarget(u32 index) const {
    const s32 vote = mJurors[index % JUROR_NUM].mVote;
    if (vote == 0) return getPlatePoint(1);
    if (vote == 1) return getPlatePoint(2);
    return {};
}

bool uBalanceDemoCtrl::isVoteFlying(s32 n) const {
    if (n == 0) {
        for (const Juror& juror : mJurors) {
            if (juror.mFlying && juror.mTimer > 0.0f) return true;
        }
        return false;
    }
    return isJuror(n) && mJurors[n - 1].mFlying && mJurors[n - 1].mTimer > 0.0f;
}

void uBalanceDemoCtrl::throwVote(s32 n) {
    if (n == 0) {
        for (Juror& juror : mJurors) {
            if (juror.mActive) juror.mFlying = true;
        }
        requestSe(0, nullptr);
    } else if (isJuror(n) && mJurors[n - 1].mActive) {
        mJurors[n - 1].mFlying = true;
        requestSe(0, mJurors[n - 1].mMarker.get());
    }
}

void uBalanceDemoCtrl::updateJurorEffect(u32 index) {
    Juror& juror = mJurors[index];
    const f32 dt = mDeltaTime;
    if (juror.mDelayed) {
        juror.mTimer -= dt;
        if (juror.mTimer < 0.0f) {
            juror.mTimer = 0.0f;
            juror.mDelayed = false;
            resetJuror(s32(index + 1), true);
            requestSe(19, nullptr);
        }
    }
    auto* marker = static_cast<uAppEffect*>(juror.mMarker.get());
    if (!juror.mFlying) {
        if (mReposition) placeRest(index);
        return;
    }
    const KxVector3 target = getVoteTarget(index);
    const f32 length = juror.mLength;
    const f32 before = juror.mTimer;
    juror.mTimer -= dt;
    const f32 t = juror.mTimer;
    if (marker != nullptr && before >= length - 2.0f && t < length - 2.0f) marker->startWithList(mpFlightList, -1, -1);
    if (t <= 0.0f) {
        landMarker(index, target);
        return;
    }
    if (marker == nullptr || t >= length) return;
    marker->mPos = arcPoint(juror.mRest, target, t, length, juror.mArcHeight);
}

void uBalanceDemoCtrl::landMarker(u32 index, const KxVector3& target) {
    Juror& juror = mJurors[index];
    juror.mTimer = 0.0f;
    juror.mFlying = false;
    auto* marker = static_cast<uAppEffect*>(juror.mMarker.get());
    if (marker != nullptr) marker->mPos = target;
    if (juror.mLanded) return;
    juror.mLanded = true;
    juror.mActive = false;
    if (marker != nullptr) marker->setShown(false);
    if (uAppEffect* burst = makeEffect(mpLandingList, 8)) burst->mPos = target;
    requestSe(1, marker);
}

// ---- Votes ----

void uBalanceDemoCtrl::updateVotes(s32 n) {
    if (n < 0 || n > s32(JUROR_NUM)) return;
    const bool special = flagSet(0, 84);
    for (u32 j = 1; j <= JUROR_NUM; ++j) {
        if ((n != 0 && u32(n) != j) || getOrnament(PANEL_ORNAMENT_BASE + j) == nullptr) continue;
        Juror& juror = mJurors[j - 1];
        const s32 vote = witnessVote(j - 1);
        if (vote != juror.mVote) {
            juror.mVote = vote;
            setPanelVote(j, 2, vote, true);
            if (!special) requestSe(5, nullptr);
        }
        if (!special) {
            juror.mDelayed = true;
            juror.mTimer = DELAY_FRAMES;
        }
    }
}

void uBalanceDemoCtrl::refreshVotes(s32 n) {
    if (n < 0 || n > s32(JUROR_NUM)) return;
    if (n == 0) {
        for (s32 j = 1; j <= s32(JUROR_NUM); ++j) refreshPanel(j);
    } else {
        refreshPanel(n);
    }
    recountTarget();
    for (u32 i = 0; i < JUROR_NUM; ++i) {
        Juror& juror = mJurors[i];
        if (juror.mDelayed) {
            juror.mDelayed = false;
            resetJuror(s32(i + 1), true);
        }
        if (!juror.mActive || juror.mLanded) continue;
        uCharacter* character = findJurorCharacter(i);
        const s32 row = findJurorRow(juror.mCharacterNo);
        if (character != nullptr && row >= 0) character->mOffsetPos = {0.0f, JUROR_TABLE[row].mHeight, 0.0f, 0.0f};
    }
    mReposition = true;
    mRepositionCount = 3;
}

// ---- Juror characters ----

uCharacter* uBalanceDemoCtrl::findJurorCharacter(u32 index) {
    Juror& juror = mJurors[index];
    const uScene* scene = currentScene();
    const s32 id = witnessId(index);
    uCharacter* character = scene != nullptr ? scene->getCharacterUnit(id) : nullptr;
    juror.mCharacter.set(character);
    juror.mCharacterNo = character != nullptr ? id : 0;
    return character;
}

// Active, not landed, and its character stands on the stage under a number
// of the juror table.
bool uBalanceDemoCtrl::isJurorThrowable(u32 index) {
    const Juror& juror = mJurors[index];
    if (!juror.mActive || juror.mLanded) return false;
    return findJurorCharacter(index) != nullptr && findJurorRow(juror.mCharacterNo) >= 0;
}

bool uBalanceDemoCtrl::isJurorSettled(u32 index) const {
    auto* character = static_cast<uCharacter*>(mJurors[index].mCharacter.get());
    if (character == nullptr) return true;
    return !character->isScriptMoving() && !character->mAlphaFadeCtrl.isFading() && character->isActionSettled();
}

void uBalanceDemoCtrl::giveAction(u32 index, bool second) {
    auto* character = static_cast<uCharacter*>(mJurors[index].mCharacter.get());
    const s32 row = findJurorRow(mJurors[index].mCharacterNo);
    if (character == nullptr || row < 0) return;
    character->setAction(second ? JUROR_TABLE[row].mSecondAction : JUROR_TABLE[row].mFirstAction);
    character->updateLookDownCut();
}

void uBalanceDemoCtrl::startThrowing(u32 index) {
    giveAction(index, true);
    mJurors[index].mThrowing = true;
    mJurors[index].mTimer = THROW_WINDUP;
}

// A throwing juror that is not in flight winds up; true when it throws.
bool uBalanceDemoCtrl::countDownThrow(u32 index, f32 dt) {
    Juror& juror = mJurors[index];
    if (!juror.mThrowing || juror.mFlying) return false;
    juror.mTimer -= dt;
    if (juror.mTimer >= 0.0f) return false;
    throwVote(s32(index + 1));
    requestSe(4, juror.mCharacter.get());
    juror.mTimer = juror.mLength;
    return true;
}

void uBalanceDemoCtrl::clearJurorOffsets() {
    for (Juror& juror : mJurors) {
        if (auto* character = static_cast<uCharacter*>(juror.mCharacter.get())) character->mOffsetPos = {};
    }
}

// ---- The vote sequence ----

void uBalanceDemoCtrl::enterSequence(s32 state, f32 timer) {
    mSequenceState = state;
    mSequenceTimer = timer;
}

void uBalanceDemoCtrl::startVoteSequence(s32 n, bool quick) {
    if (n < 0 || n > s32(JUROR_NUM)) return;
    mBusy = true;
    for (Juror& juror : mJurors) juror.mActing = juror.mThrowing = false;
    if (n == 0) {
        if (flagSet(0, 84)) {
            // Every juror throws after the wind-up, with or without a character.
            for (Juror& juror : mJurors) {
                juror.mThrowing = true;
                juror.mTimer = THROW_WINDUP;
            }
            mCounter = JUROR_NUM;
            mGiven = JUROR_NUM;
            mThrown = 0;
            enterSequence(3, FOLLOW_FRAMES);
        } else if (quick) {
            mCounter = 0;
            for (u32 i = 0; i < JUROR_NUM; ++i) {
                if (!mJurors[i].mActive || mJurors[i].mLanded || findJurorCharacter(i) == nullptr) continue;
                mJurors[i].mActing = true;
                ++mCounter;
            }
            mGiven = mThrown = 0;
            enterSequence(3, FOLLOW_FRAMES);
            if (mCounter == 0) {
                mBusy = false;
                enterSequence(0, 0.0f);
            }
        } else {
            enterSequence(1, 0.0f);
        }
        return;
    }
    mSequenceJuror = n - 1;
    if (!quick) {
        enterSequence(6, 0.0f);
        return;
    }
    enterSequence(8, 0.0f);
    const u32 m = u32(mSequenceJuror);
    if (isJurorThrowable(m)) {
        mJurors[m].mActing = true;
        startThrowing(m);
        mCounter = 1;
    } else {
        mBusy = false;
        enterSequence(0, 0.0f);
    }
}

void uBalanceDemoCtrl::updateSequence() { runSequenceStep(mDeltaTime); }

void uBalanceDemoCtrl::runSequenceStep(f32 dt) {
    const u32 m = u32(mSequenceJuror) % JUROR_NUM;
    switch (mSequenceState) {
        case 0:
            if (flagSet(0, 84)) {
                const bool show = (mNearView || mWideView) && flagSet(0, 75);
                for (s32 j = 1; j <= s32(JUROR_NUM); ++j) resetJuror(j, show);
            }
            break;
        case 1:
            mCounter = 0;
            for (u32 i = 0; i < JUROR_NUM; ++i) {
                if (!isJurorThrowable(i)) continue;
                giveAction(i, false);
                mJurors[i].mActing = true;
                ++mCounter;
            }
            enterSequence(2, mSequenceTimer);
            break;
        case 2: {
            bool settled = true;
            for (u32 i = 0; i < JUROR_NUM; ++i) settled = settled && (!mJurors[i].mActing || isJurorSettled(i));
            if (!settled) break;
            mGiven = mThrown = 0;
            enterSequence(3, FOLLOW_FRAMES);
            break;
        }
        case 3:
            runThrowStep(dt);
            break;
        case 4:
            mSequenceTimer += dt;
            if (mSequenceTimer >= 10.0f) {
                enterSequence(5, 0.0f);
                mBusy = false;
            }
            break;
        case 5:
            mSequenceTimer += dt;
            if (mSequenceTimer >= 60.0f) {
                clearJurorOffsets();
                enterSequence(0, 0.0f);
            }
            break;
        case 6:
            if (isJurorThrowable(m)) {
                giveAction(m, false);
                mJurors[m].mActing = true;
                enterSequence(7, 0.0f);
            } else {
                mBusy = false;
                enterSequence(0, 0.0f);
            }
            break;
        case 7:
            if (!mJurors[m].mActing) {
                enterSequence(9, 0.0f);
            } else if (isJurorSettled(m)) {
                enterSequence(8, 0.0f);
                if (!mJurors[m].mThrowing) startThrowing(m);
            }
            break;
        case 8:
            if (countDownThrow(m, dt)) enterSequence(9, 0.0f);
            break;
        case 9:
            mSequenceTimer += dt;
            if (mSequenceTimer >= 6.0f) {
                enterSequence(5, 0.0f);
                mBusy = false;
            }
            break;
        default:
            enterSequence(0, 0.0f);
            break;
    }
}

// State 3: one acting juror after another every five frames gets its
// second action, and each throws after its wind-up.
void uBalanceDemoCtrl::runThrowStep(f32 dt) {
    if (mGiven < mCounter) {
        mSequenceTimer += dt;
        if (mSequenceTimer > FOLLOW_FRAMES) {
            u32 next = JUROR_NUM;
            for (u32 i = 0; i < JUROR_NUM && next == JUROR_NUM; ++i) {
                if (mJurors[i].mActing && !mJurors[i].mThrowing && findJurorRow(mJurors[i].mCharacterNo) >= 0) next = i;
            }
            if (next < JUROR_NUM) {
                startThrowing(next);
                ++mGiven;
            } else {
                // No juror is left to follow (a character went away): the
                // sequence waits only for those already throwing.
                mCounter = mGiven;
            }
            mSequenceTimer = 0.0f;
        }
    }
    for (u32 i = 0; i < JUROR_NUM; ++i) {
        if (countDownThrow(i, dt)) ++mThrown;
    }
    if (mThrown >= mCounter) {
        enterSequence(4, 0.0f);
    }
}

}  // namespace nQK
