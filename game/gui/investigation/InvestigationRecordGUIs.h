#pragma once
// Least forms of the investigation GUIs that the saved game only carries:
// the evidence thumbnail (GUI 7) and the talk partner (GUI 46). Each keeps
// its record in the game block whole; what they show comes later. The talk
// partner also keeps the character it highlights (its id on the GUI, -1 for
// none) for the speaker commands.
#include "game/gui/story/StoryRecordGUIs.h"

// The thumbnails also keep the mask of their fading and hidden parts, and
// their display state (33 records of 20 bytes) for the stage's snapshot;
// that state is opaque until the GUI shows thumbnails.
class uThumbnailGUI : public uAppGUI {
    KX_DECLARE_CLASS(uThumbnailGUI)

public:
    static constexpr u32 RECORD_BYTES = 100;
    static constexpr u32 DISPLAY_RECORDS = 33;
    static constexpr u32 DISPLAY_RECORD_BYTES = 20;
    static constexpr u32 DISPLAY_BYTES = DISPLAY_RECORDS * DISPLAY_RECORD_BYTES;

    uThumbnailGUI() { initDisplayState(mDisplayState.mBytes); }
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    void storeDisplayState(u8* state) const { mDisplayState.store(state); }
    void restoreDisplayState(const u8* state) { mDisplayState.restore(state); }
    // Each record starts as the words 0, 3, 5 and eight zero bytes.
    static void initDisplayState(u8* state);
    bool isFading(u32 mask) const { return (mFading & mask) != 0; }
    // The parts of `mask` shown (`on`) or hidden at once; their fades end.
    void setHidden(bool on, u32 mask) {
        mFading &= ~mask;
        mHidden = on ? mHidden & ~mask : mHidden | mask;
    }
    cStateRecord<RECORD_BYTES> mRecord;
    cStateRecord<DISPLAY_BYTES> mDisplayState;
    u32 mFading = 0;
    u32 mHidden = 0;
};

class uTalkCharGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTalkCharGUI)

public:
    static constexpr u32 RECORD_BYTES = 32;
    static constexpr s32 NONE = -1;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    void highlightCharacter(s32 id) { mHighlight = id; }
    // Also drops the slots' highlighted sequences.
    void clearHighlight() {
        mHighlight = NONE;
        for (u32& sequence : mSlotSequence) sequence = 0;
    }
    s32 getHighlight() const { return mHighlight; }
    cStateRecord<RECORD_BYTES> mRecord;
    s32 mHighlight = NONE;

    // ---- What the second message window reads (least form) ----
    // The sequence each of the two partner slots plays; the highlighted slot
    // is the first playing 1000000 or 1000008, else -1.
    static constexpr u32 SLOT_NUM = 2;
    u32 mSlotSequence[SLOT_NUM] = {};
    s32 getHighlightedSlot() const {
        for (u32 slot = 0; slot < SLOT_NUM; ++slot)
            if (mSlotSequence[slot] == 1000000 || mSlotSequence[slot] == 1000008) return s32(slot);
        return NONE;
    }
};
