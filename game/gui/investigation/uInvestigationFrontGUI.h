#pragma once
// uInvestigationFrontGUI: the input layer of an examination. While the
// examination waits for the player it reads the pad, the keys, the wheel and
// the pointer, moves the owner's pointer, decides, turns the view (four
// arrows show which turns exist and can be clicked) and keeps the sub-panel's
// button guide in step with the possible turns.
// uInvestigationEvidenceBgGUIImpl: the background layer shown behind evidence.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObject;
class uInvestigationGUI;

class uInvestigationFrontGUI : public uAppGUI {
    KX_DECLARE_CLASS(uInvestigationFrontGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\arrow_4direction";
    static constexpr u32 REQUEST_NUM = 11;
    static constexpr u32 SEQ_LOOP = 1;
    static constexpr u32 SEQ_IN = 2;
    static constexpr u32 SEQ_OUT = 3;
    static constexpr u32 SEQ_PRESSED = 10009;
    static constexpr u32 SEQ_AFTER_PRESS = 10011;
    static constexpr u32 SEQ_HIDDEN = 10012;
    // Hit-test ids of the arrows in the layout.
    static constexpr s32 ID_BACK = 3;
    static constexpr s32 ID_FORWARD = 6;
    static constexpr s32 ID_UP = 18;
    static constexpr s32 ID_DOWN = 19;
    using Routine = void (uInvestigationFrontGUI::*)();

    uInvestigationFrontGUI();
    // The controller it drives, and the back log's listeners.
    void setOwner(uInvestigationGUI* owner);
    ~uInvestigationFrontGUI() override;
    void init() override;
    void move() override;
    void requestDelete() override;

    void open();
    void openIfSubPanelReady();
    void close();
    void stopInput() { mRoutine = &uInvestigationFrontGUI::routineEmpty; }
    // Back to taking input: the stored touch position cleared, no routine.
    void resetInput();
    void updateButtonGuide();
    void flashBackArrow();
    void flashForwardArrow();
    bool isBusy() const;
    bool isReady() const { return mRoutine == &uInvestigationFrontGUI::routineReady; }
    bool isDragging() const { return mRoutine == &uInvestigationFrontGUI::routineDrag; }
    bool isDragEnding() const { return mRoutine == &uInvestigationFrontGUI::routineDragEnd; }
    bool isIdle() const { return mRoutine == &uInvestigationFrontGUI::routineEmpty; }
    const cButtonGuideRequest& getRequest(u32 n) const { return mGuideRequests[n < REQUEST_NUM ? n : 0]; }
    // The request last handed to the guide bar, or -1.
    s32 getShownRequest() const { return mShownRequest; }
    u32 arrowSequence(const cGUIInstAnimation* arrow) const;
    void play(cGUIInstAnimation* arrow, u32 sequence);

    void routineEmpty() {}
    void routineOpening();
    void routineReady();
    void routineTurning();
    void routineArrowHeld();
    void routineDrag();
    void routineDragEnd();
    void routineClosing();

    static void onBackLogOpened(void* user);
    static void onBackLogClosed(void* user);

    Routine mRoutine = &uInvestigationFrontGUI::routineEmpty;
    uInvestigationGUI* mpOwner = nullptr;
    cGUIInstAnimation* mpBackArrow = nullptr;
    cGUIInstAnimation* mpForwardArrow = nullptr;
    cGUIInstAnimation* mpUpArrow = nullptr;
    cGUIObject* mpUpArrowMark = nullptr;
    cGUIInstAnimation* mpDownArrow = nullptr;
    cGUIObject* mpDownArrowMark = nullptr;
    f32 mTouchX = 0.0f;
    f32 mTouchY = 0.0f;
    f32 mFollowX = 0.0f;
    f32 mFollowY = 0.0f;
    u8 mSettled = 0;
    u8 mFollowing = 0;
    u8 mPressConsumed = 0;
    u8 mBackLogClosed = 1;
    cButtonGuideRequest mGuideRequests[REQUEST_NUM];
    f32 mTapRadius = 4.0f;
    u8 mShownBack = 0;
    u8 mShownForward = 0;
    u8 mGuideShown = 0;
    s32 mShownRequest = -1;

private:
    void buildRequests();
    void showRequest(u32 n);
    bool finished(const cGUIInstAnimation* arrow) const;
    bool allArrowsFinished() const;
    bool vertical() const;
    bool verticalFlag() const;
    void updateArrows();
    void handleDirectionButtons(bool wheelUp, bool wheelDown);
    void handlePointerPress();
    void turnBack();
    void turnForward();
    bool tryDecide();
    bool sawAppearingArrow() const;
};

class uInvestigationEvidenceBgGUIImpl : public uAppGUI {
    KX_DECLARE_CLASS(uInvestigationEvidenceBgGUIImpl)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\invest_evidence_bg";
    uInvestigationEvidenceBgGUIImpl();
    void init() override;
    void show();
    void hide();
    void move() override;
    cGUIInstAnimation* mpInstance = nullptr;
};
