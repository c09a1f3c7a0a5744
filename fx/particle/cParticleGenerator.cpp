#include "fx/particle/cParticleGenerator.h"

#include <cmath>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cEffectJoint.h"
#include "render/device/cDraw.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS_NO_CREATE(cParticleGenerator, cParticleManager, KxDTI::ABSTRACT);

namespace {

// Common block fields.
constexpr u32 kGeneratorCommonFlags = 8;
constexpr u32 kGeneratorCommonCapacity = 12;
constexpr u32 kGeneratorCommonPerFrame = 72;
constexpr u32 kGeneratorCommonPerFrameRange = 74;
constexpr u32 kGeneratorCommonShape = 96;
constexpr u32 kGeneratorFullCapacityBit = 1u << 2;
// Type block word 0 bits that ask for the 48-byte items.
constexpr u32 kGeneratorExtra48Bits = 0x840000;
constexpr u32 kGeneratorExtra48Bytes = 48;
// The chain record's last anchor, and where motion kind 4 keeps its chain.
constexpr u32 kGeneratorChainAnchor = 128;
constexpr u32 kGeneratorKindChain = 32;
// Motion kinds that move more than the frame.
constexpr u32 kGeneratorKindChainMotion = 4;
constexpr u32 kGeneratorKindOrbit = 8;

constexpr u32 kGeneratorMotionBytes[9] = {64, 112, 96, 144, 112, 144, 128, 64, 160};

// (x + 15) & ~15, or 0x10000 and above when it leaves 16 bits.
u32 generatorRound16(u32 x) { return (x + 15u) & ~15u; }

bool generatorTypeHasExtra48(u32 code) {
    return code <= 6 || code == 8 || code == 9 || (code >= 12 && code <= 23) || code == 25 || code == 26;
}

u16 generatorFadeItemBytes(u32 fadeMode) {
    if (fadeMode >= 1 && fadeMode <= 6) return 16;
    if (fadeMode == 7 || fadeMode == 8) return 48;
    return 4;
}

void generatorAddTo(KxVector3& p, const KxVector3& v) {
    p.x += v.x;
    p.y += v.y;
    p.z += v.z;
}

void generatorAddTo(u8* at, const KxVector3& v) {
    auto* p = reinterpret_cast<KxVector4*>(at);
    p->x += v.x;
    p->y += v.y;
    p->z += v.z;
}

}  // namespace

u32 particleMotionRecordBytes(u32 kind) { return kind < 9 ? kGeneratorMotionBytes[kind] : 0; }

const rEffectStrip* particleEntryStrip(const void* entry, u32 slot) {
    const auto* state = static_cast<const rEffectList::EntryState*>(entry);
    cResource* resource = state != nullptr ? state->mpResource[slot] : nullptr;
    return kxCast<rEffectStrip>(resource);
}

cResource* particleEntryResource(const void* entry, u32 slot) {
    const auto* state = static_cast<const rEffectList::EntryState*>(entry);
    return state != nullptr ? state->mpResource[slot] : nullptr;
}

rTexture* particleEntryTexture(const void* entry, u32 slot) {
    cResource* resource = particleEntryResource(entry, slot);
    return kxCast<rTexture>(resource);
}

const f32* particleEntryThirdTextureParams(const void* entry) {
    const auto* state = static_cast<const rEffectList::EntryState*>(entry);
    return state != nullptr ? state->mThirdTexture : nullptr;
}

cParticleGenerator::cParticleGenerator() {
    mFrame = 0;
    mOwnBufferSize = 0;
}

cParticleGenerator::~cParticleGenerator() {
    if (mpLiveHead != nullptr && (mFlags3 & FLAGS3_FREE_ON_DESTROY) != 0) freeAllParticles();
    releaseOwnBuffer();
}

void cParticleGenerator::releaseOwnBuffer() {
    if (mpOwnBuffer == nullptr) return;
    kxAllocatorOf(&cParticleGenerator::DTI)->free(mpOwnBuffer);
    mpOwnBuffer = nullptr;
    mOwnBufferSize = 0;
    mpFadeBlock = nullptr;
    mpKindData = nullptr;
    mpPointLightBlock = nullptr;
    mpStripTrackers = nullptr;
}

bool cParticleGenerator::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleManager::bindListEntry(owner, index, generatorNo)) return false;
    const cResource* resource = owner->getEffectList();
    const auto* list = static_cast<const rEffectList*>(resource);
    const u32 kind = list->getMotionKind(index);
    mKindFlags = (mKindFlags & ~0x00FFF0FFu) | list->getTypeCode(index) | list->getFadeMode(index) << 12 |
                 kind << 16 | kind << 20;
    mCapacity = mParam.u16At(kGeneratorCommonCapacity);
    thinCapacity();
    return true;
}

void cParticleGenerator::thinCapacity() {
    if ((mParam.u32At(kGeneratorCommonFlags) & kGeneratorFullCapacityBit) != 0) return;
    const u32 volume = getParticleVolume();
    const u32 perFrame = u32(mParam.u16At(kGeneratorCommonPerFrame)) + mParam.u16At(kGeneratorCommonPerFrameRange);
    if (volume == 0 && perFrame > 3) mCapacity = u16((u32(mCapacity) * 5) >> 4);
    else if (volume == 1 && perFrame > 1) mCapacity = u16((u32(mCapacity) * 9) >> 4);
}

bool cParticleGenerator::computeBufferLayout(u32 nodeBytes, u32 extraBytes, NodeForm form) {
    const u32 node = generatorRound16(nodeBytes);
    if ((node & 0xFFFFu) == 0) return false;
    // Sums that leave their 16- or 32-bit fields are refused rather than wrapped.
    const u64 stride = u64(node) + generatorRound16(extraBytes);
    if (node > 0xFFFFu || stride > 0xFFFFu) return false;
    // Every birth writes the common motion members, so a declared kind
    // without a record (9-15) is refused rather than overrun.
    const u32 motionBytes = particleMotionRecordBytes(getDeclaredMotionKind());
    if (motionBytes == 0) return false;
    const u16 fadeBytes = generatorFadeItemBytes(getFadeMode());
    const bool extra48 = generatorTypeHasExtra48(getTypeCode()) &&
                         (mDrawParam.u32At(0) & kGeneratorExtra48Bits) == kGeneratorExtra48Bits;
    const u64 capacity = mCapacity;
    const u64 motionOffset = stride * capacity;
    const u64 fadeOffset = motionOffset + motionBytes * capacity;
    const u64 extraOffset = fadeOffset + ((fadeBytes * capacity + 15) & ~u64(15));
    const u64 total = extraOffset + (extra48 ? kGeneratorExtra48Bytes * capacity : 0);
    if (total > BUFFER_SIZE_MAX) return false;
    mNodeBytes = u16(node);
    mNodeStride = u16(stride);
    mNodeForm = form;
    mMotionBytes = u16(motionBytes);
    mFadeItemBytes = fadeBytes;
    mExtra48Bytes = extra48 ? kGeneratorExtra48Bytes : 0;
    mMotionOffset = u32(motionOffset);
    mFadeItemOffset = u32(fadeOffset);
    mExtra48Offset = extra48 ? u32(extraOffset) : 0;
    mBufferSize = u32(total);
    return true;
}

bool cParticleGenerator::setParticleBuffer(void* buffer) {
    mpBuffer = buffer;
    mpLiveHead = mpLiveTail = nullptr;
    mpFreeHead = mpFreeTail = nullptr;
    if (buffer == nullptr || mCapacity == 0) return true;
    cParticleNodeBase* prev = nullptr;
    for (u32 i = 0; i < mCapacity; ++i) {
        cParticleNodeBase* node = getNode(i);
        node->mIndex = u16(i);
        node->mFlags &= ~cParticleNodeBase::FLAG_IN_USE;
        node->mpPrev = prev;
        node->mpNext = nullptr;
        if (prev != nullptr) prev->mpNext = node;
        prev = node;
    }
    mpFreeHead = getNode(0);
    mpFreeTail = prev;
    return true;
}

const KxMatrix44& cParticleGenerator::jointWorld() const {
    static const KxMatrix44 kGeneratorNoJointWorld = KxMatrix44::identity();
    return mpJoint != nullptr ? mpJoint->mWorld : kGeneratorNoJointWorld;
}

cParticleNodeBase* cParticleGenerator::freeParticle(cParticleNodeBase* node) {
    particleReleaseSynchroUnit(node);
    cParticleNodeBase* next = node->mpNext;
    freeParticleRun(node, node);
    return next;
}

void cParticleGenerator::freeParticleRun(cParticleNodeBase* first, cParticleNodeBase* last) {
    cParticleNodeBase* before = first->mpPrev;
    cParticleNodeBase* after = last->mpNext;
    if (before != nullptr) before->mpNext = after;
    else mpLiveHead = after;
    if (after != nullptr) after->mpPrev = before;
    else mpLiveTail = before;
    // The run keeps its inner links: they are the ones the free list gives it.
    first->mpPrev = mpFreeTail;
    if (mpFreeTail != nullptr) mpFreeTail->mpNext = first;
    else mpFreeHead = first;
    mpFreeTail = last;
    last->mpNext = nullptr;
}

void cParticleGenerator::freeAllParticles() {
    while (mpLiveHead != nullptr) freeParticle(mpLiveHead);
}

void cParticleGenerator::translate(const KxVector3& v) {
    mMatrix.m[3][0] += v.x;
    mMatrix.m[3][1] += v.y;
    mMatrix.m[3][2] += v.z;
    const u32 kind = getDeclaredMotionKind();
    if (kind == kGeneratorKindChainMotion && mpKindData != nullptr) {
        generatorAddTo(mpKindData + kGeneratorKindChain + kGeneratorChainAnchor, v);
    } else if (kind == kGeneratorKindOrbit) {
        for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
            generatorAddTo(getMotionRecord(node->mIndex)->mFourth, v);
        }
    }
}

bool cParticleGenerator::isFollowing() const {
    return (mKindFlags & KIND_REFRESH_ALWAYS) != 0 ||
           (mpJoint != nullptr && (mpJoint->mFlags & cEffectJoint::FLAG_PER_FRAME) != 0);
}

void cParticleGenerator::refreshDirections() {
    cParticleGenerator::refreshParticles();
    if ((mState & STATE_UPDATING) == 0 || mNodeForm != NODE_FORM_ROTATION) return;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        KxVector3 d = getMotionRecord(node->mIndex)->mDirection;
        d.w = 0.0f;
        const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length >= 1.1920929e-7f) d = d * (1.0f / length);
        auto* words = reinterpret_cast<u8*>(static_cast<cParticleRotationNode*>(node)->mKind4);
        std::memcpy(words, &d, sizeof(d));
        std::memcpy(words + sizeof(d), &d, sizeof(d));
    }
}

void cParticleGenerator::translateParticles(const KxVector3& v) {
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        generatorAddTo(node->mPos[0], v);
        generatorAddTo(node->mPos[1], v);
    }
}

void cParticleGenerator::translateStripParticles(const KxVector3& v) {
    if (mpLiveHead == nullptr) return;
    // Every node of a generator shares the first live node's path type.
    const u32 pathType = static_cast<cParticlePathNode*>(mpLiveHead)->getPathType();
    const u32 n = static_cast<cParticlePathNode*>(mpLiveHead)->getPointCount();
    // The points lie in the node's extra area: a path larger than the area
    // the buffer was laid out with moves no points.
    const u32 area = mNodeStride > mNodeBytes ? mNodeStride - mNodeBytes : 0;
    const u32 needed = pathType == 0 || pathType == 2 ? 32 * n + 16 * n
                       : pathType == 3                ? 32 * n + kGeneratorChainAnchor + 16
                                                      : 0;
    const bool pointsFit = needed <= area;
    for (cParticleNodeBase* base = mpLiveHead; base != nullptr; base = base->mpNext) {
        auto* node = static_cast<cParticlePathNode*>(base);
        generatorAddTo(node->mPos[0], v);
        generatorAddTo(node->mPos[1], v);
        u8* extra = reinterpret_cast<u8*>(node) + mNodeBytes;
        if (!pointsFit) continue;
        if (pathType == 0 || pathType == 2) {
            for (u32 i = 0; i < n; ++i) generatorAddTo(extra + 32 * n + 16 * i, v);
        } else if (pathType == 3) {
            generatorAddTo(extra + 32 * n + kGeneratorChainAnchor, v);
        } else if (pathType == 5 && mpStripTrackers != nullptr) {
            particlePointSetMove(&mpStripTrackers[node->mIndex], v);
        }
    }
}

u32 cParticleGenerator::getLodLevel(const cDraw& draw) const {
    const u32 type = mFlags2 >> 8 & 0xFu;
    if (type == LOD_TYPE_NONE) return 0;
    const sEffect* effects = sEffect::getInstance();
    if (effects == nullptr) return 0;
    const f32* view = draw.getViewMatrix();
    const KxVector3 eye{view[12], view[13], view[14], 0.0f};
    const KxVector3 joint = mpJoint != nullptr ? mpJoint->getPosition() : KxVector3{};
    return effects->getLodLevel(type, (joint - eye).length());
}

u32 cParticleGenerator::calcExtraBufferSize(u32 n, u32 pathType, u32 subType) {
    if (n == 0) return 0;
    switch (pathType) {
        case 1: return 32 * n + 96;
        case 2: return 48 * n + 48;
        case 3: return 64 * n + 144;
        case 4: return 32 * n + 64;
        case 5: {
            constexpr u32 kStripTrackerBytes[4] = {192, 96, 176, 16};
            return subType < 4 ? kStripTrackerBytes[subType] : 0;
        }
        case 6: return 48 * n + 144;
        default: return 48 * n;
    }
}

void cParticleGenerator::finish(bool immediate) {
    cParticleManager::finish(immediate);
    if ((mParamFlags & 1u) != 0) mState |= STATE_FADE_OUT_NOW;
    if ((mParamFlags & 2u) != 0 && !immediate) {
        mEmitState = 6;
    } else {
        mState |= STATE_FINISHING | STATE_UPDATING;
        mEmitState = 5;
    }
}

KxVector3 cParticleGenerator::getShapeHalfExtent() const {
    return {mParam.f32At(kGeneratorCommonShape), mParam.f32At(kGeneratorCommonShape + 8),
            mParam.f32At(kGeneratorCommonShape + 16), 0.0f};
}
