// The QK stage's timelines: the two slots that play ID_DEMO rows (step 2
// waits for the ones started with a wait), the opening demo of an ID_OPDEMO
// row (steps 3 and 4), the pair-reasoning glass and the snapshot.
#include <cstring>

#include "app/resource/rArchive.h"
#include "app/resource/sResource.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAutoPlay.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/resource/sAppResource.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/setqk/model/uCameraFollowModel.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "game/unit/SceneSkipQuestion.h"
#include "game/unit/SceneSnapshotCamera.h"
#include "game/unit/sAppUnit.h"
#include "gui/system/sGUI.h"
#include "model/animated/uModelMotion.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "render/material/DrawMaterial.h"
#include "render/texture/rTexture.h"

namespace nQK {

namespace {

constexpr s32 SILENT_DEMO = 5;
constexpr s32 FLAG_DEMO = 2;
constexpr u32 GLASS_LINE = 16;
constexpr const char* GLASS_PATH = "scene\\pair_reasoning\\ClashGlass";
constexpr const char* GLASS_TEXTURE = "system\\texture\\NullWhite";

// A resource of class `T` at `path`, or null; the caller releases it.
template <class T>
T* loadResource(const char* path) {
    sResource* resources = sResource::getInstance();
    cResource* resource = resources != nullptr ? resources->getResource(&T::DTI, path, sResource::OPTION_SYNC) : nullptr;
    if (resource != nullptr && !resource->isKindOf(&T::DTI)) {
        resources->release(resource);
        return nullptr;
    }
    return static_cast<T*>(resource);
}

rScheduler* loadTimeline(const char* path) { return path != nullptr ? loadResource<rScheduler>(path) : nullptr; }

void releaseLookup(cResource* resource) {
    sResource* resources = sResource::getInstance();
    if (resource != nullptr && resources != nullptr) resources->release(resource);
}

// The glass's model and motion list, and its breaking motion 0 started; a
// glass whose files are missing stays empty and never plays.
void loadGlass(uCameraFollowModel& glass) {
    rModel* model = loadResource<rModel>(GLASS_PATH);
    rMotionList* motions = loadResource<rMotionList>(GLASS_PATH);
    if (model != nullptr) glass.setModel(model);
    if (motions != nullptr) glass.setMotionList(motions, 0);
    releaseLookup(model);
    releaseLookup(motions);
    if (model != nullptr && motions != nullptr) glass.playMotion(0, 0.0f, 0.0f, 1.0f, 0);
}

// Every material of the glass samples plain white; the materials keep their
// own reference to the texture.
void whitenGlass(uCameraFollowModel& glass) {
    rTexture* white = loadResource<rTexture>(GLASS_TEXTURE);
    nDraw::Texture* texture = white != nullptr ? white->getTexture() : nullptr;
    for (u32 i = 0; texture != nullptr && i < glass.getMaterialNum(); ++i)
        if (nDraw::Material* material = glass.getMaterial(i)) material->setTextureParameter(nDraw::Material::BASE_TEXTURE, texture);
    releaseLookup(white);
}

bool slotPlaying(const uScheduler* timeline) {
    return timeline != nullptr && timeline->getScheduler() != nullptr && timeline->mSpeed != 0.0f && !timeline->mPause &&
           !timeline->mLoop && timeline->getFrameF() < f32(timeline->getFrameNum());
}

}  // namespace

uScheduler* uScene::getTimeline(u32 slot) const {
    return slot < TIMELINE_SLOTS ? static_cast<uScheduler*>(mpTimeline[slot].get()) : nullptr;
}

// Attaches the row's timeline to the slot standing at frame 0, and applies
// that frame once.
void uScene::attachTimeline(s32 row, u32 slot) {
    uScheduler* timeline = getTimeline(slot);
    if (timeline == nullptr) return;
    const sAppTable* set = nScene::tables();
    rScheduler* schedule = loadTimeline(set != nullptr ? nScene::rowPath(set->mID_DEMO, row) : nullptr);
    if (schedule != timeline->getScheduler()) timeline->setScheduler(schedule);
    timeline->setPause(false);
    timeline->mSpeed = 0.0f;
    if (timeline->getScheduler() != nullptr) {
        timeline->setFrameF(0.0f);
        timeline->move();
    }
    releaseLookup(schedule);
}

s32 uScene::playTimeline(s32 row, bool loop, bool noWait, u32 slot) {
    if (slot >= TIMELINE_SLOTS) return row + TIMELINE_ONCE;
    attachTimeline(row, slot);
    if (uScheduler* timeline = getTimeline(slot)) {
        timeline->mLoop = loop;
        timeline->mSpeed = 1.0f;
    }
    mTimelineId[slot] = loop ? row : row + TIMELINE_ONCE;
    if (!noWait) setStep(STEP_TIMELINE);
    return row + TIMELINE_ONCE;
}

void uScene::setTimeline(s32 row, u32 slot) { attachTimeline(row, slot); }

// The timeline goes, and with it the blur and the display fade it may have
// left on the screen.
void uScene::stopTimeline(u32 slot) {
    uScheduler* timeline = getTimeline(slot);
    if (timeline == nullptr) return;
    timeline->setScheduler(nullptr);
    mTimelineId[slot] = -1;
    const sAppFade* fade = sAppFade::getInstance();
    if (fade == nullptr) return;
    if (uBokehFader* bokeh = fade->getBokehFader()) bokeh->start(bokeh->getCurrent().w, 0.0f, 0.0f);
    if (uDispFader* display = fade->getDispFader()) display->start(1.0f, 0.0f, 0.0f, display->getDisplayMode());
}

void uScene::stepTimeline(u32 slot) {
    uScheduler* timeline = getTimeline(slot);
    if (timeline == nullptr || timeline->getScheduler() == nullptr) return;
    timeline->setFrameF(timeline->getFrameF() + 1.0f);
    timeline->setPause(false);
}

void uScene::pauseTimeline(u32 slot) {
    if (uScheduler* timeline = getTimeline(slot)) timeline->setPause(true);
}

bool uScene::isTimelinePlaying() const {
    for (u32 slot = 0; slot < TIMELINE_SLOTS; ++slot)
        if (slotPlaying(getTimeline(slot))) return true;
    return false;
}

void uScene::moveTimelineWait() {
    if (isTimelinePlaying()) return;
    for (u32 slot = 0; slot < TIMELINE_SLOTS; ++slot) {
        uScheduler* timeline = getTimeline(slot);
        if (timeline == nullptr || timeline->mPause || timeline->mLoop) continue;
        timeline->setScheduler(nullptr);
        mTimelineId[slot] = -1;
    }
    setStep(STEP_IDLE);
}

// ---- Opening demo ----

// The archive of an opening demo in the text language, loaded at once; null
// with archive use off, for the silent demo or without the row's archive.
// The caller releases it once the demo's timeline holds its own entry.
cResource* uScene::loadOpeningDemoArchive(s32 row) const {
    const sAppResource* app = sAppResource::getInstance();
    const sAppTable* set = nScene::tables();
    const auto* entry = set != nullptr && row >= 0 ? kxTableRow(set->mID_OPDEMO, u32(row)) : nullptr;
    const char* path = entry != nullptr ? entry->archivePath.text() : nullptr;
    if (app == nullptr || !app->isArchiveEnabled() || row == SILENT_DEMO || path == nullptr || path[0] == '\0') return nullptr;
    char localised[sGUI::PATH_SIZE];
    if (const sGUI* gui = sGUI::getInstance()) {
        gui->replaceLanguageCode(localised, path, 0);
        path = localised;
    }
    return loadResource<rArchive>(path);
}

void uScene::playOpeningDemo(s32 row) {
    const sAppTable* set = nScene::tables();
    sResource* resources = sResource::getInstance();
    cResource* archive = loadOpeningDemoArchive(row);
    uScheduler* timeline = getTimeline(0);
    if (timeline != nullptr) {
        rScheduler* schedule = loadTimeline(set != nullptr ? nScene::rowPath(set->mID_OPDEMO, row) : nullptr);
        timeline->setScheduler(schedule);
        timeline->setPause(false);
        timeline->mLoop = false;
        if (schedule != nullptr && resources != nullptr) resources->release(schedule);
    }
    sAppFlag* flags = sAppFlag::getInstance();
    const bool counted = row >= 0 && row < 32 && row != SILENT_DEMO;
    u32* seen = flags != nullptr ? &flags->mOpDemoFlagQK.mRaw[0] : nullptr;
    mRestoreFlags[3] = counted && seen != nullptr && (*seen >> row & 1u) != 0 ? 1 : 0;
    if (seen != nullptr && row >= 0 && row < 32) *seen |= 1u << row;
    if (row != SILENT_DEMO) {
        nScene::setSystemFlag(FLAG_DEMO, true);
        if (sAppFade* fade = sAppFade::getInstance())
            if (uMasterFader* master = fade->getMasterFader()) master->start(1.0f, 0.0f, 8.0f, master->mColor);
    }
    mTimelineId[0] = row;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mActive = false;
    setStep(STEP_OPENING_DEMO);
    releaseLookup(archive);
}

void uScene::moveOpeningDemo() {
    const uScheduler* timeline = getTimeline(0);
    if (nSkipQuestion::isDemoPlaying(timeline) && runDemoSkip()) return;
    endOpeningDemo();
}

void uScene::endOpeningDemo() {
    pauseTimeline(0);
    if (sAppFade* fade = sAppFade::getInstance())
        if (uMasterFader* master = fade->getMasterFader()) master->start(0.0f, 1.0f, 8.0f, KxColor{0, 0, 0, 255});
    if (mTimelineId[0] != SILENT_DEMO)
        if (sAppSound* sound = sAppSound::getInstance()) sound->fadeOutStreams(300, -1);
    setStep(STEP_DEMO_FADE);
}

void uScene::moveDemoFade() {
    if (mTimelineId[0] != SILENT_DEMO)
        if (sAppSound* sound = sAppSound::getInstance()) sound->fadeOutStreams(300, -1);
    const sAppFade* fade = sAppFade::getInstance();
    if (fade != nullptr && fade->isFading()) return;
    mTimelineId[0] = -1;
    if (uScheduler* timeline = getTimeline(0)) timeline->setScheduler(nullptr);
    nScene::setSystemFlag(FLAG_DEMO, false);
    setStep(STEP_IDLE);
}

// ---- Glass ----

void uScene::createClashGlass() {
    if (mpGlass.get() != nullptr) return;
    auto* glass = kxNew<uCameraFollowModel>();
    sAppUnit* units = sAppUnit::getInstance();
    const u64 noFlags = 0;
    if (glass == nullptr || units == nullptr || !units->addUnit(GLASS_LINE, glass, &noFlags)) {
        kxDelete(glass);
        return;
    }
    glass->setCamera(nScene::stageCamera());
    glass->setDrawView(1);
    loadGlass(*glass);
    whitenGlass(*glass);
    mpGlass.set(glass);
}

// The breaking sound, and motion 0 again once, blended in over a frame.
void uScene::playClashGlass() {
    cUnit* unit = mpGlass.get();
    if (unit == nullptr) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(8, 0, nullptr, false);
    if (unit->isKindOf(&uCameraFollowModel::DTI))
        static_cast<uCameraFollowModel*>(unit)->playMotion(0, 1.0f, 0.0f, 1.0f, uModelMotion::ATTR_NO_LOOP);
}

bool uScene::isClashGlassPlaying() const {
    cUnit* unit = mpGlass.get();
    if (unit == nullptr || !unit->isKindOf(&uCameraFollowModel::DTI)) return false;
    const uModelMotion& layer = static_cast<uCameraFollowModel*>(unit)->getMotionLayer(0);
    return layer.hasMotion() && (layer.mState & uModelMotion::STATE_ENDED) == 0;
}

void uScene::deleteClashGlass() { AppStageParts::deleteHeld(mpGlass); }

// ---- Snapshot ----

static_assert(uScene::SNAPSHOT_CAMERA_BYTES == nSnapshotCamera::BYTES);

void uScene::takeSnapshot() {
    if (nScene::specialPictureShown()) return;
    u32 n = 0;
    for (s32 id = 0; id < s32(CHARACTER_SLOTS) && n < SNAPSHOT_CHARACTERS; ++id)
        if (uCharacter* character = getCharacterUnit(id)) character->storeState(&mSnapshot[n++]);
    if (n < SNAPSHOT_CHARACTERS) std::memset(mSnapshot[n].mBytes, 0, 2);
    if (!nSnapshotCamera::store(nScene::secondStageCamera(), mSnapshotCamera)) return;
    if (const uThumbnailGUI* thumbnails = nScene::thumbnailGUI()) thumbnails->storePair(mThumbnailState);
}

static_assert(uScene::SNAPSHOT_THUMBNAIL_AT + uScene::THUMBNAIL_BYTES <= uScene::PAIR_RECORD_BYTES);
static_assert(uScene::SNAPSHOT_CAMERA_AT + uScene::SNAPSHOT_CAMERA_BYTES <= 76, "the controller's hit mask follows");

void uScene::getSnapshot(u8* record) const {
    if (record == nullptr) return;
    constexpr u32 size = cCharacterStateRecord::SIZE;
    for (u32 n = 0; n < SNAPSHOT_CHARACTERS; ++n) std::memcpy(record + SNAPSHOT_RECORDS_AT + n * size, mSnapshot[n].mBytes, size);
    std::memcpy(record + SNAPSHOT_CAMERA_AT, mSnapshotCamera, SNAPSHOT_CAMERA_BYTES);
    std::memcpy(record + SNAPSHOT_THUMBNAIL_AT, mThumbnailState, THUMBNAIL_BYTES);
}

void uScene::readSnapshot(const u8* record) {
    if (record == nullptr) return;
    constexpr u32 size = cCharacterStateRecord::SIZE;
    for (u32 n = 0; n < SNAPSHOT_CHARACTERS; ++n) std::memcpy(mSnapshot[n].mBytes, record + SNAPSHOT_RECORDS_AT + n * size, size);
    std::memcpy(mSnapshotCamera, record + SNAPSHOT_CAMERA_AT, SNAPSHOT_CAMERA_BYTES);
    std::memcpy(mThumbnailState, record + SNAPSHOT_THUMBNAIL_AT, THUMBNAIL_BYTES);
}

}  // namespace nQK
