#include "fx/light/uShadow.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(uShadow, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NO_CREATE(uShadowRegion, cUnit, KxDTI::ABSTRACT);

namespace {

// The scene empties shadow indexes through the shadow units' class.
const bool kClearerSet = (sScene::setShadowIndexClearer(&uShadow::clearShadowIndex), true);

}  // namespace

uShadow::uShadow() {
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uShadow::~uShadow() {
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
}

void uShadow::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_SHADOW);
    order = 0;
}

bool uShadow::overlaps(const KxSphere&) { return true; }

void uShadow::apply(cDraw&, bool, bool) { ++mApplyCount; }

void uShadow::applyAtIndex(cDraw&, u32 index) { mAppliedIndex = s32(index); }

void uShadow::clearShadowIndex(cDraw&, u32) {}

bool uShadow::isShadowOfLight(const cUnit* light) const {
    return mLightAttach != 0 && light != nullptr && mpAttachedLight == light;
}

uShadowRegion::uShadowRegion() {
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uShadowRegion::~uShadowRegion() {
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
}

void uShadowRegion::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_SHADOW_REGION);
    order = 0;
}
