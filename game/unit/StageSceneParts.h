#pragma once
// What both sets' stage scenes (nQK::uScene, nVX::uScene) share: their
// property list, the timeline units they file, the guarded delete request,
// the saved sound effects a restore plays, the layout's fog and camera
// queries and the loops over their character slots.
#include <span>

#include "app/area/sResume.h"
#include "app/unit/cUnitRef.h"
#include "core/property/KxPropertyList.h"
#include "game/unit/AppStageUnits.h"

class uScheduler;

namespace nStageScene {

// The properties of a stage scene, in their order, after its unit's.
template <class Scene>
void addSceneProperties(Scene* self, KxPropertyList& list) {
    using T = Scene;
    list.add(KxProperty::accessor<&T::getScheduler>(self, "mpLayoutScheduler", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getPlayingCameraRatio, &T::setPlayingCameraRatio>(self, "PlayingCameraRatio",
                                                                                        KX_PROP_TYPE_F32));
    list.add(KxProperty::field(self, "mRotationFrame", KX_PROP_TYPE_F32, &self->mRotationFrame));
}

// A new scene: drawn on viewport 0 with unit parameter 1, the
// thumbnails' display state reset, and called on the window's suspend and
// resume.
void setUpScene(cUnit& scene, u8* thumbnailState, sResume::Callback onSuspend, sResume::Callback onResume);
// The scene is no longer called on suspend and resume.
void leaveResume(cUnit& scene);
// A new scene gives control back to auto-play: no script holds the
// player's input.
void releasePlayerInput();
// A new timeline unit filed on the scheduler line; null (and nothing left
// over) when it cannot be filed.
uScheduler* fileTimeline();
// The scene, while new or alive, asks to be deleted unless bit 0x2000 of
// its flags guards it.
void requestSceneDelete(cUnit& scene);
// The sound effects the save data recorded play again.
void playSavedSe();

// ---- The save block ----
// The count the block keeps at `offset`, cut to 0..`room`.
s32 blockCount(const u8* block, u32 offset, u32 room);
// Whether `camera` (the second stage camera) shows on viewport 0, the
// upper screen.
bool isOnViewportZero(const cUnit* camera);
// The motion layer 0 of `model` stands on, or 255 while it has not left
// its first frame.
template <class Model>
u8 standingMotion(Model& model) {
    constexpr u8 NO_MOTION = 255;
    const auto& layer = model.getMotionLayer(0);
    return layer.hasMotion() && layer.mFrame > 0.0f && layer.mMotionNo < NO_MOTION ? u8(layer.mMotionNo) : NO_MOTION;
}
// The stage camera takes one short step to the court position just set
// before its own save part comes back.
void settleStageCamera(cUnit* stageCamera);
// A repeating cut of the stage camera starts again from its first frame
// while the lead character stands on stage.
void restartRepeatingCut(cUnit* stageCamera, bool leadOnStage);

// ---- The place ----
// The place goes: its layout scheduler is deleted, the layout let go and
// the place archives released.
void dropPlace(cUnitRef& layoutScheduler, cUnitRef& layout);
// The place's archive is asked for while archives are in use.
void requestPlaceArchive(const char* archive);
// Whether every archive asked for is in (true without resources).
bool arePlaceArchivesLoaded();
// A place change in scenario mode 1 marks the place visited.
template <class Scenario>
void markPlaceVisited(Scenario* scenario, s32 place) {
    if (scenario != nullptr && scenario->mSceMode == 1 && place >= 0) scenario->setPlaceVisited(u32(place), true);
}

// ---- The layout's queries (null: no layout) ----
template <class Layout>
s32 layoutCameraPosition(const Layout* layout) {
    return layout != nullptr ? layout->getCameraPosition() : 0;
}
// Camera 0's progress through its cut while a camera motion plays, else 0.
template <class Layout>
f32 layoutCameraRatio(const Layout* layout) {
    const uAppMotionCamera* camera = layout != nullptr ? layout->getCamera(0) : nullptr;
    return camera != nullptr && layout->isCameraMotionPlaying() ? camera->getCutProgress() : 0.0f;
}
template <class Layout>
f32 layoutFogDensity(const Layout* layout) {
    return layout != nullptr ? AppSceneFog::getDensity(layout->colorFogRef()) : -1.0f;
}
template <class Layout>
void setLayoutFogDensity(const Layout* layout, f32 density) {
    if (layout != nullptr) AppSceneFog::setDensity(layout->colorFogRef(), density);
}
template <class Layout>
bool isLayoutCameraPlaying(const Layout* layout) {
    return layout != nullptr && layout->isCameraMotionPlaying();
}
template <class Layout>
bool isLayoutCameraRepeating(const Layout* layout) {
    return layout != nullptr && layout->isCameraRepeat();
}

// ---- The character slots ----
// Calls `visit` with each character in the slots.
template <class Character, class Visit>
void forEachCharacter(std::span<cUnitRef> slots, Visit visit) {
    for (cUnitRef& slot : slots)
        if (Character* character = kxCast<Character>(slot.get())) visit(*character);
}
// Every character takes the look-down state of the camera's cut.
template <class Character>
void applyLookDownCuts(std::span<cUnitRef> slots) {
    forEachCharacter<Character>(slots, [](Character& character) {
        character.updateLookDownCut();
        character.applyLookDownCut();
    });
}
// Every character fades out over `frames` and goes; with no frames the
// slots empty at once, and a unit of another kind in a slot is deleted.
template <class Character>
void killAll(std::span<cUnitRef> slots, f32 frames) {
    for (cUnitRef& slot : slots) {
        if (Character* character = kxCast<Character>(slot.get())) character->fadeOutAndKill(frames);
        else if (cUnit* unit = slot.get(); unit != nullptr && frames <= 0.0f) unit->requestDelete();
        if (frames <= 0.0f) slot.set(nullptr);
    }
}

}  // namespace nStageScene
