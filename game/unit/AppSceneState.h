#pragma once
// The saved state of a stage scene: its record in the game block, kept
// whole, and the frames that applying a loaded record still takes (the
// scene answers "still loading" until they have passed).
#include "game/gui/framework/cStateRecord.h"

template <u32 Bytes>
class cSceneState {
public:
    static constexpr u32 BYTES = Bytes;

    void store(u8* record) const { mRecord.store(record); }
    void restore(const u8* record) {
        mRecord.restore(record);
        mFramesLeft = mApplyFrames;
    }
    // One step of applying the restored record; true while it is still loading.
    bool apply() {
        if (mFramesLeft == 0) return false;
        --mFramesLeft;
        return true;
    }

    cStateRecord<Bytes> mRecord;
    // The frames a restore takes to apply; tests set it.
    u32 mApplyFrames = 0;

private:
    u32 mFramesLeft = 0;
};
