// The draw set-up the generator kinds call from their draw routines: the
// batch's textures and constant blocks, the records of the draw constants
// and the light, and the batch's sort key. Every block is carved from the
// frame's command memory; a block without memory is skipped.
#include <cstring>

#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "render/primitive/cPrim.h"

namespace {

constexpr u32 kSetupTypePriority = 20;
constexpr u32 kSetupTypeConstantBlock = 60;
constexpr u32 kSetupKindPrimitiveSorted = 15;
constexpr f32 kSetupByteToUnit = 0.003921569f;
constexpr u32 kSetupOwnerLightBytes = 48;
constexpr u32 kSetupOwnerLightParam = 9;
constexpr u32 kSetupOwnerLightPolygonParam = 8;

f32* setupCommandBlock(cDraw* draw, u32 bytes) {
    return draw != nullptr ? static_cast<f32*>(draw->allocCommand(bytes)) : nullptr;
}

}  // namespace

bool cParticleGenerator::copyDrawConstants(f32 (&out)[6]) const {
    // The block's offset is the low half of the type word; the order is
    // the one the renderer and the GPU contexts take.
    if ((mDrawParam.u32At(kSetupTypeConstantBlock) & 0xFFFFu) == 0) return false;
    static constexpr u32 kSetupConstantOrder[6] = {8, 12, 4, 16, 20, 24};
    const cEffectBlock block = mDrawParam.sub(kSetupTypeConstantBlock);
    for (u32 i = 0; i < 6; ++i) {
        const u32 word = block.u32At(kSetupConstantOrder[i]);
        std::memcpy(&out[i], &word, 4);
    }
    return true;
}

KxVector3 cParticleGenerator::drawReferencePoint(const cDraw& draw) const {
    KxVector3 p = (mDrawFlags & 1u << 8) != 0 && mpEffect != nullptr ? mpEffect->mPos
                  : mpJoint != nullptr                             ? mpJoint->getPosition()
                                                                   : KxVector3{};
    if ((mKindFlags & KIND_DEPTH_TOWARD_CAMERA) != 0) {
        const f32* inverse = draw.getInverseViewMatrix();
        const f32 d = mDrawParam.f32At(16);
        p = {p.x - d * inverse[8], p.y - d * inverse[9], p.z - d * inverse[10], 0.0f};
    }
    p.w = 0.0f;
    return p;
}

s32 cParticleGenerator::setupDrawState(cDraw& draw, cPrim& prim) const {
    f32 constants[6];
    if (copyDrawConstants(constants)) {
        if (f32* block = setupCommandBlock(&draw, 32)) {
            std::memcpy(block, constants, sizeof(constants));
            prim.mpExtraConstants = block;
            prim.mRecordsAttached = true;
        }
    }
    if (mLightValue != 0) {
        if (f32* block = setupCommandBlock(&draw, 16)) {
            const KxVector3 joint = mpJoint != nullptr ? mpJoint->getPosition() : KxVector3{};
            block[0] = joint.x, block[1] = joint.y, block[2] = joint.z;
            std::memcpy(&block[3], &mLightValue, 4);
            prim.mpLightRecord = block;
            prim.mRecordsAttached = true;
        }
    }
    if ((mDrawFlags & 1u) != 0) return 0x7FFF;
    if (prim.mKind == kSetupKindPrimitiveSorted) return 32766;
    if ((mDrawFlags & 2u) != 0) return mDrawParam.u16At(kSetupTypePriority);
    const s32 k = primitiveDepthKey(prim, drawReferencePoint(draw));
    if (k < 0 && (mDrawFlags & 1u << 6) == 0) return k;
    const s32 key = k - ((mpEffect != nullptr ? mpEffect->mDrawDepthBias : 0) >> 12);
    return key < 0 ? 0 : (key > 32766 ? 32766 : key);
}

u32 cParticleGenerator::selectSingleTexture(cPrim& prim) const {
    cResource* first = particleEntryResource(mpEntry, rEffectList::SLOT_TEXTURE0);
    return first != nullptr ? primitiveSelectRecord(prim, first) : 0;
}

void cParticleGenerator::setupDrawMaterial(cPrim& prim) const {
    // An entry without a first texture draws untextured: no record is chosen.
    cResource* first = particleEntryResource(mpEntry, rEffectList::SLOT_TEXTURE0);
    const bool omit = mpEffect != nullptr && (mpEffect->mMode & uBaseEffect::MODE_TEXTURE_OMIT) != 0;
    if (first != nullptr && omit) {
        primitiveSelectRecord(prim, first);
    } else if (first != nullptr) {
        cResource* third = particleEntryResource(mpEntry, rEffectList::SLOT_TEXTURE0 + 2);
        primitiveSelectRecord(prim, first, particleEntryResource(mpEntry, rEffectList::SLOT_TEXTURE0 + 1), third);
        f32* block = third != nullptr ? setupCommandBlock(prim.currentDraw(), 16) : nullptr;
        if (block != nullptr) {
            std::memcpy(block, particleEntryThirdTextureParams(mpEntry), 3 * sizeof(f32));
            prim.mpConstantSlots[cPrim::SLOT_TEXTURE_PARAMS] = block;
            prim.mSlotsChanged = true;
        }
    }
    if (mpPointLightBlock == nullptr) return;
    f32* light = setupCommandBlock(prim.currentDraw(), 48);
    if (light == nullptr) return;
    const KxVector3 joint = mpJoint != nullptr ? mpJoint->getPosition() : KxVector3{};
    f32 offset[3], parameters[2];
    u32 colour;
    std::memcpy(offset, mpPointLightBlock, sizeof(offset));
    std::memcpy(&colour, mpPointLightBlock + 16, 4);
    std::memcpy(parameters, mpPointLightBlock + 20, sizeof(parameters));
    light[0] = joint.x + offset[0], light[1] = joint.y + offset[1], light[2] = joint.z + offset[2];
    for (u32 i = 0; i < 3; ++i) light[4 + i] = f32(colour >> (8 * i) & 0xFFu) * kSetupByteToUnit;
    light[8] = parameters[0], light[9] = parameters[1];
    const u32 type = pointLightType();
    std::memcpy(&light[10], &type, 4);
    prim.mpConstantSlots[cPrim::SLOT_POINT_LIGHT] = light;
    prim.mSlotsChanged = true;
}

void cParticleGenerator::attachOwnerLight(cPrim& prim) const { attachOwnerLightAt(prim, kSetupOwnerLightParam); }

void cParticleGenerator::attachOwnerLightPolygon(cPrim& prim) const {
    attachOwnerLightAt(prim, kSetupOwnerLightPolygonParam);
}

void cParticleGenerator::attachOwnerLightAt(cPrim& prim, u32 slot) const {
    f32* block = setupCommandBlock(prim.currentDraw(), kSetupOwnerLightBytes);
    if (block == nullptr) return;
    // Generator position (row 3 of the matrix, w = 1), the light word, then
    // zeros: the layout of the polygon kinds' owner-light block.
    for (u32 i = 0; i < 3; ++i) block[i] = mMatrix.m[3][i];
    block[3] = 1.0f;
    std::memcpy(&block[4], &mLightValue, 4);
    prim.mpParams[slot] = block;
    prim.markParamsChanged();
}

void cParticleGenerator::setTessellationHeightBlock(cPrim& prim) const {
    if (mpEffect == nullptr) return;
    const f32 tail[4] = {mpEffect->mTessPositiveHeight, mpEffect->mTessNegativeHeight, mpEffect->mTessDepthMask,
                         mpEffect->mTessCenter};
    setTessellationBlock(prim, cPrim::SLOT_TESS_HEIGHT, tail, 4);
}

void cParticleGenerator::setTessellationDisplaceBlock(cPrim& prim) const {
    if (mpEffect == nullptr) return;
    // The block's last word is not written.
    const f32 tail[3] = {mpEffect->mTessPositiveHeight, mpEffect->mTessDisplaceRatio, mpEffect->mTessSurfaceNormal};
    setTessellationBlock(prim, cPrim::SLOT_TESS_DISPLACE, tail, 3);
}

void cParticleGenerator::setTessellationBlock(cPrim& prim, u32 slot, const f32* tail, u32 tailCount) const {
    f32* block = setupCommandBlock(prim.currentDraw(), 48);
    if (block == nullptr) return;
    const KxVector3 joint = mpJoint != nullptr ? mpJoint->getPosition() : KxVector3{};
    block[0] = joint.x, block[1] = joint.y, block[2] = joint.z, block[3] = 0.0f;
    block[4] = mpEffect->mTessEdgeDivision, block[5] = mpEffect->mTessInnerDivision;
    block[6] = mpEffect->mTessTextureLevel, block[7] = 0.0f;
    std::memcpy(&block[8], tail, tailCount * sizeof(f32));
    prim.mpConstantSlots[slot] = block;
    prim.mSlotsChanged = true;
}
