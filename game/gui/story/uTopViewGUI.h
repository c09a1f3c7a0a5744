#pragma once
// uTopViewGUI: the top view (GUI id 18). It loads no layout itself: two
// uTopViewGUIImpl panels play the demo layouts, and panel 0 carries the fade
// and the pan this unit drives. Its 80-byte record in the scenario's save
// holds panel 0's picture with the pan and fade at their ends.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/story/uTopViewGUIImpl.h"
#include "game/util/cInterpolator.h"

class uTopViewGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTopViewGUI)

public:
    static constexpr s32 PANEL_NUM = 2;
    static constexpr u32 RECORD_BYTES = 80;
    // Pan targets are in quarter units; a horizontal pan over a bound
    // layout in its own units.
    static constexpr f32 PAN_SCALE = 4.0f;
    static constexpr f32 PAN_X_LAYOUT_SCALE = 4.8f;
    static constexpr s32 PICTURE_ROWS = uTopViewGUIImpl::PICTURE_ROWS;

    uTopViewGUI();
    ~uTopViewGUI() override;
    void move() override;
    void requestDelete() override;

    // Panel `n` shows DEMO row `row`: pan and fade stopped, full alpha,
    // panel 0 back at its place; the virtual screen on for the full-screen
    // rows. The plain form (the event-picture GUI's) plays type 0 and leaves
    // the virtual screen.
    void showDemo(s32 row, s32 sequence, s32 n, s32 playType);
    void showDemoPlain(s32 row, s32 sequence, s32 n);
    static bool usesVirtualScreen(s32 row);
    void showBig(s32 row);
    void showScroll(s32 row);
    void play(s32 sequence, s32 n, s32 playType);
    // A negative duration keeps the running one and its time.
    void fadeIn(f32 duration);
    void fadeOut(f32 duration);
    void pan(const KxVector2& target, f32 duration, s32 ease, bool atOnce);
    void panX(f32 x, f32 duration, s32 ease);
    // The background fader back to white at once, then panel `n` hides.
    void hide(s32 n);
    bool isBusy(s32 n) const;
    using uAppGUI::isShown;
    bool isShown(s32 n) const;
    s32 getSequence(s32 n) const;
    void setFrame(f32 frame, s32 n);
    f32 getFrame(s32 n) const;
    void setSpeed(f32 speed, s32 n);
    void setColor(const KxVector4& colour, s32 n);
    // What auto-play reads as the first entry's state: panel 0's mode.
    s32 getFirstEntryState() const;

    void storeToSave(u8* record) const;
    // Modes, rows, sequences and play types outside their ranges and
    // non-finite pan or fade values load as none and finished.
    void loadFromSave(const u8* record);

    uTopViewGUIImpl* getPanel(s32 n) const;
    // The pan's value now; zero while no pan has a duration.
    KxVector2 getPanValue() const;

    cInterpolator<f32> mFade;
    cInterpolator<KxVector2> mPan;
    cUnitRef mpPanel[PANEL_NUM];

private:
    void createPanels();
    void startFade(f32 from, f32 to, f32 duration);
    void deletePanels();
    // Pan and fade stopped, panel `n` at full alpha (panel 0 also back at
    // its place); the panel, or null.
    uTopViewGUIImpl* resetForShow(s32 n);
    void stepFade(uTopViewGUIImpl& panel);
    bool panelRowHides(const uTopViewGUIImpl& panel) const;
};
