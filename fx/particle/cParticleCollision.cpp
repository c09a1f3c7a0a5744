// Particle collision: the radius and skip rules, the ground plane that rides
// with the generator frame, the world through the owning effect's queries,
// bounces, the final hit by the end mode and the child effects started at a
// contact. The queries read the owner's hooks only; the collision settings
// are copied per query by the effect, so job threads share nothing mutable.
#include <cmath>

#include "app/unit/sUnit.h"
#include "fx/effect/EffectListBlocks.h"
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleGenerator.h"
#include "geometry/contact/KxSegmentTests.h"
#include "geometry/contact/KxSphereSweeps.h"

namespace {

// Collision block byte 1.
constexpr u8 kCollideFinalFlag4 = 1u << 0;
constexpr u8 kCollideFinalFlag8 = 1u << 1;
constexpr u8 kCollideFinalFlag2 = 1u << 2;
constexpr u8 kCollideSwept = 1u << 4;
constexpr u8 kCollideBounceFlag = 1u << 5;
constexpr u8 kCollideGroundPlane = 1u << 6;
// Motion block: the collision block's offset.
constexpr u32 kCollideMotionBlock = 6;
// Record life states and bits.
constexpr u8 kCollideLifeMask = 3;
constexpr u8 kCollideLifeParked = 0;
constexpr u8 kCollideLifeFree = 2;
constexpr u8 kCollideLifeEnded = 3;
constexpr u8 kCollideRadiusChanges = 1u << 4;
// Result flags.
constexpr u32 kCollideEnds = 0x1;
constexpr u32 kCollideHit = 0x10;
constexpr u32 kCollideBounced = 0x20;
constexpr u32 kCollideBounceMark = 0x2000;
constexpr f32 kCollideSweptRadiusMin = 1e-5f;
constexpr f32 kCollideSegmentLift = 0.1f;

void collideSetLife(cParticleMotionRecord* record, u8 state) {
    record->mLife = u8((record->mLife & ~kCollideLifeMask) | state);
}

// The segment of a non-swept test: the move lengthened by the radius at
// both ends along the next displacement.
void collideSegment(KxVector3 (&out)[2], const KxVector3& from, const KxVector3& to, const KxVector3& next,
                    f32 radius) {
    const KxVector3 u = next.normalized() * radius;
    out[0] = from - u;
    out[1] = to + u;
}

}  // namespace

u32 cParticleGenerator::collideParticle(cParticleNodeBase*, cParticleMotionRecord* record, const KxVector3& from,
                                        const KxVector3& displacement, KxVector3& to, KxVector3& next) {
    const cEffectBlock block = mMotionParam.sub(kCollideMotionBlock);
    if (!block) return 0;
    if ((record->mLife & kCollideRadiusChanges) != 0) {
        f32 r = record->mRadius + block.f32At(nEffectCollision::RADIUS_CHANGE);
        if (!(r >= 0.0f)) return kCollideEnds;
        const f32 limit = block.f32At(nEffectCollision::START_RADIUS) + block.f32At(nEffectCollision::START_RADIUS + 4);
        if (r > limit) {
            r = limit;
            record->mLife &= u8(~kCollideRadiusChanges);
        }
        record->mRadius = r;
    }
    if (record->mSkipFrames != 0) {
        --record->mSkipFrames;
        return 0;
    }
    if ((block.u8At(nEffectCollision::HIT_FLAGS) & kCollideGroundPlane) != 0) {
        return collideGroundPlane(record, block, from, displacement, to, next);
    }
    return collideWorld(record, block, from, displacement, to, next);
}

u32 cParticleGenerator::collideGroundPlane(cParticleMotionRecord* record, const cEffectBlock& block,
                                           const KxVector3& from, const KxVector3& displacement, KxVector3& to,
                                           KxVector3& next) {
    const f32 radius = collisionSweepRadius(record);
    const bool swept = (block.u8At(nEffectCollision::HIT_FLAGS) & kCollideSwept) != 0 && radius > kCollideSweptRadiusMin;
    // The plane y = Y0 is stored as the distance that brings Y0 to 0.
    const KxPlaneXZ plane{-(mMatrix.m[3][1] + block.f32At(nEffectCollision::GROUND_HEIGHT))};
    KxContact contact;
    if (swept) {
        const KxSphere sphere{{from.x, from.y, from.z}, radius};
        if (!KxCollision::sweepSpherePlaneXZ(sphere, plane, to - from, nullptr, nullptr, &contact)) return 0;
        // The sphere stops where it touches, as a swept world query moves its end point.
        to = contact.point + contact.normal * radius;
    } else {
        KxVector3 ends[2];
        collideSegment(ends, from, to, next, radius);
        const KxLineSegment segment{ends[0], ends[1]};
        if (!KxCollision::intersectSegmentPlaneXZ(segment, plane, nullptr, nullptr, &contact)) return 0;
    }
    return respondToHit(record, block, contact.point, contact.normal, displacement, swept, to, next, nullptr);
}

u32 cParticleGenerator::collideWorld(cParticleMotionRecord* record, const cEffectBlock& block, const KxVector3& from,
                                     const KxVector3& displacement, KxVector3& to, KxVector3& next) {
    if (mpEffect == nullptr) return 0;
    const f32 radius = collisionSweepRadius(record);
    const bool swept = (block.u8At(nEffectCollision::HIT_FLAGS) & kCollideSwept) != 0 && radius > kCollideSweptRadiusMin;
    cEffectHitRecord hit;
    u32 resultWord = 0;
    if (swept) {
        // The query may move the end point: a copy, taken over only on a hit.
        KxVector3 end = to;
        if (mpEffect->sweepTest(hit, resultWord, end, from, radius, block.data()) == 0) return resultWord;
        to = end;
    } else {
        KxVector3 segment[2];
        collideSegment(segment, from, to, next, radius);
        if (mpEffect->hitTest(hit, resultWord, segment, block.data()) == 0) return resultWord;
    }
    const KxVector3 normal = hit.mpObject != nullptr ? hit.mNormal2 : hit.mNormal;
    return respondToHit(record, block, hit.mHitPos, normal, displacement, swept, to, next, &hit);
}

u32 cParticleGenerator::respondToHit(cParticleMotionRecord* record, const cEffectBlock& block, const KxVector3& point,
                                     const KxVector3& normal, const KxVector3& displacement, bool swept,
                                     KxVector3& to, KxVector3& next, const cEffectHitRecord* world) {
    const f32 radius = collisionSweepRadius(record);
    const u8 hooks = block.u8At(nEffectCollision::HOOKS);
    u32 flags;
    if (record->mBounces != 0) {
        flags = bounceParticle(record, block, point, normal, displacement, radius, swept, to, next);
        spawnCollisionChild(block, true, point, normal, world);
        if (world != nullptr && (hooks & 0x0Fu) != 0) {
            mpEffect->onParticleBounce(block.data(), *world, mpEffect->bounceMaterialMask(*world, point, normal));
        }
    } else {
        flags = endParticleCollision(record, block, point, normal, radius, swept, to);
        spawnCollisionChild(block, false, point, normal, world);
        if (world != nullptr && (hooks & 0xF0u) != 0) {
            mpEffect->onParticleFinalHit(block.data(), *world, mpEffect->finalHitMaterialMask(*world));
        }
    }
    return flags | kCollideHit;
}

u32 cParticleGenerator::bounceParticle(cParticleMotionRecord* record, const cEffectBlock& block,
                                       const KxVector3& point, const KxVector3& normal,
                                       const KxVector3& displacement, f32 radius, bool swept, KxVector3& to,
                                       KxVector3& next) {
    const f32 s = displacement.length();
    const KxVector3 u = displacement.normalized();
    const KxVector3 reflected = u - normal * (2.0f * normal.dot(u));
    next = reflected * (s * record->mRestitution);
    to = swept ? to + normal * (radius * 0.5f) : point + normal * (radius + kCollideSegmentLift);
    to.w = 0.0f;
    --record->mBounces;
    return (block.u8At(nEffectCollision::HIT_FLAGS) & kCollideBounceFlag) != 0 ? kCollideBounced | kCollideBounceMark
                                                                               : kCollideBounced;
}

u32 cParticleGenerator::endParticleCollision(cParticleMotionRecord* record, const cEffectBlock& block,
                                             const KxVector3& point, const KxVector3& normal, f32 radius, bool swept,
                                             KxVector3& to) {
    const u8 mode = block.u8At(nEffectCollision::END_MODE);
    if (mode == 0 || mode == 1) {
        if (!swept) to = point + normal * radius;
        collideSetLife(record, mode == 0 ? kCollideLifeEnded : kCollideLifeParked);
    } else if (mode == 2) {
        collideSetLife(record, kCollideLifeFree);
    }
    const u8 bits = block.u8At(nEffectCollision::HIT_FLAGS);
    u32 flags = 0;
    if ((bits & kCollideFinalFlag4) != 0) flags |= 0x4;
    if ((bits & kCollideFinalFlag8) != 0) flags |= 0x8;
    if ((bits & kCollideFinalFlag2) != 0) flags |= 0x2;
    return flags;
}

void cParticleGenerator::spawnCollisionChild(const cEffectBlock& block, bool bounce, const KxVector3& point,
                                             const KxVector3& normal, const cEffectHitRecord* world) {
    cResource* list =
        particleEntryResource(mpEntry, bounce ? rEffectList::SLOT_BOUNCE_CHILD : rEffectList::SLOT_FINAL_CHILD);
    const cEffectBlock child = block.sub(bounce ? nEffectCollision::BOUNCE_CHILD : nEffectCollision::FINAL_CHILD);
    if (list == nullptr || !child.holds(0, nEffectChild::EXTENT) || mpEffect == nullptr) return;
    const u32 groups = child.u32At(nEffectChild::GROUP_MASK);
    u32 materials = child.u32At(nEffectChild::MATERIAL_MASK);
    if (materials == 0) {
        if (world == nullptr) materials = mpEffect->mMaterialFlag;
        else if (bounce) materials = mpEffect->bounceMaterialMask(*world, point, normal);
        else materials = mpEffect->finalHitMaterialMask(*world);
    }
    spawnHitEffect(list, groups != 0 ? groups : mpEffect->mGroupFlag, materials, normal, point,
                   child.u32At(nEffectChild::PLACEMENT));
}

void cParticleGenerator::spawnHitEffect(cResource* list, u32 groupMask, u32 materialMask, const KxVector3& normal,
                                        const KxVector3& point, u32 placement) {
    uEffect* owner = mpEffect;
    if (owner == nullptr || list == nullptr || !owner->canSpawnChild()) return;
    uEffect* effect = owner->newEffect();
    if (effect == nullptr) return;
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || !units->addUnitInheritGroup(owner->getMoveLine() + 1, effect, owner)) {
        kxDelete(effect);
        return;
    }
    owner->passSettingsToChild(*effect);
    // The start sets the masks, clears the parent effect and the generation.
    effect->startAtAlongDir(list, groupMask, materialMask, normal, point, u16(placement >> 4 & 0xFu),
                            placement & 0xFu);
    effect->setDrawView(owner->getDrawView());
    effect->inheritGeneration(*owner);
}
