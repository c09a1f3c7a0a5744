// uSpecialContentsMusicGUI's preview renderer: a camera pass of its own
// that draws the voice panel's character over the panel's dark clear colour
// into the render-target texture the layout shows.
#include <new>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/screen/uScreenSpace.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

// Filed beside the GUIs, as the gallery files its movie player.
constexpr u64 kPreviewRendererAttributes = 0x80000;

}  // namespace

void uSpecialContentsMusicGUI::createPreviewRenderer() {
    if (getPreviewRenderer() != nullptr) return;
    KxAllocator* allocator = kxAllocatorOf(&uScreenSpace::DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(sizeof(uScreenSpace), 16, uScreenSpace::DTI.getId())
                                       : nullptr;
    if (block == nullptr) return;
    auto* renderer = ::new (block) uScreenSpace();
    mPreviewRenderer.set(renderer);
    if (const sAppCamera* cameras = sAppCamera::getInstance()) renderer->mpCamera.set(cameras->getVoiceModelGUICamera());
    renderer->mSceneView = PREVIEW_SCENE_VIEW;
    renderer->mPass = PREVIEW_PASS;
    renderer->mClearColor = PREVIEW_CLEAR_COLOUR;
    if (sAppResource* resources = sAppResource::getInstance()) {
        cResource* found = resources->getResource(&rRenderTargetTexture::DTI, PREVIEW_TARGET, sResource::OPTION_SYNC);
        if (found != nullptr && !found->isKindOf(&rRenderTargetTexture::DTI)) {
            resources->release(found);
            found = nullptr;
        }
        mpPreviewTexture = found;
        if (found != nullptr) renderer->setRenderTarget(found);
    }
    renderer->setShown(false);
    sAppUnit* units = sAppUnit::getInstance();
    const u64 attributes = kPreviewRendererAttributes;
    if (units != nullptr) units->addUnit(sAppUnit::LINE_GUI_01, renderer, &attributes);
}

uScreenSpace* uSpecialContentsMusicGUI::getPreviewRenderer() const {
    cUnit* unit = mPreviewRenderer.get();
    return kxCast<uScreenSpace>(unit);
}

void uSpecialContentsMusicGUI::showPreview(bool shown) {
    if (uScreenSpace* renderer = getPreviewRenderer()) renderer->setShown(shown);
}

void uSpecialContentsMusicGUI::releasePreviewRenderer() {
    cUnit* renderer = mPreviewRenderer.get();
    mPreviewRenderer.set(nullptr);
    if (renderer != nullptr) {
        // A filed renderer goes with the unit lines; one never filed is ours.
        if (renderer->getMoveLine() == cUnit::MOVE_LINE_NONE)
            kxDelete(renderer);
        else
            renderer->requestDelete();
    }
    if (mpPreviewTexture != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(mpPreviewTexture);
    mpPreviewTexture = nullptr;
}
