#pragma once
// uCursorGUI: the examine cursor of a point-out. Least form: its show and
// hide with the sequence each plays, its position within movement limits,
// its looks and state bytes; the layout it draws comes later.
#include "game/gui/framework/uAppGUI.h"

class uCursorGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCursorGUI)

public:
    static constexpr u32 SEQ_IDLE = 1;
    static constexpr u32 SEQ_APPEAR = 2;
    static constexpr u32 SEQ_HIDE = 10009;

    // Re-centred, it plays its appear sequence; else it shows at once.
    void show(bool recentre);
    void hide();
    void setLimits(f32 left, f32 top, f32 right, f32 bottom);
    // Positions are kept within the limits.
    void setX(f32 x);
    void setY(f32 y);
    f32 getScreenX() const { return mX; }
    f32 getScreenY() const { return mY; }
    // Sequence 2 or 10009 still playing.
    bool isAnimating() const { return (mSequence == SEQ_APPEAR || mSequence == SEQ_HIDE) && !mSequenceDone; }
    void setLook(u8 look, u8 onHit) { mLook = look, mOnHitLook = onHit; }
    u32 getSequence() const { return mSequence; }
    // The sequence played to its end.
    void finishSequence() { mSequenceDone = true; }
    // A sequence plays this many moves (least form of the layout's length).
    s32 mSequenceFrames = 3;
    void move() override;

    bool mMoveEnable = true;
    u8 mState[3] = {};
    u8 mLook = 0;
    u8 mOnHitLook = 0;

private:
    void play(u32 sequence);
    f32 mX = 0.0f, mY = 0.0f;
    f32 mLimit[4] = {-1e9f, -1e9f, 1e9f, 1e9f};
    u32 mSequence = 0;
    bool mSequenceDone = true;
    s32 mSequenceLeft = 0;
};
