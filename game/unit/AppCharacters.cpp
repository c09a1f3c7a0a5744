#include "game/unit/AppCharacters.h"

#include <algorithm>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "render/camera/sCamera.h"

void AppCharacterParts::cAlphaFadeCtrl::setAlpha(f32 alpha) { mAlpha = std::clamp(alpha, 0.0f, 1.0f); }

AppCharacterParts::~AppCharacterParts() { holdResource(nullptr); }

bool AppCharacterParts::isSphereInView(const KxVector3& centre) const {
    if ((mViewports & VIEW_VIEWPORTS) == 0) return true;
    const sCamera* camera = sCamera::getInstance();
    if (camera == nullptr) return false;
    const f32 sphere[4] = {centre.x, centre.y, centre.z, mViewRadius};
    for (u32 viewport : {1u, 2u}) {
        if ((mViewports >> viewport & 1u) != 0 && camera->isSphereVisible(viewport, sphere)) return true;
    }
    return false;
}

void AppCharacterParts::holdResource(cResource* resource) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpCharacterResource, resource);
}
