#pragma once
// What the action controllers of both episode sets' characters share: the
// four embedded schedulers (the action timeline and three blends) that only
// the controller steps, their speed, the binding of a timeline with its
// one evaluation step, the re-evaluation at the current frame, the track
// units the schedulers let go, the action and blend numbers with their
// property list, the motion-list look-up and the facial remap of the face
// blends. Each set's cCharacterActionCtrl derives from this and chooses
// the timelines.
#include "app/unit/uScheduler.h"
#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"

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
    s32 mActionNo = -1;
    s32 mBlendNo1 = -1;
    s32 mBlendNo2 = -1;
    s32 mBlendNo3 = -1;
    // The state machine's pending start frame and the script's frame
    // request (-1 none each).
    f32 mStartFrame = -1.0f;
    f32 mScriptStartFrame = -1.0f;
    u32 mUpperFacialIndex = 0;
    u32 mLowerFacialIndex = 0;
    bool mBlend1Sync = false;
    bool mBlend2Sync = false;
    bool mBlend3Sync = false;
    bool mHasEffect = false;

protected:
    // The action and blend numbers (T's setters), the frame and speed of
    // the action timeline, the blend syncs, the facial indexes, the action
    // scheduler and the effect flag.
    template <class T>
    static void addProperties(KxPropertyList& list, T* ctrl) {
        using B = CharacterActionParts;
        list.add(KxProperty::accessor<&B::getActionValue, &T::setActionValue>(ctrl, "ActionNo", KX_PROP_TYPE_S32));
        list.add(KxProperty::accessor<&B::getBlend1Value, &T::setBlend1Value>(ctrl, "BlendNo1", KX_PROP_TYPE_S32));
        list.add(KxProperty::accessor<&B::getBlend2Value, &T::setBlend2Value>(ctrl, "BlendNo2", KX_PROP_TYPE_S32));
        list.add(KxProperty::accessor<&B::getBlend3Value, &T::setBlend3Value>(ctrl, "BlendNo3", KX_PROP_TYPE_S32));
        list.add(KxProperty::accessor<&B::getFrameValue, &B::setFrameValue>(ctrl, "Frame", KX_PROP_TYPE_F32));
        list.add(KxProperty::accessor<&B::getSpeed, &B::setSpeedValue>(ctrl, "Speed", KX_PROP_TYPE_F32));
        list.add(KxProperty::field(ctrl, "mBlend1Sync", KX_PROP_TYPE_BOOL, &ctrl->mBlend1Sync));
        list.add(KxProperty::field(ctrl, "mBlend2Sync", KX_PROP_TYPE_BOOL, &ctrl->mBlend2Sync));
        list.add(KxProperty::field(ctrl, "mBlend3Sync", KX_PROP_TYPE_BOOL, &ctrl->mBlend3Sync));
        list.add(KxProperty::field(ctrl, "mUpperFacialIndex", KX_PROP_TYPE_U32, &ctrl->mUpperFacialIndex));
        list.add(KxProperty::field(ctrl, "mLowerFacialIndex", KX_PROP_TYPE_U32, &ctrl->mLowerFacialIndex));
        list.add(KxProperty::field(ctrl, "mScheduler", KX_PROP_TYPE_CLASS, &ctrl->mScheduler));
        list.add(KxProperty::field(ctrl, "mHasEffect", KX_PROP_TYPE_BOOL, &ctrl->mHasEffect, 0x10000));
    }

    // Entry n of the resource's motion list: its timeline (null without
    // one) and loop flag; false without a resource or the entry.
    template <class Resource>
    static bool findMotion(const Resource* resource, s32 n, rScheduler*& timeline, bool& loop) {
        if (resource == nullptr || n < 0 || u32(n) >= resource->getMotionNum()) return false;
        const auto* entry = resource->getMotion(u32(n));
        if (entry == nullptr) return false;
        timeline = entry->getScheduler();
        loop = entry->mLoop;
        return true;
    }

    // Blend n of a face, or with a facial index the talk motion of its row
    // (while the character talks and talk motions are allowed) or else its
    // wait motion (when allowed), where the row has one.
    template <class Resource>
    static s32 remapFacial(const Resource& resource, s32 n, u32 facialIndex, bool upper, bool talking, bool useWait,
                           bool useTalk) {
        if (facialIndex == 0) return n;
        const u32 index = facialIndex - 1;
        s32 m = -1;
        if (useTalk && talking) {
            m = upper ? resource.getUpperTalkMotionNo(index) : resource.getLowerTalkMotionNo(index);
        } else if (useWait) {
            m = upper ? resource.getUpperWaitMotionNo(index) : resource.getLowerWaitMotionNo(index);
        }
        return m >= 0 ? m : n;
    }

    // Binds the timeline to the scheduler with `owner` in slot 0 (and a
    // carried unit in slot 1) and evaluates it once, on the bind line while
    // the scheduler stands on none.
    static void bind(uScheduler& scheduler, rScheduler* timeline, bool loop, cUnit* owner, cUnit* carried);
    // The tracks written again at the current frame, kept below the end.
    static void reevaluate(uScheduler& scheduler);
    // Whether a unit past slot 0 of the action scheduler is an effect.
    bool hasEffectUnit() const;

private:
    s32 getActionValue() const { return mActionNo; }
    s32 getBlend1Value() const { return mBlendNo1; }
    s32 getBlend2Value() const { return mBlendNo2; }
    s32 getBlend3Value() const { return mBlendNo3; }
    f32 getFrameValue() const { return mScheduler.getFrameF(); }
    void setFrameValue(f32 frame) { mScheduler.setFrameF(frame); }
    void setSpeedValue(f32 speed) { setSpeed(speed); }
};
