#include "game/unit/AppCharacters.h"

#include <algorithm>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(nVX::uCharacter, nVX::uAppModel, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter, nVX::uCharacter, 0);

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

// Forced talking wins over forced silence; else the character talks while
// the running player names it after a speaker command, and is silent
// otherwise.
void nVX::uCharacter::move() {
    uAppModel::move();
    if ((mState & STATE_FORCED_TALKING) != 0 || (mState & STATE_FORCED_SILENT) != 0) {
        mState = (mState & STATE_FORCED_TALKING) != 0 ? mState | STATE_TALKING : mState & ~STATE_TALKING;
        return;
    }
    const ::sScenario* current = ::sScenario::getCurrent();
    const bool vx = current != nullptr && current->isKindOf(&sScenario::DTI);
    const auto* s = vx ? static_cast<const sScenario*>(current) : nullptr;
    const s32 running = s != nullptr ? s->getRunningPlayerIndex() : -1;
    uScriptPlayer* player = running >= 0 && running < 4 ? s->getScriptPlayer(static_cast<u32>(running)) : nullptr;
    const bool talking = player != nullptr && player->testBit(nScriptBits::OVERLAY_ACCEPTS) && player->isCharacterTalking(mId);
    mState = talking ? mState | STATE_TALKING : mState & ~STATE_TALKING;
}
