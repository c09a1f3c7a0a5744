#pragma once
// uThumbnailGUI: the evidence and profile pictures the story pins on the
// screens (GUI id 7): slots 0-2 on the upper screen, 3 and 4 on the lower,
// each a uThumbnailGUIImpl child on its own copy of the thumbnail layout,
// plus a spare child that carries the old picture out during a cross-fade.
// The children live on unit move line 15; the owner only addresses them.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/util/cInterpolator.h"

class cGUIInstNull;
class cGUIInstAnimation;
class cGUIObjTexture;

class uThumbnailGUIImpl : public uAppGUI {
    KX_DECLARE_CLASS(uThumbnailGUIImpl)

public:
    static constexpr const char* LAYOUT = "UI\\2_doc\\20_evi\\thumbnail";
    static constexpr const char* PLACEHOLDER = "UI\\2_doc\\20_evi\\tex\\dummy0_BM_NOMIP";
    static constexpr u32 SLOT_NUM = 5;
    static constexpr u32 FADE_ENTRY = 11;
    static constexpr u32 RECORD_BYTES = 20;
    static constexpr u32 PRIORITY = 2;
    // The child's state is its whole routine word.
    enum State : u32 { STATE_HIDDEN = 0, STATE_APPEARING = 1, STATE_DISAPPEARING = 2, STATE_SHOWN = 3, STATE_FADING = 4 };
    enum FadeKind : s32 { FADE_IN = 0, FADE_OUT = 1, FADE_HOLD = 2, FADE_OUT_MARKED = 3 };
    enum ColorControl : u32 { COLOR_PLAIN = 0, COLOR_PICTURE = 1, COLOR_MARKED = 2, COLOR_NORMAL = 3 };
    struct cSlotLook {
        u32 mEntry;
        u32 mAppearing;
        u32 mShown;
        u32 mDisappearing;
    };
    // Slot 0-4's texture entry and sequences; slot 0's for any other value.
    static const cSlotLook& lookOf(s32 slot);

    uThumbnailGUIImpl();
    ~uThumbnailGUIImpl() override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;
    void requestDelete() override;

    // Loads the layout again and shows `id` of `tab` in `slot`: at once, or
    // through the appearing sequence. `fadeEntry` puts it on the spare's
    // texture entry.
    void show(s32 tab, s32 id, s32 slot, bool immediate, bool mark, bool fadeEntry);
    void hide(bool immediate);
    // Kind 0-3 over `duration` frames (negative: the previous duration).
    void startFade(s32 kind, f32 duration);
    bool isMarked() const;
    void store(u8* record) const;
    // Records from saves: only states 1 and 3 with a tab 0-1, a slot 0-4
    // and an id the set's table knows show; anything else restores hidden.
    void restore(const u8* record);

    u32 getState() const { return mRno; }
    // The owner switches the whole GUI's drawing (the cut-in hides it).
    void setOwner(cUnit* owner) { mOwner.set(owner); }

    cGUIInstNull* mpGroup = nullptr;
    cGUIInstAnimation* mpPicture = nullptr;
    cGUIObjTexture* mpImage = nullptr;
    s32 mTab = 0;
    s32 mSlot = 0;
    s32 mId = -1;
    s32 mFadeKind = FADE_IN;
    cInterpolator<f32> mFade;
    s32 mSavedColorControl = -1;
    u32 mEntry = 0;

private:
    void setVisible(bool on);
    // Hidden at once, whatever the state.
    void hideNow();
    void playSequence(u32 sequence);
    void putPlaceholder();
    void releaseLayout();
    void stepFade();
    cUnitRef mOwner;
};

class uThumbnailGUI : public uAppGUI {
    KX_DECLARE_CLASS(uThumbnailGUI)

public:
    static constexpr u32 SLOT_NUM = uThumbnailGUIImpl::SLOT_NUM;
    static constexpr u32 SLOT_RECORD_BYTES = uThumbnailGUIImpl::RECORD_BYTES;
    // The save data's room: all five records.
    static constexpr u32 RECORD_BYTES = SLOT_NUM * SLOT_RECORD_BYTES;
    // The stage snapshot keeps slots 0 and 1 in the first two records of
    // its room of 33.
    static constexpr u32 PAIR_NUM = 2;
    static constexpr u32 DISPLAY_RECORDS = 33;
    static constexpr u32 DISPLAY_BYTES = DISPLAY_RECORDS * SLOT_RECORD_BYTES;
    // "which": bit 31 the upper three, bit 30 the lower two, else one slot.
    static constexpr s32 WHICH_UPPER = static_cast<s32>(0x80000000u);
    static constexpr s32 WHICH_LOWER = 0x40000000;
    static constexpr s32 WHICH_ALL = static_cast<s32>(0xC0000000u);
    static constexpr s32 SE_SHOW = 23;
    static constexpr s32 SE_HIDE = 24;

    uThumbnailGUI();
    ~uThumbnailGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    void requestDelete() override;

    // A snapshot room's records as a fresh stage holds them: the words 0, 3,
    // 5 and eight zero bytes each.
    static void initDisplayState(u8* state);

    void show(s32 tab, s32 id, s32 slot, bool immediate, bool mark);
    void setHidden(bool immediate, s32 which);
    bool isBusy(s32 which) const;
    // An addressed slot is appearing or shown.
    bool isFading(s32 which) const;
    void crossFade(s32 tab, s32 id, s32 slot, f32 duration);
    void storeAll(u8* records) const { storeFirst(records, SLOT_NUM); }
    void restoreAll(const u8* records) { restoreFirst(records, SLOT_NUM); }
    void storePair(u8* records) const { storeFirst(records, PAIR_NUM); }
    void restorePair(const u8* records) { restoreFirst(records, PAIR_NUM); }

    // The cut-in's switch of the whole GUI's drawing; children also stay
    // undrawn while a movie cut shows.
    void setDrawing(bool on) { mDrawing = on; }
    bool isDrawing() const;

    uThumbnailGUIImpl* getSlot(s32 slot) const;
    uThumbnailGUIImpl* getFadeSlot() const;

    cUnitRef mSlots[SLOT_NUM];
    cUnitRef mpFadeThumbnail;
    bool mDrawing = true;

private:
    uThumbnailGUIImpl* createChild();
    void deleteChildren();
    // The slots `which` addresses for the busy and shown tests, as a mask.
    static u32 testMask(s32 which);
    bool anyInState(s32 which, bool (*match)(u32 state)) const;
    // Records of slots 0 to count - 1, in order.
    void storeFirst(u8* records, u32 count) const;
    void restoreFirst(const u8* records, u32 count);
};
