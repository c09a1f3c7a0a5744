// The chain drivers of the polyline chains and the strip point sets they
// rebuild: one set per particle slot, its points rebuilt every frame from
// the particle's blended position and the anchor of its chain parameters.
#include "core/math/KxEaseCurve.h"
#include "fx/effect/cEffectBlock.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleChainKernels.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleChainData.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

constexpr u32 kPathChainType = 5;
// Path block: word 0 bit 4 lets the wind act on the simulated chain; word
// 80 holds the bend flags; 96 the ease envelope of the offsets.
constexpr u32 kPathWindFlags = 0;
constexpr u32 kPathWindOn = 1u << 4;
constexpr u32 kPathBendFlags = 80;
constexpr u32 kPathEnvelope = 96;

u32 stripHeaderBytes(u32 capacity) { return (24u * capacity + 15u) & ~15u; }

cParticleChainPathWords chainPathWords(const cEffectBlock& path, KxEaseCurve& envelope) {
    envelope = {path.f32At(kPathEnvelope), path.f32At(kPathEnvelope + 4)};
    return {path.u32At(kPathBendFlags), &envelope};
}

}  // namespace

u32 cParticleGenerator::stripPointSetBytes(u32 chainMode, u32 n) const {
    if (chainMode >= 4 || n == 0) return 0;
    return u32((u64(particleStripPointBytes(chainMode, n)) + 24u) * mCapacity + 15u) & ~15u;
}

bool cParticleGenerator::setupStripPointSets(u32 chainMode, u32 n, u32 bytes) {
    mpStripTrackers = nullptr;
    if (bytes == 0) return true;
    const u64 pointBytes = particleStripPointBytes(chainMode, n);
    const u64 need = stripHeaderBytes(mCapacity) + pointBytes * mCapacity;
    if (chainMode >= 4 || n == 0 || n > 255 || need > bytes || mpOwnBuffer == nullptr || bytes > mOwnBufferSize) {
        return false;
    }
    u8* area = mpOwnBuffer + (mOwnBufferSize - bytes);
    auto* sets = reinterpret_cast<cParticlePointSet*>(area);
    u8* points = area + stripHeaderBytes(mCapacity);
    for (u32 i = 0; i < mCapacity; ++i) {
        sets[i] = {};
        particleStripSetInit(&sets[i], reinterpret_cast<KxVector4*>(points + i * pointBytes), chainMode, n);
    }
    mpStripTrackers = sets;
    return true;
}

bool cParticleGenerator::chainOf(cParticleNodeBase* node, u32 chainMode, cParticlePointSet*& set,
                                 cParticleChainData*& chain) const {
    if (mpStripTrackers == nullptr || node->mIndex >= mCapacity || mNodeForm != NODE_FORM_PATH) return false;
    auto* pathNode = static_cast<cParticlePathNode*>(node);
    if (pathNode->getPathType() != kPathChainType || (pathNode->mPath >> 28) != chainMode) return false;
    if (u64(mNodeBytes) + calcExtraBufferSize(1, kPathChainType, chainMode) > mNodeStride) return false;
    set = &mpStripTrackers[node->mIndex];
    if (set->mpPoints == nullptr || set->mType != chainMode) return false;
    chain = reinterpret_cast<cParticleChainData*>(reinterpret_cast<u8*>(node) + mNodeBytes);
    return true;
}

KxVector3 cParticleGenerator::chainAnchor(const cParticleChainData& chain) const {
    const KxVector3& a = chain.mChainAnchor;
    const KxMatrix44& m = mMatrix;
    KxVector3 out{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    const f32 scaled[3] = {a.x * mAxisScale.x, a.y * mAxisScale.y, a.z * mAxisScale.z};
    for (u32 row = 0; row < 3; ++row) {
        out = out + KxVector3{m.m[row][0], m.m[row][1], m.m[row][2], 0.0f} * scaled[row];
    }
    return out;
}

template <class Kernel>
void cParticleGenerator::forEachChain(u32 chainMode, const Kernel& kernel) {
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        cParticlePointSet* set = nullptr;
        cParticleChainData* chain = nullptr;
        if (!chainOf(node, chainMode, set, chain)) continue;
        const KxVector3 head = node->previous() + (node->current() - node->previous()) * mSubFrame;
        const u32 slot = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
        kernel(node, set, *chain, head, chainAnchor(*chain), slot);
    }
}

void cParticleGenerator::stepDynamicChains(const cEffectBlock& path) {
    const f32 rate = mpEffect != nullptr ? mpEffect->mDeltaTimeRate : 1.0f;
    const bool windOn = (path.u32At(kPathWindFlags) & kPathWindOn) != 0;
    const KxVector3 wind = KxVector3{mWindVector.x, mWindVector.y, mWindVector.z, 0.0f} * rate;
    const f32 s = mUniformScale, b = mSubFrame;
    forEachChain(0, [&](cParticleNodeBase* node, cParticlePointSet* set, const cParticleChainData& chain,
                        const KxVector3& head, const KxVector3& anchor, u32 slot) {
        if ((node->mMode & NODE_CHAIN_RESET) != 0) {
            if (windOn) particleChainResetSettleWind(set, chain, head, anchor, s, slot, b, wind);
            else particleChainResetSettle(set, chain, head, anchor, s, slot, b);
            node->mMode &= ~NODE_CHAIN_RESET;
        }
        if (windOn) particleChainStepWind(set, chain, head, anchor, s, slot, b, rate, wind);
        else particleChainStep(set, chain, head, anchor, s, slot, b, rate);
    });
}

void cParticleGenerator::shapeBentChains(const cEffectBlock& path) {
    KxEaseCurve envelope;
    const cParticleChainPathWords words = chainPathWords(path, envelope);
    forEachChain(1, [&](cParticleNodeBase*, cParticlePointSet* set, const cParticleChainData& chain,
                        const KxVector3& head, const KxVector3& anchor, u32 slot) {
        particleChainBend(set, words, chain, head, anchor, mUniformScale, slot, mSubFrame);
    });
}

void cParticleGenerator::shapeNoisyChains(const cEffectBlock& path) {
    KxEaseCurve envelope;
    const cParticleChainPathWords words = chainPathWords(path, envelope);
    forEachChain(2, [&](cParticleNodeBase*, cParticlePointSet* set, cParticleChainData& chain,
                        const KxVector3& head, const KxVector3& anchor, u32 slot) {
        particleChainNoise(set, words, chain, head, anchor, mUniformScale, slot, mSubFrame);
    });
}

void cParticleGenerator::shapeStraightChains() {
    forEachChain(3, [&](cParticleNodeBase*, cParticlePointSet* set, const cParticleChainData&, const KxVector3& head,
                        const KxVector3& anchor, u32) { particleChainLine(set, head, anchor); });
}
