#pragma once
// cSynchroLink: what a unit that follows one particle keeps of its owner
// effect and of the generator that drives it. The generator writes the draw
// state, the cull distance and the bounds every frame; the unit's own step
// applies them: it is drawn while the owner is drawn, in the owner's
// viewports that are near enough and in which its bounds can be seen.
#include "core/object/KxObject.h"
#include "fx/effect/EffectAdhesionServices.h"
#include "core/math/KxVector.h"
#include "platform/types.h"

class cUnit;
class uEffect;

class cSynchroLink {
public:
    static constexpr u32 VIEWPORT_NUM = 8;
    // A boundary type that switches every visibility test off.
    static constexpr u8 BOUNDARY_OFF = 2;

    explicit cSynchroLink(uEffect* owner = nullptr) : mpOwner(owner) {}

    // The owner is set and new or alive.
    bool isOwnerAlive() const;
    // Draw bit, draw mode and viewport bits of `unit` from the link.
    void apply(cUnit& unit) const;
    // The cull test and the bounds a generator worked out for this frame;
    // tests the state does not ask for are off.
    void takeCullAndBounds(const cAdhesionUnitState& state);

    uEffect* mpOwner = nullptr;
    u16 mDrawMode = 0;
    u16 mViewMask = 0;
    s32 mCullEnable = 0;
    f32 mCullDistSq = 0.0f;
    KxVector3 mCullOrigin{};
    KxVector3 mSphereCentre{};
    KxVector3 mBoxMin{};
    KxVector3 mBoxMax{};
    f32 mRadius = 0.0f;
    f32 mDistanceSq = 0.0f;
    u8 mSphereTest = 0;
    u8 mBoxTest = 0;
    u8 mDistanceTest = 0;
    u8 mBoundaryType = 0;

private:
    bool isOwnerDrawn() const;
    // The mask less the viewports without a camera or beyond the cull distance.
    u32 cullByDistance(u32 mask) const;
    // The mask less the viewports in which the bounds are not seen.
    u32 cullByBounds(u32 mask) const;
};

// A synchronised unit of class T made through its class's allocator for
// `owner`; null without memory.
template <class T>
T* synchroCreate(uEffect* owner) {
    T* unit = kxNew<T>();
    if (unit != nullptr) unit->mLink.mpOwner = owner;
    return unit;
}

// True while the link's owner lives; otherwise the unit asks for its deletion.
bool synchroOwnerLives(cUnit& unit, const cSynchroLink& link);
// The synchronised step of lights and light shafts: false (deletion asked)
// once the owner is gone, else the link applied.
bool synchroStep(cUnit& unit, const cSynchroLink& link);
