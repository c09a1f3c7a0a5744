#pragma once
// uTopViewGUI: the overhead-view GUI (GUI id 18): its layouts, the tint of its
// picture slots, which the event fader sets, and the picture the script
// commands show (its path; the drawing comes later).
#include "game/gui/framework/GuiMoves.h"
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/story/PictureTint.h"

class uTopViewGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTopViewGUI)

public:
    uTopViewGUI();
    void setPictureColor(const KxVector4& colour, u32 slot) { mTint.set(colour, slot); }
    KxVector4 getPictureColor(u32 slot) const { return mTint.get(slot); }

    // What its first entry reports (1 while the overhead view shows it).
    s32 getFirstEntryState() const { return mFirstEntryState; }
    s32 mFirstEntryState = 0;

    // Its record in the game block.
    static constexpr u32 RECORD_BYTES = 80;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

    // ---- The demo pictures as the script commands show them ----
    // Scroll and large pictures from rows 0-15 of mSCROLL, demo pictures
    // from mDEMO. Fades and moves last as many moves as their frames, at
    // least one; flag (0, 16) is cleared when a fade out starts.
    static constexpr s32 SCROLL_ROWS = 16;
    static constexpr f32 SCROLL_ZOOM = 4.8f;
    static constexpr f32 MOVE_SCALE = 4.0f;
    enum Kind : u8 { KIND_NONE = 0, KIND_SCROLL = 1, KIND_BIG = 2, KIND_PICTURE = 3 };
    // Scroll and large pictures play in their own layouts; a demo picture
    // in the GUI's own. `path`: the row's picture (null or empty: none);
    // a demo picture's "_jpn" becomes "_eng" unless the text is Japanese.
    static constexpr const char* SCROLL_LAYOUT = "UI\\2_doc\\24_demo\\demo_scroll";
    static constexpr const char* BIG_LAYOUT = "UI\\2_doc\\24_demo_QK\\demo_big";
    void showScroll(s32 row, const char* path = nullptr);
    void showBig(s32 row, const char* path = nullptr);
    void showPicture(s32 row, s32 variant, s32 option, const char* path = nullptr);
    // A DEMO row in panel `panel` (only panel 0 here) with its sequence and
    // play type; the virtual screen goes on for the rows drawn over the
    // full screen and off for the others. The plain form (the event-picture
    // GUI's) plays type 0 and leaves the virtual screen.
    void showDemo(s32 row, s32 sequence, s32 panel, s32 playType, const char* path = nullptr);
    void showDemoPlain(s32 row, s32 sequence, s32 panel, const char* path = nullptr);
    static bool usesVirtualScreen(s32 row);
    void setSpeed(f32 speed, s32 /*panel*/) { mSpeed = speed; }
    // The background fader back to white at once, the panel hidden.
    void hide(s32 /*panel*/) { close(); }
    const char* getPicturePath() const { return mPicturePath; }
    void fadeIn(f32 frames);
    void fadeOut(f32 frames);
    // The picture's step ends; a fade out already started runs to its end.
    void close();
    void zoom(f32 value, f32 frames, s32 easing);
    void move(f32 x, f32 y, f32 frames, s32 easing, bool atOnce);
    bool isBusy() const { return mBusyLeft > 0; }
    // Frames past the last stop at the last.
    void setFrame(s32 frame, s32 option);
    s32 getFrame() const { return mFrame; }
    void move() override;
    u8 mKind = KIND_NONE;
    s32 mRow = -1;
    s32 mVariant = 0;
    s32 mOption = 0;
    bool mShown = false;
    bool mFadingOut = false;
    f32 mZoom = 1.0f;
    f32 mX = 0.0f;
    f32 mY = 0.0f;
    s32 mFrame = 0;
    s32 mLastFrame = 0;
    s32 mPlayType = 0;
    bool mVirtualScreen = false;
    f32 mSpeed = 1.0f;
    s32 mBusyLeft = 0;
    u32 mBgFaderResets = 0;

private:
    void busyFor(f32 frames) { mBusyLeft = nGuiMoves::movesOf(frames); }
    // Loads `layout` unless it is the one in use.
    void useLayout(const char* layout);
    void setPicturePath(const char* path, bool localise);
    char mPicturePath[PATH_SIZE] = {};
    cPictureTint mTint;
};
