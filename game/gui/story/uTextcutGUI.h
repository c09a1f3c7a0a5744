#pragma once
// uTextcutGUI: the text-page GUI (GUI id 5): document pages with an optional
// title laid over the scene by the scripts (slot 0) or shown by the court
// record's evidence detail (slot 1), and the tint the event fader sets. It
// has no layout of its own: each slot is a uTextcutGUIImpl unit.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"
#include "core/text/KxString.h"
#include "game/gui/story/PictureTint.h"
#include "game/gui/story/uTextcutGUIImpl.h"

class rGUIMessage;

class uTextcutGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTextcutGUI)

public:
    // The five text-page files of the GUI language are got here.
    uTextcutGUI();
    ~uTextcutGUI() override;
    // The text-page flag goes and both slots with it.
    void requestDelete() override;
    void setPageColor(const KxVector4& colour, u32 slot);
    KxVector4 getPageColor(u32 slot) const { return mTint.get(slot); }

    // Its 8-byte record in the game block: the current page (s32 at 0; the
    // other 4 bytes are not written). Loading shows the page again in slot
    // 0 by the running set's rule; -1, or a page outside the set's table,
    // shows nothing.
    static constexpr u32 RECORD_BYTES = 8;
    void storeToSave(u8* record) const;
    void loadFromSave(const u8* record);

    // ---- The text pages ----
    // Slot 0 holds the script's page, slot 1 the court record's evidence
    // detail. A page id is a row of the set's TEXTCUT table: its text is
    // message `content` of text-page file `story` (0-4), its title message
    // `title` when that is 0 or more. In set QK ids 39-42 and 43-46 ignore
    // their row: message (id - 39) of ADDON_FILE_8, resp. (id - 43) of
    // ADDON_FILE_9, files in the "msg" folder of the add-on content, got at
    // each show and let go after. A missing add-on file puts the scenario's
    // add-on state at 2 and leaves the slot's previous texts. While slot 0
    // shows a page, system flag 7 of the set is set and the page is the
    // current page.
    static constexpr u32 SLOT_NUM = 2;
    static constexpr u32 FILE_NUM = 5;
    static constexpr s32 ADDON_FIRST_8 = 39;
    static constexpr s32 ADDON_FIRST_9 = 43;
    static constexpr s32 ADDON_LAST = 46;
    static constexpr s32 NO_PAGE = -1;
    static constexpr u32 SEQ_UNTITLED = 1000000;
    static constexpr u32 SEQ_TITLED = 1000001;
    static constexpr const char* ADDON_FILE_8 = "txtcut8_jpn";
    static constexpr const char* ADDON_FILE_9 = "txtcut9_jpn";
    struct cPage {
        s32 mRow = NO_PAGE;
        bool mShown = false;
        // The add-on file of an add-on row and its message, else null.
        const char* mpAddOnFile = nullptr;
        s32 mAddOnMessage = -1;
        // The page's text and title (empty without them) and the text
        // instance's sequence: titled or not.
        KxString mText;
        KxString mTitle;
        u32 mSequence = SEQ_UNTITLED;
    };
    // False, and nothing shown, for a page id outside the set's table or a
    // slot other than 0 and 1.
    bool showTextPageVX(s32 id, u32 slot);
    bool showTextPageQK(s32 id, u32 slot);
    // Slot 0 also clears the text-page flag and the current page; the
    // background fader goes back to white at once.
    void hideTextPage(u32 slot);
    s32 getCurrentPage() const { return mCurrentPage; }
    cPage mPages[SLOT_NUM];
    u32 mBgFaderStarts = 0;

    // ---- The slots (neutral answers without the slot) ----
    uTextcutGUIImpl* getSlot(u32 slot) const;
    void setArrowsShown(s32 allowed, u32 slot);
    void setPageOffsetX(f32 x, u32 slot);
    KxVector4 getPageNumberPos(u32 slot) const;
    f32 getPageScaleX(u32 slot) const;
    // 0 left, 1 right, 2 neither (and 2 without the slot).
    u32 hitTestArrows(u32 slot);
    void pressArrow(u32 side, u32 slot);
    void setSwiping(u8 swiping, u32 slot);
    u8 isSwiping(u32 slot) const;
    cUnitRef mSlots[SLOT_NUM];

private:
    template <class Tables>
    bool showTablePage(s32 id, cPage& page) const;
    // False when the add-on file is missing and the page keeps its texts.
    bool showAddOnPage(s32 id, cPage& page) const;
    void markShown(s32 id, u32 slot, bool newText);
    void createSlots();
    void deleteSlots();
    // Message `index` of text-page file `story`; empty without it.
    const char* fileMessage(u32 story, u32 index) const;
    // The add-on row's text into `text`; false when its file is missing.
    static bool loadAddOnText(const cPage& page, KxString& text);
    void loadFiles();
    void releaseFiles();
    s32 mCurrentPage = NO_PAGE;
    rGUIMessage* mpFiles[FILE_NUM] = {};
    cPictureTint mTint;
};
