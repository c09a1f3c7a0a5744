#pragma once
// cGUIObjAppBGM and cGUIObjAppSE: layout objects that play or stop a
// background music track or a sound effect of the running episode set when
// a layout's flow writes their play property. Neither is drawn.
#include "gui/object/cGUIObject.h"

class cGUIObjAppBGM : public cGUIObject {
    KX_DECLARE_CLASS(cGUIObjAppBGM)

public:
    enum PlayType : u32 { PLAY_NONE = 0, PLAY_UNLESS_REQUESTED = 1, PLAY = 2, STOP = 3 };
    // Stream types below this name tracks.
    static constexpr s32 STREAM_TYPE_NUM = 8;

    // Updated every frame so that a value the flow writes acts.
    cGUIObjAppBGM();
    void buildPropertyList(KxPropertyList& list) override;
    void update(f32 delta) override;

    // Values are kept in 16 bits.
    s32 getStreamType() const { return mStreamType; }
    void setStreamType(s32 type) { mStreamType = s16(type); }
    s32 getStreamNo() const { return mStreamNo; }
    void setStreamNo(s32 number) { mStreamNo = s16(number); }
    u32 getPlayType() const { return mPlayType; }
    // Taken only while the object belongs to a GUI unit: a value the layout
    // sets while it loads is dropped.
    void setPlayType(u32 type) {
        if (mpOwner != nullptr) mPlayType = type;
    }

private:
    s16 mStreamType = 8;
    s16 mStreamNo = -1;
    u32 mPlayType = PLAY_NONE;
};

class cGUIObjAppSE : public cGUIObject {
    KX_DECLARE_CLASS(cGUIObjAppSE)

public:
    enum PlaySe : u32 { SE_NONE = 0, SE_PLAY = 1, SE_STOP = 2 };
    static constexpr s32 DEFAULT_TYPE_VX = 142;
    static constexpr s32 DEFAULT_TYPE_QK = 216;

    // Updated every frame, as the BGM object is.
    cGUIObjAppSE();
    void buildPropertyList(KxPropertyList& list) override;
    void update(f32 delta) override;

    // Kept in 16 bits, read back sign-extended.
    s32 getSeType() const { return mSeType; }
    void setSeType(s32 type) { mSeType = s16(type); }
    s32 getRequestNo() const { return mRequestNo; }
    void setRequestNo(s32 number) { mRequestNo = s16(number); }
    u32 getPlaySe() const { return mPlaySe; }
    void setPlaySe(u32 value) { mPlaySe = value; }

private:
    s16 mSeType = 0;
    s16 mRequestNo = -1;
    u32 mPlaySe = SE_NONE;
};
