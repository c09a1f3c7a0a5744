#pragma once
// uMsgCaptionGUI: the one-line caption box the main message window shows
// above itself for the current speech line, with the texts of the caption
// file of the text language addressed by caption id (30: no caption yet).
// Made by its window, which saves its 8-byte record (id, shown flag).
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObjMessage;
class cResource;
class uMsgWndGUI;

class uMsgCaptionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMsgCaptionGUI)

public:
    static constexpr u32 RECORD_BYTES = 8;
    static constexpr s32 NO_CAPTION = 30;
    static constexpr u32 DRAW_PRIORITY = 260;

    explicit uMsgCaptionGUI(uMsgWndGUI* owner = nullptr);
    ~uMsgCaptionGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;

    // Message `id` of the caption file, or no text when it is missing.
    void setText(s32 id);
    void setShown(bool on) { mShown = on ? 1 : 0; }
    bool isShownFlag() const { return mShown != 0; }
    // PosY 118 when true, 992 when false.
    void setTopPosition(bool top);
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    f32 mLowerPosY = 992.0f;
    f32 mUpperPosY = 118.0f;
    cGUIInstAnimation* mpInstAnim = nullptr;
    cGUIInstance* mpInstFrame = nullptr;
    cGUIObjMessage* mpObjText = nullptr;
    cUnitRef mOwner;
    cResource* mpCaptions = nullptr;
    s32 mCaptionId = NO_CAPTION;
    s32 mShown = 0;
    s32 mSpare = 0;

private:
    void findText();
    bool isVisibleByWindow() const;
};
