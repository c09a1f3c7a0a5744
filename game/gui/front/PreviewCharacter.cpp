#include "game/gui/front/PreviewCharacter.h"

#include "app/unit/cUnitRef.h"
#include "app/unit/uScheduler.h"
#include "game/camera/sAppCamera.h"
#include "game/resource/sAppResource.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/uCamera.h"

namespace nPreviewCharacter {

namespace {

const nVask::APP_TABLE_POSITION::LIST* modelStand() {
    const auto* set = ::sAppTable::currentOf<nVask::sAppTable>();
    if (set == nullptr) return nullptr;
    return kxTableRow(set->mPOSITION, 0);
}

}  // namespace

void requestArchive(const char* archive) {
    sAppResource* resources = sAppResource::getInstance();
    if (resources != nullptr && archive != nullptr && archive[0] != '\0')
        resources->requestArchive(ARCHIVE_LIST, archive, true, 0);
}

void cancelArchive(const char* archive) {
    sAppResource* resources = sAppResource::getInstance();
    if (resources != nullptr && archive != nullptr && archive[0] != '\0') resources->cancelArchive(archive);
}

bool actSchedule(uScheduler& scheduler, rScheduler* schedule, cUnit* character) {
    stopSchedule(scheduler);
    if (schedule == nullptr || character == nullptr) return false;
    scheduler.setScheduler(schedule);
    const u32 track = scheduler.findUnitTrack(&nQK::uCharacter::DTI, ACTING_TRACK);
    if (track == uScheduler::NO_INDEX) {
        scheduler.setScheduler(nullptr);
        return false;
    }
    scheduler.setUnit(character, track);
    scheduler.setFrameF(0.0f);
    return true;
}

void stopSchedule(uScheduler& scheduler) {
    for (u32 track = 0; track < scheduler.getUnitNum(); ++track) scheduler.setUnit(nullptr, track);
    scheduler.setScheduler(nullptr);
    scheduler.setPause(true);
}

uCamera* camera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? kxCast<uCamera>(cameras->getVoiceModelGUICamera()) : nullptr;
}

void frameCamera(const f32 (&eye)[3], const f32 (&target)[3], f32 fov, f32 aspect) {
    uCamera* view = camera();
    if (view == nullptr) return;
    view->mCameraPos = KxVector3{eye[0], eye[1], eye[2], 0.0f};
    view->mTargetPos = KxVector3{target[0], target[1], target[2], 0.0f};
    view->mFov = fov;
    view->mAspect = aspect;
}

nQK::uFSMCharacter* create(s32 number, const char* path) {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    nQK::uFSMCharacter* character = units->createQKCharacter(number, path);
    if (character == nullptr) return nullptr;
    // The stage's view rules are not the preview's.
    character->mUpdateDrawView = false;
    character->setDrawView(VIEW);
    character->setAction(0);
    if (const auto* stand = modelStand())
        character->placeAt(KxVector3{stand->x, stand->y, stand->z, 0.0f}, stand->scale, 0.0f, stand->ang, 0, 1);
    return character;
}

void keepOnView(cUnit* character) {
    if (character != nullptr && character->getDrawView() != VIEW) character->setDrawView(VIEW);
}

void remove(cUnitRef& ref) {
    auto* character = kxCast<nQK::uCharacter>(ref.get());
    ref.set(nullptr);
    if (character == nullptr) return;
    character->fadeOutAndKill(0.0f);
    character->requestDelete();
}

}  // namespace nPreviewCharacter
