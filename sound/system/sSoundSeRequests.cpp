// The SE ring's commands: play through the request entry's chain, stop,
// release, pause, resume, parameters and gain fades, with the group match,
// the choice of a voice to replace and the results reported to requesters.
#include <algorithm>
#include <cstring>

#include "sound/KxSoundLevel.h"
#include "sound/bank/rSoundRequest.h"
#include "sound/source/rSoundSource.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundEntryFill.h"
#include "sound/system/SoundResourceRef.h"
#include "sound/system/SoundVoice.h"
#include "sound/system/sSound.h"

namespace {

constexpr u64 ANY_OWNER = ~0ull;

f32 seRequestAsFloat(u32 bits) {
    f32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool keyMatches(const s32* wanted, const s32* keys) {
    for (u32 i = 0; i < 3; ++i) {
        if (wanted[i] != -1 && wanted[i] != keys[i]) return false;
    }
    return true;
}

// One play's walk through a bank group.
struct SePlay {
    sSound* mpSound;
    const sSound::Request* mpRequest;
    const rSoundRequest::Entry* mpEntry;
    s32 mNumber;
    s32 mChainStart;
};

} // namespace

bool sSound::matchesRecord(const Voice& v, const cResource* resource, s32 number, u64 owner) {
    return (resource == nullptr || resource == v.mpRequest) && (number == -1 || number == v.mRequestNo) &&
           (owner == ANY_OWNER || owner == v.mOwnerKey);
}

bool sSound::matchesGroup(const Voice& v, const GroupMatch& m) {
    const u32 mode = m.mMode == 0 || v.mMatchMode == 0 ? 0 : m.mMode;
    switch (mode) {
    case 0:
        return (m.mpResource == nullptr || m.mpResource == v.mpRequest) && keyMatches(m.mKeys, v.mMatchKey) &&
               (m.mOwner == ANY_OWNER || m.mOwner == v.mOwnerKey);
    case 1: return keyMatches(m.mKeys, v.mMatchKey);
    case 2: return keyMatches(m.mKeys, v.mMatchKey) && (m.mOwner == ANY_OWNER || m.mOwner == v.mOwnerKey);
    case 3: return v.mMatchMode == 3 && m.mpResource == v.mpRequest && keyMatches(m.mKeys, v.mMatchKey);
    default: return false;
    }
}

f32 sSound::meanDistance(const Voice& v) const {
    const u32 mask = v.mListenerMask != 0 ? v.mListenerMask : mActiveListeners;
    f32 sum = 0.0f;
    u32 count = 0;
    for (u32 l = 0; l < LISTENERS; ++l) {
        if ((mask >> l & 1) != 0) sum += v.mDistance[l][0], ++count;
    }
    return count != 0 ? sum / static_cast<f32>(count) : 0.0f;
}

bool sSound::isWeaker(const Voice& a, const Voice& b) const {
    if (a.mPriority != b.mPriority) return a.mPriority < b.mPriority;
    const f32 da = meanDistance(a), db = meanDistance(b);
    if (da != db) return da > db;
    return a.mSerial < b.mSerial;
}

sSound::Voice& sSound::voiceAt(u32 kind, u32 index) {
    if (kind == 0) return *mpSeVoice[index];
    return *mpStreamVoice[index];
}

u32 sSound::voiceNum(u32 kind) const { return kind == 0 ? mSeVoiceNum : mStreamVoiceNum; }

bool sSound::isBeingReplaced(const Voice& v) {
    if (v.mKind == 0) return static_cast<const SeVoice&>(v).isReleasing();
    return v.mKind == 1 && static_cast<const StreamVoice&>(v).mReplaced;
}

sSound::Voice* sSound::findVictim(u32 kind, const GroupMatch& match, bool includeReleasing) {
    Voice* victim = nullptr;
    for (u32 i = 0; i < voiceNum(kind); ++i) {
        Voice& v = voiceAt(kind, i);
        if (!v.isActive() || (isBeingReplaced(v) && !includeReleasing) || !matchesGroup(v, match)) continue;
        if (victim == nullptr || isWeaker(v, *victim)) victim = &v;
    }
    return victim;
}

sSound::SeVoice* sSound::findSeVictim(const GroupMatch& match, bool includeReleasing) {
    return static_cast<SeVoice*>(findVictim(0, match, includeReleasing));
}

sSound::StreamVoice* sSound::findStreamVictim(const GroupMatch& match, bool includeReleasing) {
    return static_cast<StreamVoice*>(findVictim(1, match, includeReleasing));
}

sSound::Voice* sSound::findWeakest(u32 kind, u32 priority, bool stealEqual) {
    Voice* weakest = nullptr;
    for (u32 i = 0; i < voiceNum(kind); ++i) {
        Voice& v = voiceAt(kind, i);
        if (v.isActive() && (weakest == nullptr || isWeaker(v, *weakest))) weakest = &v;
    }
    if (weakest == nullptr || weakest->mPriority > priority || (weakest->mPriority == priority && !stealEqual)) {
        return nullptr;
    }
    return weakest;
}

sSound::SeVoice* sSound::allocSeVoice(u32 priority, bool stealEqual) {
    for (u32 i = 0; i < mSeVoiceNum; ++i) {
        if (mpSeVoice[i]->mState == Voice::IDLE && mpSeVoice[i]->mCommand == Voice::NONE) return mpSeVoice[i];
    }
    for (u32 i = 0; i < mSeVoiceNum; ++i) {
        if (mpSeVoice[i]->mCommand == Voice::STOP) {
            mpSeVoice[i]->stop();
            return mpSeVoice[i];
        }
    }
    auto* weakest = static_cast<SeVoice*>(findWeakest(0, priority, stealEqual));
    if (weakest == nullptr) return nullptr;
    weakest->mCommand = Voice::STOP;
    weakest->stop();
    return weakest;
}

void sSound::report(const Request& r, u32 code, s32 number) {
    if (r.mResultCallback == nullptr) return;
    const Result result{code, number, r.mResultCallbackValue, r.mOwner, r.mpResource};
    r.mResultCallback(&result);
}

// ---- Commands ----

template <class Act>
void sSound::forEachChained(const cResource* resource, s32 number, bool follow, u32 linkMax, Act&& act) {
    kxSoundWalkChain(static_cast<const rSoundRequest*>(resource), number, follow, linkMax, act);
}

void sSound::releaseOrStop(SeVoice& v) { VoiceHandle{&v}.releaseOrStop(); }

void sSound::pauseVoice(Voice& v, u32 time) {
    if (time == 0) {
        if (v.mState == Voice::PLAYING) v.mCommand = Voice::PAUSE;
        v.mPauseReason |= Voice::PAUSE_REQUEST;
        v.mFadeLevel = 0.0f;
        v.mFadeRate = 1.0f;
        v.mFadeMode = Voice::FADE_NONE;
        return;
    }
    v.mFadeMode = Voice::FADE_OUT;
    v.mFadeRate = v.mFadeLevel / static_cast<f32>(time);
    if (v.mFadeRate == 0.0f) v.mFadeRate = 1.0f;
}

void sSound::resumeVoice(Voice& v, u32 time) {
    if (v.mState == Voice::PAUSED) v.mCommand = Voice::RESUME;
    v.mPauseReason &= ~Voice::PAUSE_REQUEST;
    if (time == 0) {
        v.mFadeLevel = 1.0f;
        v.mFadeRate = 1.0f;
        v.mFadeMode = Voice::FADE_NONE;
        return;
    }
    v.mFadeMode = Voice::FADE_IN;
    v.mFadeRate = (1.0f - v.mFadeLevel) / static_cast<f32>(time);
    if (v.mFadeRate == 0.0f) v.mFadeRate = 1.0f;
}

void sSound::runSeRequest(const Request& r) {
    if (r.mCommand == 1) {
        dispatchSeRequestChain(r);
        return;
    }
    if (r.mCommand < 3 || r.mCommand > 7) return;
    forEachChained(r.mpResource, r.mNumber, r.mFollowChain == 1, mSeLinkMax, [&](s32 number) {
        for (u32 i = 0; i < mSeVoiceNum; ++i) {
            SeVoice& v = *mpSeVoice[i];
            if (v.isActive() && matchesRecord(v, r.mpResource, number, r.mOwner)) runSeCommand(v, r);
        }
    });
}

void sSound::runSeCommand(SeVoice& v, const Request& r) {
    const u32 time = r.mParams.mX;
    switch (r.mCommand) {
    case 3:
        if (r.mMode == 0) {
            v.mCommand = Voice::STOP;
        } else if (r.mMode == 1 || r.mMode == 2) {
            if (r.mMode == 2) {
                v.mRelease = time;
                v.mReleaseInv = time != 0 ? 1.0f / static_cast<f32>(time) : 1.0f;
            }
            releaseOrStop(v);
        }
        break;
    case 4: pauseVoice(v, time); break;
    case 5: resumeVoice(v, time); break;
    case 6:
        if (v.mState != Voice::IDLE) v.applyParam(static_cast<u32>(r.mMode), r.mParams);
        break;
    case 7:
        v.setGainFade(static_cast<u32>(r.mMode), time, seRequestAsFloat(r.mParams.mY), seRequestAsFloat(r.mParams.mZ),
                      seRequestAsFloat(r.mParams.mW));
        break;
    default: break;
    }
}

// ---- Play ----

void sSound::dispatchSeRequestChain(const Request& r) {
    if (r.mpResource == nullptr) return;
    auto* request = static_cast<rSoundRequest*>(r.mpResource);
    s32 a = r.mNumber;
    for (u32 step = 0; step <= mSeLinkMax && a >= 0; ++step) {
        const rSoundRequest::Entry* entry = request->findEntry(static_cast<u32>(a));
        if (entry == nullptr) {
            if (step == 0) report(r, 1, a);
            return;
        }
        switch (entry->mType) {
        case rSoundRequest::TYPE_PLAY: playBankGroup(r, *entry, a); break;
        case rSoundRequest::TYPE_RELEASE: stopSeByEntry(r, *entry, true); break;
        case rSoundRequest::TYPE_STOP: stopSeByEntry(r, *entry, false); break;
        default: return;
        }
        if (entry->mNextNo == -1 || entry->mNextNo == a) return;
        a = entry->mNextNo;
    }
}

void sSound::playBankGroup(const Request& r, const rSoundRequest::Entry& entry, s32 number) {
    rSoundBank* bank = entry.mpBank;
    if (bank == nullptr) {
        report(r, 2, number);
        return;
    }
    if (bank->findGroup(static_cast<u16>(entry.mGroupNo)) == nullptr) {
        report(r, 3, number);
        return;
    }
    SePlay play{this, &r, &entry, number, r.mNumber};
    auto visit = [](rSoundBank::Entry* chosen, void* context, u32 ordinal) {
        auto& p = *static_cast<SePlay*>(context);
        p.mpSound->startSeVoice(*p.mpRequest, *p.mpEntry, p.mNumber, *chosen, ordinal, p.mChainStart);
        return true;
    };
    bank->forEachChosenEntry(visit, &play, static_cast<u16>(entry.mGroupNo), entry.mNote,
                             std::min<u32>(entry.mVelocity, 127), this);
}

sSound::GroupMatch sSound::groupMatchOf(const Request& r, const rSoundRequest::Entry& entry) {
    return GroupMatch{entry.mMatchMode, {entry.mMatchKey[0], entry.mMatchKey[1], entry.mMatchKey[2]}, r.mpResource,
                      r.mOwner};
}

void sSound::stopSeByEntry(const Request& r, const rSoundRequest::Entry& entry, bool withRelease) {
    const GroupMatch match = groupMatchOf(r, entry);
    for (u32 i = 0; i < mSeVoiceNum; ++i) {
        SeVoice& v = *mpSeVoice[i];
        if (!v.isActive() || !matchesGroup(v, match)) continue;
        if (withRelease) {
            releaseOrStop(v);
        } else {
            v.mCommand = Voice::STOP;
        }
    }
}

u32 sSound::checkSeStart(const Request& r, const rSoundRequest::Entry& entry, s32 number,
                         const rSoundBank::Entry& chosen, u32 ordinal) {
    if ((chosen.mData.mFlags2 & rSoundBank::FLAG2_MUTED) != 0) return 4;
    if (chosen.mpSource != nullptr && !chosen.mpSource->isLoaded()) return 6;
    if (chosen.mpSource == nullptr && (chosen.mData.mGenerator & 0xF) == 0) return 5;
    const GroupMatch match = groupMatchOf(r, entry);
    u32 count = 0;
    for (u32 i = 0; i < mSeVoiceNum; ++i) {
        const SeVoice& v = *mpSeVoice[i];
        if (!v.isActive() || v.isReleasing() || !matchesGroup(v, match)) continue;
        ++count;
        if (v.mRetriggerTime == 0) continue;
        const bool sameRequest = v.mpRequest == r.mpResource && v.mRequestNo == number;
        if (v.mState == Voice::IDLE) {
            if (!(sameRequest && ordinal != 0)) return 7;
        } else if (getSoundClock() - v.mStartTime < v.mRetriggerTime + v.mDelay) {
            return 7;
        }
    }
    if ((chosen.mData.mFlags & rSoundBank::FLAG_FIXED_PITCH) != 0 && isOverlapping(entry.mpBank, chosen)) return 8;
    const u32 limit = entry.mMaxVoices;
    while (limit > 0 && count >= limit) {
        SeVoice* victim = findSeVictim(match, false);
        if (victim == nullptr) break;
        if (victim->mPriority > entry.mPriority || (victim->mPriority == entry.mPriority && entry.mStealEqual != 1)) {
            return 9;
        }
        if ((victim->mFlags & Voice::NATIVE_PLAYING) != 0) {
            victim->release();
        } else {
            victim->mCommand = Voice::STOP;
        }
        --count;
    }
    return 0;
}

bool sSound::isOverlapping(const rSoundBank* bank, const rSoundBank::Entry& chosen) const {
    const u32 index = bank->indexOfEntry(&chosen);
    for (u32 i = 0; i < mSeVoiceNum; ++i) {
        const SeVoice& v = *mpSeVoice[i];
        if (!v.isActive() || v.mpBank != bank || v.mEntryIndex != index) continue;
        if ((v.mFlags & Voice::NATIVE_PLAYING) == 0) {
            if (v.mSpacing != 0) return true; // still waiting to start
        } else if (getSoundClock() - v.mStartTime < v.mDelay + v.mSpacing) {
            return true;
        }
    }
    return false;
}

void sSound::startSeVoice(const Request& r, const rSoundRequest::Entry& entry, s32 number, rSoundBank::Entry& chosen,
                          u32 ordinal, s32 chainStart) {
    const u32 refused = checkSeStart(r, entry, number, chosen, ordinal);
    if (refused != 0) {
        report(r, refused, number);
        return;
    }
    SeVoice* v = allocSeVoice(entry.mPriority, entry.mStealEqual == 1);
    if (v == nullptr) {
        report(r, 10, number);
        return;
    }
    report(r, 0, number);
    fillSeVoice(*v, r, entry, number, chosen);
    applyPendingParams(*v, chainStart, true);
    if (chosen.mpSource != nullptr) chosen.mpSource->onVoiceStart(v);
    v->setupNote(static_cast<u16>(entry.mGroupNo), v->mpBank->indexOfEntry(&chosen), entry.mVelocity, entry.mNote);
    v->mCallback = r.mVoiceCallback;
    v->mCallbackValue = r.mVoiceCallbackValue;
    if (v->mCallback != nullptr) v->mCallback(VoiceHandle{v}, v->mCallbackValue);
    v->mSerial = static_cast<s32>(++mVoiceSerial);
}

void sSound::fillSeVoice(SeVoice& v, const Request& r, const rSoundRequest::Entry& e, s32 number,
                         rSoundBank::Entry& chosen) {
    v.reset();
    kxHoldSoundResource(v.mpRequest, r.mpResource);
    v.setBank(e.mpBank);
    kxHoldSoundResource(v.mpSource, chosen.mpSource);
    v.mChannels = chosen.mpSource != nullptr ? chosen.mpSource->getChannels() : 1;
    kxSoundFillFromEntry(v, e);
    v.mCategory = e.mCategory >= 1 && e.mCategory <= 4 ? static_cast<u32>(e.mCategory) + 1 : 0;
    v.mRequestNo = number;
    v.mOwnerKey = r.mOwner;
    v.mUserTag = r.mUserTag;
    v.mDelay = static_cast<u32>(std::max<s32>(chosen.mData.mDelay + e.mDelay, 0));
    v.mCommand = Voice::START;
    setPositionalMode(v, r);
    v.normaliseParams();
}

void sSound::setPositionalMode(Voice& v, const Request& r) {
    switch (r.mMode) {
    case 0:
        v.mPositionalMode = 0;
        if (v.mPan == -1) v.mPan = 64;
        break;
    case 2:
        v.mpFollowed = r.mParams.mpObject;
        v.mJoint = r.mParams.mJoint;
        [[fallthrough]];
    case 1:
        v.mPosition[0] = seRequestAsFloat(r.mParams.mX), v.mPosition[1] = seRequestAsFloat(r.mParams.mY);
        v.mPosition[2] = seRequestAsFloat(r.mParams.mZ);
        v.mPositionalMode = static_cast<u32>(r.mMode);
        break;
    default: v.mPositionalMode = 1; break;
    }
}

void sSound::applyPendingParams(Voice& v, s32 chainStart, bool directDelay) {
    RequestRing& ring = v.mKind == 0 ? *mpSeRing : *mpStreamRing;
    ring.forEachInPass([&](const Request& p) {
        if (p.mCommand != 6) return;
        const bool chained = p.mFollowChain == 1 && p.mNumber == chainStart && p.mpResource == v.mpRequest;
        if (!matchesRecord(v, p.mpResource, p.mNumber, p.mOwner) && !chained) return;
        if (p.mMode == 16 && directDelay) {
            v.mDelay = p.mParams.mX;
        } else {
            v.applyParam(static_cast<u32>(p.mMode), p.mParams);
        }
    });
}

// ---- Queries and immediate stops ----

void sSound::enterVoices() {
    lock();
    mVoiceLock.enter();
}

void sSound::leaveVoices() {
    mVoiceLock.leave();
    unlock();
}

u32 sSound::stateOf(u32 kind, const cResource* resource, s32 number, u64 owner) {
    if (resource == nullptr && number == -1 && owner == ANY_OWNER) return 0;
    enterVoices();
    u32 state = 0;
    for (u32 i = 0; i < voiceNum(kind); ++i) {
        const Voice& v = voiceAt(kind, i);
        if (v.isActive() && matchesRecord(v, resource, number, owner)) {
            state = v.mState;
            break;
        }
    }
    leaveVoices();
    return state;
}

u32 sSound::getActiveVoiceNum() {
    enterVoices();
    u32 count = 0;
    for (u32 kind = 0; kind < 2; ++kind) {
        for (u32 i = 0; i < voiceNum(kind); ++i) count += voiceAt(kind, i).isActive() ? 1 : 0;
    }
    leaveVoices();
    return count;
}

u32 sSound::getSeState(const cResource* resource, s32 number, u64 owner) { return stateOf(0, resource, number, owner); }

bool sSound::isSePending(const cResource* resource, s32 number) {
    if (resource == nullptr || number < 0) return false;
    bool filed = false;
    if (mpSeRing != nullptr) {
        mpSeRing->forEachPending([&](const Request& r) {
            filed = filed || (r.mCommand == 1 && r.mpResource == resource && r.mNumber == number);
        });
    }
    if (filed) return true;
    enterVoices();
    bool preparing = false;
    for (u32 i = 0; i < mSeVoiceNum && !preparing; ++i) {
        const SeVoice& v = *mpSeVoice[i];
        preparing = v.isActive() && v.mState != Voice::PLAYING && v.mState != Voice::PAUSED &&
                    matchesRecord(v, resource, number, ANY_OWNER);
    }
    leaveVoices();
    return preparing;
}

void sSound::stopSeNow(const cResource* resource, s32 number, u64 owner, bool followChain) {
    enterVoices();
    forEachChained(resource, number, followChain, mSeLinkMax, [&](s32 n) {
        for (u32 i = 0; i < mSeVoiceNum; ++i) {
            SeVoice& v = *mpSeVoice[i];
            if (v.isActive() && matchesRecord(v, resource, n, owner)) v.stop();
        }
    });
    leaveVoices();
}

void sSound::stopAllSeNow() {
    enterVoices();
    for (u32 i = 0; i < mSeVoiceNum; ++i) {
        if (mpSeVoice[i]->isActive()) mpSeVoice[i]->stop();
    }
    leaveVoices();
}

void sSound::forEachVoice(u32 kind, const cResource* resource, s32 number, u64 owner, VoiceCallback function,
                          u64 value) {
    if (function == nullptr) return;
    lock();
    for (u32 i = 0; i < voiceNum(kind); ++i) {
        Voice& v = voiceAt(kind, i);
        if (v.mState != Voice::IDLE && matchesRecord(v, resource, number, owner)) function(VoiceHandle{&v}, value);
    }
    unlock();
}

void sSound::forEachSeVoice(const cResource* resource, s32 number, u64 owner, VoiceCallback function, u64 value) {
    forEachVoice(0, resource, number, owner, function, value);
}

u32 sSound::getSeRequestLoadState(const cResource* resource, s32 number) const {
    const auto* request = static_cast<const rSoundRequest*>(resource);
    const rSoundRequest::Entry* entry = request != nullptr && number >= 0 ? request->findEntry(static_cast<u32>(number)) : nullptr;
    const rSoundBank* bank = entry != nullptr ? entry->mpBank : nullptr;
    const rSoundBank::Group* group = bank != nullptr ? bank->findGroup(static_cast<u16>(entry->mGroupNo)) : nullptr;
    if (group == nullptr || group->getEntryCount() == 0) return 3;
    u32 candidates = 0, withSource = 0, loaded = 0;
    for (u32 i = 0; i < group->getEntryCount(); ++i) {
        const rSoundBank::Entry& e = group->mpFirst[i];
        if ((e.mData.mFlags2 & rSoundBank::FLAG2_MUTED) != 0 || !rSoundBank::isSelectorInRange(e, entry->mNote)) continue;
        ++candidates;
        if (e.mpSource == nullptr) continue;
        ++withSource;
        if (e.mpSource->isLoaded()) ++loaded;
    }
    if (candidates == 0 || withSource == 0) return 3;
    if (loaded == 0) return 0;
    return loaded == withSource ? 2 : 1;
}
