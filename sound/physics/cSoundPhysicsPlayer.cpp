#include "sound/physics/cSoundPhysicsPlayer.h"

#include <new>

#include "core/memory/KxAllocatorSlots.h"
#include "sound/physics/rSoundPhysicsSoftBody.h"
#include "sound/system/SoundResourceRef.h"
#include "sound/system/sSound.h"

cSoundPhysicsPlayer::cSoundPhysicsPlayer(rSoundPhysicsSoftBody* resource) { setResource(resource); }

cSoundPhysicsPlayer::~cSoundPhysicsPlayer() { setResource(nullptr); }

cSoundPhysicsPlayer* cSoundPhysicsPlayer::create(rSoundPhysicsSoftBody* resource) {
    void* block = kxGlobalAlloc(sizeof(cSoundPhysicsPlayer));
    return block != nullptr ? ::new (block) cSoundPhysicsPlayer(resource) : nullptr;
}

void cSoundPhysicsPlayer::destroy(cSoundPhysicsPlayer* player) {
    if (player == nullptr) return;
    player->~cSoundPhysicsPlayer();
    kxGlobalFree(player);
}

void cSoundPhysicsPlayer::setResource(rSoundPhysicsSoftBody* resource) { kxHoldSoundResource(mpResource, resource); }

bool cSoundPhysicsPlayer::request(u32 number, f32 strength, cUnit* model, s32 joint, u64 owner) const {
    if (number >= SOUND_NUMBERS || mpResource == nullptr || model == nullptr) return false;
    const rSoundPhysicsSoftBody::cSoundPhysicsRequestData* entry = mpResource->choose(number, strength);
    sSound* sound = sSound::getInstance();
    if (entry == nullptr || sound == nullptr) return false;
    sound->requestSeOnUnit(entry->getSoundRequest(), static_cast<s32>(entry->mRequest.mReqNo), owner, model, joint);
    return true;
}
