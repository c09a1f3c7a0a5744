#pragma once
// Least forms of the story GUIs that the saved game only carries: the
// pair-reasoning caption (GUI 42) and balloon (GUI 47), with the spotlight (GUI 40), the testimony caption
// (GUI 3) and the cross-examination balloon (GUI 48) of their own files. Each keeps
// its record in the game block whole; what they show comes later.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/pairreasoning/uSpotLightGUI.h"
#include "game/gui/story/uTopViewIconGUI.h"
#include "game/gui/trial/uExamBalloonGUI.h"
#include "game/gui/trial/uTestimonyGUI.h"

// A GUI whose only state so far is one record.
#define KX_RECORD_GUI(Name, Bytes)                                            \
    class Name : public uAppGUI {                                             \
        KX_DECLARE_CLASS(Name)                                                \
                                                                              \
    public:                                                                   \
        static constexpr u32 RECORD_BYTES = Bytes;                            \
        void storeState(u8* record) const { mRecord.store(record); }          \
        void restoreState(const u8* record) { mRecord.restore(record); }      \
        cStateRecord<RECORD_BYTES> mRecord;                                   \
    };

// The pair-reasoning caption keeps one record per episode set.
class uTogetherCaptionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTogetherCaptionGUI)

public:
    static constexpr u32 RECORD_BYTES = 12;
    static constexpr u32 RECORD_BYTES_VX = 8;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    void storeStateVX(u8* record) const { mRecordVX.store(record); }
    void restoreStateVX(const u8* record) { mRecordVX.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;
    cStateRecord<RECORD_BYTES_VX> mRecordVX;

    // ---- Caption (least form: the state its operations set) ----
    // The hold byte keeps the caption up through a staged transition;
    // while set the caption is not drawn in the one-screen layout; the
    // dial lock clears it.
    u8 mHoldByte = 0;
    bool mCaptionShown = false;
    s32 mSequence = -1;
    f32 mScale = 1.0f;
    bool mStopped = false;
    void show(s32 sequence) {
        mCaptionShown = true;
        mSequence = sequence;
        mScale = 1.0f;
        mStopped = false;
    }
    void hide() { mCaptionShown = false; }
    void playSequence(s32 sequence, bool stopped = false, f32 scale = 1.0f) {
        mSequence = sequence;
        mStopped = stopped;
        mScale = scale;
    }
};

// The pair-reasoning balloons (GUI 47): its record, and as least form the
// sequence its last open or close of slots 0-3 plays, where it was placed,
// and a busy time of mWorkFrames moves.
class uTogetherBalloonGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTogetherBalloonGUI)

public:
    static constexpr u32 RECORD_BYTES = 32;
    static constexpr u32 SLOT_NUM = 4;
    static constexpr s32 OPEN_SEQUENCES[SLOT_NUM] = {1000002, 1000005, 1000065, 1000068};
    static constexpr s32 CLOSE_SEQUENCES[SLOT_NUM] = {1000003, 1000006, 1000066, 1000069};
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

    // Placed at (x, y) of a 400 by 240 screen with `value`; other slots do nothing.
    void open(s32 slot, f32 x, f32 y, f32 value);
    void close(s32 slot);
    bool isBusy() const { return mBusyFrames > 0; }
    void move() override;

    s32 mSequence = -1;
    f32 mPlace[3] = {};
    u32 mWorkFrames = 1;
    u32 mBusyFrames = 0;
};
