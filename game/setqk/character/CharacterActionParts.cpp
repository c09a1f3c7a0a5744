#include "game/setqk/character/CharacterActionParts.h"

#include <cmath>

#include "app/unit/sUnit.h"
#include "game/camera/uAppEffect.h"

CharacterActionParts::CharacterActionParts() {
    mScheduler.mSpeed = 0.0f;
    for (u32 k = 0; k < SCHEDULER_NUM; ++k) getScheduler(k).mDeleteUnits = false;
}

CharacterActionParts::~CharacterActionParts() {
    // The owner is never the schedulers' to delete, and the units of their
    // tracks only once the controller allowed it.
    for (u32 k = 0; k < SCHEDULER_NUM; ++k) {
        uScheduler& scheduler = getScheduler(k);
        const u32 count = scheduler.mDeleteUnits ? 1 : scheduler.getUnitNum();
        for (u32 i = 0; i < count; ++i) scheduler.setUnit(nullptr, i);
    }
}

uScheduler& CharacterActionParts::getScheduler(u32 k) {
    switch (k) {
        case 1: return mBlendScheduler1;
        case 2: return mBlendScheduler2;
        case 3: return mBlendScheduler3;
        default: return mScheduler;
    }
}

void CharacterActionParts::setSpeed(f32 speed) {
    for (u32 k = 0; k < SCHEDULER_NUM; ++k) getScheduler(k).mSpeed = speed;
}

void CharacterActionParts::bind(uScheduler& scheduler, rScheduler* timeline, bool loop, cUnit* owner, cUnit* carried) {
    scheduler.setUnit(nullptr, 0);
    if (carried != nullptr) scheduler.setUnit(nullptr, 1);
    sUnit* units = sUnit::getInstance();
    const bool filed = units != nullptr && scheduler.getMoveLine() == cUnit::MOVE_LINE_NONE &&
                       units->addUnit(BIND_LINE, &scheduler, 0);
    scheduler.setScheduler(timeline);
    scheduler.setPause(false);
    scheduler.mLoop = loop;
    scheduler.setUnit(owner, 0);
    if (carried != nullptr) scheduler.setUnit(carried, 1);
    scheduler.mDeltaTime = APPLY_STEP;
    scheduler.move();
    if (filed) units->removeUnit(&scheduler);
}

void CharacterActionParts::reevaluate(uScheduler& scheduler) {
    if (scheduler.getScheduler() == nullptr) return;
    if (std::floor(scheduler.getFrameF()) >= f32(scheduler.getFrameNum()))
        scheduler.setFrameF(scheduler.getFrameF() - APPLY_STEP);
    scheduler.mDeltaTime = APPLY_STEP;
    scheduler.requestEvaluation();
    scheduler.move();
}

bool CharacterActionParts::hasEffectUnit() const {
    for (u32 i = 1; i < mScheduler.getUnitNum(); ++i) {
        const cUnit* unit = mScheduler.getUnit(i);
        if (unit != nullptr && unit->isKindOf(&uAppEffect::DTI)) return true;
    }
    return false;
}
