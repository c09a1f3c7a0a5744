#pragma once
// uAppBgmPlayer: a data-driven unit that plays, stops and fades a BGM of the
// current episode set. Schedules set its type and number, then write the
// action to "mPlayType", which acts at once and reads 0 again.
#include "game/unit/uAppUnit.h"

class uAppBgmPlayer : public uAppUnit {
    KX_DECLARE_CLASS(uAppBgmPlayer)

public:
    enum PlayType : u32 { PLAY_NONE = 0, PLAY_REQUEST = 1, PLAY_STOP = 2, PLAY_FADE_IN = 3, PLAY_FADE_OUT = 4 };

    void buildPropertyList(KxPropertyList& list) override;

    u32 getStreamType() const { return mStreamType; }
    void setStreamType(u32 type) { mStreamType = type; }
    u32 getStreamNo() const { return mStreamNo; }
    void setStreamNo(u32 number) { mStreamNo = number; }
    u32 getPlayType() const { return mPlayType; }
    // Runs the action on the set's BGM (nothing at the collection level).
    void setPlayType(u32 type);

    u32 mStreamType = 8;
    u32 mStreamNo = ~0u;
    u32 mPlayType = PLAY_NONE;
    // The fade of actions 3 and 4, cleared by them.
    u32 mFadeMilliseconds = 0;

private:
    void act(u32 family);
};
