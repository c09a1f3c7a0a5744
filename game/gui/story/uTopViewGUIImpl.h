#pragma once
// uTopViewGUIImpl: one panel of the top view. It loads one demo layout at a
// time (a DEMO row's, or the scroll or big layout with a row's picture in
// it) and plays a sequence of its "i_demo" instance; hiding waits one frame
// so the picture that replaces it can come up first.
#include "core/math/KxVector.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstNull;
class cGUIInstAnimation;

class uTopViewGUIImpl : public uAppGUI {
    KX_DECLARE_CLASS(uTopViewGUIImpl)

public:
    enum Mode : s8 { MODE_NONE = -1, MODE_DEMO = 0, MODE_SCROLL = 1, MODE_BIG = 2 };
    enum PlayType : u8 { PLAY_FORWARD = 0, PLAY_BACKWARD = 1, STILL_FIRST = 2, STILL_LAST = 3 };
    static constexpr const char* SCROLL_LAYOUT = "UI\\2_doc\\24_demo\\demo_scroll";
    static constexpr const char* BIG_LAYOUT = "UI\\2_doc\\24_demo_QK\\demo_big";
    static constexpr u32 SCROLL_TEXTURE_ENTRY = 7;
    static constexpr u32 BIG_TEXTURE_ENTRY = 17;
    // Scroll and big pictures come from rows below this.
    static constexpr s32 PICTURE_ROWS = 16;
    // A DEMO path is copied into this many bytes, terminator included.
    static constexpr u32 DEMO_PATH_BYTES = 128;
    static constexpr u32 SAVE_MIRROR_BYTES = 68;
    // System flag (type 0) that a demo row with `hide` is up.
    static constexpr u32 SHOWN_FLAG = 16;

    uTopViewGUIImpl();
    ~uTopViewGUIImpl() override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;

    // False (nothing changed) for a row outside the set's table.
    bool showDemo(s32 row, s32 sequence, u8 playType);
    bool showScroll(s32 row);
    bool showBig(s32 row);
    void play(s32 sequence, u8 playType);
    void hide();
    // The pan's value as "i_demo"'s place: scroll pictures move across,
    // big ones both ways, demos stay.
    void setPos(const KxVector2& value);
    void setFrame(f32 frame);
    void setSpeed(f32 speed);
    f32 getFrame() const;
    bool hasLayout() const { return getLayout() != nullptr; }
    bool hasPendingHide() const { return mpPendingHide != nullptr; }
    // Whether DEMO row `row` of the set's table carries `hide`.
    static bool demoRowHides(s32 row);
    static bool isSetQK();
    // The DEMO row's path in the text language: the first "_jpn" becomes
    // "_eng" unless the text is Japanese. Empty for a row outside the table.
    static void demoPathOf(s32 row, char (&out)[DEMO_PATH_BYTES]);

    using Step = void (uTopViewGUIImpl::*)();
    // 0 or 1; panel 1 draws over panel 0.
    s32 mIndex = 0;
    cGUIInstNull* mpInstNull = nullptr;
    cGUIInstAnimation* mpInstDemo = nullptr;
    f32 mAlpha = 1.0f;
    // "i_demo"'s place as the pan last gave it (the unit's own place is mPos).
    KxVector3 mDemoPos{0.0f, 0.0f, 0.0f, 0.0f};
    s8 mMode = MODE_NONE;
    s8 mRow = -1;
    s8 mSeq = -1;
    u8 mPlayType = PLAY_FORWARD;
    u8 mPlaying = 0;
    u32 mRno = 0;
    Step mpPendingHide = nullptr;
    u8 mSaveMirror[SAVE_MIRROR_BYTES] = {};

private:
    void bindLayout(const char* path);
    void finishHide();
    void putPicture(u32 entry, const char* path);
    bool showPictureIn(s32 row, const char* layout, u32 entry, const char* path, s8 mode);
    void hideFramesOfLanguage();
    void setShownFlag(bool on);
    f32 lastFrame() const;
};
