#pragma once
// What the play commands copy from a request entry into the voice they
// fill; SE and stream request entries name these fields alike.
#include <algorithm>

#include "sound/KxSoundLevel.h"
#include "sound/system/SoundVoice.h"

template <class Entry>
void kxSoundFillFromEntry(sSound::Voice& v, const Entry& e) {
    v.mPan = e.mPanAngle;
    v.mPitch = e.mPitch;
    v.mVolumeCurve = static_cast<s32>(e.mVolumeCurveNo);
    v.mReverbCurve = static_cast<s32>(e.mReverbCurveNo);
    v.mDirectionalCurve = static_cast<s32>(e.mDirectionalNo);
    v.mVolume = kxDecibelsToLevel(e.mVolume);
    v.mReverbSend = kxDecibelsToLevel(e.mReverbSend);
    if (v.mReverbSend < 0.001f) v.mReverbSend = 0.0f;
    v.mLfeLevel = kxDecibelsToLevel(e.mLfeLevel);
    v.mCenterPercent = e.mCenterRate;
    v.mLfeCurve = static_cast<s32>(e.mLfeCurveNo);
    v.mDryOutput = e.mOutputGroup;
    v.mSendEq = e.mEqSlot;
    v.mReverbSlot = static_cast<u32>(e.mReverbSlot) & 7;
    v.mDopplerFactor = e.mDopplerFactor;
    v.mInnerRadius = e.mInnerRadius;
    v.mpSpeakerSet = e.mpSpeakerSet;
    v.mMatchMode = e.mMatchMode;
    for (u32 i = 0; i < 3; ++i) v.mMatchKey[i] = e.mMatchKey[i];
    v.mPriority = e.mPriority;
    v.mStealEqual = e.mStealEqual == 1;
    v.mMaxVoices = e.mMaxVoices;
    v.mRetriggerTime = static_cast<u32>(std::max<s32>(e.mRetriggerTime, 0));
    v.mListenerMask = 0;
}

// Calls `act` on `number` and, with `follow`, on the numbers after it in the
// request's chain: at most `linkMax` more, ending at -1 or a self-reference.
template <class Request, class Act>
void kxSoundWalkChain(const Request* request, s32 number, bool follow, u32 linkMax, Act&& act) {
    s32 a = number;
    act(a);
    if (!follow || request == nullptr) return;
    for (u32 step = 0; step < linkMax && a >= 0; ++step) {
        const auto* entry = request->findEntry(static_cast<u32>(a));
        if (entry == nullptr || entry->mNextNo == -1 || entry->mNextNo == a) return;
        a = entry->mNextNo;
        act(a);
    }
}
