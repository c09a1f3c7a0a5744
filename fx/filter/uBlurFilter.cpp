#include "fx/filter/uBlurFilter.h"

#include <algorithm>
#include <cstring>

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uBlurFilter, uFilter, 0);

namespace {

constexpr u32 kBlurBlendStates[uBlurFilter::BLEND_TYPE_NUM] = {399, 402, 408, 425, 406, 430, 442, 441, 405, 409, 426};
constexpr u32 kBlurFormatRGBA8 = 7;
constexpr u32 kBlurFormatSRGB = 9;
constexpr u32 kBlurRenderTarget = 2;
constexpr f32 kBlurRadiusEpsilon = 1.1920929e-7f;
// The sphere block: eight rows, then the near and attenuation words.
constexpr u32 kBlurSphereNearWord = 32;
constexpr u32 kBlurSphereBlockWords = 36;

u32 blurColorByte(f32 value) {
    if (value > 1.0f) return 255;
    if (!(value > 0.0f)) return 0;
    return u32(value * 255.0f);
}

}  // namespace

uBlurFilter::uBlurFilter() {
    mPriority = DEFAULT_PRIORITY;
    createTempTextures();
}

uBlurFilter::~uBlurFilter() {
    for (nDraw::Texture*& texture : mpTempTexture) {
        if (texture != nullptr) texture->release();
        texture = nullptr;
    }
}

void uBlurFilter::createTempTextures() {
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 width = u32(std::max(render->mScreenSize[0], 0)) / 2;
    const u32 height = u32(std::max(render->mScreenSize[1], 0)) / 2;
    const u32 format = render->mSRGBEnable ? kBlurFormatSRGB : kBlurFormatRGBA8;
    const char* names[2] = {"TempTexture00", "TempTexture01"};
    for (u32 i = 0; i < 2; ++i) {
        mpTempTexture[i] =
            nDraw::Texture::constructShared(DTI.getName(), names[i], width, height, 1, 1, format, kBlurRenderTarget, 0);
    }
}

void uBlurFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBlendStateType", KX_PROP_TYPE_U32, &mBlendStateType));
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U32, &mType));
    list.add(KxProperty::field(this, "mBlurCount", KX_PROP_TYPE_U32, &mBlurCount));
    list.add(KxProperty::field(this, "mBlurParam", KX_PROP_TYPE_F32, &mBlurParam));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
    list.add(KxProperty::field(this, "mStencilID", KX_PROP_TYPE_S32, &mStencilID));
    list.add(KxProperty::field(this, "mUseAlphaMask", KX_PROP_TYPE_BOOL, &mUseAlphaMask));
    list.add(KxProperty::field(this, "mAttenuation", KX_PROP_TYPE_F32, &mAttenuation));
    list.add(KxProperty::field(this, "mNearDistance", KX_PROP_TYPE_F32, &mNearDistance));
    list.add(KxProperty::fieldArray(this, "mSpheres", KX_PROP_TYPE_SPHERE, mSpheres, SPHERE_NUM));
    list.add(KxProperty::fieldArray(this, "mpTempTexture", KX_PROP_TYPE_CLASSREF, mpTempTexture, 2, KX_PROP_TRANSIENT));
}

u32 uBlurFilter::blendStateOf(u32 type) { return type < BLEND_TYPE_NUM ? kBlurBlendStates[type] : 0; }

u32 uBlurFilter::packColor() const {
    return blurColorByte(mColor.x) | blurColorByte(mColor.y) << 8 | blurColorByte(mColor.z) << 16 |
           blurColorByte(mColor.w) << 24;
}

void uBlurFilter::fillBlurBlock(f32* block, const f32 (&clamp)[4], u32 size, f32 spacing) {
    f32 offsets[TAP_NUM], weights[TAP_NUM];
    calcGaussianWeights(TAP_NUM, offsets, weights, size, spacing, 1.0f);
    std::memcpy(block, clamp, sizeof(clamp));
    for (u32 i = 0; i < SHADER_TAP_NUM; ++i) {
        block[BLOCK_OFFSET_WORD + 4 * i] = i < TAP_NUM ? offsets[i] : 0.0f;
        block[BLOCK_WEIGHT_WORD + 4 * i] = i < TAP_NUM ? weights[i] : 0.0f;
    }
}

void uBlurFilter::drawBlurPasses(cDraw& draw, nDraw::Texture* image, nDraw::Texture* other, const cDraw::Rect& rect,
                                 const f32 (&clamp)[4], u32 count, f32 spacing) {
    if (image == nullptr || other == nullptr) return;
    draw.setStatePreset(TAP_NUM);
    const cDraw::QuadSize size{image->getWidth(), image->getHeight()};
    for (u32 pass = 0; pass < count; ++pass) {
        for (u32 direction = 0; direction < 2; ++direction) {
            const bool horizontal = direction == 0;
            draw.setRenderTarget((horizontal ? other : image)->getRenderTargetView(0), nullptr, 0);
            draw.setTexture(nFilterSlots::SOURCE_TEXTURE, horizontal ? image : other);
            draw.setShaderObject(nFilterSlots::PIXEL_WORK, horizontal ? WORK_HORIZONTAL : WORK_VERTICAL);
            if (f32* block = draw.setConstantBuffer(SLOT_BLUR_BLOCK, false, BLOCK_WORDS)) {
                fillBlurBlock(block, clamp, horizontal ? size.mWidth : size.mHeight, spacing);
            }
            draw.setViewport(rect);
            draw.drawScreenQuad(rect, size);
        }
    }
}

void uBlurFilter::setupSphereMask(cDraw& draw) const {
    u32 rows = 0;
    if (f32* block = draw.setConstantBuffer(SLOT_SPHERE_BLOCK, false, kBlurSphereBlockWords)) {
        // Rows left unused read as no sphere.
        std::memset(block, 0, 4 * kBlurSphereBlockWords);
        for (const KxVector4& sphere : mSpheres) {
            if (sphere.w <= kBlurRadiusEpsilon) continue;
            const f32 bounds[4] = {sphere.x, sphere.y, sphere.z, sphere.w};
            if (draw.cullSphere(bounds) < 0) continue;
            const f32 row[4] = {sphere.x, sphere.y, sphere.z, 1.0f / std::max(sphere.w, 1e-6f)};
            std::memcpy(block + 4 * rows++, row, sizeof(row));
        }
        block[kBlurSphereNearWord] = 1.0f / std::max(mNearDistance, 1e-4f);
        block[kBlurSphereNearWord + 1] = mAttenuation;
    }
    draw.setStatePreset(rows);
    draw.setShaderObject(SLOT_NEAR_OPTION, mNearDistance > kBlurRadiusEpsilon ? NEAR_OPTION_ON : SLOT_NEAR_OPTION);
    draw.setShaderObject(SLOT_ALPHA_MASK_OPTION,
                         mUseAlphaMask && mStencilID > 0 ? ALPHA_MASK_OPTION_ON : SLOT_ALPHA_MASK_OPTION);
}

void uBlurFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    if (!draw.pushState(false)) return;
    applyPass(draw);
    const nDraw::Scene* scene = draw.getScene();
    const u32 index = draw.getSceneTargetIndex();
    nDraw::Texture* source = scene->mColorTargets[index][0];
    nDraw::Texture* depthTarget = scene->mDepthTargets[index];
    const nDraw::Texture* sizeCopy = scene->getSceneCopy(QUAD_SIZE_INDEX);
    nDraw::Texture* depth = scene->getReadableDepth();
    nDraw::Texture* half = mpTempTexture[0];
    nDraw::Texture* other = mpTempTexture[1];
    if (source == nullptr || depth == nullptr || half == nullptr || sizeCopy == nullptr ||
        (mBlurCount > 0 && other == nullptr)) {
        draw.popState(false);
        return;
    }
    // The composite draws into the target itself, which it cannot read at
    // the same time: the alpha mask is taken from the stage's copy of it.
    nDraw::Texture* alphaMask = mUseAlphaMask ? scene->getSceneCopy(index) : nullptr;
    if (alphaMask != nullptr) draw.copyTarget(alphaMask, 0, 0);
    draw.setShaderObject(SOURCE_SAMPLER, SOURCE_SAMPLER);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const cDraw::Rect viewport = draw.getViewport();
    const cDraw::Rect halfRect{viewport.mLeft / 2, viewport.mTop / 2, viewport.mRight / 2, viewport.mBottom / 2};
    const cDraw::QuadSize size{sizeCopy->getWidth(), sizeCopy->getHeight()};
    const f32 w = f32(size.mWidth), h = f32(size.mHeight);
    const f32 clamp[4] = {(f32(viewport.mLeft) + 0.5f) / w, (f32(viewport.mTop) + 0.5f) / h,
                          (f32(viewport.mRight) - 0.5f) / w, (f32(viewport.mBottom) - 0.5f) / h};
    const u32 technique = draw.identityOf(FILTER_SHADER);

    // The down-sample, plain or masked by the spheres.
    draw.setRenderTarget(half->getRenderTargetView(0), nullptr, 0);
    draw.setTexture(SOURCE_TEXTURE, source);
    draw.setTexture(DEPTH_TEXTURE, depth);
    draw.setTechnique(technique, 0);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    if (mType == TYPE_SPHERE_MASK) {
        setupSphereMask(draw);
        draw.setShaderObject(PIXEL_WORK, WORK_MASKED_DOWN_SAMPLE);
    } else {
        draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
    }
    draw.drawScreenQuadUV2(halfRect, viewport, size, kxDefaultBlendFactor.toWord(), clamp[0], clamp[1], clamp[2],
                           clamp[3]);

    draw.setShaderObject(SOURCE_SAMPLER, SAMPLER_BLUR);
    drawBlurPasses(draw, half, other, halfRect, clamp, mBlurCount, mBlurParam);

    // The composite over the stage's target.
    draw.setRenderTarget(source->getRenderTargetView(0),
                         depthTarget != nullptr ? depthTarget->getDepthStencilView(0) : nullptr, 0);
    if (const u32 blend = blendStateOf(mBlendStateType); blend != 0) {
        draw.setBlendState(currentState<nDraw::BlendState>(draw, blend));
    }
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
    draw.setTexture(SOURCE_TEXTURE, half);
    draw.setTexture(SECOND_TEXTURE, alphaMask);
    draw.setShaderObject(PIXEL_WORK, WORK_COMPOSITE);
    // The composite reads the mask whenever it is bound; only the masked
    // down-sample also needs a stencil reference above 0.
    draw.setShaderObject(SLOT_ALPHA_MASK_OPTION, alphaMask != nullptr ? ALPHA_MASK_OPTION_ON : SLOT_ALPHA_MASK_OPTION);
    if (mStencilID >= 0) {
        draw.setDepthStencilState(currentState<nDraw::DepthStencilState>(draw, SLOT_STENCIL_STATE));
        draw.setStencilReference(u8(mStencilID));
    }
    draw.drawScreenQuadUV2(viewport, viewport, size, packColor(), 0.0f, 0.0f, 1.0f, 1.0f);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.setShaderObject(SLOT_ALPHA_MASK_OPTION, SLOT_ALPHA_MASK_OPTION);
    draw.popState(false);
}
