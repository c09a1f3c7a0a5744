#pragma once
// uExamBalloonGUI (GUI id 48): the balloon over a witness of a
// multi-witness cross-examination. Least form: the character and variant
// of the open balloon (0 none) and its open or close animation, playing for
// mPlayFrames moves.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"

class uExamBalloonGUI : public uAppGUI {
    KX_DECLARE_CLASS(uExamBalloonGUI)

public:
    // Its record in the game block, kept whole.
    static constexpr u32 RECORD_BYTES = 96;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

    void open(s32 character, s32 variant) {
        mCharacter = character;
        mVariant = variant;
        mPlayLeft = mPlayFrames;
    }
    void close(s32 character) {
        if (character == mCharacter) mCharacter = 0;
        mPlayLeft = mPlayFrames;
    }
    bool isPlaying() const { return mPlayLeft > 0; }
    void move() override {
        if (mPlayLeft > 0) --mPlayLeft;
    }
    s32 mCharacter = 0;
    s32 mVariant = 0;
    s32 mPlayFrames = 1;
    s32 mPlayLeft = 0;
};
