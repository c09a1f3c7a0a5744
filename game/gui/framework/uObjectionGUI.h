#pragma once
// uObjectionGUI: the big-font court cut-in (GUI id 1): a shouted word drawn
// as a large picture with its shadow and balloon, with its sound effect, a
// pad vibration, a screen flash and, in the log variants, a back-log line.
// Routines: 0 hidden, 1 playing, 2 hide requested, 3 resetting, 4 idle.
// While the keep flag is set the cut-in stays shown and keeps its pictures
// after its sequence ends.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObject;

class uObjectionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uObjectionGUI)

public:
    static constexpr s32 KIND_NUM = 8;
    static constexpr s32 KIND_NONE = 8;
    static constexpr s32 VARIANT_NONE = 2;
    static constexpr u32 SEQ_HIDDEN = 10012;
    enum Routine : u8 { ROUTINE_HIDDEN = 0, ROUTINE_PLAYING = 1, ROUTINE_HIDE = 2, ROUTINE_RESET = 3, ROUTINE_IDLE = 4 };

    // The cut-in's sound effect: none when `column` (or the kind) lies
    // outside the set's table.
    struct Se {
        bool mPlays = false;
        s32 mType = 0;
        s32 mNumber = 0;
    };
    static Se seFor(s32 set, s32 courtMode, s32 kind, s32 column);
    // The sequence of kind `kind` (0-7) with or without emphasis, in the
    // normal (0) or second (1) variant.
    static u32 sequenceFor(s32 kind, bool emphasis, s32 variant);
    // The picture and balloon texture names of a kind and variant.
    static const char* pictureName(s32 kind, s32 variant);
    static const char* balloonName(s32 kind, s32 variant);

    uObjectionGUI();
    void init() override;
    void move() override;

    void startQK(s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode);
    void startVX(s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode);
    void startQKWithLog(s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode);
    void startVXWithLog(s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode);
    // Clears the visible bit and asks for the hide.
    void hide();
    // Loads the three pictures of (kind, variant) unless they are current.
    void setPictures(s32 kind, s32 variant);
    u8 getRoutine() const { return u8(mRno & 0xFFu); }
    bool isPlaying() const { return getRoutine() >= ROUTINE_PLAYING && getRoutine() <= ROUTINE_RESET; }

    cGUIInstAnimation* mpInstCutIn = nullptr;
    cGUIInstance* mpInstAttribute = nullptr;
    cGUIObject* mpObjFont = nullptr;
    cGUIObject* mpObjShadow = nullptr;
    cGUIObject* mpObjBalloon = nullptr;
    cGUIObject* mpObjLineUK = nullptr;
    s32 mCurrentKind = KIND_NONE;
    s32 mCurrentVariant = VARIANT_NONE;
    u8 mKeep = 0;
    // The picture sets loaded so far.
    u32 mPictureLoads = 0;

    // ---- The page ends' names (the hold is the keep flag) ----
    bool isHeld() const { return mKeep != 0; }
    void setHold(bool on) { mKeep = on ? 1 : 0; }
    bool isHidden() const { return mHidden; }
    // A cut-in of `kind` shouting for `character` in the live set.
    void show(s32 kind, s32 character, bool voice, s32 variant, bool hold, s32 nameId);
    void showAndLog(s32 kind, s32 character, bool voice, s32 variant, bool hold, s32 nameId);
    // Playing, asked to hide or resetting (routines 1-3). Without its
    // cut-in instance a start plays nothing, so the cut-in is never busy.
    bool isBusy() const { return isPlaying(); }
    s32 mKind = -1;
    s32 mCharacter = -1;
    s32 mNameId = -1;
    bool mVoice = false;
    bool mLogged = false;
    bool mHidden = false;
    u32 mShows = 0;

private:
    void start(bool qk, s32 kind, s32 column, bool playSe, bool remap, bool emphasis, s32 variantCode);
    void addLogLine(bool qk, s32 kind, bool remap, s32 variantCode);
    void resetPictures();
    void setRoutine(u8 routine) { mRno = (mRno & ~0xFFu) | routine; }
};
