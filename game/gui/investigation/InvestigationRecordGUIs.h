#pragma once
// Least forms of the investigation GUIs that the saved game only carries:
// the evidence thumbnail (GUI 7) and the talk partner (GUI 46). Each keeps
// its record in the game block whole; what they show comes later. The talk
// partner also keeps the character it highlights (its id on the GUI, -1 for
// none) for the speaker commands.
#include "game/gui/story/StoryRecordGUIs.h"

KX_RECORD_GUI(uThumbnailGUI, 100)

class uTalkCharGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTalkCharGUI)

public:
    static constexpr u32 RECORD_BYTES = 32;
    static constexpr s32 NONE = -1;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    void highlightCharacter(s32 id) { mHighlight = id; }
    void clearHighlight() { mHighlight = NONE; }
    s32 getHighlight() const { return mHighlight; }
    cStateRecord<RECORD_BYTES> mRecord;
    s32 mHighlight = NONE;
};
