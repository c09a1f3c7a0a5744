#include "game/setvx/character/CharacterActionCtrl.h"

#include "app/unit/KxClassLineage.h"
#include "app/unit/rScheduler.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setvx/character/uCharacter.h"

KX_DEFINE_CLASS_NAMED(nVX::cCharacterActionCtrl, "nVX::uCharacter::cActionCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterMotionCtrl, "nVX::uCharacter::cMotionCtrl", KxObject, 0);

namespace nVX {

namespace {

// The second unit track of a timeline: the second track that names a unit
// class (its parent or line word is the unit's move line). The walk stays
// within the track count.
const rScheduler::Track* secondUnitTrack(const rScheduler& timeline) {
    u32 seen = 0;
    for (u32 i = 0; i < timeline.getTrackNum(); ++i) {
        const rScheduler::Track* track = timeline.getTrack(i);
        if (track->mKind == rScheduler::KIND_UNIT && ++seen == 2) return track;
    }
    return nullptr;
}

bool tracksCharacter(const rScheduler* timeline) {
    const rScheduler::Track* track = timeline != nullptr ? secondUnitTrack(*timeline) : nullptr;
    return track != nullptr && kxDerivesFrom(track->mpClass, &uCharacter::DTI);
}

}  // namespace

// ---- Action controller ----

void cCharacterActionCtrl::buildPropertyList(KxPropertyList& list) { addProperties(list, this); }

rScheduler* cCharacterActionCtrl::findTimeline(s32 n, bool& loop) const {
    rScheduler* timeline = nullptr;
    return findMotion(mpOwner != nullptr ? mpOwner->getResource() : nullptr, n, timeline, loop) ? timeline : nullptr;
}

// The character's unit record names the line the character moves on, so
// that binding never moves it to another; timelines with fewer than two
// track records are left as they are.
void cCharacterActionCtrl::stamp(rScheduler* timeline) const {
    if (timeline == nullptr) return;
    timeline->setTrackLine(1, mpOwner->mpController.get() != nullptr ? CONTROLLED_LINE : OWN_LINE);
}

cUnit* cCharacterActionCtrl::findPartner(rScheduler* timeline) const {
    const rScheduler* current = mScheduler.getScheduler();
    if (current == nullptr || !tracksCharacter(current) || !tracksCharacter(timeline)) return nullptr;
    return mScheduler.getUnit(1);
}

void cCharacterActionCtrl::unbind(uScheduler& scheduler) {
    scheduler.setUnit(nullptr, 0);
    scheduler.setScheduler(nullptr);
}

void cCharacterActionCtrl::resetLooks() {
    mpOwner->resetPartsDisp(true);
    mpOwner->resetAllMaterials();
}

void cCharacterActionCtrl::setAction(s32 n) {
    bool loop = false;
    rScheduler* timeline = findTimeline(n, loop);
    if (timeline == nullptr) return;
    resetLooks();
    cUnit* partner = findPartner(timeline);
    stamp(timeline);
    bind(mScheduler, timeline, loop, mpOwner, partner);
    mHasEffect = hasEffectUnit();
    mActionNo = n;
    mPendingAction = -1;
    mMode = MODE_RUNNING;
}

void cCharacterActionCtrl::bindBlend(uScheduler& scheduler, s32 n) {
    bool loop = false;
    rScheduler* timeline = findTimeline(n, loop);
    if (timeline == nullptr) return;
    stamp(timeline);
    if (timeline == scheduler.getScheduler()) return;
    bind(scheduler, timeline, loop, mpOwner, nullptr);
}

void cCharacterActionCtrl::setLowerFacial(s32 n, bool waitAllowed, bool talkAllowed) {
    if (mpOwner == nullptr || mpOwner->getResource() == nullptr) return;
    mWaitAllowed = waitAllowed;
    mTalkAllowed = talkAllowed;
    const bool talking = mpOwner->isTalking();
    n = remapFacial(*mpOwner->getResource(), n, mLowerFacialIndex, false, talking, mWaitAllowed, mTalkAllowed);
    mBlendNo1 = n;
    if (n >= 0) {
        bindBlend(mBlendScheduler1, n);
        return;
    }
    if (mBlendScheduler1.getScheduler() == nullptr) return;
    unbind(mBlendScheduler1);
    mpOwner->mMotionCtrl.setBlendNo1(cCharacterMotionCtrl::NO_MOTION);
    resetLooks();
    reevaluate(mScheduler);
}

void cCharacterActionCtrl::setUpperFacial(s32 n, bool waitAllowed, bool talkAllowed) {
    if (mpOwner == nullptr || mpOwner->getResource() == nullptr) return;
    mWaitAllowed = waitAllowed;
    mTalkAllowed = talkAllowed;
    const bool talking = mpOwner->isTalking();
    n = remapFacial(*mpOwner->getResource(), n, mUpperFacialIndex, true, talking, mWaitAllowed, mTalkAllowed);
    mBlendNo2 = n;
    if (n >= 0) {
        bindBlend(mBlendScheduler2, n);
        return;
    }
    if (mBlendScheduler2.getScheduler() == nullptr) return;
    unbind(mBlendScheduler2);
    mpOwner->mMotionCtrl.setBlendNo2(cCharacterMotionCtrl::NO_MOTION);
    resetLooks();
    reevaluate(mScheduler);
    reevaluate(mBlendScheduler1);
}

void cCharacterActionCtrl::setBlend3(s32 n) {
    if (mpOwner == nullptr || mpOwner->getResource() == nullptr || n == mBlendNo3) return;
    mBlendNo3 = n;
    if (n >= 0) {
        bindBlend(mBlendScheduler3, n);
        return;
    }
    unbind(mBlendScheduler3);
    mpOwner->mMotionCtrl.setBlendNo3(cCharacterMotionCtrl::NO_MOTION);
    resetLooks();
    for (u32 k = 0; k < 3; ++k) reevaluate(getScheduler(k));
}

void cCharacterActionCtrl::update() {
    if (mpOwner == nullptr) return;
    if (mMode == MODE_PENDING) {
        if ((mpOwner->getMotionLayer(0).mState & uModelMotion::STATE_CROSS_FADE) == 0) {
            setAction(mPendingAction);
            mMode = MODE_RUNNING;
        }
        return;
    }
    if (mMode != MODE_RUNNING) return;
    const f32 dt = mpOwner->mDeltaTime;
    for (u32 k = 0; k < SCHEDULER_NUM; ++k) getScheduler(k).mDeltaTime = dt;
    mScheduler.move();
    const bool syncs[SCHEDULER_NUM] = {false, mBlend1Sync, mBlend2Sync, mBlend3Sync};
    for (u32 k = 1; k < SCHEDULER_NUM; ++k) {
        uScheduler& blend = getScheduler(k);
        if (blend.getScheduler() == nullptr) continue;
        // One of its own steps behind, so that its step lands on the main
        // frame whatever its speed.
        if (syncs[k]) blend.setFrameF(mScheduler.getFrameF() - blend.mSpeed * dt);
        blend.move();
    }
}

void cCharacterActionCtrl::rest() {
    mMode = MODE_REST;
    for (u32 k = 0; k < SCHEDULER_NUM; ++k) getScheduler(k).mDeleteUnits = true;
}

// ---- Motion controller ----

void cCharacterMotionCtrl::buildPropertyList(KxPropertyList& list) {
    addLayerProperties(list, this);
    addPartsAndEventProperties(list, this);
}

u32 cCharacterMotionCtrl::getMotionNo() const {
    const uModelMotion* base = layer(0);
    return base != nullptr ? base->mMotionNo : NO_MOTION;
}

void cCharacterMotionCtrl::setMotionNo(u32 m) {
    uModelMotion* base = layer(0);
    if (base == nullptr) return;
    f32 interpolation = mpOwner->mActionCtrl.mRestoredFrame < 0.0f ? mpOwner->mMainInterpFrames : 0.0f;
    f32 start = 0.0f;
    f32 keptCount = -1.0f;
    if (base->mMotionNo == m) {
        start = base->mFrame;
        if ((base->mState & uModelMotion::STATE_CROSS_FADE) != 0) {
            interpolation = base->mInterFrame;
            keptCount = base->mInterCount;
        }
    }
    if ((mpOwner->mState & uCharacter::STATE_NO_START) != 0) interpolation = 0.0f;
    mpOwner->playMotion(m, interpolation, 0.0f, base->mSpeed, mMotionAttr);
    mEvent = 0;
    if (keptCount >= 0.0f) base->mInterCount = keptCount;
    placeFrame(*base, start);
}

void cCharacterMotionCtrl::setBlendNo1(u32 m) {
    if (mpOwner == nullptr) return;
    playBlend(1, m, mpOwner->mBlendInterpFrames);
    mpOwner->mBlendInterpFrames = 0.0f;
    mBlendNo1 = s32(m);
}

void cCharacterMotionCtrl::setBlendNo2(u32 m) {
    playBlend(2, m, 0.0f);
    mBlendNo2 = s32(m);
}

void cCharacterMotionCtrl::setBlendNo3(u32 m) {
    playBlend(3, m, 0.0f);
    mBlendNo3 = s32(m);
}

void cCharacterMotionCtrl::update() {
    const uModelMotion* base = layer(0);
    if (base != nullptr && mEvent == 1 && mEventFrame < 0.0f) mEventFrame = base->mFrame;
}

void cCharacterMotionCtrl::setEvent(u8 event) {
    mEvent = event;
    if (event == 0) mEventFrame = -1.0f;
}

}  // namespace nVX
