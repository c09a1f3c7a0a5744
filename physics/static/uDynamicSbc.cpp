#include "physics/static/uDynamicSbc.h"

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"

KX_DEFINE_CLASS(uDynamicSbc, cUnit, 0);

uDynamicSbc::~uDynamicSbc() { unregistCollision(); }

bool uDynamicSbc::registCollision() {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || mpRegistration != nullptr) return false;
    mpRegistration = collision->registSkinMesh(this);
    return mpRegistration != nullptr;
}

void uDynamicSbc::unregistCollision() {
    sCollision* collision = sCollision::getInstance();
    if (collision != nullptr && mpRegistration != nullptr) {
        collision->unregistSkinMesh(mpRegistration);
        // The table may apply the removal after the unit is gone.
        static_cast<sCollision::cSbcSkinMesh::cRegisterInfo*>(mpRegistration)->mpUnit = nullptr;
    }
    mpRegistration = nullptr;
}

void uDynamicSbc::runStage(u32 stage) { mStageWork[stage].fetch_add(1, std::memory_order_acq_rel); }

void uDynamicSbc::stageJob(void* unit, u32 stage, u32) {
    auto* self = static_cast<uDynamicSbc*>(unit);
    self->runStage(stage);
    self->mJobWork.fetch_add(1, std::memory_order_acq_rel);
}

void uDynamicSbc::deferOrRun(u32 stage) {
    sMain* main = sMain::getInstance();
    if (mDeferred != 0 && main != nullptr) {
        main->addParallelJob(&uDynamicSbc::stageJob, this, stage);
        return;
    }
    runStage(stage);
}

void uDynamicSbc::stageTransform() { deferOrRun(STAGE_TRANSFORM); }
void uDynamicSbc::stagePieces() { deferOrRun(STAGE_PIECES); }

void uDynamicSbc::stageBounds() {
    mWorldBox = mPartsBox;
    runStage(STAGE_BOUNDS);
}

void uDynamicSbc::stageFlush() { runStage(STAGE_FLUSH); }
