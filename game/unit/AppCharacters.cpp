#include "game/unit/AppCharacters.h"

#include <algorithm>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/serial/KxObjectSerializer.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(nVX::rCharacter, cResource, 0);
KX_DEFINE_CLASS(nVX::uAppModel, uActorModel, 0);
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

namespace {

// The file is the resource's own object in the binary object form; the
// properties it binds come with the VX set's character data.
bool loadCharacterObject(KxStream& stream, KxObject* self) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.readBinary(&stream, 0, self) != nullptr;
}

}  // namespace

bool nVX::rCharacter::load(KxStream& stream) { return loadCharacterObject(stream, this); }
