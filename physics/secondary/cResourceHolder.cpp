#include "physics/secondary/cResourceHolder.h"

#include "app/unit/uCoord.h"
#include "sound/physics/rSoundPhysicsSoftBody.h"
#include "sound/system/SoundResourceRef.h"
#include "sound/system/sSound.h"

cResourceHolder::~cResourceHolder() {
    cResource* none = nullptr;
    kxHoldSoundResource(mpResource, none);
}

void cResourceHolder::set(cResource* resource) {
    if (resource != nullptr) kxHoldSoundResource(mpResource, resource);
}

bool cResourceHolder::playCollisionSound(u32 surface, f32 speed, uCoord* model, s32 joint, u64 owner) const {
    // Another kind of resource may be held; only the sound table is read.
    if (mpResource == nullptr || owner == 0 || surface >= rSoundPhysicsSoftBody::IDS ||
        !mpResource->isKindOf(&rSoundPhysicsSoftBody::DTI)) {
        return false;
    }
    const auto& table = *static_cast<const rSoundPhysicsSoftBody*>(mpResource);
    const rSoundPhysicsSoftBody::cSoundPhysicsRequestData* entry = table.choose(surface, speed);
    cResource* request = entry != nullptr ? entry->getSoundRequest() : nullptr;
    sSound* sound = sSound::getInstance();
    const KxMatrix44* matrix = model != nullptr ? model->getWorldMatrix(joint) : nullptr;
    if (request == nullptr || sound == nullptr || matrix == nullptr) return false;
    const KxVector3 position{matrix->m[3][0], matrix->m[3][1], matrix->m[3][2], 0.0f};
    sound->requestSeSimple(request, s32(entry->mRequest.mReqNo), owner, position);
    return true;
}
