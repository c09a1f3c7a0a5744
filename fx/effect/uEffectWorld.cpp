// The effect unit's collision queries and generator sounds, over the
// services the game sets at start-up.
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleManager.h"

namespace {

// The generator's sound word: bits 0-15 the request number, bit 16 at the
// joint's fixed position, bit 17 stopped through its release at the end.
constexpr u32 kEffectSoundAtPosition = 1u << 16;
constexpr u32 kEffectSoundReleaseAtEnd = 1u << 17;
constexpr u32 kEffectLoopNone = 0;
constexpr u32 kEffectLoopSome = 1;
constexpr u32 kEffectLoopAll = 2;
constexpr u32 kEffectLoopNothingPlayable = 3;

// A copy per query: the system's settings are a template that job threads
// share, so no query hands the collision system a shared mutable block.
sEffect::CollisionParam effectCollisionFilter() {
    const sEffect* effects = sEffect::getInstance();
    return effects != nullptr ? effects->getCollisionParam() : sEffect::CollisionParam{};
}

s32 effectSoundNumber(const cParticleManager& generator) { return s32(generator.mSeRequest & 0xFFFFu); }

}  // namespace

u32 uEffect::hitTest(cEffectHitRecord& hit, u32&, const KxVector3 segment[2], const void*) {
    const KxVector3 d = segment[1] - segment[0];
    if (d.dot(d) < KX_NORMALIZE_EPSILON) return 0;
    if (sWorldServices.hitSegment == nullptr) return 0;
    const sEffect::CollisionParam filter = effectCollisionFilter();
    return sWorldServices.hitSegment(segment[0], segment[1], hit, filter);
}

u32 uEffect::sweepTest(cEffectHitRecord& hit, u32&, KxVector3& endPoint, const KxVector3& startPoint, f32 radius,
                       const void*) {
    if (sWorldServices.sweepSphere == nullptr) return 0;
    const sEffect::CollisionParam filter = effectCollisionFilter();
    return sWorldServices.sweepSphere(endPoint, startPoint, radius, hit, filter);
}

void uEffect::playGeneratorSound(cParticleManager* generator) {
    cResource* request = generator != nullptr ? generator->getSoundRequest() : nullptr;
    if (request == nullptr) return;
    generator->mSeStopRequest = 0;
    const u32 kind = sWorldServices.getSeLoopKind != nullptr
                         ? sWorldServices.getSeLoopKind(request, effectSoundNumber(*generator))
                         : kEffectLoopNothingPlayable;
    if (kind == kEffectLoopNothingPlayable) return;
    if (kind == kEffectLoopAll) generator->mSeState = 1;
    if (kind == kEffectLoopNone) generator->mSeState = 0;
    requestGeneratorSound(*generator, request, kind);
}

void uEffect::requestGeneratorSound(cParticleManager& generator, cResource* request, u32 kind) {
    const u64 owner = reinterpret_cast<uintptr_t>(this);
    const s32 number = effectSoundNumber(generator);
    cParticleManager* callback = kind == kEffectLoopSome ? &generator : nullptr;
    if ((generator.mSeRequest & kEffectSoundAtPosition) != 0) {
        if (sWorldServices.requestSeAt == nullptr) return;
        const KxVector3 at = generator.mpJoint != nullptr ? generator.mpJoint->getPosition() : mPos;
        sWorldServices.requestSeAt(request, number, owner, at, callback);
        return;
    }
    if (sWorldServices.requestSeOnUnit == nullptr) return;
    sWorldServices.requestSeOnUnit(request, number, owner, this, s32(generator.mGeneratorNo), callback);
}

void uEffect::seEndCallback(const void* voice, cParticleManager* generator) {
    if (generator == nullptr || generator->mSeStopRequest != 0 || generator->mSeState != 0) return;
    if (sWorldServices.isVoiceLooping != nullptr && sWorldServices.isVoiceLooping(voice)) generator->mSeState = 1;
}

void uEffect::stopGeneratorSound(cParticleManager* generator) {
    cResource* request = generator != nullptr ? generator->getSoundRequest() : nullptr;
    if (request == nullptr) return;
    const u64 owner = reinterpret_cast<uintptr_t>(this);
    const s32 number = effectSoundNumber(*generator);
    const bool owed = (generator->mSeRequest & kEffectSoundReleaseAtEnd) != 0 || generator->mSeState != 0;
    if ((mMode & MODE_SE_STOP) == 0 && !owed) return;
    generator->mSeStopRequest = 1;
    generator->mSeState = 0;
    if ((mMode & MODE_SE_STOP) != 0) {
        if (sWorldServices.stopSe != nullptr) sWorldServices.stopSe(request, number, owner);
    } else if (sWorldServices.releaseSe != nullptr) {
        sWorldServices.releaseSe(request, number, owner);
    }
}
