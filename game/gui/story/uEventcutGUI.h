#pragma once
// uEventcutGUI: the event-picture GUI (GUI id 4). It has no layout of its
// own; it owns three picture slots (main, court record, cross-fade), shows
// rows of the current set's event-picture table in them, pans and zooms
// the main slot's texture rectangle, keeps the picture flag and writes the
// 76-byte save record. Other units' show and hide requests go through the
// routine byte and are carried out one pass later.
#include "app/unit/cUnitRef.h"
#include "core/math/KxRect.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/story/PictureTint.h"
#include "game/gui/story/uEventcutGUIImpl.h"
#include "game/util/cInterpolator.h"

class uEventcutGUI : public uAppGUI {
    KX_DECLARE_CLASS(uEventcutGUI)

public:
    // The picture flag (system flag 3) of the episode sets; the collection
    // level leaves it.
    static void setPictureFlag(bool on);
    static constexpr u32 SLOT_NUM = 3;
    enum Slot : u32 { SLOT_MAIN = 0, SLOT_COURT_RECORD = 1, SLOT_CROSS_FADE = 2 };
    enum Request : u8 { REQUEST_NONE = 0, REQUEST_SHOW = 1, REQUEST_SHOW_NOW = 2, REQUEST_HIDE = 3, REQUEST_HIDE_NOW = 4 };
    static constexpr u32 RECORD_BYTES = 76;
    static constexpr f32 DEFAULT_DEPTH = 10.0f;
    // The pair reasoning's still picture is a capture of the scene into the
    // lower left 1920 x 1080 of a 2048 x 2048 texture, whatever the sizes
    // of the scene and the texture: the parts of the texture's width and
    // height it takes. The picture shows only that part.
    static constexpr f32 STILL_WIDTH_PART = 1920.0f / 2048.0f;
    static constexpr f32 STILL_HEIGHT_PART = 1080.0f / 2048.0f;
    // `whole` (the layout's rectangle over the whole texture) narrowed to
    // the still picture's part.
    static KxRect stillRect(const KxRect& whole);

    uEventcutGUI();
    ~uEventcutGUI() override;
    void init() override;
    // The per-frame step: due requests, transitions, position, pan/zoom.
    void move() override;
    // The GUI pass: requests made this frame become due.
    void update() override { advanceRequests(); }
    void advanceRequests();
    void requestDelete() override;

    // ---- Pictures (the QK/VX pairs read set 2's / set 1's table) ----
    bool showPictureQK(s32 id, u32 slot, s32 panel);
    bool showPictureVX(s32 id, u32 slot, s32 panel);
    void hidePicture(u32 slot);
    void fadePicture(f32 frames, u32 slot);
    void setFrontMode(u8 front, u32 slot);
    void setMainFrontMode(u8 front) { setFrontMode(front, SLOT_MAIN); }
    void changePictureQK(s32 id, f32 frames, u32 slot);
    void changePictureVX(s32 id, f32 frames, u32 slot);
    void requestShow(s32 id);
    void requestHide() { setRequest(REQUEST_HIDE); }
    u8 getRequest() const { return u8(mRno & 0xFFu); }

    // ---- Pan and zoom of the main slot ----
    void startPanZoom(f32 x, f32 y, f32 zoom, f32 duration, s32 curve);
    bool isPanZooming() const { return mPanZoom.mDuration != 0.0f && mPanZoom.mTime < mPanZoom.mDuration; }
    void resetPanZoom();

    // ---- Save record ----
    void storeToSave(u8* record) const;
    void loadFromSave(const u8* record);

    // ---- Slot settings ----
    void setPictureColor(const KxVector4& colour, u32 slot);
    // The colour last given for the slot, whether or not it took it.
    KxVector4 getPictureColor(u32 slot) const { return mTint.get(slot); }
    void setPicturePosX(s32 x, u32 slot);
    void setPicturePosY(s32 y, u32 slot);
    s32 getPicturePosX(u32 slot) const;
    s32 getPicturePosY(u32 slot) const;
    void setInstancePosX(f32 x, u32 slot);
    void setDepth(f32 depth, u32 slot);
    void setMainDepth(f32 depth) { setDepth(depth, SLOT_MAIN); }
    void setDrawView(u32 mask);
    void zoomIn(u32 slot);
    void zoomOut(u32 slot);
    bool isZoomedIn(u32 slot) const;
    bool isZoomedOut(u32 slot) const;
    bool isSlotShown(u32 slot, u8 exclude) const;
    bool isTransitioning(u32 slot) const;
    bool isFrontMode() const;
    bool isSpecialPictureShown() const;
    f32 getPictureScaleX(u32 slot) const;
    // The slot's alpha as drawn: 0 while not displayed, else its colour
    // alpha times its fade level.
    f32 getPictureAlpha(u32 slot) const;
    s32 getPictureId(u32 slot) const;
    uEventcutGUIImpl* getSlot(u32 slot) const;

    // The point-out's picture cursor: whether it is up, and its place per
    // slot, which follows the loupe point (clamped the same way) and
    // answers for it while the slot has no loupe part.
    void showPictureCursor() { mPictureCursorShown = true; }
    void hidePictureCursor() { mPictureCursorShown = false; }
    bool isPictureCursorShown() const { return mPictureCursorShown; }
    bool mPictureCursorShown = false;
    s32 mPictureCursor[SLOT_NUM][2] = {};

    cUnitRef mSlots[SLOT_NUM];
    KxVector4 mPosOffset{0.0f, 0.0f, 0.0f, 0.0f};
    u8 mPanZoomActive = 0;
    KxRect mBaseRect;
    cInterpolator<KxRect> mPanZoom;
    s32 mRequestedPicture = -1;
    u32 mDrawView = 4;

private:
    template <class Tables>
    bool showPictureOf(s32 id, u32 slot, s32 panel, bool vx);
    template <class Tables>
    bool setPictureTexturesOf(uEventcutGUIImpl& slot, s32 id, s32 kind, bool vx);
    template <class Tables>
    void changePictureOf(s32 id, f32 frames, u32 slot, bool vx);
    // The picture (or big) texture of row `id` with a reference, or null.
    template <class Tables>
    rTexture* loadPictureTexture(s32 id, bool big, bool vx);
    bool showPictureOfSet(s32 id, u32 slot, s32 panel);
    void setRequest(u8 request) { mRno = (mRno & ~0xFFu) | request; }
    void finishTransitions();
    void stepPanZoom();
    void hideSlot(u32 slot, bool buttonGuide);
    void createSlots();
    void deleteSlots();
    rTexture* mpDummy = nullptr;
    cPictureTint mTint;
};
