// uSpecialContentsMusicGUI's preview renderer: a camera pass of its own
// that draws the voice panel's character over the panel's dark clear colour
// into the render-target texture the layout shows.
#include <new>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/screen/uScreenSpace.h"
#include "game/gui/front/PreviewCharacter.h"
#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/table/sAppTable.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/uCamera.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

// Filed beside the GUIs, as the gallery files its movie player.
constexpr u64 kPreviewRendererAttributes = 0x80000;

const nVask::APP_TABLE_VOICE_ID_CHARACTER::LIST* voiceRow(s32 number) {
    const auto* set = ::sAppTable::currentOf<nVask::sAppTable>();
    if (number <= 0 || set == nullptr) return nullptr;
    return kxTableRow(set->mVOICE_ID_CHARACTER, u32(number));
}

}  // namespace

void uSpecialContentsMusicGUI::createPreviewRenderer() {
    if (getPreviewRenderer() != nullptr) return;
    KxAllocator* allocator = kxAllocatorOf(&uScreenSpace::DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(sizeof(uScreenSpace), 16, uScreenSpace::DTI.getId())
                                       : nullptr;
    if (block == nullptr) return;
    auto* renderer = ::new (block) uScreenSpace();
    mPreviewRenderer.set(renderer);
    renderer->mpCamera.set(nPreviewCharacter::camera());
    // The view its characters are on: the pass draws nothing else.
    renderer->mSceneView = nPreviewCharacter::VIEW;
    renderer->mPass = PREVIEW_PASS;
    renderer->mClearColor = PREVIEW_CLEAR_COLOUR;
    // The voice panel's picture shows the texture: the pass draws no quad
    // of its own (it would sort over the screen's faders).
    renderer->mDraw2D = false;
    if (sAppResource* resources = sAppResource::getInstance()) {
        cResource* found = resources->getResource(&rRenderTargetTexture::DTI, PREVIEW_TARGET, sResource::OPTION_SYNC);
        if (found != nullptr && !found->isKindOf(&rRenderTargetTexture::DTI)) {
            resources->release(found);
            found = nullptr;
        }
        mpPreviewTexture = found;
        if (found != nullptr) renderer->setRenderTarget(found);
        nSpecialContents::showTargetIn(*this, previewPicture(), found);
    }
    renderer->setShown(false);
    sAppUnit* units = sAppUnit::getInstance();
    const u64 attributes = kPreviewRendererAttributes;
    if (units != nullptr) units->addUnit(sAppUnit::LINE_GUI_01, renderer, &attributes);
}

cGUIObject* uSpecialContentsMusicGUI::previewPicture() { return findChild(findInstance("i_panel_voice"), "t_preview"); }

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
    if (mpPreviewTexture != nullptr) nSpecialContents::showTargetIn(*this, previewPicture(), nullptr);
    if (mpPreviewTexture != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(mpPreviewTexture);
    mpPreviewTexture = nullptr;
}

// ---- The character on show ----

const char* uSpecialContentsMusicGUI::voiceModelPath(s32 number) {
    const auto* row = voiceRow(number);
    return row != nullptr ? row->path.text() : "";
}

const char* uSpecialContentsMusicGUI::voiceArchive(s32 number) {
    const auto* row = voiceRow(number);
    return row != nullptr ? row->archive.text() : "";
}

void uSpecialContentsMusicGUI::changeCharacter() {
    removeCharacter();
    const VoiceCharacter* character = voiceCharacter(mCharacterIndex);
    if (character == nullptr) return;
    nPreviewCharacter::requestArchive(voiceArchive(character->mNumber));
    mCharacterPending = true;
}

void uSpecialContentsMusicGUI::stepCharacterChange() {
    if (!mCharacterPending) return;
    sAppResource* resources = sAppResource::getInstance();
    if (resources != nullptr && !resources->isAllLoaded()) return;
    mCharacterPending = false;
    for (s32 item = 0; item < voiceItemCount(); ++item) loadActingSchedule(item);
    // The renderer draws again from the area's next frame, with the new
    // character in place.
    showPreview(false);
    createCharacter();
    stopVoice();
}

void uSpecialContentsMusicGUI::createCharacter() {
    mCharacterLoaded = true;
    setPreviewCamera(0);
    const VoiceCharacter* character = voiceCharacter(mCharacterIndex);
    const s32 number = character != nullptr ? character->mNumber : 0;
    mPreviewCharacter.set(number != 0 ? nPreviewCharacter::create(number, voiceModelPath(number)) : nullptr);
}

void uSpecialContentsMusicGUI::setPreviewCamera(s32 entry) {
    const PreviewCamera* framing = previewCamera(mCharacterIndex, entry);
    if (framing != nullptr) nPreviewCharacter::frameCamera(framing->mPosition, framing->mTarget, PREVIEW_FOV, PREVIEW_ASPECT);
}

void uSpecialContentsMusicGUI::releaseCharacter() {
    mCharacterLoaded = false;
    mCharacterPending = false;
    const VoiceCharacter* character = voiceCharacter(mCharacterIndex);
    if (character != nullptr) nPreviewCharacter::cancelArchive(voiceArchive(character->mNumber));
    releaseActingSchedules();
}

void uSpecialContentsMusicGUI::removeCharacter() {
    const bool held = mPreviewCharacter.get() != nullptr || mCharacterPending || mCharacterLoaded;
    // The scheduler lets it go before it goes.
    stopActing();
    nPreviewCharacter::remove(mPreviewCharacter);
    if (held) releaseCharacter();
}

void uSpecialContentsMusicGUI::releaseActingScheduler() {
    stopActing();
    cUnit* scheduler = mActingScheduler.get();
    mActingScheduler.set(nullptr);
    if (scheduler == nullptr) return;
    if (scheduler->getMoveLine() == cUnit::MOVE_LINE_NONE)
        kxDelete(scheduler);
    else
        scheduler->requestDelete();
}
