#pragma once
// uSubPanelChoiceGUI: the choice column of the lower screen. Up to four
// choice buttons appear (staggered or at once), are selected by keys or by
// the pointer, and close or confirm the choice; the scenario manager holds
// the count, the captions and the selected index.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/subpanel/cSubPanelChoiceButton.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class uSubPanelChoiceGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelChoiceGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\topic";
    static constexpr u32 CHOICE_NUM = 4;
    static constexpr u32 RECORD_BYTES = 144;
    static constexpr u32 ROUTINE_OFFSET = 140;
    static constexpr u32 TEMPLATE_INSTANCE = 3;
    static constexpr u32 FRAME_INSTANCE = 8;
    static constexpr u32 CAPTION_OBJECT = 4;
    static constexpr f32 BASE_X = 960.0f;
    static constexpr f32 BASE_Y = 490.0f;
    enum Mode : s32 {
        MODE_OFF = 0,
        MODE_SELECT = 1,
        MODE_APPEAR = 2,
        MODE_CLOSE = 3,
        MODE_APPEAR_AT_ONCE = 4,
        MODE_CLOSE_OTHER = 5,
        MODE_DECIDE = 6,
    };
    static constexpr s32 MODE_NUM = 7;
    // The button-guide requests: A normal, B without the back log, C and D
    // in the special scene with the choices shown and hidden.
    enum Request : u32 { REQUEST_A, REQUEST_B, REQUEST_C, REQUEST_D, REQUEST_NUM };
    // Bit 5 of the controller's event word: a choice was decided.
    static constexpr u32 EVENT_DECIDED = 1u << 5;

    explicit uSubPanelChoiceGUI(uSubPanelCtrlGUI* owner = nullptr);
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void update() override;
    void postMove() override;
    void draw(cDraw& draw) override;

    void setMode(s32 mode);
    s32 getMode() const { return mMode; }
    bool isDecided();
    bool isAnyChoiceAnimating() const;
    bool isBacklogButtonUsable();
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    // The column's y offset of choice `index` of `count` (1-4).
    static f32 columnOffset(u32 count, u32 index);
    // Episode set 1, scenario 4, chapter 302, scene 3: the choices can be hidden.
    static bool isSpecialScene();
    u32 getSubStep() const { return mRno & 0xFFu; }
    cSubPanelChoiceButton& getChoice(u32 index) { return mChoiceButton[index < CHOICE_NUM ? index : 0]; }
    s32 getSelected() const { return mSelected; }
    u32 getCount() const { return mCount; }
    bool areChoicesShown() const { return mChoicesShown; }
    const cButtonGuideRequest& getRequest(u32 request) const { return mRequests[request < REQUEST_NUM ? request : 0]; }

    s32 mMode = MODE_OFF;
    cGUIInstance* mpNull = nullptr;
    s32 mSelected = 0;
    u32 mCount = 0;
    f32 mTimer = 0.0f;
    cSubPanelChoiceButton mChoiceButton[CHOICE_NUM];
    cTouchCtrl mTouch;
    bool mChoicesShown = false;
    cButtonGuideRequest mRequests[REQUEST_NUM];
    f32 mBaseX = BASE_X;
    f32 mBaseY = BASE_Y;
    bool mBacklogUsable = false;

private:
    void setSubStep(u32 step) { mRno = (mRno & ~0xFFu) | (step & 0xFFu); }
    void buildRequests();
    void fileRequest();
    void appear();
    void select();
    void selectByPointer(bool& found);
    void selectByKeys();
    void toggleInSpecialScene();
    void showSelection();
    void close();
    void decide();
    s32 readSelected() const;
    void writeSelected() const;
    u32 readCount() const;
    s32 captionOf(u32 index) const;
    bool isVisibleChoice(const cSubPanelChoiceButton& choice) const;
    // The app pad's choice-active marker.
    static void markChoiceActive(bool on);
};
