#pragma once
// uEventcutGUIImpl: one picture slot of the event-picture GUI. Each slot
// binds the same layout, so the slot types write texture entries of their
// own; the main slot hides one update late (a show in between cancels it),
// the court-record slot at once.
#include "core/math/KxRect.h"
#include "core/math/KxVector.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstNull;
class cGUIInstAnimation;
class cGUIObjTexture;
class cGUIObj2D;
class rTexture;

class uEventcutGUIImpl : public uAppGUI {
    KX_DECLARE_CLASS(uEventcutGUIImpl)

public:
    static constexpr const char* LAYOUT = "UI\\2_doc\\22_evtcut\\evtcut";
    static constexpr const char* DUMMY_TEXTURE = "UI\\2_doc\\22_evtcut\\tex\\dummy_BM_NOMIP_HQ";
    enum SlotType : u8 { TYPE_MAIN = 0, TYPE_COURT_RECORD = 1, TYPE_CROSS_FADE = 2 };
    enum Transition : s32 { TRANSITION_NONE = 0, TRANSITION_CROSS_FADE = 1, TRANSITION_FADE_IN = 2, TRANSITION_FADE_OUT = 3 };
    enum TextureEntry : u32 { ENTRY_MAIN = 17, ENTRY_CROSS_FADE = 19, ENTRY_MAIN_KIND1 = 30, ENTRY_BIG = 31, ENTRY_COURT_RECORD = 32 };
    static constexpr u32 SEQUENCE_ZOOM_IN = 1000008;
    static constexpr u32 SEQUENCE_ZOOM_OUT = 1000009;
    static constexpr u32 ASPECT_MODES = 11;
    static constexpr f32 LOUPE_X_LIMIT = 960.0f;
    static constexpr f32 LOUPE_Y_LIMIT = 540.0f;

    uEventcutGUIImpl();
    ~uEventcutGUIImpl() override;
    // The construction steps that need the slot type: the layout loaded and
    // played at once, the parts looked up, the slot's draw settings.
    void create(u8 type);

    void init() override {}
    void move() override;
    void draw(cDraw& draw) override;

    void show();
    void hide();
    void finishHide();
    void startFade(f32 frames);
    void setFadeLevel(f32 level);
    void setColor(const KxVector4& colour);
    void setDrawPass(u32 pass);
    void setDepthState(u32 state);
    void setDepth(f32 depth);
    f32 getDepth() const;
    void setFrontMode(u8 front);
    void setKind(s32 kind);
    s32 getKind() const { return mKind; }
    void playSequence(u32 id);
    void setPictureTexture(rTexture* texture, s32 kind, bool big);
    rTexture* getPictureTexture(s32 kind) const;
    void setTextureRect(const KxRect& rect);
    KxRect getTextureRect() const;
    void setLoupePosX(s32 x);
    void setLoupePosY(s32 y);
    s32 getLoupePosX() const;
    s32 getLoupePosY() const;
    void zoomIn() { zoomLoupe(SEQUENCE_ZOOM_IN, true); }
    void zoomOut() { zoomLoupe(SEQUENCE_ZOOM_OUT, false); }
    bool isZoomedIn() const;
    bool isZoomedOut() const;
    bool hasPicturePart() const { return mpPicture != nullptr; }
    bool isDisplayed() const { return isShown(); }
    bool hasPendingHide() const { return mpPendingStep != nullptr; }
    void updateLoupeRect();
    void updateAspectScales();
    KxVector2 getAspectScale(u32 mode) const { return mAspect[mode < ASPECT_MODES ? mode : 0]; }
    u32 getResolutionAdjustMode() const;
    void setInstancePosX(f32 x);
    // The texture at `path` with a reference of the caller's, or null.
    static rTexture* acquireTexture(const char* path);
    // The texture entry this slot binds pictures of `kind` to.
    u32 entryOf(s32 kind) const;

    using Step = void (uEventcutGUIImpl::*)();
    Step mpPendingStep = nullptr;
    cGUIInstNull* mpNull = nullptr;
    cGUIInstAnimation* mpPicture = nullptr;
    cGUIObjTexture* mpTexSize = nullptr;
    cGUIObj2D* mpLoupePoint = nullptr;
    cGUIObjTexture* mpLoupe = nullptr;
    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    f32 mFadeLevel = 1.0f;
    s32 mPictureId = -1;
    s32 mTransition = TRANSITION_NONE;
    s32 mKind = -1;
    s32 mPrevKind = -1;
    const s32* mpSequences = nullptr;
    f32 mFadeRate = 0.0f;
    u8 mFrontMode = 0;
    u8 mShownLastFrame = 0;
    u8 mCourtRecordSlot = 0;
    u8 mCrossFadeSlot = 0;
    u8 mSlotType = TYPE_MAIN;
    KxVector2 mAspect[ASPECT_MODES];
    // The controller's main slot, whose front mode the hide step reads.
    const uEventcutGUIImpl* mpMainSlot = nullptr;

private:
    void applyColor();
    void zoomLoupe(u32 sequence, bool recompute);
    // The dummy texture into the entry of `kind` and the big entry.
    void bindDummy(s32 kind);
    rTexture* mpDummy = nullptr;
};
