#include "game/setqk/character/CharacterActionCtrl.h"

#include "app/unit/KxClassLineage.h"
#include "app/unit/rScheduler.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/camera/uAppEffect.h"
#include "game/setqk/character/uCharacter.h"

KX_DEFINE_CLASS_NAMED(nQK::cCharacterActionCtrl, "nQK::uCharacter::cActionCtrl", KxObject, 0);

namespace nQK {

namespace {

// The second unit track of a timeline as the file lays it out: after a
// named first record, the second unit record; otherwise the second record
// whose parent is 0. The walk stays within the track count.
const rScheduler::Track* secondUnitTrack(const rScheduler& timeline) {
    const u32 count = timeline.getTrackNum();
    const rScheduler::Track* first = timeline.getTrack(0);
    if (first == nullptr) return nullptr;
    const bool named = first->mKind == rScheduler::KIND_NAMED;
    u32 seen = 0;
    for (u32 i = named ? 1 : 0; i < count; ++i) {
        const rScheduler::Track* track = timeline.getTrack(i);
        const bool counts = named ? track->mKind == rScheduler::KIND_UNIT : track->mLineOrParent == 0;
        if (counts && ++seen == 2) return track;
    }
    return nullptr;
}

bool namesCharacter(const rScheduler::Track* track) {
    return track != nullptr && kxDerivesFrom(track->mpClass, &uCharacter::DTI);
}

bool isPlainEffect(const cUnit* unit) { return unit != nullptr && unit->getDTI() == &uAppEffect::DTI; }

}  // namespace

void cCharacterActionCtrl::buildPropertyList(KxPropertyList& list) { addProperties(list, this); }

// ---- Timelines ----

bool cCharacterActionCtrl::findEntry(s32 n, rScheduler*& timeline, bool& loop) const {
    return findMotion(mpOwner != nullptr ? mpOwner->getResource() : nullptr, n, timeline, loop);
}

// The character's unit record of the timeline names the line the character
// moves on, so that binding it never moves it to another line.
void cCharacterActionCtrl::stamp(rScheduler* timeline) const {
    if (timeline == nullptr) return;
    const bool controlled = mpOwner != nullptr && mpOwner->getController() != nullptr;
    timeline->setTrackLine(1, controlled ? CONTROLLED_LINE : ATTACH_LINE);
}

cUnit* cCharacterActionCtrl::findCarriedUnit(rScheduler* timeline) const {
    const rScheduler* current = mScheduler.getScheduler();
    if (current == nullptr || timeline == nullptr) return nullptr;
    if (!namesCharacter(secondUnitTrack(*current)) || !namesCharacter(secondUnitTrack(*timeline))) return nullptr;
    return mScheduler.getUnit(1);
}

// Effects marked to survive are let go before the timeline changes.
void cCharacterActionCtrl::releaseSurvivingEffects() {
    for (u32 i = 0; i < mScheduler.getUnitNum(); ++i) {
        cUnit* unit = mScheduler.getUnit(i);
        if (!isPlainEffect(unit) || !static_cast<uAppEffect*>(unit)->mIsSurvived) continue;
        mScheduler.setUnit(nullptr, i);
        static_cast<uAppEffect*>(unit)->detachFromHolder();
    }
}

void cCharacterActionCtrl::setAction(s32 n) {
    rScheduler* timeline = nullptr;
    bool loop = false;
    if (!findEntry(n, timeline, loop)) return;
    mpOwner->applyPartsDisp(true);
    mpOwner->resetAllMaterials();
    mpOwner->clearEyeOverrideBits();
    stamp(timeline);
    cUnit* carried = findCarriedUnit(timeline);
    if (mScheduler.getScheduler() != nullptr && n != mActionNo) releaseSurvivingEffects();
    bind(mScheduler, timeline, loop, mpOwner, carried);
    mHasEffect = hasEffectUnit();
    if (n != mActionNo) mEndState = END_RUNNING;
    mActionNo = n;
    mState = STATE_RUNNING;
}

// ---- Blends ----

void cCharacterActionCtrl::startBlend(uScheduler& scheduler, s32 n) {
    rScheduler* timeline = nullptr;
    bool loop = false;
    if (!findEntry(n, timeline, loop)) return;
    stamp(timeline);
    if (timeline == scheduler.getScheduler()) return;
    bind(scheduler, timeline, loop, mpOwner, nullptr);
}

void cCharacterActionCtrl::removeBlend(u32 k) {
    uScheduler& scheduler = getScheduler(k);
    if (scheduler.getScheduler() == nullptr) return;
    scheduler.setUnit(nullptr, 0);
    scheduler.setScheduler(nullptr);
    cCharacterMotionCtrl& motion = mpOwner->mMotionCtrl;
    if (k == 1) motion.setBlend1(0xFFFFFFFF);
    if (k == 2) motion.setBlend2(0xFFFFFFFF);
    if (k == 3) motion.setBlend3(0xFFFFFFFF);
    mpOwner->applyPartsDisp(true);
    mpOwner->resetAllMaterials();
    mpOwner->clearEyeOverrideBits();
    // The timelines below the removed one write their values again.
    for (u32 below = 0; below < k; ++below) reevaluate(getScheduler(below));
}

void cCharacterActionCtrl::setBlend1(s32 n, bool useWait, bool useTalk) {
    if (mpOwner == nullptr || mpOwner->getResource() == nullptr) return;
    mUseWaitFacial = useWait ? 1 : 0;
    mUseTalkFacial = useTalk ? 1 : 0;
    const bool talking = mpOwner->isTalking();
    n = remapFacial(*mpOwner->getResource(), n, mLowerFacialIndex, false, talking, useWait, useTalk);
    mBlendNo1 = n;
    if (n < 0) {
        removeBlend(1);
    } else {
        startBlend(mBlendScheduler1, n);
    }
}

void cCharacterActionCtrl::setBlend2(s32 n, bool useWait, bool useTalk) {
    if (mpOwner == nullptr || mpOwner->getResource() == nullptr) return;
    mUseWaitFacial = useWait ? 1 : 0;
    mUseTalkFacial = useTalk ? 1 : 0;
    const bool talking = mpOwner->isTalking();
    n = remapFacial(*mpOwner->getResource(), n, mUpperFacialIndex, true, talking, useWait, useTalk);
    mBlendNo2 = n;
    if (n < 0) {
        // The action timeline, then blend 1.
        if (mBlendScheduler2.getScheduler() == nullptr) return;
        mBlendScheduler2.setUnit(nullptr, 0);
        mBlendScheduler2.setScheduler(nullptr);
        mpOwner->mMotionCtrl.setBlend2(0xFFFFFFFF);
        mpOwner->applyPartsDisp(true);
        mpOwner->resetAllMaterials();
        mpOwner->clearEyeOverrideBits();
        reevaluate(mScheduler);
        reevaluate(mBlendScheduler1);
    } else {
        startBlend(mBlendScheduler2, n);
    }
}

void cCharacterActionCtrl::setBlend3(s32 n) {
    if (mpOwner == nullptr || mpOwner->getResource() == nullptr || n == mBlendNo3) return;
    mBlendNo3 = n;
    if (n < 0) {
        removeBlend(3);
    } else {
        startBlend(mBlendScheduler3, n);
    }
}

// ---- Frame step ----

void cCharacterActionCtrl::update() {
    if (mState != STATE_RUNNING || mpOwner == nullptr) return;
    const f32 dt = mpOwner->mDeltaTime;
    mScheduler.mDeltaTime = dt;
    mScheduler.move();
    if (mEndState != END_RUNNING) {
        mEndState = END_ENDED;
    } else {
        f32 frame = mScheduler.getFrameF();
        if (mScheduler.mLoop) frame += mScheduler.mSpeed * dt;
        const bool reached = mScheduler.mSpeed >= 0.0f ? frame >= getFrameCount() : frame <= 0.0f;
        if (reached) mEndState = END_REACHED;
    }
    const bool syncs[4] = {false, mBlend1Sync, mBlend2Sync, mBlend3Sync};
    for (u32 k = 1; k < 4; ++k) {
        uScheduler& blend = getScheduler(k);
        if (blend.getScheduler() == nullptr) continue;
        const f32 step = k == 1 ? mpOwner->mUnscaledDeltaTime : dt;
        blend.mDeltaTime = step;
        if (syncs[k]) blend.setFrameF(mScheduler.getFrameF() - dt);
        blend.move();
    }
}

void cCharacterActionCtrl::release() {
    if (mState == STATE_RELEASED) return;
    for (u32 k = 0; k < 4; ++k) getScheduler(k).mDeleteUnits = true;
    if (mScheduler.getScheduler() != nullptr) {
        for (u32 i = 0; i < mScheduler.getUnitNum(); ++i) {
            cUnit* unit = mScheduler.getUnit(i);
            if (unit == nullptr || unit == mpOwner) continue;
            if (isPlainEffect(unit) && static_cast<uAppEffect*>(unit)->mIsSurvived) {
                mScheduler.setUnit(nullptr, i);
            } else {
                unit->setShown(false);
            }
        }
    }
    for (u32 k = 0; k < 4; ++k) getScheduler(k).setUnit(nullptr, 0);
    for (u32 k = 0; k < 4; ++k) getScheduler(k).setScheduler(nullptr);
    mState = STATE_RELEASED;
}

// ---- Queries ----

bool cCharacterActionCtrl::blendEnded(const uScheduler& scheduler, bool inclusive) const {
    const u32 next = u32(s64(scheduler.mSpeed * scheduler.mDeltaTime + scheduler.getFrameF()));
    const u32 count = scheduler.getFrameNum();
    return inclusive ? next >= count - 1u : next + 1u >= count;
}

bool cCharacterActionCtrl::isBlend1Ended() const { return blendEnded(mBlendScheduler1, true); }
bool cCharacterActionCtrl::isBlend2Ended() const { return blendEnded(mBlendScheduler2, false); }
bool cCharacterActionCtrl::isBlend3Ended() const { return blendEnded(mBlendScheduler3, false); }

bool cCharacterActionCtrl::isActionFinished() const {
    if (mpOwner == nullptr || mScriptStartFrame >= 0.0f || mScheduler.mSpeed == 0.0f) return true;
    return mpOwner->isActionAcknowledged() && mEndState == END_ENDED;
}

}  // namespace nQK
