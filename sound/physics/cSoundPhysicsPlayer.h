#pragma once
// cSoundPhysicsPlayer: plays a soft body's impact sounds through the one
// soft-body sound-physics description it holds a reference on. A sound
// number picks the description's entries of that id; the impact's strength
// stands for the distance their thresholds are given in.
#include "platform/types.h"

class cUnit;
class rSoundPhysicsSoftBody;

class cSoundPhysicsPlayer {
public:
    static constexpr u32 SOUND_NUMBERS = 64;

    explicit cSoundPhysicsPlayer(rSoundPhysicsSoftBody* resource = nullptr);
    ~cSoundPhysicsPlayer();
    cSoundPhysicsPlayer(const cSoundPhysicsPlayer&) = delete;
    cSoundPhysicsPlayer& operator=(const cSoundPhysicsPlayer&) = delete;

    // From the global allocator; null when it refuses. destroy frees it.
    static cSoundPhysicsPlayer* create(rSoundPhysicsSoftBody* resource);
    static void destroy(cSoundPhysicsPlayer* player);

    // Takes a reference on the new resource before dropping the old one's.
    void setResource(rSoundPhysicsSoftBody* resource);
    rSoundPhysicsSoftBody* getResource() const { return mpResource; }

    // Requests the first entry of `number` whose threshold `strength`
    // reaches, on `model`'s joint (-1 the model itself), for `owner`. A
    // number above 63, no resource, no model or no such entry: nothing.
    // True when a request was filed.
    bool request(u32 number, f32 strength, cUnit* model, s32 joint, u64 owner) const;

private:
    rSoundPhysicsSoftBody* mpResource = nullptr;
};
