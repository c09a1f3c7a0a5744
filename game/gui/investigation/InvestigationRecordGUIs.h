#pragma once
// Least forms of the investigation GUIs that the saved game only carries:
// the evidence thumbnail (GUI 7) and the talk partner (GUI 46). Each keeps
// its record in the game block whole; what they show comes later.
#include "game/gui/story/StoryRecordGUIs.h"

// The thumbnail GUI also keeps its display state (33 records of 20 bytes)
// for the stage's snapshot; that state is opaque until the GUI shows
// thumbnails.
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

    cStateRecord<RECORD_BYTES> mRecord;
    cStateRecord<DISPLAY_BYTES> mDisplayState;
};
KX_RECORD_GUI(uTalkCharGUI, 32)
