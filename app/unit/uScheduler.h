#pragma once
// uScheduler: plays one schedule (rScheduler). Each move advances the frame
// by the speed and the unit's delta time and evaluates every track at the
// new frame: unit tracks keep a unit of their class on their move line,
// system tracks bind one of the main system's systems, object tracks the
// object a property of their parent holds, and value tracks set a property
// of their parent's object from their keys. Markers, the keys of the track
// the schedule names, let the game jump to parts of the timeline and hold
// before them.
//
// A track that cannot bind is switched off until another schedule is set.
#include <memory>

#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "app/unit/rScheduler.h"
#include "core/property/KxProperty.h"

class uScheduler : public cUnit {
    KX_DECLARE_CLASS(uScheduler)

public:
    static constexpr u32 NO_INDEX = 0xFFFFFFFF;

    uScheduler();
    ~uScheduler() override;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    // Asks to be deleted (unless fixed) and lets the unit tracks' units go.
    void requestDelete() override;

    // Attaches a schedule (null detaches): the frame restarts at 0 and the
    // tracks are rebuilt, the old tracks' units asked to delete themselves.
    void setScheduler(rScheduler* schedule);
    rScheduler* getScheduler() const { return mpScheduler; }
    // On a change, the previous frame becomes the frame minus 1 so the next
    // move evaluates again.
    void setPause(bool pause);
    bool getPause() const { return mPause; }
    // The next move evaluates every track at the current frame again.
    void requestEvaluation() { mPreviousFrame = mFrame - 1.0f; }

    u32 getFrameNum() const { return mpScheduler != nullptr ? mpScheduler->getFrameNum() : 0; }
    f32 getFrameF() const { return mFrame; }
    void setFrameF(const f32& frame) { mFrame = frame; }
    u32 getFrame() const { return u32(mFrame); }
    // Only while a schedule is attached.
    void setFrame(const u32& frame);
    f32 getNextFrame() const { return mFrame + mSpeed * mDeltaTime; }

    u32 getUnitNum() const { return mUnitTrackNum; }
    cUnit* getUnit(u32 index) const;
    void setUnit(cUnit* unit, u32 index);
    // The first unit track whose class is `record` or derives from it and
    // whose name is `name`; NO_INDEX when none.
    u32 findUnitTrack(const KxDTI* record, const char* name) const;

    // The last marker at or before the frame; 0 before the first or without
    // markers, NO_INDEX when the marker track has no keys.
    u32 getMarkerNo() const;
    void setMarkerNo(const u32& marker);
    // Frames since the current marker.
    f32 getMarkerFrame() const;
    // Kept between the current marker and one frame before the next.
    void setMarkerFrame(const f32& frames);

    f32 mSpeed = 1.0f;
    bool mPause = true;
    bool mLoop = true;
    bool mFloorFrame = false;
    bool mMarkerAdjust = true;
    bool mDeleteUnits = true;

private:
    struct TrackState {
        const rScheduler::Track* mpTrack = nullptr;
        u32 mKind = 0;
        u32 mKey = 0;
        bool mOff = false;
        cUnitRef mUnit;                 // unit tracks
        KxObject* mpObject = nullptr;   // system and object tracks
        KxObject* mpBoundParent = nullptr;  // the object the property copy was made for
        KxProperty mProperty;
        bool mHasProperty = false;
    };

    void clearTracks(bool force);
    void evaluate(bool changed);
    f32 markerAdjusted(f32 frame) const;
    void evaluateUnitTrack(TrackState& state);
    void fileUnit(TrackState& state, cUnit* unit);
    void bindSystem(TrackState& state);
    void bindObject(TrackState& state);
    // The parent's object of a value or object track, and its property
    // found (or re-found when the parent changed); false to skip.
    bool bindProperty(TrackState& state, KxObject*& parent);
    KxObject* objectOf(u32 track) const;
    void evaluateKeys(TrackState& state, f32 frame, f32 previous);
    void applyKey(TrackState& state, u32 key, f32 frame, bool interpolate);
    const rScheduler::Track* markers() const;

    KxObject* getSchedulerObject() const { return mpScheduler; }
    void setSchedulerObject(KxObject* const& object);
    // "mpUnitList": the units of the unit tracks; only units may be set.
    KxObject* getUnitObject(u32 index) const { return getUnit(index); }
    void setUnitObject(KxObject* object, u32 index);

    u32 mTrackNum = 0;
    f32 mFrame = 0.0f;
    f32 mPreviousFrame = -1.0f;
    std::unique_ptr<TrackState[]> mpTracks;
    std::unique_ptr<TrackState*[]> mpUnitTracks;
    u32 mUnitTrackNum = 0;
    rScheduler* mpScheduler = nullptr;
};

// The editing variant: the same fields and operations under a record of its
// own.
class uSchedulerEdit : public uScheduler {
    KX_DECLARE_CLASS(uSchedulerEdit)
};
