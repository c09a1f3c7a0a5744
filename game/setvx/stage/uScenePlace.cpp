// The VX stage's place: the change of place and its loading steps (5: the
// loading icon, then the place archive is asked for; 6: waiting for it, then
// the layout scheduler is made), the layout and its camera, the court tests
// and the court camera move.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setvx/stage/VXSceneServices.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/stage/uScene.h"
#include "game/table/sAppTable.h"
#include "game/unit/StageSceneParts.h"
#include "game/unit/sAppUnit.h"

namespace nQK {
void showSceneLoadingIcon(bool on, bool option);
}

namespace nVX {

namespace {

constexpr u32 kCourtCameraCuts[] = {0, 13, 14, 19, 20, 21, 22, 23, 26, 29, 40, 44, 45, 60, 61, 62, 63, 64, 65, 67};
constexpr u32 LAST_SUB_STEP = 3;
constexpr f32 IMMEDIATE_LENGTH = 0.01f;
constexpr f32 MOVE_LENGTH = 14.0f;
constexpr s32 MOVE_EASE = 3;

const char* placeField(s32 place, bool archive) {
    const sAppTable* set = uScene::tables();
    const auto* row = set != nullptr && place >= 0 ? kxTableRow(set->mID_PLACE, u32(place)) : nullptr;
    const char* text = row == nullptr ? nullptr : archive ? row->archive.text() : row->path.text();
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

}  // namespace

uAppLayout* uScene::getLayout() const {
    if (const uLayoutScheduler* scheduler = getScheduler())
        if (uAppLayout* layout = scheduler->getLayout()) return layout;
    return static_cast<uAppLayout*>(mpLayout.get());
}

bool uScene::isCourtCameraCut() const {
    if (!isCourtPlace()) return false;
    const sAppCamera* cameras = sAppCamera::getInstance();
    const cUnit* stage = cameras != nullptr ? cameras->getStageCamera() : nullptr;
    if (stage == nullptr || !stage->isKindOf(&uMotionCamera::DTI)) return false;
    return std::ranges::find(kCourtCameraCuts, static_cast<const uMotionCamera*>(stage)->mCut) != std::end(kCourtCameraCuts);
}

void uScene::enterPlace(u8 place) {
    mPlaceNo = place;
    sScenario* running = nScene::scenario();
    if (running == nullptr) return;
    running->setPlaceVisited(place, true);
    running->mStatusEx &= ~(1u << 3);
}

void uScene::changePlace(s32 place, bool releaseCharacters) {
    killAllCharacters(0.0f);
    nStageScene::dropPlace(mpLayoutScheduler, mpLayout);
    if (releaseCharacters) releaseAllCharacters();
    mPlaceNo = place;
    setStep(STEP_PLACE_CHANGE, 0);
    nStageScene::markPlaceVisited(nScene::scenario(), place);
}

void uScene::moveLate() {
    if (getStep() == STEP_PLACE_CHANGE) movePlaceChange();
    else if (getStep() == STEP_PLACE_LOADING) movePlaceLoading();
}

void uScene::movePlaceChange() {
    const u32 sub = getSubStep();
    if (sub == 0) nQK::showSceneLoadingIcon(true, false);
    if (sub < LAST_SUB_STEP) {
        setStep(STEP_PLACE_CHANGE, sub + 1);
        return;
    }
    nStageScene::requestPlaceArchive(placeField(mPlaceNo, true));
    setStep(STEP_PLACE_LOADING, 0);
}

void uScene::movePlaceLoading() {
    if (!nStageScene::arePlaceArchivesLoaded()) return;
    const char* path = placeField(mPlaceNo, false);
    sAppUnit* units = sAppUnit::getInstance();
    if (path != nullptr && units != nullptr) mpLayoutScheduler.set(units->createVXLayoutScheduler(path));
    nQK::showSceneLoadingIcon(false, true);
    setStep(STEP_IDLE);
}

// ---- Layout and court camera ----

s32 uScene::getCameraPosition() const { return nStageScene::layoutCameraPosition(getLayout()); }

void uScene::changeCourtCameraPosition(s32 position, bool immediate, bool hold) {
    uAppLayout* layout = getLayout();
    if (layout == nullptr) return;
    if (immediate) hold = false;
    // The layout places the characters for the new cut itself.
    layout->changeCameraPosition(position, immediate, hold);
    moveCourtCamera(position, immediate, hold);
}

// The characters walk to their coordinates for the position; the layout
// camera moves to the court camera row, or to the view of the character
// standing at the position.
void uScene::moveCourtCamera(s32 position, bool immediate, bool hold) {
    const f32 length = immediate ? IMMEDIATE_LENGTH : MOVE_LENGTH;
    const s32 ease = hold ? 0 : MOVE_EASE;
    for (cUnitRef& slot : mCharacters) {
        uCharacter* character = kxCast<uCharacter>(slot.get());
        if (character == nullptr || position < 0) continue;
        character->updateLookDownCut();
        character->moveToCoordinate(u32(position), length, ease, hold, false, -1);
    }
    const sAppTable* set = tables();
    const auto* row = set != nullptr && position >= 0 ? kxTableRow(set->mCOURT_CAMERA_POS, u32(position)) : nullptr;
    uAppLayout* layout = getLayout();
    if (row == nullptr || layout == nullptr) return;
    layout->moveCamera(KxVector3{row->cx, row->cy, row->cz}, KxVector3{row->tx, row->ty, row->tz}, row->frame);
}

f32 uScene::getPlayingCameraRatio() const { return nStageScene::layoutCameraRatio(getLayout()); }

// The cut's progress, then the scripted turns and moves (not the scale) to
// the ratio, clamped to 0..1, of their lengths.
void uScene::setPlayingCameraRatio(f32 ratio) {
    uAppLayout* layout = getLayout();
    uAppMotionCamera* camera = layout != nullptr ? layout->getCamera(0) : nullptr;
    if (camera == nullptr) return;
    camera->setCutProgress(ratio);
    const f32 t = std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
    for (cUnitRef& slot : mCharacters) {
        uCharacter* character = kxCast<uCharacter>(slot.get());
        if (character == nullptr) continue;
        character->mScriptRotY.mTime = t * character->mScriptRotY.mDuration;
        character->mScriptPos.mTime = t * character->mScriptPos.mDuration;
    }
}

f32 uScene::getFogDensity() const { return nStageScene::layoutFogDensity(getLayout()); }
void uScene::setFogDensity(f32 density) { nStageScene::setLayoutFogDensity(getLayout(), density); }
bool uScene::isLayoutCameraPlaying() const { return nStageScene::isLayoutCameraPlaying(getLayout()); }
bool uScene::isLayoutCameraRepeating() const { return nStageScene::isLayoutCameraRepeating(getLayout()); }

bool uScene::askLayoutState(s32 value) const {
    const uAppLayout* layout = getLayout();
    return layout != nullptr && s32(layout->getMoveState()) == value;
}

}  // namespace nVX
