// Drawing an animated model: the joints' skin matrices written once a frame
// into the model's block of the scene's joint palette and bound for every
// draw, the vertex variants chosen by joint count, the per-joint colour
// texture, the morph and object-space blocks, or, for a resource with the
// extra vertex block, vertices drawn from the textures that the GPU skin
// update wrote (uModelSkinUpdate.cpp).
#include <algorithm>
#include <cstring>

#include "model/animated/uModel.h"
#include "model/draw/ModelDrawKeys.h"
#include "model/draw/ModelDrawSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

using namespace nModelDraw;

namespace {

// Words of one palette entry: three rows of four floats.
constexpr u32 PALETTE_ENTRY_WORDS = 12;
// The joint attribute texture: 256 texels of four floats, locked for writing.
constexpr u32 JOINT_ATTRIBUTE_TEXELS = 256;
constexpr u32 JOINT_ATTRIBUTE_FORMAT = 1;
constexpr s32 JOINT_ATTRIBUTE_LOCK = 3;
constexpr f32 COLOUR_STEP = 0.003921569f;

u32 renderSkinningBorder() {
    const sRender* render = sRender::getInstance();
    return render != nullptr ? render->mSkinningBorder : 0;
}

}  // namespace

void uModel::draw(cDraw& ctx) {
    if (ctx.getViewportNumber() == VIEWPORT_SKIN_UPDATE) {
        updateSkinTargets(ctx);
        return;
    }
    const bool pushed = ctx.pushState(false);
    uBaseModel::draw(ctx);
    if (pushed) ctx.popState(false);
}

void uModel::updateSkinTargets(cDraw& ctx) {
    const rModel* model = getModel();
    if (model == nullptr || model->mpExtraOffsets == nullptr || !mIsRCNEnable) return;
    updateSkinPositions(ctx);
    updateSkinNormals(ctx);
}

bool uModel::hasSkinTargets() const {
    const rModel* model = getModel();
    if (model == nullptr || model->mpExtraOffsets == nullptr) return false;
    return std::all_of(std::begin(mpSkinTextures), std::end(mpSkinTextures), [](const nDraw::Texture* t) { return t != nullptr; });
}

bool uModel::isGpuUpdateUsable(const cDraw& ctx) const {
    return ctx.getViewportNumber() != VIEWPORT_SKIN_UPDATE && mIsRCNEnable && hasSkinTargets() &&
           (ctx.getPassMask() & PASS_NO_GPU_SKIN) == 0;
}

void uModel::prepareDraw(cDraw& ctx) {
    uBaseModel::prepareDraw(ctx);
    if (mJointNum == 0) return;
    const bool gpuUsable = isGpuUpdateUsable(ctx);
    if (gpuUsable && !mIsFromTextureCalcTangent) {
        ctx.bindDefault(SLOT_SETUP_A, OBJECT_GPU_SKIN);
        bindSkinTextures(ctx);
        return;
    }
    bindSkinningPalette(ctx);
    bindJointAttributes(ctx);
    if ((getFlagA() & FLAG_A_OBJECT_SPACE) != 0) {
        const KxMatrix44 skin = getModel()->mpInverseMatrix[0] * mJoint[0].mWorldMatrix;
        writeObjectSpace(ctx, skin);
    }
    if (!mIsFromTextureCalcTangent || !gpuUsable) return;
    ctx.bindDefault(SLOT_SETUP_A, OBJECT_TEXTURE_TANGENT);
    bindSkinTextures(ctx);
}

void uModel::bindSkinningPalette(cDraw& ctx) const {
    selectPaletteVariants(ctx);
    uploadPalette(ctx);
    writeMorphBlock(ctx);
}

void uModel::selectPaletteVariants(cDraw& ctx) const {
    const u32 border = renderSkinningBorder();
    const bool small = mJointNum <= SKIN_SMALL_JOINTS && mJointNum <= border;
    const u32 countVariant = mJointNum > border ? SLOT_SKIN_COUNT : small ? OBJECT_SKIN_SMALL : OBJECT_SKIN_MEDIUM;
    ctx.bindDefault(SLOT_SKIN_COUNT, countVariant);
    ctx.bindDefault(SLOT_SKIN_COUNT_B, small ? OBJECT_SKIN_SMALL_B : SLOT_SKIN_COUNT_B);
}

void uModel::uploadPalette(cDraw& ctx) const {
    sScene* scene = sScene::getInstance();
    if (scene == nullptr || mPaletteHandle == -1) return;
    // Only the frame's first draw of the model gets the pointer.
    if (auto* out = static_cast<f32*>(scene->getJointWritePointer(u32(mPaletteHandle)))) {
        const KxMatrix44* inverse = getModel()->mpInverseMatrix;
        for (u32 i = 0; i < mJointNum; ++i) {
            writeTransposedRows(inverse[i] * mJoint[i].mWorldMatrix, out + i * PALETTE_ENTRY_WORDS);
        }
    }
    scene->bindJointTextures(ctx, u32(mPaletteHandle));
}

void uModel::bindJointAttributes(cDraw& ctx) {
    const sRender* render = sRender::getInstance();
    nDraw::Texture* texture = render != nullptr ? mpJointAttrTextures[render->getParity() & 1] : nullptr;
    if (getShaderAttributes() && texture != nullptr) {
        ctx.bindDefault(SLOT_SETUP_B, OBJECT_JOINT_ATTRIBUTES);
        bindTexture(ctx, SLOT_JOINT_ATTRIBUTE_TEXTURE, texture, HANDLE_JOINT_ATTRIBUTE_TEXTURE);
        return;
    }
    ctx.bindDefault(SLOT_SETUP_B, SLOT_SETUP_B);
}

void uModel::writeMorphBlock(cDraw& ctx) const {
    f32* block = takeBlock(ctx, BLOCK_MORPH, MORPH_WORDS);
    if (block == nullptr) return;
    // writeConstants seeds the block from the defaults' words first.
    if (const void* defaults = ctx.getDefault(BLOCK_MORPH)) std::memcpy(block, defaults, MORPH_WORDS * sizeof(f32));
    std::memcpy(block, mMorphWeight, sizeof(mMorphWeight));
    block[4] = f32(mJointNum);
}

void uModel::bindSkinTextures(cDraw& ctx) const {
    bindTexture(ctx, SLOT_SKIN_POSITION, mpSkinTextures[SKIN_POSITION], HANDLE_SKIN_POSITION);
    bindTexture(ctx, SLOT_SKIN_POSITION2, mpSkinTextures[SKIN_POSITION2], HANDLE_SKIN_POSITION2);
    bindTexture(ctx, SLOT_SKIN_NORMAL, mpSkinTextures[SKIN_NORMAL], HANDLE_SKIN_NORMAL);
}

// ---- Primitives ----

void uModel::drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                            s32 cullMask, s32 shadowMask) {
    if (mJointNum == 0) {
        uBaseModel::drawPrimitives(ctx, model, materials, position, cullMask, shadowMask);
        return;
    }
    drawSkinnedPrimitives(ctx, model, materials, position, cullMask, nullptr);
}

void uModel::drawSkinnedPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                                   s32 cullMask, PrimitiveBinder* binder) {
    if (mJointNum == 0) {
        if (binder == nullptr || (ctx.getPassMask() & PASS_VELOCITY) != 0) {
            uBaseModel::drawPrimitives(ctx, model, materials, position, cullMask, -1);
            return;
        }
        PrimitiveLoop loop;
        loop.mpBinder = binder;
        drawPrimitiveLoop(ctx, model, materials, position, cullMask, loop);
        return;
    }
    if ((ctx.getPassMask() & PASS_VELOCITY) != 0) {
        const f32* view = ctx.getViewMatrix();
        const f32 depth = -(position->x * view[2] + position->y * view[6] + position->z * view[10] + view[14]);
        if (depth > mMotionBlurDist) return;
    }
    PrimitiveLoop loop;
    loop.mCullEach = false;
    loop.mLocalLights = false;
    loop.mpBinder = binder;
    const bool streamB = model != nullptr && model->mpExtraOffsets != nullptr && (ctx.getPassMask() & PASS_NO_GPU_SKIN) == 0;
    if (streamB) {
        loop.mpSecondStream = model->mpExtraVertexBuffer[1];
        ctx.setStreamLayout(1, LAYOUT_SKIN_TEXEL);
    }
    drawPrimitiveLoop(ctx, model, materials, position, cullMask, loop);
}

void uModel::collectPrimitives(cDraw& ctx, nDraw::CommandCache* target, rModel* model, s32 cullMask, u32 lodMask) {
    if (mJointNum == 0) uBaseModel::collectPrimitives(ctx, target, model, cullMask, lodMask);
}

const KxMatrix44& uModel::getPrimitiveSortMatrix(const rModel::Primitive& prim) {
    if (prim.mpBound == nullptr || prim.mpBound->mJoint >= mJointNum) return worldMatrix();
    return mJoint[prim.mpBound->mJoint].mWorldMatrix;
}

// ---- The joint attribute texture ----

void uModel::updateJointAttributeTexture() {
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    nDraw::Texture*& texture = mpJointAttrTextures[render->getParity() & 1];
    if (!getShaderAttributes()) {
        if (texture != nullptr) texture->release();
        texture = nullptr;
        return;
    }
    if (texture == nullptr) {
        texture = nDraw::Texture::construct1D(JOINT_ATTRIBUTE_TEXELS, 1, 1, JOINT_ATTRIBUTE_FORMAT, nDraw::kUsageMappable,
                                              0, nullptr, nullptr);
        if (texture != nullptr && texture->getHandle() == nullptr) {
            texture->release();
            texture = nullptr;
        }
        if (texture == nullptr) return;
    }
    const nDraw::Texture::LockedRect locked = texture->lock(0, JOINT_ATTRIBUTE_LOCK, nullptr);
    if (locked.mpData == nullptr) return;
    auto* texels = static_cast<f32*>(locked.mpData);
    for (u32 i = 0; i < std::min(mJointNum, JOINT_ATTRIBUTE_TEXELS); ++i) {
        const KxColor& colour = mJoint[i].mShaderAttributes;
        texels[i * 4 + 0] = f32(colour.r) * COLOUR_STEP;
        texels[i * 4 + 1] = f32(colour.g) * COLOUR_STEP;
        texels[i * 4 + 2] = f32(colour.b) * COLOUR_STEP;
        texels[i * 4 + 3] = f32(colour.a) * COLOUR_STEP;
    }
    texture->unlock(0);
}
