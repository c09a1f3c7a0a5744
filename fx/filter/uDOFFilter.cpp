#include "fx/filter/uDOFFilter.h"

#include <algorithm>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uBlurFilter.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uDOFFilter, uFilter, 0);

namespace {

constexpr u32 kDofFormatRGBA8 = 7;
constexpr u32 kDofFormatSRGB = 9;
constexpr u32 kDofRenderTarget = 2;
constexpr u32 kDofScreenRelative = 2;
// Blending on target 0: colour by source alpha (add), alpha the larger.
constexpr u32 kDofBlendColour = 0x000A0802;
constexpr u32 kDofBlendAlpha = 0x00040101;
// Depth and stencil off, less-equal, masks 0xFF, keep, always.
constexpr u32 kDofDepthWord = 0x007FFF8C;
constexpr u32 kDofStencilWord = 0x00700070;
constexpr f32 kDofTapTable[uDOFFilter::TAP_ROW_NUM][2] = {
    {0.0f, 0.0f},           {0.527837f, -0.085868f}, {-0.040088f, 0.536087f}, {-0.670445f, -0.179949f},
    {-0.419418f, -0.616039f}, {0.440453f, -0.639399f}, {-0.757088f, 0.349334f}, {0.574619f, 0.685879f},
};

const uCamera* dofViewportCamera(u32 viewport) {
    const sCamera* cameras = sCamera::getInstance();
    return cameras != nullptr ? cameras->getViewportCamera(viewport) : nullptr;
}

// (x, y, z, 1) times the row-major matrix m.
void dofTransform(const f32* m, const f32 (&in)[4], f32 (&out)[4]) {
    for (u32 j = 0; j < 4; ++j) out[j] = in[0] * m[j] + in[1] * m[4 + j] + in[2] * m[8 + j] + in[3] * m[12 + j];
}

}  // namespace

uDOFFilter::uDOFFilter() {
    mPriority = DEFAULT_PRIORITY;
    nDraw::BlendKey blend;
    blend.mColour = kDofBlendColour;
    blend.mAlpha = kDofBlendAlpha;
    std::fill(std::begin(blend.mWriteMask), std::end(blend.mWriteMask), u8(0x0F));
    mpBlendState = nDraw::allocate<nDraw::BlendState>(blend);
    nDraw::DepthStencilKey depth;
    depth.mDepth = kDofDepthWord;
    depth.mStencil = kDofStencilWord;
    mpDepthState = nDraw::allocate<nDraw::DepthStencilState>(depth);
}

uDOFFilter::~uDOFFilter() {
    releaseTexture(mpTempTexture[0]);
    releaseTexture(mpTempTexture[1]);
    releaseTexture(mpTempAccTexture);
    if (sResource* manager = sResource::getInstance()) manager->hold(mpDiaphragm, nullptr);
    if (mpBlendState != nullptr) mpBlendState->release();
    if (mpDepthState != nullptr) mpDepthState->release();
    mpBlendState = nullptr;
    mpDepthState = nullptr;
}

void uDOFFilter::releaseTexture(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

void uDOFFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uDOFFilter;
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U32, &mType));
    list.add(KxProperty::field(this, "mBlurType", KX_PROP_TYPE_U32, &mBlurType));
    list.add(KxProperty::field(this, "mBlurSize", KX_PROP_TYPE_F32, &mBlurSize));
    list.add(KxProperty::field(this, "mGradateColor", KX_PROP_TYPE_VECTOR3, &mGradateColor));
    list.add(KxProperty::accessor<&T::getBlurCount, &T::setBlurCount>(this, "mBlurCount", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mNearBlurLimit", KX_PROP_TYPE_F32, &mNearBlurLimit));
    list.add(KxProperty::field(this, "mFarBlurLimit", KX_PROP_TYPE_F32, &mFarBlurLimit));
    list.add(KxProperty::accessor<&T::getFocal, &T::setFocal>(this, "mFocal", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getNear, &T::setNear>(this, "mNear", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getFar, &T::setFar>(this, "mFar", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getGSDOF, &T::setGSDOF>(this, "mbGSDOF", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mAperture", KX_PROP_TYPE_F32, &mAperture));
    list.add(KxProperty::field(this, "mFocalLength", KX_PROP_TYPE_F32, &mFocalLength));
    list.add(KxProperty::field(this, "mCoCScale", KX_PROP_TYPE_F32, &mCoCScale, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mCoCBias", KX_PROP_TYPE_F32, &mCoCBias, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mLowCoCScale", KX_PROP_TYPE_F32, &mLowCoCScale));
    const u32 noSave = KX_PROP_TRANSIENT | KX_PROP_READONLY;
    list.add(KxProperty::field(this, "mpTempTexture[0]", KX_PROP_TYPE_CLASSREF, &mpTempTexture[0], noSave));
    list.add(KxProperty::field(this, "mpTempTexture[1]", KX_PROP_TYPE_CLASSREF, &mpTempTexture[1], noSave));
    list.add(KxProperty::field(this, "mpTempAccTexture", KX_PROP_TYPE_CLASSREF, &mpTempAccTexture, noSave));
    KxProperty diaphragm;
    list.add(KxProperty::initCustomField(diaphragm, this, "mpDiaphragm", "resource", &mpDiaphragm, 0, 1));
}

void uDOFFilter::setNear(f32 value) {
    mNear = std::min(value, mFocal);
    if (const uCamera* camera = dofViewportCamera(0); camera != nullptr && mNear < camera->mNearPlane) {
        mNear = camera->mNearPlane;
    }
    if (mNear < 0.0f) mNear = 0.0f;
}

void uDOFFilter::setFar(f32 value) {
    mFar = std::max(value, mFocal);
    if (const uCamera* camera = dofViewportCamera(0); camera != nullptr && mFar > camera->mFarPlane) {
        mFar = camera->mFarPlane;
    }
}

nDraw::Texture* uDOFFilter::makeSharedTarget(const char* group, const char* name, u32 width, u32 height, u32 levels,
                                             u32 format) {
    return nDraw::Texture::constructShared(group, name, width, height, levels, 1, format, kDofRenderTarget,
                                           kDofScreenRelative);
}

void uDOFFilter::prepareTargets() {
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 width = u32(std::max(render->mScreenSize[0], 0)), height = u32(std::max(render->mScreenSize[1], 0));
    const char* group = getDTI()->getName();
    if (mbGSDOF) {
        sResource* manager = sResource::getInstance();
        if (mpDiaphragm == nullptr && manager != nullptr) {
            mpDiaphragm = manager->getResource(&rTexture::DTI, "system\\texture\\diaphragm_MM", 1);
        }
        if (mpTempAccTexture == nullptr) mpTempAccTexture = makeSharedTarget(group, "TempTexture", width, height, 1, 2);
        return;
    }
    const u32 format = render->mSRGBEnable ? kDofFormatSRGB : kDofFormatRGBA8;
    const char* names[2] = {"TempTexture00", "TempTexture01"};
    for (u32 i = 0; i < 2; ++i) {
        if (mpTempTexture[i] == nullptr) mpTempTexture[i] = makeSharedTarget(group, names[i], width / 2, height / 2, 1, format);
    }
}

uDOFFilter::Focus uDOFFilter::calcFocus(const cDraw& draw) const {
    const KxVector4 p = draw.getCameraPosition();
    const KxVector4 v = draw.getCameraDirection();
    auto depthOf = [&](f32 d) {
        const f32 point[4] = {p.x + d * v.x, p.y + d * v.y, p.z + d * v.z, 1.0f};
        f32 view[4], clip[4];
        dofTransform(draw.getViewMatrix(), point, view);
        dofTransform(draw.getProjectionMatrix(), view, clip);
        const f32 z = clip[3] == 0.0f ? 0.0f : clip[2] / clip[3];
        return std::min(std::max(z, 0.0f), 1.0f);
    };
    Focus focus{depthOf(mFocal), depthOf(mNear), depthOf(mFar)};
    if (focus.mFar - focus.mNear <= 0.0f) focus.mFar = focus.mNear + 0.00001f;
    return focus;
}

void uDOFFilter::calcLensConstants(const cDraw& draw, f32 focal, f32& scale, f32& bias) {
    const f32 n = draw.getNearClip();
    f32 farPoint[4];
    dofTransform(draw.getInverseProjectionMatrix(), {0.0f, 0.0f, 1.0f, 1.0f}, farPoint);
    const f32 f = -farPoint[2] / farPoint[3];
    const f32 a = mAperture, l = mFocalLength;
    bias = (a * l * focal * (f - n)) / ((focal - l) * n * f);
    scale = ((n - focal) * a) / (n * focal);
    // For the properties only; each draw uses the values it computed.
    mCoCBias = bias;
    mCoCScale = scale;
}

void uDOFFilter::writeFocusWords(f32* block, const Focus& focus) const {
    block[WORD_GRADATE] = mGradateColor.x;
    block[WORD_GRADATE + 1] = mGradateColor.y;
    block[WORD_GRADATE + 2] = mGradateColor.z;
    block[WORD_FOCUS] = focus.mFocal;
    block[WORD_FOCUS + 1] = focus.mNear;
    block[WORD_FOCUS + 2] = focus.mFar;
    block[WORD_FOCUS + 3] = mNearBlurLimit;
    block[WORD_FOCUS + 4] = mFarBlurLimit;
    block[WORD_NEAR_RANGE] = 1.0f / (focus.mFocal - focus.mNear);
    block[WORD_NEAR_RANGE + 1] = 1.0f / (focus.mFar - focus.mFocal);
}

void uDOFFilter::writeLensWords(f32* block, f32 scale, f32 bias, const nDraw::Texture& temp, u32 width,
                                u32 height) const {
    block[WORD_COC] = scale;
    block[WORD_COC + 1] = bias;
    block[WORD_COC + 2] = mLowCoCScale;
    const f32 sx = 1.0f / f32(temp.getWidth()), sy = 1.0f / f32(temp.getHeight());
    block[WORD_TEMP_SIZE] = sx;
    block[WORD_TEMP_SIZE + 1] = sy;
    block[WORD_FRAME_SIZE] = 1.0f / f32(width);
    block[WORD_FRAME_SIZE + 1] = 1.0f / f32(height);
    for (u32 i = 0; i < TAP_ROW_NUM; ++i) {
        const f32 row[4] = {sx * kDofTapTable[i][0], sy * kDofTapTable[i][1], 0.0f, 0.0f};
        std::memcpy(block + 4 * i, row, sizeof(row));
    }
}

void uDOFFilter::draw(cDraw& draw) {
    if (mbGSDOF) {
        drawSprites(draw);
    } else {
        drawGaussian(draw);
    }
}

uDOFFilter::SpriteGrid uDOFFilter::spriteGrid(u32 width, u32 height) {
    const s32 w = s32(width / 2), h = s32(height / 2), q = s32(width / 4), e = s32(height / 4);
    SpriteGrid grid;
    // A row wider than the ramp would fetch past its buffer: frames over
    // 8,192 pixels lose their right-hand columns instead.
    grid.mPointsPerRow = std::min(u32(w), sScene::INDEX_RAMP_LENGTH);
    grid.mRows = u32(h);
    grid.mViewports[0] = {0, 0, w, h};
    grid.mViewports[1] = {w, 0, 2 * w, h};
    grid.mViewports[2] = {0, h + e, q, h + 2 * e};
    grid.mViewports[3] = {w, h + e, w + q, h + 2 * e};
    return grid;
}

void uDOFFilter::writeSpriteWords(f32* block, const Focus& focus) const {
    block[WORD_GRADATE] = mGradateColor.x;
    block[WORD_GRADATE + 1] = mGradateColor.y;
    block[WORD_GRADATE + 2] = mGradateColor.z;
    block[WORD_FOCUS] = focus.mFocal;
    block[WORD_FOCUS + 3] = mNearBlurLimit;
    block[WORD_FOCUS + 4] = mFarBlurLimit;
    block[WORD_SPRITE_ONE] = 1.0f;
    block[WORD_SPRITE_SIZE] = mBlurSize * 6.0f;
    block[WORD_NEAR_RANGE] = -1.0f / std::max(focus.mFocal - focus.mNear, SPRITE_RANGE_MIN);
    block[WORD_NEAR_RANGE + 1] = 1.0f / std::max(focus.mFar - focus.mFocal, SPRITE_RANGE_MIN);
    std::fill(block + WORD_SPRITE_CLEAR, block + WORD_SPRITE_CLEAR + 4, 0.0f);
}

void uDOFFilter::drawSprites(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true) || dofViewportCamera(draw.getViewportNumber()) == nullptr) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* colour = scene->getSceneCopy(SCENE_COPY_INDEX);
    nDraw::Texture* depth = scene->getReadableDepth();
    nDraw::Texture* result = scene->mColorTargets[SCENE_COPY_INDEX][0];
    const sScene* scenes = sScene::getInstance();
    nDraw::VertexBuffer* ramp = scenes != nullptr ? scenes->getIndexRamp() : nullptr;
    if (colour == nullptr || depth == nullptr || result == nullptr || mpTempAccTexture == nullptr) return;
    const cDraw::Rect viewport = draw.getViewport();
    if (!draw.pushState(false)) return;
    applyPass(draw);
    const Focus focus = calcFocus(draw);
    const u32 white = kxDefaultBlendFactor.toWord();
    const cDraw::QuadSize size{colour->getWidth(), colour->getHeight()};

    // Every half-size pixel as one point, its column the ramp value and its
    // row the instance number.
    draw.setRenderTarget(mpTempAccTexture->getRenderTargetView(0), nullptr, 0);
    const f32 clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.clear(1, clearColour, 0.0f, 0);
    draw.setTechnique(draw.identityOf(SPRITE_SHADER), 0);
    draw.setTexture(SOURCE_TEXTURE, colour);
    draw.setTexture(DEPTH_TEXTURE, depth);
    const rTexture* diaphragm =
        kxCast<rTexture>(mpDiaphragm);
    draw.setTexture(SECOND_TEXTURE, diaphragm != nullptr ? diaphragm->getTexture() : nullptr);
    draw.setBlendState(currentState<nDraw::BlendState>(draw, BLEND_SPRITES));
    draw.setBlendFactor(white);
    draw.setDepthStencilState(mpDepthState);
    draw.setStencilReference(0);
    draw.setRasterizerState(currentState<nDraw::RasterizerState>(draw, RASTER_STATE));
    draw.setScreenPassRaster();
    const SpriteGrid grid = spriteGrid(size.mWidth, size.mHeight);
    draw.setViewports(4, grid.mViewports);
    if (f32* block = draw.setConstantBuffer(SLOT_FILTER_BLOCK, false, FILTER_BLOCK_WORDS)) writeSpriteWords(block, focus);
    if (ramp != nullptr) {
        draw.setStreamLayout(0, draw.identityOf(SLOT_RAMP_LAYOUT));
        draw.setVertexStream(0, ramp, 4, 0);
        draw.setTopology(0);
        draw.beginDraw();
        draw.drawInstanced(grid.mPointsPerRow, 0, grid.mRows, 0);
        draw.endDraw();
        draw.setVertexStream(0, nullptr, 0, 0);
    }

    // The sprites laid over the frame.
    draw.setRenderTarget(result->getRenderTargetView(0), nullptr, 0);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(PIXEL_WORK, WORK_SPRITE_COMPOSITE);
    draw.setBlendState(mpBlendState);
    draw.setBlendFactor(white);
    draw.setDepthStencilState(currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setTexture(SOURCE_TEXTURE, colour);
    draw.setTexture(DEPTH_TEXTURE, depth);
    draw.setTexture(SLOT_ACCUMULATION, mpTempAccTexture);
    draw.drawScreenQuadUV2(viewport, viewport, size, white, 0.0f, 0.0f, 1.0f, 1.0f);
    draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
    draw.popState(false);
}

void uDOFFilter::drawGaussian(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true) || dofViewportCamera(draw.getViewportNumber()) == nullptr) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* depth = scene->getReadableDepth();
    nDraw::Texture* half = scene->getHalfReduction();
    nDraw::Texture* amount = mpTempTexture[0];
    nDraw::Texture* other = mpTempTexture[1];
    const nDraw::Texture* frame = scene->getMainColour();
    nDraw::Texture* result = scene->mColorTargets[SCENE_COPY_INDEX][0];
    if (depth == nullptr || half == nullptr || amount == nullptr || frame == nullptr || result == nullptr) return;
    if (!draw.pushState(false)) return;
    applyPass(draw);
    const Focus focus = calcFocus(draw);
    f32 scale = 0.0f, bias = 0.0f;
    calcLensConstants(draw, focus.mFocal, scale, bias);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const cDraw::QuadSize size{frame->getWidth(), frame->getHeight()};
    if (f32* block = draw.setConstantBuffer(SLOT_FILTER_BLOCK, false, FILTER_BLOCK_WORDS)) {
        writeFocusWords(block, focus);
        if (mType == 0) writeLensWords(block, scale, bias, *amount, size.mWidth, size.mHeight);
    }
    const cDraw::Rect viewport = draw.getViewport();
    const cDraw::Rect halfRect{viewport.mLeft / 2, viewport.mTop / 2, viewport.mRight / 2, viewport.mBottom / 2};
    const f32 w = f32(size.mWidth), h = f32(size.mHeight);
    const f32 clamp[4] = {(f32(viewport.mLeft) + 0.5f) / w, (f32(viewport.mTop) + 0.5f) / h,
                          (f32(viewport.mRight) - 0.5f) / w, (f32(viewport.mBottom) - 0.5f) / h};
    const u32 white = kxDefaultBlendFactor.toWord();

    // The half-size frame with its blur amount.
    draw.setRenderTarget(amount->getRenderTargetView(0), nullptr, 0);
    draw.setTexture(SOURCE_TEXTURE, half);
    draw.setTexture(DEPTH_TEXTURE, depth);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(PIXEL_WORK, WORK_BLUR_AMOUNT);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.drawScreenQuadUV2(halfRect, viewport, size, white, clamp[0], clamp[1], clamp[2], clamp[3]);

    if (mBlurType == 0 || mBlurType == 2) draw.setShaderObject(SOURCE_SAMPLER, SAMPLER_POINT);
    if (mBlurType == 1) draw.setShaderObject(SOURCE_SAMPLER, SAMPLER_LINEAR);
    uBlurFilter::drawBlurPasses(draw, amount, other, halfRect, clamp, mBlurCount, mBlurSize);

    // The composite over the frame.
    if (mType < COMPOSITE_TYPE_NUM) draw.setShaderObject(PIXEL_WORK, WORK_COMPOSITE_FIRST + mType);
    draw.setRenderTarget(result->getRenderTargetView(0), nullptr, 0);
    draw.setTexture(SOURCE_TEXTURE, half);
    draw.setTexture(DEPTH_TEXTURE, depth);
    draw.setTexture(SLOT_BLURRED_TEXTURE, amount);
    draw.setBlendState(currentState<nDraw::BlendState>(draw, BLEND_COMPOSITE));
    draw.setBlendFactor(white);
    draw.drawScreenQuadUV2(viewport, viewport, size, white, 0.0f, 0.0f, 1.0f, 1.0f);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.popState(false);
}
