#pragma once
// uSynchroAdhesion: the decal unit one adhesion particle drives. Beside the
// decals of its uAdhesion part it keeps what the particle's generator hands
// on: the owner's per-view draw factors, its draw mode and views, the cull
// distance and centre and the bounds in its link, and the fog values. Its
// update is the synchronised step alone; its draw fades the decals by the
// drawn view's factor. A limited unit counts in the effect system's
// adhesion limit from its attach to its destruction.
#include "fx/effect/EffectAdhesionServices.h"
#include "fx/particle/cSynchroLink.h"
#include "model/units/uAdhesion.h"

class uEffect;

class uSynchroAdhesion : public uAdhesion {
    KX_DECLARE_CLASS(uSynchroAdhesion)

public:
    ~uSynchroAdhesion() override;

    // A unit for `owner`; with `limited` counted in the effect system's
    // adhesion limit. Null without memory.
    static uSynchroAdhesion* create(uEffect* owner, bool limited);
    // The link applied; nothing once the owner is gone (deletion asked).
    void update() override;
    // The decals with the alpha of the drawn view's factor (the first
    // factor for views past the eighth).
    void draw(cDraw& draw) override;
    void copyOwnerViewFactors(const f32 (&factors)[8]);
    // The owner's draw views (its low 10 bits) and draw mode less bit 4,
    // into the link, which the unit takes at its update.
    void copyOwnerUnitWords(const uEffect& owner);
    f32 getViewFactor(u32 view) const { return mViewFactors[view < 8 ? view : 0]; }

    cSynchroLink mLink;
    f32 mViewFactors[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    bool mLimited = false;
    u8 mFogFlag = 0;
    u8 mFogValues[28] = {};
};

// The decal and surface services of the effects over uSynchroAdhesion and
// the collision system.
cEffectAdhesionServices appEffectAdhesionServices();
