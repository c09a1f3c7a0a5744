#pragma once
// uDialUnlockGUI: the dial lock's frame: instance 11 with its cursor
// "Null_cursor" over the selected dial, the up and down arrows (instances 6
// and 7) and the two button-guide requests, one while the dials are worked
// and one while the panel is.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObjNull;

class uDialUnlockGUI : public uAppGUI {
    KX_DECLARE_CLASS(uDialUnlockGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\33_dial\\dial_frame_sub";
    static constexpr u32 FRAME_INSTANCE = 11;
    static constexpr u32 ARROW_UP_INSTANCE = 6;
    static constexpr u32 ARROW_DOWN_INSTANCE = 7;
    enum FrameState : u32 { FRAME_DEFAULT, FRAME_DISABLE, FRAME_DECIDE, FRAME_INVISIBLE };

    uDialUnlockGUI();
    // Loads the layout without playing it, binds the frame and its cursor
    // and stays hidden.
    void init() override;
    void bindParts();

    void show();
    void hide();
    void setFrameState(u32 state);
    void setCursorX(f32 x);
    // 0 the up arrow, 1 the down arrow, under the pointer (pixels).
    bool isArrowTouched(u32 arrow, const KxVector2& point);
    void requestDialGuide();
    void requestPanelGuide();
    void removeButtonGuide();
    // The request last handed to the bar: 0 none, 1 the dials', 2 the panel's.
    u32 getShownGuide() const { return mShownGuide; }

    cGUIInstAnimation* mpFrame = nullptr;
    cGUIObjNull* mpCursorObject = nullptr;
    cButtonGuideRequest mDialGuide;
    cButtonGuideRequest mPanelGuide;

private:
    void fillGuides();
    u32 mShownGuide = 0;
};
