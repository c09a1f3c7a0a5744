// The sound requests the particle effects make: the loop kind of a request
// entry and positional requests, over the request rings.
#include <bit>

#include "sound/bank/rSoundBank.h"
#include "sound/bank/rSoundRequest.h"
#include "sound/source/rSoundSource.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"
#include "sound/system/sSound.h"

namespace {

constexpr u32 kSoundLoopNone = 0;
constexpr u32 kSoundLoopSome = 1;
constexpr u32 kSoundLoopAll = 2;
constexpr u32 kSoundLoopNothingPlayable = 3;

}  // namespace

u32 sSound::getSeLoopKind(cResource* resource, s32 number) {
    if (resource == nullptr || number < 0 || !resource->isKindOf(&rSoundRequest::DTI)) return kSoundLoopNothingPlayable;
    const rSoundRequest::Entry* entry = static_cast<rSoundRequest*>(resource)->findEntry(u32(number));
    const rSoundBank* bank = entry != nullptr ? entry->mpBank : nullptr;
    const rSoundBank::Group* group = bank != nullptr ? bank->findGroup(u16(entry->mGroupNo)) : nullptr;
    if (group == nullptr || group->mpFirst == nullptr) return kSoundLoopNothingPlayable;
    u32 playable = 0;
    u32 looping = 0;
    for (u32 i = 0; i < group->getEntryCount(); ++i) {
        const rSoundSource* source = group->mpFirst[i].mpSource;
        if (source == nullptr) continue;
        ++playable;
        if (source->isLooping()) ++looping;
    }
    if (playable == 0) return kSoundLoopNothingPlayable;
    if (looping == 0) return kSoundLoopNone;
    return looping == playable ? kSoundLoopAll : kSoundLoopSome;
}

bool sSound::isVoiceLooping(const VoiceHandle& voice) { return voice.mpVoice != nullptr && voice.isLooping(); }

void sSound::requestSeAt(cResource* request, s32 number, u64 owner, const KxVector3& position, VoiceCallback callback,
                         u64 context) {
    RequestParams at;
    at.mX = std::bit_cast<u32>(position.x);
    at.mY = std::bit_cast<u32>(position.y);
    at.mZ = std::bit_cast<u32>(position.z);
    playSeAt(request, number, owner, at, callback, context);
}

void sSound::requestSeOnUnit(cResource* request, s32 number, u64 owner, cUnit* unit, s32 joint,
                             VoiceCallback callback, u64 context) {
    playSeOn(request, number, owner, unit, joint, callback, context);
}
