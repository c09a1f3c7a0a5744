#pragma once
// cGUIInstAnimControl: an animation whose GUI variable selects an entry of a
// control table (the instance record's extra data); each entry plays a frame
// range (frame mode) or a sequence (sequence mode), forward or backward,
// once, looped or held at its end.
#include "gui/instance/cGUIInstAnimVariable.h"

class cGUIInstAnimControl : public cGUIInstAnimVariable {
    KX_DECLARE_CLASS(cGUIInstAnimControl)

public:
    static constexpr u32 ENTRY_BYTES = 20;
    static constexpr u32 ENTRY_LOOP = 0x1;
    static constexpr u32 ENTRY_REVERSE = 0x2;
    static constexpr u32 ENTRY_HOLD = 0x4;

    // One control entry as the table holds it.
    struct Entry {
        u32 mUnused;
        u32 mFlags;
        s32 mValue;
        u32 mFirst;  // frame mode: f32 bits; sequence mode: the sequence id
        f32 mLast;
        f32 first() const;
        bool loops() const { return (mFlags & ENTRY_LOOP) != 0; }
        bool reverse() const { return (mFlags & ENTRY_REVERSE) != 0; }
    };
    static_assert(sizeof(Entry) == ENTRY_BYTES);

    void buildPropertyList(KxPropertyList& list) override;
    void initOnPlay() override;
    bool isFinished() override { return !mHasEntry; }
    void update(f32 delta) override;
    // A u32 entry count and the entries; a table that leaves the layout's
    // data pool is taken as empty.
    void setExtraData(const void* data) override;
    void copyExtraData(cGUIInstance* target) override;
    void onFrameReset() override { restartControl(); }
    virtual void restartControl();

    bool getUseSequence() const { return mUseSequence; }
    void setUseSequence(bool on) { mUseSequence = on; }
    u32 getEntryCount() const { return mEntryCount; }
    bool hasEntry() const { return mHasEntry; }
    f32 getPosition() const { return mPosition; }

    u32 mEntryCount = 0;
    s32 mCurrentValue = -1;
    f32 mPosition = 0.0f;
    bool mUseSequence = false;
    const u8* mpTable = nullptr;
    // The current entry, copied out of the table.
    bool mHasEntry = false;
    Entry mEntry{};

private:
    bool findEntry(s32 value, Entry& out) const;
    // The selection of both modes; false when nothing changed.
    bool select(f32& delta);
    void updateFrames(f32 delta);
    void updateSequence(f32 delta);
    void advance(f32 x) { cGUIInstAnimation::update(x); }
    void stopEntry();
};
