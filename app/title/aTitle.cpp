#include "app/title/aTitle.h"

#include "app/area/sArea.h"
#include "app/resource/rArchive.h"
#include "app/resource/sResource.h"
#include "app/system/KxCameraHooks.h"
#include "app/unit/rScheduler.h"
#include "app/unit/sUnit.h"
#include "app/unit/uScheduler.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(aTitle, cArea, 0);

namespace {

constexpr u32 kSchedulerLine = 0;

// The viewer belongs to the program's assembly above the shell, so the title
// finds its record by name.
KxDTI* viewerArea() { return cArea::DTI.findByName(aTitle::NEXT_AREA); }

}  // namespace

aTitle::~aTitle() { releaseArchive(); }

bool aTitle::prepare() {
    if (!cArea::prepare()) return false;
    // An archive that could not be read counts as none, and is asked for
    // again: without it the title stays in preparation.
    if (mpArchive != nullptr && mpArchive->isDead()) releaseArchive();
    sResource* resources = sResource::getInstance();
    if (mpArchive == nullptr && resources != nullptr) {
        mpArchive = resources->getResource(&rArchive::DTI, TITLE_PATH, ARCHIVE_OPTIONS);
    }
    return mpArchive != nullptr && mpArchive->isLoaded();
}

void aTitle::start() {
    sResource* resources = sResource::getInstance();
    sUnit* units = sUnit::getInstance();
    uScheduler* scheduler = kxNew<uScheduler>();
    if (scheduler != nullptr && resources != nullptr) {
        cResource* schedule = resources->getResource(&rScheduler::DTI, TITLE_PATH, SCHEDULE_OPTIONS);
        scheduler->setScheduler(static_cast<rScheduler*>(schedule));
        // The scheduler holds its own reference.
        if (schedule != nullptr) resources->release(schedule);
        scheduler->setFrame(0);
        scheduler->setPause(false);
    }
    if (scheduler != nullptr && (units == nullptr || !units->addUnit(kSchedulerLine, scheduler, 0))) {
        kxDelete(scheduler);
        scheduler = nullptr;
    }
    mScheduler.set(scheduler);
    kxClearCameraViewports();
}

void aTitle::update() {
    cUnit* unit = mScheduler.get();
    if (unit == nullptr) return;
    const u32 state = unit->getBeFlag();
    if (state != cUnit::BE_NEW && state != cUnit::BE_ALIVE) {
        mScheduler.set(nullptr);
        return;
    }
    const uScheduler* scheduler = static_cast<const uScheduler*>(unit);
    if (!mViewerRequested && scheduler->getFrame() + FRAMES_BEFORE_END >= scheduler->getFrameNum()) {
        mViewerRequested = true;
        if (sArea* areas = sArea::getInstance()) areas->requestChange(viewerArea());
    }
}

void aTitle::finish() {
    cArea::finish();
    if (cUnit* unit = mScheduler.get()) unit->requestDelete();
    mScheduler.set(nullptr);
    releaseArchive();
}

void aTitle::releaseArchive() {
    sResource* resources = sResource::getInstance();
    if (mpArchive != nullptr && resources != nullptr) resources->release(mpArchive);
    mpArchive = nullptr;
}
