// The GPU skin update of an animated model whose resource carries the extra
// vertex block, drawn in the skin-update viewport: every vertex skinned into
// its texel of the position textures (extra vertex buffer B gives the
// texel), then normals rebuilt from those positions (extra vertex buffer A's
// points) into the shared work texture and copied into the normal texture.
// Draws on the GPU path read the three textures as they were left.
#include "model/animated/uModel.h"
#include "model/draw/ModelDrawSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"

using namespace nModelDraw;

namespace {

constexpr f32 CLEAR_COLOUR[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr u32 CLEAR_COLOUR_TARGETS = 15;
constexpr f32 UPDATE_TARGET_DISTANCE = 100.0f;
constexpr u32 EXTRA_A_STRIDE = 12;
constexpr u32 EXTRA_B_STRIDE = 4;

cDraw::Rect wholeOf(const nDraw::Texture* texture) {
    return cDraw::Rect{0, 0, s32(texture->getWidth()), s32(texture->getHeight())};
}

// Bit 7 of the primitive's last flag byte: the update pass leaves it out.
bool isHidden(const rModel::Primitive& prim) { return (prim.mTopology & 0x80) != 0; }

}  // namespace

void uModel::beginSkinBranch(cDraw& ctx, const char* name, const nDraw::Texture* size) const {
    ctx.setSceneTarget(0, false);
    ctx.beginBranch(1, name);
    ctx.setSceneTarget(0, false);
    static constexpr f32 IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ctx.setCamera(IDENTITY, IDENTITY, wholeOf(size), UPDATE_TARGET_DISTANCE);
    if (f32* block = ctx.writeConstants(BLOCK_SKIN_UPDATE_SIZE, SKIN_UPDATE_SIZE_WORDS)) {
        const f32 width = f32(size->getWidth()), height = f32(size->getHeight());
        block[0] = width;
        block[1] = height;
        block[2] = 1.0f / width;
        block[3] = 1.0f / height;
    }
}

void uModel::updateSkinPositions(cDraw& ctx) {
    rModel* model = getModel();
    if (!hasSkinTargets() || model->mpIndexBuffer == nullptr || model->mpVertexBuffer == nullptr) return;
    beginSkinBranch(ctx, "uModel-updatePosition", mpSkinTextures[SKIN_POSITION]);
    nDraw::RenderTargetView* targets[2] = {mpSkinTextures[SKIN_POSITION]->getRenderTargetView(0),
                                           mpSkinTextures[SKIN_POSITION2]->getRenderTargetView(0)};
    ctx.setRenderTargets(2, targets, nullptr, 0);
    ctx.clear(CLEAR_COLOUR_TARGETS, CLEAR_COLOUR, 1.0f, 0);
    // The palette path's set-up, as for any draw (the viewport is 9).
    prepareDraw(ctx);
    model->mpIndexBuffer->stamp();
    ctx.setIndexBuffer(model->mpIndexBuffer);
    ctx.setTechnique(TECHNIQUE_SKIN_UPDATE, SKIN_UPDATE_POSITION_PASS);
    ctx.setStreamLayout(1, LAYOUT_SKIN_TEXEL);
    for (u32 i = 0; i < model->mPrimitiveNum; ++i) {
        const rModel::Primitive& prim = model->mpPrimitive[i];
        if (isHidden(prim) || !prim.isEnabled() || !getPartsDisp(prim.getPartsNo())) continue;
        setupPrimitiveShader(ctx, &prim);
        ctx.setVertexBuffer(model->mpVertexBuffer, prim.mStride, prim.mVertexOffset);
        ctx.setVertexStream(1, model->mpExtraVertexBuffer[1], EXTRA_B_STRIDE, model->mpExtraOffsets[i]);
        ctx.beginDraw();
        ctx.drawIndices(prim.mIndexNum, prim.mFirstIndex, s32(prim.mBaseVertex));
        ctx.endDraw();
    }
    ctx.setStreamLayout(1, 0);
    ctx.setVertexStream(1, nullptr, 0, 0);
    ctx.endBranch();
}

void uModel::updateSkinNormals(cDraw& ctx) {
    const rModel* model = getModel();
    if (!hasSkinTargets()) return;
    nDraw::Texture* work = mpSkinTextures[SKIN_WORK];
    nDraw::Texture* normal = mpSkinTextures[SKIN_NORMAL];
    beginSkinBranch(ctx, "uModel-updateNormal", normal);
    ctx.setRenderTarget(work->getRenderTargetView(0), nullptr, 0);
    ctx.clear(CLEAR_COLOUR_TARGETS, CLEAR_COLOUR, 1.0f, 0);
    ctx.setVertexBuffer(model->mpExtraVertexBuffer[0], EXTRA_A_STRIDE, 0);
    ctx.setTopology(TOPOLOGY_POINTS);
    ctx.setStreamLayout(0, LAYOUT_SKIN_POINTS);
    ctx.setTechnique(TECHNIQUE_SKIN_UPDATE, SKIN_UPDATE_NORMAL_PASS);
    bindTexture(ctx, SLOT_SKIN_POSITION, mpSkinTextures[SKIN_POSITION], HANDLE_SKIN_POSITION);
    for (u32 key : NORMAL_PASS_KEYS) drawNormalPass(ctx, key);
    if (normal != work) {
        ctx.setRenderTarget(normal->getRenderTargetView(0), nullptr, 0);
        ctx.setTechnique(TECHNIQUE_COPY, 0);
        ctx.bindDefault(SLOT_COPY_VARIANT, SLOT_COPY_VARIANT);
        bindTexture(ctx, SLOT_COPY_SOURCE, work, 0);
        if (sRender* render = sRender::getInstance()) {
            const s32 size[2] = {s32(work->getWidth()), s32(work->getHeight())};
            render->blit(ctx, wholeOf(normal), wholeOf(work), size, false);
        }
    }
    ctx.endBranch();
}

void uModel::drawNormalPass(cDraw& ctx, u32 key) {
    const rModel* model = getModel();
    ctx.bindDefault(SLOT_NORMAL_PASS, key & 0xFFF);
    if (model == nullptr || model->mpExtraVertexBuffer[0] == nullptr) return;
    ctx.beginDraw();
    ctx.drawVertices(model->mExtraPointNum, 0);
    ctx.endDraw();
}
