#pragma once
// uTextcutGUI: the text-page GUI (GUI id 5). Least form: its layout and the tint of
// its picture slots, which the event fader sets; the pictures come later.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"
#include "core/text/KxString.h"
#include "game/gui/story/PictureTint.h"

class uTextcutGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTextcutGUI)

public:
    uTextcutGUI();
    void setPictureColor(const KxVector4& colour, u32 slot) { mTint.set(colour, slot); }
    KxVector4 getPictureColor(u32 slot) const { return mTint.get(slot); }

    // Its record in the game block.
    static constexpr u32 RECORD_BYTES = 8;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

    // ---- The text pages as the script commands show them ----
    // Rows 39-42 and 43-46 are add-on rows: message (row - 39) of
    // ADDON_FILE_8, resp. (row - 43) of ADDON_FILE_9, files in the "msg"
    // folder of the add-on content, loaded at each show and let go after.
    // A file that cannot be loaded puts the scenario's add-on state at 2
    // and the page shows no text. Slot 0 holds flag (0, 7) while it shows
    // a page.
    static constexpr u32 SLOT_NUM = 2;
    static constexpr s32 ADDON_FIRST_8 = 39;
    static constexpr s32 ADDON_FIRST_9 = 43;
    static constexpr s32 ADDON_LAST = 46;
    static constexpr const char* ADDON_FILE_8 = "txtcut8_jpn";
    static constexpr const char* ADDON_FILE_9 = "txtcut9_jpn";
    struct cPage {
        s32 mRow = -1;
        bool mShown = false;
        // The add-on file of an add-on row and its message, else null.
        const char* mpAddOnFile = nullptr;
        s32 mAddOnMessage = -1;
        // The add-on row's text (empty without it), as the file holds it.
        KxString mText;
    };
    void showPage(s32 row, u32 slot);
    // Clears flag (0, 7) and puts the background fader back to white at once.
    void hide(u32 slot);
    cPage mPages[SLOT_NUM];
    u32 mBgFaderStarts = 0;

private:
    // The add-on row's text into the page; false when its file is missing.
    static bool loadAddOnText(cPage& page);
    cPictureTint mTint;
};
