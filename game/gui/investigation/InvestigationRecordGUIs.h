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

    // ---- The five thumbnail slots the script commands show ----
    // Slots 0-2 the main row, 3-4 the extra pair. A "which" value is one
    // slot (0-4), the main three (any negative value), the extra two
    // (WHICH_EXTRA) or all five (WHICH_ALL); any other value is none. A fade
    // or swap lasts mWorkFrames moves; with a fade, showing plays SE (0, 23)
    // and hiding SE (0, 24) of the set.
    static constexpr u32 SLOT_NUM = 5;
    static constexpr s32 WHICH_MAIN = static_cast<s32>(0x80000000u);
    static constexpr s32 WHICH_EXTRA = 0x40000000;
    static constexpr s32 WHICH_ALL = static_cast<s32>(0xC0000000u);
    enum SlotRno : u8 { SLOT_HIDDEN = 0, SLOT_FADE_IN = 1, SLOT_SHOWN = 2, SLOT_FADE_OUT = 3, SLOT_SWAP = 4 };
    struct cSlot {
        u8 mRno = SLOT_HIDDEN;
        s32 mTab = 0;
        s32 mId = 0;
        bool mLarge = false;
        s32 mLeft = 0;
    };
    static u32 slotMask(s32 which);
    void show(s32 tab, s32 id, s32 slot, bool atOnce, bool large, bool qk);
    void setHidden(bool atOnce, s32 which, bool qk);
    void swap(s32 slot, s32 tab, s32 id, f32 frames);
    bool isChanging(s32 which) const;
    void move() override;
    cSlot mSlots[SLOT_NUM];
    s32 mWorkFrames = 1;
};

class uTalkCharGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTalkCharGUI)

public:
    static constexpr u32 RECORD_BYTES = 32;
    static constexpr s32 NONE = -1;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    void highlightCharacter(s32 id) { mHighlight = id; }
    // Also drops the partner slots' highlighted sequences.
    void clearHighlight() {
        mHighlight = NONE;
        for (cPartner& partner : mPartners)
            if (partner.mSequence == 1000000 || partner.mSequence == SEQ_HELD) partner.mSequence = 0;
    }
    s32 getHighlight() const { return mHighlight; }
    cStateRecord<RECORD_BYTES> mRecord;
    s32 mHighlight = NONE;

    // ---- The two partner slots the script commands set ----
    // Each shows a character (0 none) with a sequence: 2 set, 3 emptied; a
    // slot at SEQ_KEPT stays, one at SEQ_HELD leaves to SEQ_HELD_LEFT. A
    // change animates for mWorkFrames moves.
    static constexpr s32 SEQ_SET = 2;
    static constexpr s32 SEQ_LEFT = 3;
    static constexpr s32 SEQ_KEPT = 10012;
    static constexpr s32 SEQ_HELD = 1000008;
    static constexpr s32 SEQ_HELD_LEFT = 1000009;
    struct cPartner {
        s32 mCharacter = 0;
        s32 mSequence = 0;
    };
    // QK: each non-zero character is set with sequence 2. VX: a non-zero
    // left only plays sequence 2, a non-zero right is set.
    void setPartners(s32 left, s32 right, bool qk);
    void setRightPartner(s32 character);
    void clearPartners();
    void clearRightPartner();
    bool isAnimating() const { return mAnimateLeft > 0; }
    void move() override;
    cPartner mPartners[2];
    // The highlighted slot is the first playing 1000000 or 1000008, else -1.
    s32 getHighlightedSlot() const {
        for (u32 slot = 0; slot < 2; ++slot)
            if (mPartners[slot].mSequence == 1000000 || mPartners[slot].mSequence == SEQ_HELD) return s32(slot);
        return NONE;
    }
    s32 mWorkFrames = 1;
    s32 mAnimateLeft = 0;

private:
    void leave(cPartner& partner);
};
