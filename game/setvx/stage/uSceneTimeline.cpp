// The VX stage's timeline: the one slot that plays ID_DEMO rows (step 2
// waits for one started with a wait), the opening demo of an ID_OPDEMO row
// (steps 3 and 4) and the snapshot.
#include <cstring>

#include "app/resource/rArchive.h"
#include "app/resource/sResource.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/resource/sAppResource.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/SceneSkipQuestion.h"
#include "game/unit/SceneSnapshotCamera.h"

namespace nVX {

namespace {

constexpr f32 DEMO_FADE_FRAMES = 8.0f;
constexpr s32 FLAG_DEMO = 2;
constexpr s32 STREAM_FADE = 300;
constexpr u32 THUMBNAIL_GUI = 7;

template <class Table>
const char* rowText(const Table* table, s32 row, bool archive = false) {
    const auto* entry = row >= 0 ? kxTableRow(table, u32(row)) : nullptr;
    const char* text = nullptr;
    if constexpr (requires { entry->archivePath; }) {
        text = entry == nullptr ? nullptr : archive ? entry->archivePath.text() : entry->path.text();
    } else {
        text = entry != nullptr ? entry->path.text() : nullptr;
    }
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// The resource of class `T` at `path`, or null; the caller releases it.
template <class T>
T* loadResource(const char* path) {
    sResource* resources = sResource::getInstance();
    if (resources == nullptr || path == nullptr) return nullptr;
    cResource* resource = resources->getResource(&T::DTI, path, sResource::OPTION_SYNC);
    if (resource != nullptr && !resource->isKindOf(&T::DTI)) {
        resources->release(resource);
        return nullptr;
    }
    return static_cast<T*>(resource);
}

void releaseLookup(cResource* resource) {
    sResource* resources = sResource::getInstance();
    if (resource != nullptr && resources != nullptr) resources->release(resource);
}

void setSystemFlag(s32 n, bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, n, on);
}

uMasterFader* masterFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

// The opening demo's archive, with the language code replaced; the caller
// releases it.
rArchive* holdDemoArchive(const char* path) {
    const sAppResource* archives = sAppResource::getInstance();
    const sGUI* gui = sGUI::getInstance();
    if (path == nullptr || archives == nullptr || !archives->isArchiveEnabled() || gui == nullptr) return nullptr;
    char localised[sGUI::PATH_SIZE] = {};
    gui->replaceLanguageCode(localised, path, 0);
    return loadResource<rArchive>(localised);
}

}  // namespace

uScheduler* uScene::getTimeline() const { return static_cast<uScheduler*>(mpTimeline.get()); }

// Attaches the row's timeline (none: the slot empties) and unpauses it.
void uScene::attachTimeline(s32 row) {
    uScheduler* timeline = getTimeline();
    if (timeline == nullptr) return;
    const sAppTable* set = tables();
    rScheduler* schedule = loadResource<rScheduler>(set != nullptr ? rowText(set->mID_DEMO, row) : nullptr);
    if (schedule != timeline->getScheduler()) timeline->setScheduler(schedule);
    timeline->setPause(false);
    releaseLookup(schedule);
}

void uScene::playTimeline(s32 row, bool loop, bool noWait) {
    attachTimeline(row);
    if (uScheduler* timeline = getTimeline()) timeline->mLoop = loop;
    if (loop) mTimelineId = row;
    if (!noWait) setStep(STEP_TIMELINE);
}

void uScene::stopTimeline() {
    if (uScheduler* timeline = getTimeline()) timeline->setScheduler(nullptr);
    mTimelineId = -1;
}

bool uScene::isTimelinePlaying() const {
    const uScheduler* timeline = getTimeline();
    return timeline != nullptr && timeline->getScheduler() != nullptr &&
           (timeline->mLoop || timeline->getFrameF() < f32(timeline->getFrameNum()));
}

void uScene::moveTimelineWait() {
    if (isTimelinePlaying()) return;
    if (uScheduler* timeline = getTimeline()) timeline->setScheduler(nullptr);
    setStep(STEP_IDLE);
}

// ---- Opening demo ----

void uScene::playOpeningDemo(s32 row) {
    const sAppTable* set = tables();
    if (set == nullptr || row < 0 || kxTableRow(set->mID_OPDEMO, u32(row)) == nullptr) return;
    rArchive* archive = holdDemoArchive(rowText(set->mID_OPDEMO, row, true));
    if (uScheduler* timeline = getTimeline()) {
        rScheduler* schedule = loadResource<rScheduler>(rowText(set->mID_OPDEMO, row));
        timeline->setScheduler(schedule);
        timeline->setPause(false);
        timeline->mLoop = false;
        releaseLookup(schedule);
    }
    sAppFlag* flags = sAppFlag::getInstance();
    u32* seen = flags != nullptr ? &flags->mOpDemoFlagVX.mRaw[0] : nullptr;
    mRestoreFlags[3] = row < 32 && seen != nullptr && (*seen >> row & 1u) != 0 ? 1 : 0;
    if (seen != nullptr && row < 32) *seen |= 1u << row;
    setSystemFlag(FLAG_DEMO, true);
    // Row 0 fades in over the first movie's fade-in.
    f32 frames = DEMO_FADE_FRAMES;
    if (row == 0) {
        const auto* movie = kxTableRow(set->mID_MOVIE, 0);
        frames = movie != nullptr ? movie->fadeInFrame : 0.0f;
    }
    if (uMasterFader* master = masterFader()) {
        master->start(1.0f, 0.0f, frames, master->mColor);
        master->start(1.0f, 0.0f, frames, master->mColor);
    }
    mTimelineId = -1;
    mOpeningDemoNo = row;
    mOpeningDemoFadeFrames = frames;
    ++mOpeningDemoStarts;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mActive = false;
    releaseLookup(archive);
    setStep(STEP_OPENING_DEMO);
}

void uScene::moveOpeningDemo() {
    const uScheduler* timeline = getTimeline();
    if (nSkipQuestion::isDemoPlaying(timeline) && runDemoSkip()) return;
    endOpeningDemo();
}

void uScene::endOpeningDemo() {
    if (uScheduler* timeline = getTimeline()) timeline->setPause(true);
    if (uMasterFader* master = masterFader()) master->start(0.0f, 1.0f, DEMO_FADE_FRAMES, KxColor{0, 0, 0, 255});
    if (sAppSound* sound = sAppSound::getInstance()) sound->fadeOutStreams(STREAM_FADE, -1);
    setStep(STEP_DEMO_FADE);
}

void uScene::moveDemoFade() {
    if (sAppSound* sound = sAppSound::getInstance()) sound->fadeOutStreams(STREAM_FADE, -1);
    const sAppFade* fade = sAppFade::getInstance();
    if (fade != nullptr && fade->isFading()) return;
    if (uScheduler* timeline = getTimeline()) timeline->setScheduler(nullptr);
    setSystemFlag(FLAG_DEMO, false);
    setStep(STEP_IDLE);
}

// ---- Snapshot ----

static_assert(uScene::SNAPSHOT_CAMERA_BYTES == nSnapshotCamera::BYTES);

void uScene::takeSnapshot() {
    u32 n = 0;
    for (s32 id = 0; id < s32(CHARACTER_SLOTS) && n < SNAPSHOT_CHARACTERS; ++id)
        if (uCharacter* character = getCharacterUnit(id))
            character->storeState(reinterpret_cast<cCharacterStateRecord*>(mSnapshot[n++]));
    if (n < SNAPSHOT_CHARACTERS) std::memset(mSnapshot[n], 0, 2);
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (!nSnapshotCamera::store(cameras != nullptr ? cameras->getAltStageCamera() : nullptr, mSnapshotCamera)) return;
    const sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* thumbnails = gui != nullptr ? gui->peekGUI(THUMBNAIL_GUI) : nullptr;
    if (thumbnails != nullptr && thumbnails->isKindOf(&uThumbnailGUI::DTI))
        static_cast<const uThumbnailGUI*>(thumbnails)->storePair(mThumbnailState);
}

void uScene::getSnapshot(u8* destination) const {
    if (destination == nullptr) return;
    for (u32 n = 0; n < SNAPSHOT_CHARACTERS; ++n) std::memcpy(destination + n * RECORD_BYTES, mSnapshot[n], RECORD_BYTES);
    std::memcpy(destination + SNAPSHOT_CHARACTERS * RECORD_BYTES, mSnapshotCamera, SNAPSHOT_CAMERA_BYTES);
    std::memcpy(destination + SNAPSHOT_CHARACTERS * RECORD_BYTES + SNAPSHOT_CAMERA_BYTES, mThumbnailState, THUMBNAIL_BYTES);
}

}  // namespace nVX
