#include "fx/filter/uFishEyeFilter.h"

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"

KX_DEFINE_CLASS(uFishEyeFilter, uFilter, 0);

void uFishEyeFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCurvature", KX_PROP_TYPE_F32, &mCurvature));
}

void uFishEyeFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* copy = scene->getSceneCopy(SCENE_COPY_INDEX);
    if (copy == nullptr || !draw.pushState(false)) return;
    draw.setScreenPassRaster();
    applyPass(draw);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    draw.copyTarget(copy, 0, 0);
    draw.setTexture(SOURCE_TEXTURE, copy);
    draw.setTexture(DEPTH_TEXTURE, scene->getReadableDepth());
    draw.setShaderObject(PIXEL_WORK, WORK_FISH_EYE);
    if (f32* block = draw.setConstantBuffer(SLOT_LENS_BLOCK, true, 1)) block[0] = mCurvature;
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    const cDraw::Rect viewport = draw.getViewport();
    draw.setViewport(viewport);
    draw.drawScreenQuad(viewport, copySize(draw, QUAD_SIZE_INDEX));
    draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
    draw.popState(false);
}
