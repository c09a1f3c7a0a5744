#pragma once
// The collision and sound services effects use. The collision and sound
// libraries lie above the effects, so the game fills these at start-up;
// while a service is missing the effect answers as if nothing was hit and
// no sound played.
#include "core/math/KxVector.h"
#include "fx/effect/sEffect.h"

class cEffectStripModel;
class cParticleManager;
class cResource;
class cUnit;

// The hit record of the effects' collision queries.
struct cEffectHitRecord {
    // The object hit; non-null selects the second normal.
    const void* mpObject = nullptr;
    KxVector3 mNormal{};
    KxVector3 mHitPos{};
    KxVector3 mNormal2{};
};

// The filter is the effect system's collision template (sEffect::getCollisionParam).
struct cEffectWorldServices {
    // Non-zero on a hit, which fills the record.
    u32 (*hitSegment)(const KxVector3& start, const KxVector3& end, cEffectHitRecord& hit,
                      const sEffect::CollisionParam& filter) = nullptr;
    u32 (*sweepSphere)(KxVector3& end, const KxVector3& start, f32 radius, cEffectHitRecord& hit,
                       const sEffect::CollisionParam& filter) = nullptr;
    // 0 nothing loops, 1 some elements do, 2 all do, 3 no such request.
    u32 (*getSeLoopKind)(cResource* request, s32 number) = nullptr;
    bool (*isVoiceLooping)(const void* voice) = nullptr;
    // With `generator` non-null the voice's end calls uEffect::seEndCallback with it.
    void (*requestSeAt)(cResource* request, s32 number, u64 owner, const KxVector3& position,
                        cParticleManager* generator) = nullptr;
    void (*requestSeOnUnit)(cResource* request, s32 number, u64 owner, cUnit* unit, s32 joint,
                            cParticleManager* generator) = nullptr;
    void (*releaseSe)(cResource* request, s32 number, u64 owner) = nullptr;
    void (*stopSe)(cResource* request, s32 number, u64 owner) = nullptr;
    // What a model unit lends the strips that follow it; null for a unit
    // that is no model (the model library lies above the effects).
    const cEffectStripModel* (*stripModelOf)(const cUnit* unit) = nullptr;
};
