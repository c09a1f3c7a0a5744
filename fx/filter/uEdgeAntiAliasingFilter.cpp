#include "fx/filter/uEdgeAntiAliasingFilter.h"

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uEdgeAntiAliasingFilter, uFilter, 0);

uEdgeAntiAliasingFilter::~uEdgeAntiAliasingFilter() { setTempTexture(nullptr); }

void uEdgeAntiAliasingFilter::setTempTexture(nDraw::Texture* texture) {
    if (texture != nullptr) texture->addRef();
    if (mpTempTexture != nullptr) mpTempTexture->release();
    mpTempTexture = texture;
}

void uEdgeAntiAliasingFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mEdgeDetectionType", KX_PROP_TYPE_S32, &mEdgeDetectionType));
    list.add(KxProperty::field(this, "mAntiAliasingType", KX_PROP_TYPE_S32, &mAntiAliasingType));
    list.add(KxProperty::field(this, "mDepthFactor", KX_PROP_TYPE_F32, &mDepthFactor));
    list.add(KxProperty::field(this, "mDepthMinimum", KX_PROP_TYPE_F32, &mDepthMinimum));
    list.add(KxProperty::field(this, "mSamplingFactor", KX_PROP_TYPE_F32, &mSamplingFactor));
    list.add(KxProperty::field(this, "mpTempTexture", KX_PROP_TYPE_CLASSREF, &mpTempTexture,
                               KX_PROP_TRANSIENT | KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mEnableTransparent", KX_PROP_TYPE_BOOL, &mEnableTransparent));
    list.add(KxProperty::field(this, "mCheckEdgeWeight", KX_PROP_TYPE_BOOL, &mCheckEdgeWeight, KX_PROP_TRANSIENT));
}

bool uEdgeAntiAliasingFilter::isReduced(const nDraw::Scene& scene) {
    return scene.getReductionFlag() && (scene.getColourMode() != 0 || scene.mpMainTargetReduction != nullptr);
}

void uEdgeAntiAliasingFilter::copyBack(cDraw& draw, const nDraw::Scene& scene, const cDraw::Rect& rect, u32 index,
                                       bool bind) {
    nDraw::Texture* copy = scene.getSceneCopy(index);
    if (bind) {
        nDraw::Texture* target = index < nDraw::Scene::TARGET_NUM ? scene.mColorTargets[index][0] : nullptr;
        if (target == nullptr) return;
        draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
    }
    if (copy != nullptr) draw.copyTargetRect(rect, rect.mLeft, rect.mTop, copy, 0, 0);
}

void uEdgeAntiAliasingFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    const nDraw::Scene& scene = *draw.getScene();
    const u32 index = mEnableTransparent ? TRANSPARENT_INDEX : OPAQUE_STAGE;
    nDraw::Texture* copy = scene.getSceneCopy(index);
    nDraw::Texture* depth = scene.getReadableDepth();
    // Without its copy or the depth it would read nothing: the context is left as it was.
    if (copy == nullptr || depth == nullptr) return;
    draw.setSceneTarget(mEnableTransparent ? TRANSPARENT_STAGE : OPAQUE_STAGE, true);
    draw.setBasePriority(mEnableTransparent ? LAST_PRIORITY : (mPriority & LAST_PRIORITY));
    if (!draw.pushState(false)) return;
    const u32 flags = draw.getContextFlags();
    draw.setContextFlags(flags & ~cDraw::CTX_EXTRA_PASSES);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    const cDraw::Rect viewport = draw.getViewport();
    const bool reduced = mEnableTransparent && isReduced(scene);
    if (!reduced) copyBack(draw, scene, viewport, index, mEnableTransparent);
    draw.setTexture(SOURCE_TEXTURE, copy);
    draw.setTexture(DEPTH_TEXTURE, depth);
    draw.setShaderObject(OPTION_DETECTION, detectionValue());
    const f32 words[3] = {mDepthFactor, mDepthMinimum, mSamplingFactor};
    draw.setConstants(SLOT_EDGE_BLOCK, words, 3);
    const cDraw::QuadSize size = copySize(draw, QUAD_SIZE_INDEX);
    if (mCheckEdgeWeight && mpTempTexture != nullptr) {
        draw.setRenderTarget(mpTempTexture->getRenderTargetView(0), nullptr, 0);
        draw.setShaderObject(PIXEL_WORK, WORK_EDGE_WEIGHT);
        draw.setViewport(viewport);
        draw.drawScreenQuad(viewport, size);
    } else {
        if (mEnableTransparent && scene.mColorTargets[TRANSPARENT_INDEX][0] != nullptr) {
            draw.setRenderTarget(scene.mColorTargets[TRANSPARENT_INDEX][0]->getRenderTargetView(0), nullptr, 0);
        }
        draw.setShaderObject(PIXEL_WORK, resolveWork());
        draw.setViewport(viewport);
        draw.drawScreenQuad(viewport, size);
        if (reduced) copyBack(draw, scene, viewport, index, true);
    }
    draw.setShaderObject(OPTION_DETECTION, OPTION_DETECTION);
    draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
    draw.setContextFlags(draw.getContextFlags() | cDraw::CTX_EXTRA_PASSES);
    draw.popState(false);
}
