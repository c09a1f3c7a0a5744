#include "fx/filter/uTangentBlurFilter.h"

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uTangentBlurFilter, uFilter, 0);

void uTangentBlurFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBlurType", KX_PROP_TYPE_U32, &mBlurType));
    list.add(KxProperty::field(this, "mVelocityScale", KX_PROP_TYPE_F32, &mVelocityScale));
}

void uTangentBlurFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* tangents = scene->getTangentBuffer();
    nDraw::Texture* copy = scene->getSceneCopy(BLUR_COPY_INDEX);
    if (tangents == nullptr || copy == nullptr) return;
    draw.setSceneTarget(STAGE, true);
    draw.setBasePriority(LAST_PRIORITY);
    if (f32* block = draw.setConstantBuffer(SLOT_BLUR_BLOCK, true, 1)) block[0] = mVelocityScale;
    if (!draw.pushState(false)) return;
    const cDraw::Rect viewport = draw.getViewport();
    draw.copyTargetRect(viewport, viewport.mLeft, viewport.mTop, copy, 0, 0);
    draw.setTexture(SOURCE_TEXTURE, copy);
    draw.setTexture(SLOT_TANGENT_BUFFER, tangents);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    // Types past the two variants are drawn as the last one.
    draw.setTechnique(draw.identityOf(SHADER), variant());
    draw.setViewport(viewport);
    const cDraw::QuadSize size{copy->getWidth(), copy->getHeight()};
    draw.drawScreenQuad(cDraw::Rect{0, 0, s32(size.mWidth), s32(size.mHeight)}, size);
    draw.popState(false);
}
