// The QK stage's place: the change of place and its loading steps (5: the
// loading icon, then the place archive is asked for; 6: waiting for it, then
// the layout scheduler is made and the place's flags are set), the layout
// and its camera, the court tests and the court camera move.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/app/sAppFlag.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/unit/AppBalanceDemoCtrls.h"
#include "game/unit/StageSceneParts.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

void showSceneLoadingIcon(bool on, bool option);

namespace {

constexpr s32 kCourtPlaces[] = {1, 7, 23};
constexpr u32 kCourtCameraCuts[] = {0, 13, 14, 19, 20, 21, 22, 23, 26, 29, 44, 45, 60, 61, 62, 63, 64, 65};
constexpr u32 CUT_UNLESS_FLAG = 40;
constexpr s32 FLAG_PLACE_23 = 84;
constexpr s32 SCALES_PLACE = 7;
constexpr s32 SCALES_PLACE_ALT = 23;
constexpr u32 LAST_SUB_STEP = 3;

template <class T, size_t N>
bool contains(const T (&values)[N], T value) {
    return std::ranges::find(values, value) != std::end(values);
}

const char* placeField(s32 place, bool archive) {
    const sAppTable* set = nScene::tables();
    const auto* row = set != nullptr && place >= 0 ? kxTableRow(set->mID_PLACE, u32(place)) : nullptr;
    const char* text = row == nullptr ? nullptr : archive ? row->archive.text() : row->path.text();
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

}  // namespace

uLayoutScheduler* uScene::getScheduler() const { return static_cast<uLayoutScheduler*>(mpLayoutScheduler.get()); }

uAppLayout* uScene::getLayout() const {
    if (const uLayoutScheduler* scheduler = getScheduler())
        if (uAppLayout* layout = scheduler->getLayout()) return layout;
    return static_cast<uAppLayout*>(mpLayout.get());
}

bool uScene::isCourtPlace() const { return contains(kCourtPlaces, mPlaceNo); }

bool uScene::isCourtCameraCut() const {
    if (!isCourtPlace()) return false;
    const cUnit* stage = nScene::stageCamera();
    if (stage == nullptr || !stage->isKindOf(&uMotionCamera::DTI)) return false;
    const u32 cut = static_cast<const uMotionCamera*>(stage)->mCut;
    return contains(kCourtCameraCuts, cut) || (cut == CUT_UNLESS_FLAG && !nScene::systemFlag(FLAG_PLACE_23));
}

s32 uScene::effectivePlace() const {
    const sScenario* scenario = nScene::scenario();
    return mPlaceNo == SCALES_PLACE && scenario != nullptr && scenario->mScenarioNo == 4 ? 23 : mPlaceNo;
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
    const s32 place = effectivePlace();
    nScene::setSystemFlag(FLAG_PLACE_23, place != mPlaceNo);
    if (getStep() == STEP_PLACE_CHANGE) movePlaceChange();
    else if (getStep() == STEP_PLACE_LOADING) movePlaceLoading();
}

void uScene::movePlaceChange() {
    const u32 sub = getSubStep();
    if (sub == 0) showSceneLoadingIcon(true, false);
    if (sub < LAST_SUB_STEP) {
        setStep(STEP_PLACE_CHANGE, sub + 1);
        return;
    }
    nStageScene::requestPlaceArchive(placeField(effectivePlace(), true));
    setStep(STEP_PLACE_LOADING, 0);
}

void uScene::movePlaceLoading() {
    if (!nStageScene::arePlaceArchivesLoaded()) return;
    const s32 place = effectivePlace();
    const char* path = placeField(place, false);
    sAppUnit* units = sAppUnit::getInstance();
    if (path != nullptr && units != nullptr) mpLayoutScheduler.set(units->createQKLayoutScheduler(path));
    showSceneLoadingIcon(false, true);
    // The scales stand in places 7 and 23; the controller made on 7 goes on
    // into 23 and is deleted elsewhere. A save being loaded brings its own
    // state in place of the first fill.
    if (mPlaceNo == SCALES_PLACE) {
        const sScenario* scenario = nScene::scenario();
        if (uBalanceDemoCtrl::createInstance() && (scenario == nullptr || !scenario->isLoadingSave()))
            if (uBalanceDemoCtrl* demo = uBalanceDemoCtrl::getInstance()) demo->start();
    } else if (uBalanceDemoCtrl* demo = uBalanceDemoCtrl::getInstance(); demo != nullptr && mPlaceNo != SCALES_PLACE_ALT) {
        demo->requestDelete();
    }
    applyPlaceFlags(place);
    setStep(STEP_IDLE);
}

void uScene::applyPlaceFlags(s32 place) {
    if (contains(kCourtPlaces, place)) nScene::setSystemFlag(49, false);
    nScene::setSystemFlag(17, place == 8);
    nScene::setSystemFlag(20, place == 35 || place == 40 || place == 43);
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(3, 235, place == 30);
    const sScenario* scenario = nScene::scenario();
    if (place == 39 && (scenario == nullptr || !scenario->isLoadingSave())) nScene::setSystemFlag(30, false);
    if (scenario == nullptr || (scenario->mScenarioNo != 3 && scenario->mScenarioNo != 4)) return;
    static constexpr s32 kNoAlias[] = {7, 11, 16, 17, 20, 23, 31};
    nScene::setSystemFlag(73, !contains(kNoAlias, place));
    nScene::setSystemFlag(57, scenario->mChapterNo < 500);
}

// ---- Layout and court camera ----

s32 uScene::getCameraPosition() const { return nStageScene::layoutCameraPosition(getLayout()); }

void uScene::changeCourtCameraPosition(s32 position, bool immediate, bool hold, bool layoutOption, f32 frames, s32 ease) {
    uAppLayout* layout = getLayout();
    if (layout == nullptr || position == layout->getCameraPosition()) return;
    if (immediate) hold = false;
    const bool done = layout->changeCameraPosition(position, immediate, layoutOption);
    // A layout without its camera table stays where it was; so do the characters.
    if (layout->getCameraPosition() != position) return;
    moveCourtCamera(position, done, hold, frames, ease);
}

void uScene::moveCourtCamera(s32 position, bool immediate, bool hold, f32 frames, s32 ease) {
    const f32 length = immediate ? 0.01f : frames;
    const s32 characterEase = hold ? 0 : ease;
    const sAppTable* set = nScene::tables();
    const auto* row = set != nullptr && position >= 0 ? kxTableRow(set->mCOURT_CAMERA_POS, u32(position)) : nullptr;
    KxVector3 eye = row != nullptr ? KxVector3{row->cx, row->cy, row->cz} : KxVector3{};
    KxVector3 target = row != nullptr ? KxVector3{row->tx, row->ty, row->tz} : KxVector3{};
    f32 frame = row != nullptr ? row->frame : 0.0f;
    bool viewTaken = false;
    for (cUnitRef& slot : mCharacters) {
        cUnit* unit = slot.get();
        if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) continue;
        auto* character = static_cast<uCharacter*>(unit);
        const auto* positionRow =
            set != nullptr && character->mPositionNo >= 0 ? kxTableRow(set->mPOSITION, u32(character->mPositionNo)) : nullptr;
        const s32 camera = positionRow != nullptr ? s32(positionRow->camera) : -1;
        character->updateLookDownCut();
        character->moveToCoordinate(u32(position), length, characterEase, hold, false, -1);
        if (!viewTaken && (position == camera || (position == 3 && camera == 2))) {
            KxVector3 e;
            KxVector3 t;
            f32 f = 0.0f;
            if (character->getCameraOffset(position, e, t, f)) {
                eye = e;
                target = t;
                frame = f;
                viewTaken = true;
            }
        }
    }
    // Without a court camera row or a character's view there is nothing to
    // move the layout camera to: it keeps its own cut.
    if (row == nullptr && !viewTaken) return;
    if (uAppLayout* layout = getLayout()) layout->moveCameraOffsets(eye, target, frame, length, ease);
}

f32 uScene::getPlayingCameraRatio() const { return nStageScene::layoutCameraRatio(getLayout()); }

void uScene::setPlayingCameraRatio(f32 ratio) {
    uAppLayout* layout = getLayout();
    uAppMotionCamera* camera = layout != nullptr ? layout->getCamera(0) : nullptr;
    if (camera == nullptr || !layout->isCameraMotionPlaying()) return;
    camera->setCutProgress(ratio);
    const f32 t = std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
    for (cUnitRef& slot : mCharacters) {
        cUnit* unit = slot.get();
        if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) continue;
        auto* character = static_cast<uCharacter*>(unit);
        character->mScriptRotY.mTime = t * character->mScriptRotY.mDuration;
        character->mScriptPos.mTime = t * character->mScriptPos.mDuration;
        character->mScriptScale.mTime = t * character->mScriptScale.mDuration;
    }
}

f32 uScene::getFogDensity() const { return nStageScene::layoutFogDensity(getLayout()); }
void uScene::setFogDensity(f32 density) { nStageScene::setLayoutFogDensity(getLayout(), density); }
bool uScene::isLayoutCameraPlaying() const { return nStageScene::isLayoutCameraPlaying(getLayout()); }
bool uScene::isLayoutCameraRepeating() const { return nStageScene::isLayoutCameraRepeating(getLayout()); }

}  // namespace nQK
