// The soft body's pose, ring-initialisation, interpolation and integration
// passes: each one quad of the soft-body shader over 32-texel-wide targets,
// ordered in the branch by its pass number, and the constants they hand to
// the programs, written row by row into blocks of the frame's memory.
#include <algorithm>
#include <cstring>

#include "physics/secondary/SoftBodyPassInputs.h"
#include "physics/secondary/SoftBodyShader.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"

using namespace nSoftBodyShader;
using nSoftBody::getPassInputs;

namespace {

void writeRow(f32* row, const KxVector3& v, f32 w) {
    row[0] = v.x;
    row[1] = v.y;
    row[2] = v.z;
    row[3] = w;
}

constexpr f32 CLEAR_ZERO[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// Every colour target: the passes bind no depth target.
constexpr u32 CLEAR_COLOUR_TARGETS = 15;
constexpr f32 INTERPOLATION_DAMPING = 0.95f;
constexpr f32 INTERPOLATION_SCALE = 1.0f;

f32 distanceBetween(const KxVector4& a, const KxVector3& b) {
    const KxVector3 d{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
    return d.length();
}

}  // namespace

void uSimSoftBody::writeForceBlock(f32* rows, u32 levelParam) {
    // The approximate screen collision takes the place of every wind mode.
    const auto windSwitch = [this](bool on) { return on && !mApproxScrCollision ? 1.0f : 0.0f; };
    writeRow(rows, {mWindDir.x, mWindDir.y, mWindDir.z, 0.0f}, windSwitch(mGrassWind));
    rows[4] = static_cast<f32>(levelParam);
    rows[5] = mWindPower;
    rows[6] = windSwitch(mDetailedWind);
    rows[7] = windSwitch(mPseudoWind);
    writeRow(rows + 8, mSbRayDirection0, mSbRayRadius0);
    writeRow(rows + 12, mSbRayStartPos0, mSbRayPower0);
    writeRow(rows + 16, mSbRayDirection1, mSbRayRadius1);
    writeRow(rows + 20, mSbRayStartPos1, mSbRayPower1);
    KxVector4 centre{};
    getTargetReferencePosition(centre);
    rows[24] = mSbRayAttenuator0;
    rows[25] = mSbRayAttenuator1;
    rows[26] = distanceBetween(centre, mSbRayStartPos0);
    rows[27] = distanceBetween(centre, mSbRayStartPos1);
}

void uSimSoftBody::writePointWindBlock(f32* rows) const {
    std::memset(rows, 0, 16 * 4 * sizeof(f32));
    for (u32 i = 0; i < SAMPLED_WINDS; ++i) {
        std::memcpy(rows + i * 4, &mPointWind[i], 4 * sizeof(f32));
        rows[(SAMPLED_WINDS + i) * 4] = mPointWindPower[i];
    }
}

void uSimSoftBody::writeFrameBlock(f32* rows) const { std::memcpy(rows, mFrameMatrix, sizeof(mFrameMatrix)); }

// ---- Recording ----


void uSimSoftBody::beginPass(cDraw& ctx, u32 technique, bool keepSceneTarget) {
    if (!keepSceneTarget) ctx.setSceneTarget(1, false);
    ctx.setPriorityOffset(mPassNo++);
    ctx.setTechnique(SHADER, technique);
}

void uSimSoftBody::drawPassQuad(cDraw& ctx, bool keepQuadState) {
    if (!keepQuadState) {
        ctx.setStreamLayout(0, ctx.identityOf(LAYOUT_QUAD_SLOT));
        ctx.setTopology(TOPOLOGY_STRIP);
        ctx.setVertexBuffer(mpResWeightMap->mpQuadVertexBuffer, QUAD_STRIDE, 0);
    }
    ctx.beginDraw();
    ctx.drawVertices(4, 0);
    ctx.endDraw();
}

void uSimSoftBody::bindPassTargets(cDraw& ctx, nDraw::Texture* first, nDraw::Texture* second) {
    nDraw::RenderTargetView* views[2] = {first->getRenderTargetView(0),
                                         second != nullptr ? second->getRenderTargetView(0) : nullptr};
    ctx.setRenderTargets(second != nullptr ? 2 : 1, views, nullptr, 0);
}

void uSimSoftBody::writeParamBlock(cDraw& ctx, bool interpolation) {
    f32* rows = ctx.setConstantBuffer(BLOCK_PARAM.mSlot, true, BLOCK_PARAM.mWords);
    if (rows == nullptr) return;
    rows[0] = mTimeStepSq;
    if (interpolation) {
        rows[1] = INTERPOLATION_DAMPING;
        rows[2] = INTERPOLATION_SCALE;
        rows[3] = mDeltaTime;
        rows[8] = mPrevDeltaTime;
    }
    writeRow(rows + 4, {mGravity[0], mGravity[1], mGravity[2], 0.0f}, 0.0f);
}

void uSimSoftBody::writeTexelBlock(cDraw& ctx, u32 rows) {
    f32* block = ctx.setConstantBuffer(BLOCK_TEXEL.mSlot, false, BLOCK_TEXEL.mWords);
    if (block == nullptr) return;
    const f32 height = static_cast<f32>(rows);
    const f32 words[8] = {0.25f, f32(TEXTURE_WIDTH), height, f32(TEXTURE_WIDTH), height, 0.0f, 0.0f, 0.0f};
    std::memcpy(block, words, sizeof(words));
}

u32 uSimSoftBody::getPoseVariant() {
    if (getJointNum() == 0) return VARIANT_RIGID;
    return mUse8Weight ? VARIANT_EIGHT_WEIGHTS : VARIANT_FOUR_WEIGHTS;
}

void uSimSoftBody::writeSkinBlock(cDraw& ctx) {
    const u32 variant = getPoseVariant();
    // Joints past the block's matrices are read as its last one.
    const u32 count = variant == VARIANT_RIGID ? 0 : std::min(getJointNum(), SKIN_MATRICES);
    // The program reads no matrix past the count (the rigid variant reads
    // one): of the 12 KB block only the header and those matrices are
    // written, the rest is neither copied nor cleared.
    f32* block = ctx.setZeroedConstantBuffer(BLOCK_SKIN.mSlot, 4 + 12 * std::max(count, 1u));
    if (block == nullptr) return;
    block[0] = static_cast<f32>(variant);
    block[1] = static_cast<f32>(count != 0 ? count : 1);
    getSkinMatrices(block + 4, count);
}

void uSimSoftBody::drawTargetPose(cDraw& ctx, u32 level, u32 mode) {
    const Level* record = nullptr;
    const rDeformWeightMap::Level* source = nullptr;
    if (!getPassInputs(*this, level, record, source)) return;
    computeFrame(mode);
    beginPass(ctx, TECH_TARGET_POSE, false);
    for (u32 i = 0; i < rDeformWeightMap::POSE_TEXTURES; ++i) ctx.setTexture(SLOT_INPUTS[i], source->mpPoseTexture[i]);
    writeParamBlock(ctx, false);
    writeTexelBlock(ctx, source->mRowNum);
    if (f32* rows = ctx.setConstantBuffer(BLOCK_FRAME.mSlot, false, BLOCK_FRAME.mWords)) writeFrameBlock(rows);
    writeSkinBlock(ctx);
    bindPassTargets(ctx, record->mpTargetPosTexture, record->mpTargetAuxTexture);
    ctx.setViewport({0, 0, s32(TEXTURE_WIDTH), s32(source->mRowNum)});
    drawPassQuad(ctx, false);
}

void uSimSoftBody::initPositions(cDraw& ctx, u32 level) {
    const Level* record = nullptr;
    const rDeformWeightMap::Level* source = nullptr;
    if (!getPassInputs(*this, level, record, source)) return;
    for (nDraw::Texture* ring : record->mpRingTexture) {
        beginPass(ctx, TECH_RING_INIT, false);
        ctx.setTexture(SLOT_INPUTS[0], record->mpTargetPosTexture);
        ctx.setTexture(SLOT_INPUTS[1], source->mpInitTexture);
        ctx.setConstantBuffer(BLOCK_PARAM.mSlot, true, BLOCK_PARAM.mWords);
        writeTexelBlock(ctx, source->mRowNum);
        bindPassTargets(ctx, ring, nullptr);
        ctx.setViewport({0, 0, s32(TEXTURE_WIDTH), s32(source->mRowNum)});
        ctx.clear(CLEAR_COLOUR_TARGETS, CLEAR_ZERO, 1.0f, 0);
        drawPassQuad(ctx, false);
    }
}

void uSimSoftBody::interpolatePositions(cDraw& ctx, u32 level) {
    const Level* record = nullptr;
    const rDeformWeightMap::Level* source = nullptr;
    if (!getPassInputs(*this, level, record, source)) return;
    beginPass(ctx, TECH_INTERPOLATE, false);
    ctx.setTexture(SLOT_INPUTS[0], record->mpRingTexture[record->mRingIndex[1] % RING_SIZE]);
    ctx.setTexture(SLOT_INPUTS[1], record->mpRingTexture[record->mRingIndex[0] % RING_SIZE]);
    ctx.setTexture(SLOT_INPUTS[2], record->mpTargetPosTexture);
    writeTexelBlock(ctx, source->mRowNum);
    if (f32* time = ctx.setConstantBuffer(BLOCK_TIME.mSlot, false, BLOCK_TIME.mWords)) {
        const KxVector4* sphere = getTargetBoundingSphere();
        const f32 words[4] = {mElapsed, sphere != nullptr ? 2.0f * sphere->w : 0.0f, 0.0f, 0.0f};
        std::memcpy(time, words, sizeof(words));
    }
    writeParamBlock(ctx, true);
    bindPassTargets(ctx, record->mpDrawPosTexture, nullptr);
    ctx.setViewport({0, 0, s32(TEXTURE_WIDTH), s32(source->mRowNum)});
    drawPassQuad(ctx, false);
}

void uSimSoftBody::integrate(cDraw& ctx, u32 level) {
    const Level* record = nullptr;
    const rDeformWeightMap::Level* source = nullptr;
    // The trace targets have level 0's rows: only level 0 writes a trace.
    nDraw::Texture* trace = level == 0 ? mpSoundTraceTex[mSoundTraceIndex % 2] : nullptr;
    if (!getPassInputs(*this, level, record, source) || (level == 0 && trace == nullptr)) return;
    // Keeps the scene target, the quad state and the pose pass's viewport.
    beginPass(ctx, TECH_INTEGRATE, true);
    ctx.setTexture(SLOT_INPUTS[0], record->mpRingTexture[record->mRingIndex[0] % RING_SIZE]);
    ctx.setTexture(SLOT_INPUTS[1], record->mpRingTexture[record->mRingIndex[1] % RING_SIZE]);
    ctx.setTexture(SLOT_INPUTS[2], source->mpForceTexture);
    if (f32* rows = ctx.setConstantBuffer(BLOCK_FORCE.mSlot, false, BLOCK_FORCE.mWords)) {
        writeForceBlock(rows, source->mLevelParam);
    }
    if (f32* rows = ctx.setConstantBuffer(BLOCK_POINT_WIND.mSlot, false, BLOCK_POINT_WIND.mWords)) {
        writePointWindBlock(rows);
    }
    bindPassTargets(ctx, record->mpRingTexture[record->mRingIndex[2] % RING_SIZE], trace);
    drawPassQuad(ctx, true);
}
