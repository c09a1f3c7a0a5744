#pragma once
// uCourtRecordGUI::cDetail::uSampleGUI: the blood-sample sheet of set nVX,
// laid over each blood-sample page of the detail view: the sample's name,
// where it was taken and its colour, a face icon, a colour swatch and the
// two page arrows. It only shows: the detail view turns the pages, marks it
// busy while a page key or swipe runs and shows and hides it.
#include <string>

#include "game/gui/investigation/uCourtRecordGUI.h"

class uCourtRecordGUI::cDetail::uSampleGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCourtRecordGUI::cDetail::uSampleGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\sample_main";
    static constexpr const char* MESSAGES = "msg\\blood_sample_jpn";
    static constexpr u32 SEQ_IDLE = 1, SEQ_PRESSED = 10009, SEQ_HIDDEN = 10012;
    static constexpr u32 FACE_FLAGGED = 1000009;
    static constexpr u32 BUTTON_OBJECT = 22;
    static constexpr u32 ROW_NUM = 4;
    enum Arrow : u32 { ARROW_LEFT, ARROW_RIGHT, ARROW_NUM };
    // One sheet: the detail index it belongs to in each set, its four
    // message numbers and its face and colour sequences.
    struct cRow {
        u32 mIndexVX;
        u32 mIndexQK;
        u32 mName, mPlaceHeader, mPlace, mColor;
        u32 mFace, mColorSequence;
    };
    static const cRow ROWS[ROW_NUM];

    static uSampleGUI* create();
    uSampleGUI();
    ~uSampleGUI() override;
    // The layout loaded, the messages got, the parts bound, the headers
    // filled; hidden and playing until a paged picture starts.
    void init() override;
    // A pressed arrow goes back to idle once its press has played.
    void move() override;
    // Fills the sheet for detail page `page` (0-3) of the selected item;
    // a page whose detail index has no row leaves it as it was.
    void setPage(u32 page);
    void showArrows();
    void hideArrows();
    // The row for `detailIndex` in the current set, null for none.
    static const cRow* findRow(u32 detailIndex);
    // The name message of `row` under the set's flags.
    static u32 nameMessage(const cRow& row);
    static u32 faceSequence(const cRow& row);
    // Where the page number sits over the sheet; false without the parts.
    bool getPageNumberPlace(KxVector4& place) const;
    // The arrow whose button lies under `point` (screen pixels), -1 none.
    s32 hitTestArrows(const KxVector2& point);

    rGUIMessage* mpMessage = nullptr;
    cGUIInstAnimation* mpSample = nullptr;
    cGUIObjChildAnimationRoot* mpFace = nullptr;
    cGUIObjChildAnimationRoot* mpColor = nullptr;
    cGUIObject* mpPageNumber = nullptr;
    cGUIInstAnimation* mpArrows[ARROW_NUM] = {};
    cGUIObject* mpButtons[ARROW_NUM] = {};
    u8 mBusy = 0;
    u8 mReady = 0;
    // The text last written into m_name ("" when cleared).
    std::string mNameText;

private:
    // Shows `message` in the sheet's text `object`; answers the text ("" for none).
    const char* showMessage(const char* object, u32 message);
};
