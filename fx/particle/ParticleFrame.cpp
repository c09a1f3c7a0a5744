// The generator's frame: transform, frame preparation, resets and the move.
// The transform, the move and the refresh are simple forms (particles age
// and swap their position slots on the joint's frame); the particle motion,
// the fade pass and the emission shapes replace them.
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

constexpr u32 kFrameCommonWindowRange = 82;
constexpr u32 kFrameCommonPauseRange = 86;
constexpr u32 kFrameCommonWindowGrowth = 88;
constexpr u32 kFrameCommonPauseGrowth = 92;
constexpr u32 kFrameAuxHoldWord = 12;
constexpr u32 kFrameTypePatternBase = 22;
constexpr u32 kFrameDrawTypeNoPattern = 51;
constexpr u32 kFrameStateTransformed = 1u << 17;
constexpr u32 kFrameScaleModeBits = 0xF00000u;

}  // namespace

void cParticleGenerator::resetEmissionLoopState() {
    const u32 fade = getFadeMode();
    const bool heldByAux = fade == 1 || fade == 2 || fade == 5 || fade == 6;
    const bool hold = !heldByAux || (mAuxParam.u32At(kFrameAuxHoldWord) & 1u) != 0;
    mKindFlags = hold ? mKindFlags | KIND_HOLD : mKindFlags & ~KIND_HOLD;
    mFlags3 &= ~FLAGS3_KIND_DATA;
    // A negative growth starts from the longest window or pause and shrinks.
    mWindowGrowth = mParam.f32At(kFrameCommonWindowGrowth) < 0.0f ? f32(mParam.u16At(kFrameCommonWindowRange)) : 0.0f;
    mPauseGrowth = mParam.f32At(kFrameCommonPauseGrowth) < 0.0f ? f32(mParam.u16At(kFrameCommonPauseRange)) : 0.0f;
}

void cParticleGenerator::resetRandom() {
    cParticleManager::resetRandom();
    resetEmissionLoopState();
}

void cParticleGenerator::restart() {
    cParticleManager::restart();
    resetEmissionLoopState();
    freeAllParticles();
    mLiveCount = 0;
}

void cParticleGenerator::prepareFrame() {
    cParticleManager::prepareFrame();
    const sEffect* effects = sEffect::getInstance();
    const KxVector3 wind = effects != nullptr ? effects->mForceVec : KxVector3{};
    mWindVector = {wind.x, wind.y, wind.z, 0.0f};
    const bool noPattern = mDrawType >= kFrameDrawTypeNoPattern || !mDrawParam ||
                           (mpEffect != nullptr && (mpEffect->mMode & uBaseEffect::MODE_VB_INVALID) != 0);
    mPatternBase = noPattern ? 0 : mDrawParam.u8At(kFrameTypePatternBase);
    mPatternRange = noPattern ? 0 : mDrawParam.u8At(kFrameTypePatternBase + 1);
    if (mpEffect != nullptr) mpEffect->generatorFrameHook(this);
    mState |= STATE_PREPARED;
}

void cParticleGenerator::updateTransform() {
    // Simple form: the draw constants join with the generator frame.
    const f32 particleScale = mpEffect != nullptr ? mpEffect->mParticleScale : 1.0f;
    const KxVector3 particle3D = mpEffect != nullptr ? mpEffect->mParticle3DScale : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    f32 s = particleScale * mRandomScale;
    KxVector3 axis{s * particle3D.x, s * particle3D.y, s * particle3D.z, 0.0f};
    const KxMatrix44 joint = mpJoint != nullptr ? mpJoint->mWorld : KxMatrix44::identity();
    if (mpJoint != nullptr && (mpJoint->mKind & kFrameScaleModeBits) == 0) {
        s *= mpJoint->mMaxScale;
        axis = {axis.x * mpJoint->mWorldScale.x, axis.y * mpJoint->mWorldScale.y, axis.z * mpJoint->mWorldScale.z, 0.0f};
    }
    mUniformScale = s;
    const f32 scale[3] = {axis.x, axis.y, axis.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            const f32 basis = (mFlags3 & FLAGS3_WORLD_BASIS) != 0 ? (r == c ? 1.0f : 0.0f) : joint.m[r][c];
            mMatrix.m[r][c] = basis * scale[r];
        }
    }
    for (int c = 0; c < 4; ++c) mMatrix.m[3][c] = joint.m[3][c];
    mAxisScale = {axis.x, axis.y, axis.z, 0.0f};
    const u32 boundary = updateBoundaryState();
    if (boundary == 2 || boundary == 3) finish(true);
    if (boundary == 3) freeAllParticles();
    if (mpEffect != nullptr) mpEffect->generatorTransformHook(this);
    mState |= kFrameStateTransformed;
}

void cParticleGenerator::refreshParticles() {
    // Simple form: the frame is placed again; the particles are re-placed
    // by their motion kind with the particle motion.
    updateTransform();
}

void cParticleGenerator::updateParticles() {
    // Simple form: every live particle ages one frame and its current slot
    // (a copy of the last one) becomes the one written this frame.
    u32 live = 0;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        const KxVector3 last = node->current();
        const bool current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0;
        node->mFlags &= ~(cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_PREVIOUS_SLOT);
        node->mFlags |= current ? cParticleNodeBase::FLAG_PREVIOUS_SLOT : cParticleNodeBase::FLAG_CURRENT_SLOT;
        node->current() = last;
        ++node->mAge;
        ++live;
    }
    mLiveCount = u16(live);
}
