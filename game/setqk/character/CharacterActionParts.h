#pragma once
// What the action controllers of both episode sets' characters share: the
// four embedded schedulers (the action timeline and three blends) that only
// the controller steps, their speed, the binding of a timeline with its
// one evaluation step, the re-evaluation at the current frame, and the
// track units the schedulers let go. Each set's cCharacterActionCtrl
// derives from this and chooses the timelines.
#include "app/unit/uScheduler.h"
#include "core/object/KxObject.h"

class cUnit;
class rScheduler;

class CharacterActionParts : public KxObject {
public:
    static constexpr u32 SCHEDULER_NUM = 4;
    // The move line a scheduler stands on while a timeline is bound.
    static constexpr u32 BIND_LINE = 8;
    // The frame time of the binding and re-evaluation steps.
    static constexpr f32 APPLY_STEP = 0.01f;

    CharacterActionParts();
    ~CharacterActionParts() override;
    CharacterActionParts(const CharacterActionParts&) = delete;
    CharacterActionParts& operator=(const CharacterActionParts&) = delete;

    // Blend scheduler 1-3, or the action scheduler for 0.
    uScheduler& getScheduler(u32 k);
    // The speed of all four timelines.
    void setSpeed(f32 speed);
    f32 getSpeed() const { return mScheduler.mSpeed; }

    uScheduler mScheduler;
    uScheduler mBlendScheduler1;
    uScheduler mBlendScheduler2;
    uScheduler mBlendScheduler3;

protected:
    // Binds the timeline to the scheduler with `owner` in slot 0 (and a
    // carried unit in slot 1) and evaluates it once, on the bind line while
    // the scheduler stands on none.
    static void bind(uScheduler& scheduler, rScheduler* timeline, bool loop, cUnit* owner, cUnit* carried);
    // The tracks written again at the current frame, kept below the end.
    static void reevaluate(uScheduler& scheduler);
    // Whether a unit past slot 0 of the action scheduler is an effect.
    bool hasEffectUnit() const;
};
