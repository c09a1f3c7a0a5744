// The soft body's corrections of the integrated positions: the relaxation
// of one constraint group, the collision with the shape sets and the
// approximate screen texture, the image-space collision and the resolve.
// Each is one quad over the next ring texture that keeps the scene target,
// the quad state and the viewport of the passes before it; the ring
// bookkeeping that lets every pass read the one before is here too.
#include <cstring>
#include <utility>

#include "geometry/shape/KxMatrixOps.h"
#include "physics/secondary/SoftBodyMatrix.h"
#include "physics/secondary/SoftBodyPassInputs.h"
#include "physics/secondary/SoftBodyShader.h"
#include "physics/secondary/uISC.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"

using namespace nSoftBodyShader;
using nSoftBody::getPassInputs;

namespace {

enum RingSlot : u32 { RING_PREVIOUS, RING_CURRENT, RING_NEXT };

nDraw::Texture* ringTexture(const uSimSoftBody::Level& record, u32 slot) {
    return record.mpRingTexture[record.mRingIndex[slot] % uSimSoftBody::RING_SIZE];
}

void writeAxisWords(f32* words, const KxVector4& axis) {
    words[0] = axis.x;
    words[1] = axis.y;
    words[2] = axis.z;
}

}  // namespace

void uSimSoftBody::writeRelaxBlock(f32* rows) const {
    const f32 words[4] = {mAlpha, mWeightOffset, 1.0f, 0.0f};
    std::memcpy(rows, words, sizeof(words));
}

void uSimSoftBody::writeCollisionBlock(f32* words) const {
    // Float 10 and floats 12-15 have no source: they go as zeros.
    std::memset(words, 0, BLOCK_COLLISION.mWords * sizeof(f32));
    for (u32 kind = 0; kind < SHAPE_KINDS; ++kind) {
        words[kind * 2] = SHAPE_TEXEL_STEP;
        words[kind * 2 + 1] = static_cast<f32>(mShapeSet[kind].mNum);
    }
    words[11] = mIsApproxScrReady != 0 ? 1.0f : 0.0f;
    words[16] = mNCollision ? 1.0f : 0.0f;
    words[17] = mNCGlobalWeight;
    words[18] = mVtxColSize;
    words[19] = mAvoidZFight;
}

uISC* uSimSoftBody::getAliveISC() const {
    cUnit* unit = getISC();
    return kxCast<uISC>(unit);
}

void uSimSoftBody::writeProjectionBlock(f32* words) const {
    // Without an alive image-space unit the image-space projection is zero,
    // which the programs read as no image-space surface at all.
    const uISC* isc = getAliveISC();
    if (isc != nullptr) {
        // The unit's camera sees the world, the positions are in the base
        // joint's space: they are taken to the world first.
        const KxVector3 axis = kxTransformDirection({isc->mDepthAxis.x, isc->mDepthAxis.y, isc->mDepthAxis.z, 0.0f},
                                                    kxInverseOrIdentity(mBaseMatrix));
        nSoftBody::writeRows(words + PROJECTION_IMAGE_WORD, mBaseMatrix * isc->mViewProj);
        writeAxisWords(words + PROJECTION_IMAGE_AXIS_WORD, {axis.x, axis.y, axis.z, 0.0f});
    } else {
        std::memset(words + PROJECTION_IMAGE_WORD, 0, 16 * sizeof(f32));
        std::memset(words + PROJECTION_IMAGE_AXIS_WORD, 0, 3 * sizeof(f32));
    }
    nSoftBody::writeRows(words + PROJECTION_APPROX_WORD, mApproxLocalViewProj);
    writeAxisWords(words + PROJECTION_APPROX_AXIS_WORD, mApproxLocalDepthAxis);
}

void uSimSoftBody::relax(cDraw& ctx, u32 level, u32 group) {
    const Level* record = nullptr;
    const rDeformWeightMap::Level* source = nullptr;
    if (!getPassInputs(*this, level, record, source) || group >= rDeformWeightMap::CONSTRAINT_GROUPS) return;
    beginPass(ctx, TECH_RELAX, true);
    ctx.setTexture(SLOT_INPUTS[0], source->mpConstraintTexture[group]);
    ctx.setTexture(SLOT_INPUTS[1], ringTexture(*record, RING_CURRENT));
    ctx.setTexture(SLOT_INPUTS[3], record->mpTargetPosTexture);
    bindPassTargets(ctx, ringTexture(*record, RING_NEXT), nullptr);
    drawPassQuad(ctx, true);
}

void uSimSoftBody::collide(cDraw& ctx, u32 level) {
    const Level* record = nullptr;
    const rDeformWeightMap::Level* source = nullptr;
    if (!getPassInputs(*this, level, record, source)) return;
    beginPass(ctx, TECH_COLLIDE, true);
    ctx.setTexture(SLOT_INPUTS[0], ringTexture(*record, RING_CURRENT));
    ctx.setTexture(SLOT_INPUTS[1], record->mpTargetPosTexture);
    ctx.setTexture(SLOT_INPUTS[2], record->mpTargetAuxTexture);
    // An empty set is bound all the same; the fourth set has no texture.
    for (u32 kind = 0; kind < SHAPE_KINDS; ++kind) {
        ctx.setTexture(SLOT_SHAPES[kind], mShapeSet[kind].mpTexture[mBufferIndex % 2]);
    }
    ctx.setTexture(SLOT_APPROX_SCREEN, mpTexColTerrain[0]);
    if (f32* words = ctx.setConstantBuffer(BLOCK_COLLISION.mSlot, false, BLOCK_COLLISION.mWords)) {
        writeCollisionBlock(words);
    }
    if (f32* words = ctx.setConstantBuffer(BLOCK_PROJECTION.mSlot, true, BLOCK_PROJECTION.mWords)) {
        writeProjectionBlock(words);
    }
    bindPassTargets(ctx, ringTexture(*record, RING_NEXT), nullptr);
    drawPassQuad(ctx, true);
}

void uSimSoftBody::collideImageSpace(cDraw& ctx, u32 level) {
    const Level* record = nullptr;
    const rDeformWeightMap::Level* source = nullptr;
    if (!getPassInputs(*this, level, record, source)) return;
    beginPass(ctx, TECH_IMAGE_COLLIDE, true);
    ctx.setTexture(SLOT_INPUTS[0], ringTexture(*record, RING_CURRENT));
    ctx.setTexture(SLOT_INPUTS[1], record->mpTargetPosTexture);
    const uISC* isc = getAliveISC();
    ctx.setTexture(SLOT_IMAGE_SPACE, isc != nullptr ? isc->mpTexDepthNorm : mpTexDepthNorm[0]);
    ctx.setTexture(SLOT_IMAGE_SPACE_BACK, mpTexDepthNorm[1]);
    if (f32* words = ctx.setConstantBuffer(BLOCK_PROJECTION.mSlot, true, BLOCK_PROJECTION.mWords)) {
        writeProjectionBlock(words);
    }
    bindPassTargets(ctx, ringTexture(*record, RING_NEXT), nullptr);
    drawPassQuad(ctx, true);
}

void uSimSoftBody::resolvePositions(cDraw& ctx, u32 level) {
    const Level* record = nullptr;
    const rDeformWeightMap::Level* source = nullptr;
    if (!getPassInputs(*this, level, record, source)) return;
    const cDraw::Rect viewport{0, 0, s32(TEXTURE_WIDTH), s32(source->mRowNum)};
    for (u32 slot : {u32(RING_CURRENT), u32(RING_PREVIOUS)}) {
        beginPass(ctx, TECH_RESOLVE, false);
        ctx.setTexture(SLOT_INPUTS[0], ringTexture(*record, slot));
        bindPassTargets(ctx, ringTexture(*record, RING_NEXT), nullptr);
        ctx.setViewport(viewport);
        drawPassQuad(ctx, false);
        if (slot == RING_CURRENT) swapCurrentNext(level);
        else swapPreviousNext(level);
    }
}

void uSimSoftBody::swapCurrentNext(u32 level) {
    if (level >= getLevelRecordNum()) return;
    u32* ring = mpLevel[level].mRingIndex;
    std::swap(ring[RING_CURRENT], ring[RING_NEXT]);
}

void uSimSoftBody::swapPreviousNext(u32 level) {
    if (level >= getLevelRecordNum()) return;
    u32* ring = mpLevel[level].mRingIndex;
    std::swap(ring[RING_PREVIOUS], ring[RING_NEXT]);
}

void uSimSoftBody::rotateRing(u32 level) {
    if (level >= getLevelRecordNum()) return;
    u32* ring = mpLevel[level].mRingIndex;
    const u32 previous = ring[RING_PREVIOUS];
    ring[RING_PREVIOUS] = ring[RING_CURRENT];
    ring[RING_CURRENT] = ring[RING_NEXT];
    ring[RING_NEXT] = previous;
}
