// The stream ring's commands: play through the request entry's chain with
// its entry actions (stop, pause, resume and level fades), stop, pause,
// resume, parameters and gain fades; the stream queries and immediate stops.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/system/KxThread.h"
#include "sound/KxSoundLevel.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/source/rSoundSource.h"
#include "sound/system/SoundEntryFill.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundResourceRef.h"
#include "sound/system/SoundVoice.h"
#include "sound/system/sSound.h"

namespace {

f32 streamRequestAsFloat(u32 bits) {
    f32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

u32 floatBits(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

const rSoundStreamRequest::Entry* findStreamEntry(const cResource* resource, s32 number) {
    if (resource == nullptr || number < 0) return nullptr;
    return static_cast<const rSoundStreamRequest*>(resource)->findEntry(static_cast<u32>(number));
}

// The entry's data is there to play: a loaded source, or a streamed one that
// the load thread asks for on first use.
bool isStreamDataLoaded(const rSoundStreamRequest::Entry& entry) {
    const rSoundStreamRequest::Source* source = entry.mpSource;
    if (source == nullptr) return false;
    if (source->mpResource == nullptr) return entry.mSourceKind == rSoundStreamRequest::KIND_STREAMED;
    return source->mpResource->isLoaded() && !source->mpResource->isDead();
}

// Gain-fade modes of stream command 7's modes 0-4; 0 for the others.
u32 gainFadeOfMode(s32 mode) {
    switch (mode) {
    case 0: return sSound::Voice::GAIN_FADE_IN;
    case 1: return sSound::Voice::GAIN_ABSOLUTE;
    case 2: return sSound::Voice::GAIN_FACTOR;
    case 3: return sSound::Voice::GAIN_PERCENT;
    case 4: return sSound::Voice::GAIN_FADE_OUT_STOP;
    default: return 0;
    }
}

f32 fromDecibels(f32 db) { return db <= -96.0f ? 0.0f : std::pow(10.0f, db / 20.0f); }

} // namespace

// ---- Commands ----

void sSound::runStreamRequest(const Request& r) {
    if (r.mCommand == 1) {
        dispatchRequestChain(r);
        return;
    }
    if (r.mCommand < 3 || r.mCommand > 7) return;
    const auto* request = static_cast<const rSoundStreamRequest*>(r.mpResource);
    kxSoundWalkChain(request, r.mNumber, r.mFollowChain == 1, mStreamLinkMax, [&](s32 number) {
        for (u32 i = 0; i < mStreamVoiceNum; ++i) {
            StreamVoice& v = *mpStreamVoice[i];
            if (v.isActive() && matchesRecord(v, r.mpResource, number, r.mOwner)) runStreamCommand(v, r);
        }
    });
}

void sSound::resumeStreamVoice(StreamVoice& v, u32 time) {
    resumeVoice(v, time);
    if (v.mState == Voice::PREPARING) v.mCommand = Voice::RESUME;
    if (v.mCommand == Voice::PREPARE) v.mCommand = Voice::START;
}

void sSound::runStreamCommand(StreamVoice& v, const Request& r) {
    const u32 time = r.mParams.mX;
    switch (r.mCommand) {
    case 3:
        if (r.mMode == 0) v.mCommand = Voice::STOP;
        break;
    case 4: pauseVoice(v, time); break;
    case 5: resumeStreamVoice(v, time); break;
    case 6:
        if (v.mState != Voice::IDLE) v.applyParam(static_cast<u32>(r.mMode), r.mParams);
        break;
    case 7:
        if (const u32 mode = gainFadeOfMode(r.mMode)) {
            v.setGainFade(mode, time, streamRequestAsFloat(r.mParams.mY), streamRequestAsFloat(r.mParams.mZ), streamRequestAsFloat(r.mParams.mW));
        }
        break;
    default: break;
    }
}

// ---- Play ----

void sSound::dispatchRequestChain(const Request& r) {
    if (r.mpResource == nullptr) return;
    auto* request = static_cast<rSoundStreamRequest*>(r.mpResource);
    s32 a = r.mNumber;
    for (u32 step = 0; step <= mStreamLinkMax && a >= 0; ++step) {
        const rSoundStreamRequest::Entry* entry = request->findEntry(static_cast<u32>(a));
        if (entry == nullptr) {
            if (step == 0) startStreamVoice(r, nullptr, a, r.mNumber);
            return;
        }
        switch (entry->mType) {
        case 1:
        case 5:
        case 10: startStreamVoice(r, entry, a, r.mNumber); break;
        case 2: stopStreamByEntry(r, *entry); break;
        case 3: pauseStreamByEntry(r, *entry); break;
        case 6:
        case 7:
        case 8:
        case 9: fadeStreamByEntry(r, *entry); break;
        case 11: resumeStreamByEntry(r, *entry); break;
        default: return;
        }
        if (entry->mNextNo == -1 || entry->mNextNo == a) return;
        a = entry->mNextNo;
    }
}

sSound::GroupMatch sSound::groupMatchOf(const Request& r, const rSoundStreamRequest::Entry& entry) {
    return GroupMatch{entry.mMatchMode, {entry.mMatchKey[0], entry.mMatchKey[1], entry.mMatchKey[2]}, r.mpResource,
                      r.mOwner};
}

u32 sSound::checkStreamStart(const Request& r, const rSoundStreamRequest::Entry& entry, s32 number) {
    (void)number;
    const GroupMatch match = groupMatchOf(r, entry);
    u32 count = 0;
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        const StreamVoice& v = *mpStreamVoice[i];
        if (!v.isActive() || v.mReplaced || !matchesGroup(v, match)) continue;
        ++count;
        if (v.mRetriggerTime == 0) continue;
        if (v.mState == Voice::IDLE || getSoundClock() - v.mStartTime < v.mRetriggerTime + v.mDelay) return 7;
    }
    const u32 limit = entry.mMaxVoices;
    while (limit > 0 && count >= limit) {
        StreamVoice* victim = findStreamVictim(match, false);
        if (victim == nullptr) break;
        if (victim->mPriority > entry.mPriority || (victim->mPriority == entry.mPriority && entry.mStealEqual != 1)) {
            return 9;
        }
        const rSoundStreamRequest::Entry* own = victim->getStreamEntry();
        const u32 fade = own != nullptr ? own->mReplaceFadeTime : 0;
        if (fade != 0) {
            victim->setGainFade(Voice::GAIN_FADE_OUT_STOP, fade, 0.0f, 0.0f, 0.0f);
            victim->mReplaced = true;
        } else {
            victim->mCommand = Voice::STOP;
        }
        --count;
    }
    return 0;
}

sSound::StreamVoice* sSound::allocStreamVoice(u32 priority, bool stealEqual) {
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        StreamVoice& v = *mpStreamVoice[i];
        if (v.mState == Voice::IDLE && v.mCommand != Voice::START && v.mCommand != Voice::PREPARE) return &v;
    }
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        if (mpStreamVoice[i]->mCommand == Voice::STOP) {
            stopAndWait(*mpStreamVoice[i]);
            return mpStreamVoice[i];
        }
    }
    auto* weakest = static_cast<StreamVoice*>(findWeakest(1, priority, stealEqual));
    if (weakest == nullptr) return nullptr;
    weakest->mCommand = Voice::STOP;
    stopAndWait(*weakest);
    return weakest;
}

s32 sSound::startStreamVoice(const Request& r, const rSoundStreamRequest::Entry* entry, s32 number, s32 chainStart) {
    if (entry == nullptr) {
        report(r, 1, number);
        return -1;
    }
    if (!isStreamDataLoaded(*entry)) {
        report(r, 5, number);
        return -2;
    }
    const u32 refused = checkStreamStart(r, *entry, number);
    if (refused != 0) {
        report(r, refused, number);
        return refused == 7 ? -3 : -4;
    }
    StreamVoice* v = allocStreamVoice(entry->mPriority, entry->mStealEqual == 1);
    if (v == nullptr) {
        report(r, 10, number);
        return -5;
    }
    report(r, 0, number);
    auto& e = const_cast<rSoundStreamRequest::Entry&>(*entry);
    fillStreamVoice(*v, r, e, number);
    applyPendingParams(*v, chainStart, e.mType != 10);
    if (e.mType != 10 && e.mFadeTime != 0) {
        v->setGainFade(Voice::GAIN_FADE_IN, e.mFadeTime, v->mVolume, v->mReverbSend, v->mLfeLevel);
    }
    if (e.mpSource != nullptr && e.mpSource->mpResource != nullptr) e.mpSource->mpResource->onVoiceStart(v);
    v->mCallback = r.mVoiceCallback;
    v->mCallbackValue = r.mVoiceCallbackValue;
    if (v->mCallback != nullptr) v->mCallback(VoiceHandle{v}, v->mCallbackValue);
    v->mSerial = static_cast<s32>(++mVoiceSerial);
    return 0;
}

void sSound::fillStreamVoice(StreamVoice& v, const Request& r, rSoundStreamRequest::Entry& e, s32 number) {
    v.reset();
    kxHoldSoundResource(v.mpRequest, r.mpResource);
    v.mpStreamEntry = &e;
    v.mChannels = e.mpSource != nullptr ? e.mpSource->getChannels() : 1;
    kxSoundFillFromEntry(v, e);
    v.mCategory = e.mCategory <= 5 ? e.mCategory : 1;
    v.mResumeMark = true;
    v.mRequestNo = number;
    v.mOwnerKey = r.mOwner;
    v.mUserTag = r.mUserTag;
    if (e.mType == 10) {
        v.mPauseReason |= Voice::PAUSE_REQUEST;
        v.mCommand = Voice::PREPARE;
        v.mDelay = 0;
        if (e.mFadeTime != 0) v.mVolume = 0.0f;
    } else {
        v.mCommand = Voice::START;
        v.mDelay = static_cast<u32>(std::max<s32>(e.mDelay, 0));
    }
    setPositionalMode(v, r);
    v.normaliseParams();
}

// ---- Entry actions ----

void sSound::stopStreamByEntry(const Request& r, const rSoundStreamRequest::Entry& entry) {
    const GroupMatch match = groupMatchOf(r, entry);
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        StreamVoice& v = *mpStreamVoice[i];
        if (!v.isActive() || !matchesGroup(v, match)) continue;
        if (entry.mFadeTime != 0) {
            v.setGainFade(Voice::GAIN_FADE_OUT_STOP, entry.mFadeTime, 0.0f, 0.0f, 0.0f);
        } else {
            v.mCommand = Voice::STOP;
        }
    }
}

void sSound::pauseStreamByEntry(const Request& r, const rSoundStreamRequest::Entry& entry) {
    const GroupMatch match = groupMatchOf(r, entry);
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        StreamVoice& v = *mpStreamVoice[i];
        if (!v.isActive() || !matchesGroup(v, match)) continue;
        if (v.mState == Voice::PLAYING) v.mCommand = Voice::PAUSE;
        v.mPauseReason |= Voice::PAUSE_REQUEST;
    }
}

void sSound::resumeStreamByEntry(const Request& r, const rSoundStreamRequest::Entry& entry) {
    const GroupMatch match = groupMatchOf(r, entry);
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        StreamVoice& v = *mpStreamVoice[i];
        if (!v.isActive() || !matchesGroup(v, match)) continue;
        resumeStreamVoice(v, 0);
        const rSoundStreamRequest::Entry* own = v.getStreamEntry();
        if (v.mResumeMark && own != nullptr && own->mFadeTime != 0) {
            v.setGainFade(Voice::GAIN_FADE_IN, own->mFadeTime, kxDecibelsToLevel(own->mVolume), v.mReverbSend,
                          v.mLfeLevel);
        }
    }
}

void sSound::fadeStreamByEntry(const Request& r, const rSoundStreamRequest::Entry& entry) {
    const GroupMatch match = groupMatchOf(r, entry);
    const bool percent = entry.mType == Voice::GAIN_PERCENT;
    const f32 volume = percent ? entry.mVolume : kxDecibelsToLevel(entry.mVolume);
    const f32 reverb = percent ? entry.mReverbSend : kxDecibelsToLevel(entry.mReverbSend);
    const f32 lfe = percent ? entry.mLfeLevel : kxDecibelsToLevel(entry.mLfeLevel);
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        StreamVoice& v = *mpStreamVoice[i];
        if (v.isActive() && matchesGroup(v, match)) {
            v.setGainFade(static_cast<u32>(entry.mType), entry.mFadeTime, volume, reverb, lfe);
        }
    }
}

// ---- Filing ----

void sSound::playStream(cResource* resource, s32 number, u64 owner, VoiceCallback voiceCallback, u64 voiceValue,
                        ResultCallback resultCallback, u64 resultValue) {
    fileStream(resource, number, owner, 1, 0, {}, false, voiceCallback, voiceValue, resultCallback, resultValue);
}

void sSound::stopStream(cResource* resource, s32 number, u64 owner, bool follow) {
    fileStream(resource, number, owner, 3, 0, {}, follow);
}

void sSound::pauseStream(cResource* resource, s32 number, u64 owner, bool follow) {
    fileStream(resource, number, owner, 4, -1, {}, follow);
}

void sSound::pauseStreamFade(cResource* resource, s32 number, u64 owner, u32 time, bool follow) {
    RequestParams p;
    p.mX = time;
    fileStream(resource, number, owner, 4, -1, p, follow);
}

void sSound::resumeStream(cResource* resource, s32 number, u64 owner, bool follow) {
    fileStream(resource, number, owner, 5, -1, {}, follow);
}

void sSound::resumeStreamFade(cResource* resource, s32 number, u64 owner, u32 time, bool follow) {
    RequestParams p;
    p.mX = time;
    fileStream(resource, number, owner, 5, -1, p, follow);
}

void sSound::fadeInStream(cResource* resource, s32 number, u64 owner, u32 time, f32 volume, f32 reverb, f32 lfe,
                          bool follow, bool inDecibels) {
    RequestParams p;
    p.mX = time;
    p.mY = floatBits(inDecibels ? fromDecibels(volume) : volume);
    p.mZ = floatBits(inDecibels ? fromDecibels(reverb) : reverb);
    p.mW = floatBits(inDecibels ? fromDecibels(lfe) : lfe);
    fileStream(resource, number, owner, 7, 0, p, follow);
}

void sSound::fadeOutStream(cResource* resource, s32 number, u64 owner, u32 time, bool follow) {
    RequestParams p;
    p.mX = time;
    fileStream(resource, number, owner, 7, 4, p, follow);
}

void sSound::setStreamVolumeScale(cResource* resource, s32 number, u64 owner, const RequestParams& p, bool follow) {
    fileStream(resource, number, owner, 6, 4, p, follow);
}

// ---- Queries and immediate stops ----

u32 sSound::getStreamState(const cResource* resource, s32 number, u64 owner) {
    return stateOf(1, resource, number, owner);
}

u32 sSound::getStreamVoiceState(u32 index) const {
    return index < STREAM_VOICES ? mpStreamVoice[index]->mState : 0;
}

u32 sSound::getStreamPlayPosition(const cResource* resource, s32 number, u64 owner) {
    enterVoices();
    const StreamVoice* latest = nullptr;
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        const StreamVoice& v = *mpStreamVoice[i];
        if (!v.isActive() || !matchesRecord(v, resource, number, owner)) continue;
        if (latest == nullptr || v.mSerial > latest->mSerial) latest = &v;
    }
    const u32 position = latest != nullptr ? latest->mPlayPosition : 0;
    leaveVoices();
    return position;
}

s32 sSound::getStreamMarkerPosition(const cResource* resource, s32 number, u64 owner, u32 id) {
    enterVoices();
    const StreamVoice* latest = nullptr;
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        const StreamVoice& v = *mpStreamVoice[i];
        if (!v.isActive() || !matchesRecord(v, resource, number, owner)) continue;
        if (latest == nullptr || v.mSerial > latest->mSerial) latest = &v;
    }
    const s32 position = latest != nullptr && latest->mpSource != nullptr ? latest->mpSource->getMarkerPositionById(id) : -1;
    leaveVoices();
    return position;
}

void sSound::stopStreamNow(const cResource* resource, s32 number, u64 owner, bool followChain) {
    enterVoices();
    const auto* request = static_cast<const rSoundStreamRequest*>(resource);
    kxSoundWalkChain(request, number, followChain, mStreamLinkMax, [&](s32 n) {
        for (u32 i = 0; i < mStreamVoiceNum; ++i) {
            StreamVoice& v = *mpStreamVoice[i];
            if (v.isActive() && matchesRecord(v, resource, n, owner)) stopAndWait(v);
        }
    });
    leaveVoices();
}

void sSound::stopAllStreamsNow() {
    enterVoices();
    for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        if (mpStreamVoice[i]->isActive()) stopAndWait(*mpStreamVoice[i]);
    }
    leaveVoices();
}

void sSound::forEachStreamVoice(const cResource* resource, s32 number, u64 owner, VoiceCallback function, u64 value) {
    forEachVoice(1, resource, number, owner, function, value);
}

s32 sSound::getStreamEntryParameter(const cResource* resource, s32 number, u32 slot) const {
    const rSoundStreamRequest::Entry* entry = findStreamEntry(resource, number);
    return entry != nullptr ? entry->getParamSlot(slot) : 0;
}

s32 sSound::getStreamMarkerPosition(const cResource* resource, s32 number, u32 index) const {
    const rSoundStreamRequest::Entry* entry = findStreamEntry(resource, number);
    const rSoundSource* source = entry != nullptr && entry->mpSource != nullptr ? entry->mpSource->mpResource : nullptr;
    if (source == nullptr || !source->isLoaded() || source->getMarkers() == nullptr ||
        index >= (source->getMarkerNum() & 0xFFFF)) {
        return -1;
    }
    return static_cast<s32>(source->getMarkers()[index].mPosition);
}

s64 sSound::getStreamByteCount(const cResource* resource, s32 number, u32 frames) const {
    const rSoundStreamRequest::Entry* entry = findStreamEntry(resource, number);
    const rSoundSource* source = entry != nullptr && entry->mpSource != nullptr ? entry->mpSource->mpResource : nullptr;
    if (source == nullptr) return -1;
    return static_cast<s64>(source->getChannels()) * source->mBitPerSample * frames / 8;
}
