#pragma once
// uSynchroAdhesion: the decal unit one adhesion particle drives. Beside the
// decals of its uAdhesion part it keeps what the particle's generator hands
// on: the owner's per-view draw factors and unit words, the cull distance
// and centre, the bounds and the fog values. A limited unit counts in the
// effect system's adhesion limit from its attach to its destruction.
#include "fx/effect/EffectAdhesionServices.h"
#include "model/units/uAdhesion.h"

class uEffect;

class uSynchroAdhesion : public uAdhesion {
    KX_DECLARE_CLASS(uSynchroAdhesion)

public:
    ~uSynchroAdhesion() override;

    // A unit for `owner`; with `limited` counted in the effect system's
    // adhesion limit. Null without memory.
    static uSynchroAdhesion* create(uEffect* owner, bool limited);
    void copyOwnerViewFactors(const f32 (&factors)[8]);
    // The owner's two unit words, kept in the link and taken by the unit:
    // its draw views (the low 10 bits of the first, the flag word's upper
    // half) and its draw mode (the second) less bit 4.
    void copyOwnerUnitWords(const uEffect& owner);

    uEffect* mpOwner = nullptr;
    bool mLimited = false;
    cAdhesionUnitState mSynchro;
};

// The decal and surface services of the effects over uSynchroAdhesion and
// the collision system.
cEffectAdhesionServices appEffectAdhesionServices();
