#pragma once
// uEventcutGUI: the event-picture GUI (GUI id 4): its layout, the tint of its
// picture slots, which the event fader sets, and the pictures the script
// commands show in the slots, drawn by the layout's picture objects with the
// alpha of their fades.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/story/PictureTint.h"

class uEventcutGUI : public uAppGUI {
    KX_DECLARE_CLASS(uEventcutGUI)

public:
    uEventcutGUI();
    void setPictureColor(const KxVector4& colour, u32 slot) { mTint.set(colour, slot); }
    KxVector4 getPictureColor(u32 slot) const { return mTint.get(slot); }
    // Least forms until the event cut shows pictures: no special picture is
    // up, the picture lies on layer 0 and is shown in mode 0.
    bool isSpecialPictureShown() const { return false; }
    u8 getLayer() const { return 0; }
    s32 getPictureMode() const { return 0; }
    // The picture cursor of the point-out over a picture (least form: its
    // shown flag and its place per slot, from the picture's centre).
    void showPictureCursor() { mPictureCursorShown = true; }
    void hidePictureCursor() { mPictureCursorShown = false; }
    bool isPictureCursorShown() const { return mPictureCursorShown; }
    f32 getPicturePosX(u32 slot) const { return slot < 2 ? mPictureCursor[slot][0] : 0.0f; }
    f32 getPicturePosY(u32 slot) const { return slot < 2 ? mPictureCursor[slot][1] : 0.0f; }
    void setPicturePosX(u32 slot, f32 x) {
        if (slot < 2) mPictureCursor[slot][0] = x;
    }
    void setPicturePosY(u32 slot, f32 y) {
        if (slot < 2) mPictureCursor[slot][1] = y;
    }
    bool mPictureCursorShown = false;
    f32 mPictureCursor[2][2] = {};

    // Its record in the game block.
    static constexpr u32 RECORD_BYTES = 76;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

    // ---- The picture slots as the script commands drive them ----
    // Two slots (1 while the court record's detail view is open). A fade or
    // a view move lasts as many moves as its frames, at least one. Flag
    // (0, 3) follows slot 0 on layer 3.
    static constexpr u32 SLOT_NUM = 2;
    static constexpr u8 LAYER_BACK = 3;
    static constexpr u8 LAYER_FRONT = 4;
    enum PictureRno : u8 { PICTURE_STILL = 0, PICTURE_FADE_IN = 2, PICTURE_FADE_OUT = 3 };
    struct cPicture {
        s32 mRow = -1;
        bool mShown = false;
        u8 mRno = PICTURE_STILL;
        f32 mFadeFrames = 0.0f;
        s32 mFadeLeft = 0;
        s32 mFadeMoves = 0;
        u8 mLayerByte = 0;
        f32 mDepth = 0.0f;
        // The picture's texture path as the row gives it (empty: none).
        char mPath[PATH_SIZE] = {};
    };
    // `path`: the row's picture texture, its language token still in it;
    // null or empty keeps the slot's texture.
    void showPicture(s32 row, u32 slot, const char* path = nullptr);
    // Positive frames fade in, negative ones fade out.
    void fade(f32 frames, u32 slot);
    void crossFade(s32 row, f32 frames, u32 slot, const char* path = nullptr);
    bool isFading(u32 slot) const { return slot < SLOT_NUM && mPictures[slot].mFadeLeft > 0; }
    void hidePicture(u32 slot);
    void setLayer(bool front, u32 slot);
    void setDepth(f32 depth, u32 slot) {
        if (slot < SLOT_NUM) mPictures[slot].mDepth = depth;
    }
    // x within -100..100, y within -60..60 (percent of the half layout,
    // the picture moving the other way), zoom within 1..2 about the
    // layout's centre; values that are not numbers count as 0 (zoom 1).
    void setView(f32 x, f32 y, f32 zoom, f32 frames, s32 easing);
    bool isMoving() const { return mMoveLeft > 0; }
    void move() override;
    cPicture mPictures[SLOT_NUM];

    // ---- Drawing ----
    // Slot n is drawn by the instance PICTURE_INSTANCES[n] playing sequence
    // PICTURE_SEQUENCE, whose textured object PICTURE_OBJECT shows the
    // picture; slot 1 lies over slot 0.
    static constexpr const char* PICTURE_INSTANCES[SLOT_NUM] = {"i_picture0", "i_picture1"};
    static constexpr const char* PICTURE_OBJECT = "pg_picture";
    static constexpr u32 PICTURE_SEQUENCE = 1;
    void init() override;
    // The slot's alpha: 0 hidden, rising over a fade in, falling over a fade out.
    f32 getPictureAlpha(u32 slot) const;
    // Puts the slots' visibility and colours into their layout objects.
    void applyPictures();
    // The view drawn: from the view before the move to the target over
    // the move's moves (linear).
    struct cView {
        f32 mX = 0.0f, mY = 0.0f, mZoom = 1.0f;
    };
    cView getShownView() const;
    cView mViewFrom;
    s32 mMoveMoves = 0;
    f32 mViewX = 0.0f;
    f32 mViewY = 0.0f;
    f32 mZoom = 1.0f;
    s32 mEasing = 0;
    s32 mMoveLeft = 0;

private:
    void setPictureTexture(const char* path, u32 slot);
    // Places slot `slot`'s picture object by the shown view.
    void placePicture(u32 slot, const cView& view);
    // The picture objects' rectangles as the layout places them.
    struct cRect {
        f32 mX = 0.0f, mY = 0.0f, mW = 0.0f, mH = 0.0f;
    };
    cRect mBaseRect[SLOT_NUM];
    cGUIInstance* mpInstPicture[SLOT_NUM] = {};
    cGUIObject* mpObjPicture[SLOT_NUM] = {};
    cPictureTint mTint;
};
