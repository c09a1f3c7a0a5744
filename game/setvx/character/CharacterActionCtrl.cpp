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

void cCharacterActionCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterActionCtrl;
    list.add(KxProperty::accessor<&T::getActionValue, &T::setActionValue>(this, "ActionNo", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getBlend1Value, &T::setBlend1Value>(this, "BlendNo1", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getBlend2Value, &T::setBlend2Value>(this, "BlendNo2", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getBlend3Value, &T::setBlend3Value>(this, "BlendNo3", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getFrameValue, &T::setFrameValue>(this, "Frame", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getSpeed, &T::setSpeedValue>(this, "Speed", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mBlend1Sync", KX_PROP_TYPE_BOOL, &mBlend1Sync));
    list.add(KxProperty::field(this, "mBlend2Sync", KX_PROP_TYPE_BOOL, &mBlend2Sync));
    list.add(KxProperty::field(this, "mBlend3Sync", KX_PROP_TYPE_BOOL, &mBlend3Sync));
    list.add(KxProperty::field(this, "mUpperFacialIndex", KX_PROP_TYPE_U32, &mUpperFacialIndex));
    list.add(KxProperty::field(this, "mLowerFacialIndex", KX_PROP_TYPE_U32, &mLowerFacialIndex));
    list.add(KxProperty::field(this, "mScheduler", KX_PROP_TYPE_CLASS, &mScheduler));
    list.add(KxProperty::field(this, "mHasEffect", KX_PROP_TYPE_BOOL, &mHasEffect, 0x10000));
}

rScheduler* cCharacterActionCtrl::findTimeline(s32 n, bool& loop) const {
    const rCharacter* resource = mpOwner != nullptr ? mpOwner->getResource() : nullptr;
    if (resource == nullptr || n < 0 || u32(n) >= resource->getMotionNum()) return nullptr;
    const rCharacter::Motion* entry = resource->getMotion(u32(n));
    if (entry == nullptr) return nullptr;
    loop = entry->mLoop;
    return entry->getScheduler();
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

s32 cCharacterActionCtrl::facialMotion(s32 n, u32 index, bool upper) const {
    if (index == 0) return n;
    const rCharacter* resource = mpOwner->getResource();
    s32 m = -1;
    if (mTalkAllowed && mpOwner->isTalking()) {
        m = upper ? resource->getUpperTalkMotionNo(index - 1) : resource->getLowerTalkMotionNo(index - 1);
    } else if (mWaitAllowed) {
        m = upper ? resource->getUpperWaitMotionNo(index - 1) : resource->getLowerWaitMotionNo(index - 1);
    }
    return m >= 0 ? m : n;
}

void cCharacterActionCtrl::setLowerFacial(s32 n, bool waitAllowed, bool talkAllowed) {
    if (mpOwner == nullptr || mpOwner->getResource() == nullptr) return;
    mWaitAllowed = waitAllowed;
    mTalkAllowed = talkAllowed;
    n = facialMotion(n, mLowerFacialIndex, false);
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
    n = facialMotion(n, mUpperFacialIndex, true);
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
