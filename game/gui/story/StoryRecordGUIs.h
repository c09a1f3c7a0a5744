#pragma once
// Least forms of the story GUIs that the saved game only carries, with the
// pair-reasoning caption (GUI 42), balloon (GUI 47) and spotlight (GUI 40),
// the testimony caption (GUI 3) and the cross-examination balloon (GUI 48)
// of their own files. Each keeps
// its record in the game block whole; what they show comes later.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/pairreasoning/uSpotLightGUI.h"
#include "game/gui/pairreasoning/uTogetherGUIs.h"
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
