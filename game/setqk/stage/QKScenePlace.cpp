// The place operations of the QK scene: its layout's camera positions and
// motions, the court and look-down tests, and the change of place with its
// loading states (5: the place's archive is asked for, 6: waiting for it,
// then the place's layout scheduler is made and the scene is idle again).
#include <algorithm>
#include <iterator>

#include "app/main/sSkeletonMain.h"
#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/resource/sAppResource.h"
#include "game/setqk/character/uCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

namespace {

constexpr s32 kCourtPlaces[] = {1, 7, 23};
constexpr u32 kLookDownCuts[] = {0, 13, 14, 19, 20, 21, 22, 23, 26, 29, 44, 45, 60, 61, 62, 63, 64, 65};
constexpr u32 LOOK_DOWN_CUT_UNLESS_FLAG = 40;
constexpr u32 FLAG_NO_LOOK_DOWN_40 = 84;

template <class T, size_t N>
bool contains(const T (&values)[N], T value) {
    return std::ranges::find(values, value) != std::end(values);
}

// The schedule path and archive of row `place` of the QK place table; false
// outside the table.
bool placeFiles(s32 place, const char*& path, const char*& archive) {
    const sSkeletonMain* main = sSkeletonMain::getInstance();
    const ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    if (tables == nullptr || !tables->isKindOf(&sAppTable::DTI)) return false;
    const auto* places = static_cast<const sAppTable*>(tables)->mID_PLACE;
    if (places == nullptr || place < 0 || u32(place) >= std::size(places->list)) return false;
    path = places->list[place].path.text();
    archive = places->list[place].archive.text();
    return true;
}

constexpr f32 SETTLED_MOVE_FRAMES = 0.01f;

}  // namespace

template <class Visit>
void uScene::forEachCharacter(Visit&& visit) const {
    for (u32 id = 0; id < CHARACTER_SLOTS; ++id) {
        cUnit* unit = getCharacterSlot(id);
        if (unit != nullptr && unit->isKindOf(&uCharacter::DTI)) visit(*static_cast<uCharacter*>(unit));
    }
}

bool uScene::isCourtPlace() const { return contains(kCourtPlaces, s32(mPlaceNo)); }

bool uScene::isLookDownCut() const {
    if (!isCourtPlace()) return false;
    const sAppCamera* cameras = sAppCamera::getInstance();
    const cUnit* stage = cameras != nullptr ? cameras->getStageCamera() : nullptr;
    if (stage == nullptr || !stage->isKindOf(&uAppMotionCamera::DTI)) return false;
    const u32 cut = static_cast<const uAppMotionCamera*>(stage)->mCut;
    if (contains(kLookDownCuts, cut)) return true;
    const sAppFlag* flags = sAppFlag::getInstance();
    return cut == LOOK_DOWN_CUT_UNLESS_FLAG && (flags == nullptr || !flags->getFlag(0, FLAG_NO_LOOK_DOWN_40));
}

void uScene::setCameraPosition(s32 position, bool immediate, f32 frames, s32 easing) {
    uAppLayout* layout = getLayout();
    if (layout == nullptr || position == layout->getCameraPosition()) return;
    const bool settled = layout->changeCameraPosition(position, immediate, false);
    mCameraPosition = layout->getCameraPosition();
    // A layout without its camera table stays where it was; so do the characters.
    if (mCameraPosition != position) return;
    // A switch that settled at once leaves the characters almost no time.
    const f32 moveFrames = settled ? SETTLED_MOVE_FRAMES : frames;
    forEachCharacter([&](uCharacter& character) {
        character.moveToCoordinate(u32(position), moveFrames, easing, false, false, -1);
    });
}

bool uScene::isCameraMotionPlaying() const {
    const uAppLayout* layout = getLayout();
    return layout != nullptr && layout->isCameraMotionPlaying();
}

void uScene::applyCutPlacements() {
    forEachCharacter([](uCharacter& character) {
        character.updateLookDownCut();
        character.applyLookDownCut();
    });
    ++mCutPlacements;
}

void uScene::changePlace(s32 place, bool) {
    for (u32 id = 0; id < CHARACTER_SLOTS; ++id) {
        if (cUnit* character = getCharacter(id)) character->requestDelete();
        setCharacter(id, nullptr);
    }
    AppStageParts::deleteHeld(mpScheduler);
    setLayout(nullptr);
    mPlaceNo = u8(place);
    mSceneState = STATE_LOAD;
}

void uScene::move() {
    uAppUnit::move();
    if (mSceneState != STATE_LOAD && mSceneState != STATE_LOADING) return;
    const char* path = nullptr;
    const char* archive = nullptr;
    const bool listed = placeFiles(mPlaceNo, path, archive);
    sAppResource* resources = sAppResource::getInstance();
    const bool archives = listed && resources != nullptr && resources->isArchiveEnabled() && archive[0] != '\0';
    if (mSceneState == STATE_LOAD) {
        if (archives) resources->requestArchive(sAppResource::LIST_PLACE, archive, false);
        mSceneState = STATE_LOADING;
        return;
    }
    bool failed = false;
    if (archives && !resources->isArchiveLoaded(archive, failed) && !failed) return;
    sAppUnit* units = sAppUnit::getInstance();
    uScheduler* scheduler = listed && units != nullptr ? units->createQKLayoutScheduler(path) : nullptr;
    if (scheduler != nullptr) {
        mpScheduler.set(scheduler);
        setLayout(static_cast<uLayoutScheduler*>(scheduler)->getLayout());
    }
    mSceneState = STATE_IDLE;
}

}  // namespace nQK
