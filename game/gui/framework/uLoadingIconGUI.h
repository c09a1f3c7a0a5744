#pragma once
// uLoadingIconGUI: the loading indicator, created once by the GUI system's
// system GUIs and never closed. Loading code switches it on (optionally
// after a delay) and off; it keeps showing a few frames after loading ends.
// The icon (the layout's instance of id 2) plays its opening sequence, loops
// while loading goes on, lingers five frames after it ends and plays its
// closing; with a delay it appears only 30 time units after loading began,
// and never while the saving indicator is drawn.
#include "game/gui/framework/uAppGUI.h"

class uLoadingIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uLoadingIconGUI)

public:
    static constexpr u32 ICON_INSTANCE_ID = 2;
    // Frames the icon lingers after loading ends, and the delay before a
    // delayed icon appears.
    static constexpr f32 LINGER = 5.0f;
    static constexpr f32 DELAY = 30.0f;
    enum Routine : u32 { SHOWING = 1, HIDING = 2, HIDDEN = 3 };
    static constexpr u32 EXTENDED_PRIORITY = 0x7FFFFFF;

    uLoadingIconGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;

    // Loading is going on; with `delay` the icon appears only after a while.
    void show(bool delay);
    // Loading ended; without `animate` the icon goes at once.
    void hide(bool animate);
    bool isIconVisible() const;
    u32 getRoutine() const { return mRno & 0xFF; }
    u32 getStep() const { return mRno >> 8 & 0xFF; }
    // The icon's sequence (0 without an animated icon).
    u32 getIconSequence() const;

    cGUIInstance* mpInstLoad = nullptr;
    bool mNowLoading = false;

private:
    void setRoutine(u32 routine, u32 step) { mRno = (mRno & ~0xFFFFu) | routine | step << 8; }
    void setIconVisible(bool on);
    void playIcon(u32 sequence);
    bool isIconSequenceFinished() const;
    void moveShowing();
    void moveHiding();
    void moveHidden();

    bool mDelay = false;
    f32 mTimer = 0.0f;
};
