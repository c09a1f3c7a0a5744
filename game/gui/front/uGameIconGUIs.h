#pragma once
// The small resident GUIs of a game and of the menus, least forms that are
// opened and closed with their layouts and keep what their callers read:
// - uTutorialButtonIconGUI (GUI id 73): opened only.
// The back button (GUI id 38) is uBackBtnGUI.h, the button-guide bar
// (GUI id 72) uButtonGuideGUI.h, the saving indicator (GUI id 67)
// uSaveIconGUI.h.
#include <vector>

#include "core/math/KxVector.h"
#include "game/gui/front/uBackBtnGUI.h"
#include "game/gui/framework/cTutorialButtonIconList.h"
#include "game/gui/framework/uAppGUI.h"

class uTutorialButtonIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTutorialButtonIconGUI)

public:
    uTutorialButtonIconGUI();

    // Least form: the icon lists and their calls are recorded; drawing the
    // icons comes with the tutorial screens. Lists end at the first -1, at
    // most LIST_SIZE entries.
    static constexpr u32 LIST_SIZE = 16;
    void setIconRow(const s32* list) { copyList(mIconRow, list); }
    void setPlacedIcons(const s32* list) { copyList(mPlacedIcons, list); }
    void setMode(s32 mode) { mMode = mode; }
    s32 getMode() const { return mMode; }
    // List 1 (the row) or 2 (the placed icons).
    void clearIcons(s32 list) { (list == 1 ? mIconRow : mPlacedIcons).clear(); }
    void hideIcons(s32 list) { mHiddenList = list; }
    void refreshIcons() { ++mRefreshes; }
    void setIconPosition(s32 index, const KxVector2& position) {
        mPositionIndex = index;
        mPosition = position;
    }

    std::vector<s32> mIconRow;
    std::vector<s32> mPlacedIcons;
    s32 mHiddenList = 0;
    u32 mRefreshes = 0;
    s32 mPositionIndex = -1;
    KxVector2 mPosition{};

    // Lists the script players pass at the typed text, each recorded as
    // it came (kind 1 or 2).
    void addRecordedList(const cTutorialButtonIconList& list, s32 kind) {
        mRecordedLists.push_back(list);
        mRecordedKinds.push_back(kind);
    }
    std::vector<cTutorialButtonIconList> mRecordedLists;
    std::vector<s32> mRecordedKinds;
    // ---- What the message window asks of it (least form) ----
    // The show request the window makes while it fades in, and the icon's
    // state (1 while shown), in which the window's close closes it.
    void requestShow() { mShowRequested = true; }
    bool isShowRequested() const { return mShowRequested; }
    s32 getIconState() const { return mIconState; }
    void close() {
        mShowRequested = false;
        mIconState = 0;
        ++mCloses;
    }
    bool mShowRequested = false;
    s32 mIconState = 0;
    u32 mCloses = 0;

private:
    static void copyList(std::vector<s32>& out, const s32* list) {
        out.clear();
        for (u32 i = 0; list != nullptr && i < LIST_SIZE && list[i] != -1; ++i) out.push_back(list[i]);
    }
    s32 mMode = 0;
};
