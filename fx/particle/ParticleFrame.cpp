// The generator's frame: transform, frame preparation, resets and the
// refresh that places every live particle again without time passing.
#include <cmath>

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
constexpr u16 kFrameFollowFrame = 0x200;
constexpr f32 kFrameDirectionEpsilon = 1.1920929e-7f;
constexpr u32 kFrameHistoryReset = 0x800;
// The path types whose points a builder makes: trail, shape, spin, spin offset.
constexpr u32 kFramePathTrail = 0;
constexpr u32 kFramePathShape = 1;
constexpr u32 kFramePathSpin = 4;
constexpr u32 kFramePathSpinOffset = 6;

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
    const f32 particleScale = mpEffect != nullptr ? mpEffect->mParticleScale : 1.0f;
    const KxVector3 particle3D = mpEffect != nullptr ? mpEffect->mParticle3DScale : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    f32 s = particleScale * mRandomScale;
    KxVector3 axis{s * particle3D.x, s * particle3D.y, s * particle3D.z, 0.0f};
    const KxMatrix44& joint = jointWorld();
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
    refreshDrawConstants();
    if (mpEffect != nullptr) mpEffect->generatorTransformHook(this);
    mState |= kFrameStateTransformed;
}

void cParticleGenerator::refreshParticles() {
    updateTransform();
    if (mpKindData != nullptr) updateKindData(true);
    if ((mState & STATE_UPDATING) == 0) return;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) refreshParticle(node);
}

void cParticleGenerator::refreshParticle(cParticleNodeBase* node) {
    node->mFlags = (node->mFlags & ~0xFFFFu) | mNodeFlagTemplate;
    cParticleMotionRecord* record = getMotionRecord(node->mIndex);
    const u8 life = record->mLife & 3u;
    if (life == 0 || life == 3) return;
    // A refresh places again without time passing; it never frees.
    switch (getDeclaredMotionKind()) {
        case 0: moveLocal(node, record, true); break;
        case 1:
        case 2: finishMotionStep(node, record); break;
        case 3: moveStripPath(node, record, true); break;
        case 4: moveChain(node, record, true); break;
        case 5: moveCurveOffset(node, record, true); break;
        case 6: moveAxis(node, record, true); break;
        case 7:
            if (mpEffect != nullptr) mpEffect->customMoveHook(this, node, record, true);
            break;
        case 8:
            finishMotionStep(node, record);
            if ((record->mMotionFlags & kFrameFollowFrame) != 0 && mpJoint != nullptr) {
                record->mFourth = record->mFourth + mpJoint->mDisplacement;
                record->mFourth.w = 0.0f;
            }
            break;
        default: break;
    }
}

void cParticleGenerator::copyMotionDirection() {
    // Only the path kinds' nodes have the two direction members; a larger
    // node of another form (a rotation node) holds its own data there.
    if ((mState & STATE_UPDATING) == 0 || mNodeForm != NODE_FORM_PATH) return;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        KxVector3 d = getMotionRecord(node->mIndex)->mDirection;
        const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length >= kFrameDirectionEpsilon) d = {d.x / length, d.y / length, d.z / length, 0.0f};
        d.w = 0.0f;
        auto* path = static_cast<cParticlePathNode*>(node);
        path->mDirection[0] = path->mDirection[1] = d;
    }
}

void cParticleGenerator::reseedStripHistory(const cEffectBlock& path, bool follow) {
    if ((mState & STATE_UPDATING) == 0 || mNodeForm != NODE_FORM_PATH || mpLiveHead == nullptr) return;
    const u32 type = static_cast<const cParticlePathNode*>(mpLiveHead)->getPathType();
    if (type != kFramePathTrail && type != kFramePathShape && type != kFramePathSpin && type != kFramePathSpinOffset) {
        return;
    }
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        auto* p = static_cast<cParticlePathNode*>(node);
        if ((node->mFlags & kFrameHistoryReset) == 0) continue;
        // The builder reads the layout of its own type: a node laid out for
        // another type, or whose points do not fit, is left as it is.
        if (p->getPathType() != type || !pathFits(p)) continue;
        switch (type) {
            case kFramePathTrail: buildTrailPoints(p, follow); break;
            case kFramePathShape: buildShapePoints(p, path, follow); break;
            case kFramePathSpin: buildSpinPoints(p, path, follow); break;
            default: buildOffsetPoints(p, path, follow); break;
        }
    }
}
