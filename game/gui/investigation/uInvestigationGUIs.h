#pragma once
// uMoveMainGUI: the large panel of the move screen: the picture of the place
// under the list's cursor (its colour picture for the current place), two
// explanation texts, the current-place or new-place mark, the detective's
// icon, a hint pop-up the owner can ask for at the opening, and a button
// guide. The move controller opens and closes it and feeds it the selected
// place every frame. This header also brings the examination's controller
// and pointer to the callers that reach all three through it.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"

class cGUIInstAnimation;
class cGUIObject;
class cGUIObjMessage;
class rGUIMessage;

class uMoveMainGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMoveMainGUI)

public:
    static constexpr const char* LAYOUT = "UI\\1_ig\\13_dtc\\dtc_move_main";
    static constexpr const char* DEFAULT_PICTURE = "UI\\1_ig\\13_dtc\\tex\\dtc_move_pic00_BM_NOMIP_HQ";
    static constexpr const char* DEFAULT_ICON = "UI\\1_ig\\13_dtc\\tex\\dtc_move_chr_icon00_BM_NOMIP_HQ";
    static constexpr u32 PICTURE_ENTRY = 11, ICON_ENTRY = 6;
    static constexpr u32 PRIORITY = 400;
    static constexpr s32 PLACE_NONE_VX = 32, PLACE_NONE_QK = 61;
    enum State : u8 { STATE_IDLE, STATE_OPENING, STATE_CLOSING = 3, STATE_HINT_PENDING, STATE_HINT_SHOWN, STATE_HINT_CLOSING };

    uMoveMainGUI();
    ~uMoveMainGUI() override;
    static uMoveMainGUI* getInstance() { return mpInstance; }
    void init() override;
    void move() override;
    void requestDelete() override;
    void bindParts();

    void show(bool withHint);
    void hide();
    // The place under the list's cursor with its texts; only while open.
    void setPlaceVX(const char* content, const char* support, s32 place, bool current, bool isNew, bool force);
    void setPlaceQK(const char* content, const char* support, s32 place, bool current, bool isNew, bool force);
    // The set's variant of the two.
    void setPlace(const char* content, const char* support, s32 place, bool current, bool isNew, bool force);
    bool isAnimating() const;
    bool isHintShowing() const;
    bool isOpen() const { return isShown(); }
    f32 getLayoutScale() const;
    u8 getState() const { return u8(mRno & 0xFFu); }
    void setRoutine(u32 value) { mRno = (mRno & ~0xFFu) | (value & 0xFFu); }
    // The texture path last put into the picture entry ("" for the default).
    const char* getPicturePath() const { return mPicturePath; }
    const char* getIconPath() const { return mIconPath; }

    f32 mHintTime = 1.5f;
    cGUIInstance* mpScaleInstance = nullptr;
    cGUIInstAnimation* mpMainPanel = nullptr;
    cGUIObject* mpPicture = nullptr;
    cGUIObjMessage* mpContentText = nullptr;
    cGUIInstAnimation* mpSubPanel = nullptr;
    cGUIObjMessage* mpSupportText = nullptr;
    rGUIMessage* mpCommonMessages = nullptr;
    const char* mpShownContent = nullptr;
    const char* mpShownSupport = nullptr;
    s32 mPlaceVX = PLACE_NONE_VX;
    s32 mPlaceQK = PLACE_NONE_QK;
    u8 mIsCurrent = 0;
    u8 mIsNew = 0;
    cGUIObject* mpNowMark = nullptr;
    cGUIObject* mpNewMark = nullptr;
    cGUIObject* mpPanelObject = nullptr;
    cGUIInstAnimation* mpHintWindow = nullptr;
    cGUIObjMessage* mpHintText = nullptr;
    u8 mHintPending = 0;
    f32 mHintTimer = 0.0f;
    cButtonGuideRequest mGuideRequest;

private:
    void updateMarks();
    void restoreTextures();
    void putTexture(u32 entry, const char* path, char* keptPath);
    void writeTexts(const char* content, const char* support);
    void showPanelLook(s32 place, bool qk);
    void stepHint();
    void stepPanels();
    void releaseCommonMessages();
    void showCharacterIcon();
    static uMoveMainGUI* mpInstance;
    char mPicturePath[PATH_SIZE] = {};
    char mIconPath[PATH_SIZE] = {};
};
