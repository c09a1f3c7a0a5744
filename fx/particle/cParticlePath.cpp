// Particle paths: the per-particle state in the node's extra area from
// which the strip and line kinds take their points every frame. Built here:
// the trail (type 0), the tether (type 2), the chain's birth (type 3) and the
// owner's hooks for types 7 and above; a path whose state does not fit the
// node's extra area is never touched.
#include <cmath>
#include <cstring>

#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleChain.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/effectRandomTables.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

constexpr u32 kPathTrail = 0;
constexpr u32 kPathTether = 2;
constexpr u32 kPathChain = 3;
constexpr u32 kPathHooks = 7;
// Tether: the snap length's base and range; the state byte of the placement word.
constexpr u32 kPathSnapLength = 0;
constexpr u32 kPathTetherInactive = 0;
constexpr u32 kPathTetherAttached = 1;
constexpr u32 kPathTetherSnapped = 2;
// Chain: the root ramp byte and the curves with their chain flag bits.
constexpr u32 kPathChainRootRamp = 6;
constexpr f32 kPathEpsilon = 1.1920929e-7f;

// The tether's anchor record after its history.
struct cPathTetherState {
    KxVector3 mLocalOffset;
    cParticlePlacement mPlacement;
    f32 mSnapLength;
};

u32 pathTetherState(const cPathTetherState& s) { return s.mPlacement.mWord >> 16 & 0xFFu; }
void pathSetTetherState(cPathTetherState& s, u32 state) {
    s.mPlacement.mWord = (s.mPlacement.mWord & ~0xFF0000u) | (state & 0xFFu) << 16;
}

}  // namespace

bool cParticleGenerator::pathFits(const cParticlePathNode* node) const {
    const u32 n = node->getPointCount();
    const u32 bytes = calcExtraBufferSize(n, node->getPathType(), node->mPath >> 28);
    return n != 0 && u64(mNodeBytes) + bytes <= mNodeStride;
}

KxVector3* cParticleGenerator::pathList(cParticlePathNode* node, u32 list) const {
    return reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(node) + mNodeBytes) + list * node->getPointCount();
}

void cParticleGenerator::initParticlePath(cParticlePathNode* node, const cEffectBlock& path,
                                          const cParticleSpawnInfo* spawn) {
    const u32 type = node->getPathType();
    if (type >= kPathHooks) {
        if (mpEffect != nullptr) mpEffect->pathInitHook(this, node, spawn);
        return;
    }
    if (!pathFits(node)) return;
    const u32 n = node->getPointCount();
    const KxVector3 at = node->current();
    if (type == kPathTrail || type == kPathTether) {
        for (u32 i = 0; i < n; ++i) {
            pathList(node, 0)[i] = pathList(node, 1)[i] = {};
            pathList(node, 2)[i] = {at.x, at.y, at.z, 0.0f};
        }
    }
    if (type == kPathTether) {
        auto* state = reinterpret_cast<cPathTetherState*>(pathList(node, 3));
        state->mSnapLength = effectRandomFloat(mRandomCounter2, path.f32At(kPathSnapLength),
                                               path.f32At(kPathSnapLength + 4));
        state->mLocalOffset = spawn != nullptr ? spawn->mLocalOffset : KxVector3{};
        state->mPlacement = spawn != nullptr ? spawn->mPlacement : cParticlePlacement{};
        pathSetTetherState(*state, state->mSnapLength > 0.0f ? kPathTetherAttached : kPathTetherInactive);
    } else if (type == kPathChain) {
        initPathChain(node, path);
    }
}

u8 cParticleGenerator::updateParticlePath(cParticlePathNode* node, const cEffectBlock&) {
    const u32 type = node->getPathType();
    if (type >= kPathHooks) {
        if (mpEffect != nullptr) mpEffect->pathStepHook(this, node);
        return 1;
    }
    if (!pathFits(node)) return 1;
    if (type == kPathTrail) {
        // Several frames stepped in one update shift the history once.
        if (mpEffect == nullptr || mpEffect->mStepIndex == 0) shiftPathHistory(node);
        buildTrailPoints(node, false);
    } else if (type == kPathTether) {
        updatePathTether(node);
    } else if (type == kPathChain) {
        // The chain keeps the points of its setup until the chain solvers step it.
        auto* chain = reinterpret_cast<cParticleChain*>(pathList(node, 2));
        const u32 slot = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
        std::memcpy(pathList(node, slot), chain->points(0), 16 * node->getPointCount());
    }
    return 1;
}

void cParticleGenerator::shiftPathHistory(cParticlePathNode* node) {
    const u32 n = node->getPointCount();
    KxVector3* history = pathList(node, 2);
    for (u32 i = n - 1; i >= 1; --i) history[i] = history[i - 1];
    const KxVector3 at = node->current();
    history[0] = {at.x, at.y, at.z, 0.0f};
}

void cParticleGenerator::buildTrailPoints(cParticlePathNode* node, bool follow) {
    const u32 n = node->getPointCount();
    const KxVector3* history = pathList(node, 2);
    const u32 current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    for (const u32 slot : {current, previous}) {
        KxVector3* points = pathList(node, slot);
        const KxVector3 at = node->mPos[slot];
        for (u32 k = 0; k < n; ++k) {
            points[k] = history[k] - at;
            points[k].w = 0.0f;
        }
        if (!follow) break;
    }
}

KxVector3 cParticleGenerator::tetherAnchor(const KxVector3& localOffset, const cParticlePlacement& placement) const {
    const KxMatrix44 joint = mpJoint != nullptr ? mpJoint->mWorld : KxMatrix44::identity();
    const KxVector3 scale = jointScaleVector();
    KxVector3 local = localOffset;
    if (const rEffectStrip* strip = particleEntryStrip(mpEntry, rEffectList::SLOT_EMIT_STRIP)) {
        KxVector3 normal;
        if (sampleCommonStrip(*strip, placement, localOffset, local, normal)) return local;
    }
    return kxTransformPoint({local.x * scale.x, local.y * scale.y, local.z * scale.z, 0.0f}, joint);
}

void cParticleGenerator::updatePathTether(cParticlePathNode* node) {
    const u32 n = node->getPointCount();
    shiftPathHistory(node);
    KxVector3* history = pathList(node, 2);
    auto* state = reinterpret_cast<cPathTetherState*>(pathList(node, 3));
    const u32 slot = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    KxVector3* points = pathList(node, slot);
    const KxVector3 at = node->current();
    if (pathTetherState(*state) == kPathTetherSnapped) {
        for (u32 i = 0; i < n; ++i) points[i] = history[i] - at;
        return;
    }
    const KxVector3 anchor = tetherAnchor(state->mLocalOffset, state->mPlacement);
    points[0] = {};
    for (u32 k = 1; k + 1 < n; ++k) {
        const f32 e = f32(k) / f32(n - 1);
        points[k] = history[k] + (anchor - history[k]) * (e * e) - at;
    }
    points[n - 1] = anchor - at;
    for (u32 k = 0; k < n; ++k) points[k].w = 0.0f;
    const KxVector3 reach = anchor - at;
    if (pathTetherState(*state) == kPathTetherAttached && state->mSnapLength < reach.length()) {
        for (u32 k = n - 1; k >= 1; --k) history[k] = at + points[k];
        pathSetTetherState(*state, kPathTetherSnapped);
    }
}

void cParticleGenerator::initPathChain(cParticlePathNode* node, const cEffectBlock& path) {
    const u32 n = node->getPointCount();
    auto* chain = reinterpret_cast<cParticleChain*>(pathList(node, 2));
    chain->mFlags = n << 16 | u32(path.u8At(kPathChainRootRamp)) << 24;
    struct PathCurve {
        u32 at;
        bool wide;
        u32 flag;
        u32 time;
        u32 keySize;
    };
    const PathCurve curves[] = {
        {132, false, cParticleChain::LENGTH_CURVE, cParticleChain::TIME_LENGTH, cEffectCurve::FLOAT_KEY},
        {136, true, cParticleChain::FIRST_CURVE, cParticleChain::TIME_FIRST, cEffectCurve::VECTOR_KEY},
        {140, true, cParticleChain::SECOND_CURVE, cParticleChain::TIME_SECOND, cEffectCurve::VECTOR_KEY},
        {134, false, cParticleChain::BEND_CURVE, cParticleChain::TIME_BEND, cEffectCurve::FLOAT_KEY},
    };
    for (const PathCurve& c : curves) {
        const cEffectCurve* curve =
            mDrawParam.curveAt(c.wide ? path.u32At(c.at) : path.u16At(c.at), c.keySize);
        chain->mCurveTimes[c.time] = curve != nullptr ? u16(curveTime(curve, node->mAge)) : 0;
        if (curve != nullptr) chain->mFlags |= c.flag;
    }
    const KxVector3 d = getMotionRecord(node->mIndex)->mDirection;
    const KxVector3 direction = d.length() >= kPathEpsilon ? d.normalized() : d;
    setupParticleChain(chain, path, node->current(), direction, node->mFlags);
    std::memcpy(pathList(node, 0), chain->points(0), 16 * n);
    std::memcpy(pathList(node, 1), chain->points(0), 16 * n);
}
