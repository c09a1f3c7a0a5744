#pragma once
// uSubPanelBattleGUI: the jury panel of the jury battle. Six juror buttons
// in the looks of their states, a cursor over the juror the player points
// at and a bar; the cursor moves by pad, wheel or pointer. Every frame it
// drives the jury box's lamps on the stage from the juror states, shown or
// not. Between `beginView` and `endView` (the script's page end) the second
// viewport shows the panel's own motion camera and the spotlight stands on
// the selected (speaking) juror.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/subpanel/cSubPanelButtonTouch.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"
#include "game/gui/trial/JuryCursor.h"

class cGUIInstAnimation;
class cGUIInstNull;

class uSubPanelBattleGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelBattleGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\32_battle\\battle_sub01";
    static constexpr s32 JUROR_NUM = nJuryCursor::JUROR_NUM;
    static constexpr s32 DRAW_PRIORITY = 120;
    // The jury box's model among the layout's ornaments; its materials with
    // tags 1-6 are the lamps of jurors 0-5.
    static constexpr u32 LAMP_ORNAMENT = 10;
    static constexpr u32 LAMP_SLOT = 0;
    // The battle view: the cut of the camera list, the spotlight's scale and
    // fade, and the bit of the set's episode flag word while it is on.
    static constexpr u32 VIEW_CAMERA_CUT = 12;
    static constexpr u32 VIEW_VIEWPORT = 1;
    static constexpr f32 VIEW_SPOT_SCALE_X = 0.18f;
    static constexpr f32 VIEW_SPOT_SCALE_Y = 0.6f;
    static constexpr s32 VIEW_SPOT_FADE_FRAMES = 5;
    static constexpr u32 VIEW_FLAG_BIT = 0x100;
    static constexpr u32 SPOT_LIGHT_GUI = 40;
    // The cursor steps up on 18 or 22, down on 20 or 24; SE type 9, number 21.
    static constexpr u32 BUTTON_UP = 18, BUTTON_UP_ALT = 22, BUTTON_DOWN = 20, BUTTON_DOWN_ALT = 24;
    static constexpr s32 CURSOR_SE_TYPE = 9, CURSOR_SE_NUMBER = 21;
    static constexpr s32 GUIDE_BUTTONS[3] = {30, 56, 1};

    enum Stat : u32 { STAT_HIDDEN = 0, STAT_APPEARING = 1, STAT_LEAVING = 2, STAT_SHOWN = 3 };
    enum Sequence : u32 { SEQ_REST = 1, SEQ_APPEAR = 2, SEQ_LEAVE = 3, SEQ_OFF = 10012 };
    // A row of the juror button sequences: the selected juror's, the cursor
    // juror's, those of states 0 and 1, and the cursor's first (plus the
    // cursor position).
    struct Looks {
        u32 mSelected, mCursorJuror, mState0, mState1, mCursorBase;
    };
    static constexpr Looks LOOKS_SHOW{1000037, 1000039, 1000018, 1000022, 1000031};
    static constexpr Looks LOOKS_HIDE{1000038, 1000040, 1000019, 1000023, 1000041};
    static constexpr Looks LOOKS_FRAME{1000017, 1000013, 1000001, 1000002, 1000025};

    explicit uSubPanelBattleGUI(uSubPanelCtrlGUI* owner = nullptr);
    ~uSubPanelBattleGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Layout parts, the motion camera on line 6, hidden, priority 120, the guide.
    void init() override;
    // The frame's step (nothing while the options screen is open), then the
    // late step: the cursor input.
    void move() override;
    // The motion camera goes with the panel.
    void requestDelete() override;

    // ---- The controller's battle state ----
    void show();
    void hide();
    bool isBarAnimating() const { return mRoutine; }

    // ---- The script's page end ----
    void beginView();
    void endView();
    // The battle view is on (between beginView and endView).
    bool isRunning() const { return mViewOn; }
    s32 getCursorPos() const { return mCursorPos; }
    s32 getSelectJurorIdx() const { return mSelectJurorIdx; }
    void setDisableFlag(bool value) { mDisableFlag = value; }
    bool getDisableFlag() const { return mDisableFlag; }

    // ---- Cursor moves by the jury's rule (true when the cursor moved) ----
    // A tap on `juror`, or a step of the cursor (+1 up, -1 down), over the
    // six juror states; nothing while disabled.
    bool tapJuror(const s32 (&states)[JUROR_NUM], s32 juror);
    bool stepCursor(const s32 (&states)[JUROR_NUM], s32 step);

    // The late step, alone.
    void updateInput();
    // The juror states of the current scenario (2, a seat not in use,
    // without one).
    static void readJurorStates(s32 (&states)[JUROR_NUM]);
    cUnit* getCameraUnit() const { return mCamera.get(); }

    // ---- Layout parts ----
    cGUIInstAnimation* mpBar = nullptr;
    cGUIInstAnimation* mpCursor = nullptr;
    cGUIInstAnimation* mpLight = nullptr;
    cGUIInstAnimation* mpJurors[JUROR_NUM] = {};
    cSubPanelButtonTouch mJurorTouch[JUROR_NUM];
    cGUIInstNull* mpNull = nullptr;

    // ---- Properties, in the list's order ----
    u32 mStat = STAT_HIDDEN;
    s32 mCursorPos = 0;
    s32 mSelectJurorIdx = 0;
    bool mDisableFlag = false;

    cUnitRef mCamera;
    cButtonGuideRequest mButtonGuide;
    // The bar routine runs (a shown/hidden change in progress).
    bool mRoutine = false;
    bool mViewOn = false;

private:
    bool findParts();
    void addGuideItems();
    void createCamera();
    void setStat(u32 stat, s32 routineNo);
    void play(cGUIInstAnimation* part, u32 sequence);
    void applyLooks(const Looks& looks);
    void stepBar();
    void driveLamps();
    bool inputOpen() const;
    void aimCamera();
    void releaseCamera();
    void endViewAndReleaseCamera();
    void updateJurorTouches();
    void aimSpotLight();
};
