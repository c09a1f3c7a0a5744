#pragma once
// cButtonGuideRequest: what one owner unit wants the button-guide bar to
// show: up to 16 items (the game button an item stands for, its caption
// message and the bar's own bytes), values the bar takes unchanged and the
// bar's drawing priority while the request is shown. A plain value, copied
// whole.
#include <cstring>

#include "platform/types.h"

struct cButtonGuideRequest {
    static constexpr u32 ITEM_NUM = 16;
    static constexpr s32 PRIORITY_OF_OWNER = -1;

    struct Item {
        s32 mAction = -1;
        s32 mCaption = -1;  // -1: the action's own caption
        u8 mBar[16] = {};
    };

    Item mItems[ITEM_NUM];
    u64 mCount = 0;
    s32 mValues[3] = {};
    u64 mWideValues[2] = {};
    s32 mPriority = PRIORITY_OF_OWNER;

    // Appends an item for `action` (nothing past ITEM_NUM): its caption, the
    // bar's style word (3 pad, 4 pointer and keyboard) and first flag byte.
    void addItem(s32 action, s32 caption, s32 style, u8 firstFlag = 0) {
        const u32 index = itemCount();
        if (index >= ITEM_NUM) return;
        Item& item = mItems[index];
        item.mAction = action;
        item.mCaption = caption;
        std::memcpy(item.mBar, &style, sizeof(style));
        item.mBar[sizeof(style)] = firstFlag;
        mCount = index + 1;
    }
    u32 itemCount() const { return mCount < ITEM_NUM ? u32(mCount) : ITEM_NUM; }
    // Whether a used item stands for `action`.
    bool hasAction(s32 action) const {
        for (u32 i = 0; i < itemCount(); ++i)
            if (mItems[i].mAction == action) return true;
        return false;
    }
    // The shown copy (this) against a stored request: the same actions, and
    // the same captions or a caption of -1 here where the other names its
    // action.
    bool showsSameAs(const cButtonGuideRequest& stored) const {
        if (mCount != stored.mCount) return false;
        for (u32 i = 0; i < itemCount(); ++i) {
            const Item& a = mItems[i];
            const Item& b = stored.mItems[i];
            if (a.mAction != b.mAction) return false;
            if (a.mCaption != b.mCaption && !(a.mCaption == -1 && b.mCaption == b.mAction)) return false;
        }
        return true;
    }
};
