#pragma once
// uCourtRecordGUI: the court record (GUI id 34), the player's file of
// evidence and profiles: opened and closed on the layout's flow, browsed
// eight entries a page, read by the sub-panel, the scripts and auto-play,
// and kept in saved games, with the detail view of its entries.
#include "app/unit/cUnitRef.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/util/cInterpolator.h"
#include "physics/collision/sCollisionParam.h"

class cGUIInstance;
class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObject;
class cGUIObjChildAnimationRoot;
class cGUIObj2D;
class cGUIObjMessage;
class cGUIObjTexture;
class rGUIMessage;
class uAppMotionCamera;
class uCursorGUI;
class uEvidenceModel;
class uPageNoGUI;
class uScrollCollisionSbc;
namespace nQK {
class sScenario;
}

class uCourtRecordGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCourtRecordGUI)

public:
    // ---- Pictures of the layouts ----
    // Puts the picture at `path` (null: the placeholder; language token
    // replaced) into texture entry `entry` of `picture`'s layout and releases
    // what the entry held; nothing when the picture cannot be loaded.
    static void putPicture(cGUIObject* picture, u32 entry, const char* path);
    // The picture at `path` (null: the placeholder; language token replaced)
    // requested from the resource manager with `options`; null when none.
    static cResource* requestPicture(const char* path, u32 options);
    // Puts a loaded `texture` into entry `entry` of `picture`'s layout (the
    // entry takes a reference of its own; the one it held is released).
    static void putTexture(cGUIObject* picture, u32 entry, cResource* texture);
    // The caption object's name in the GUI's language.
    static const char* captionObjectName();

    // The large plate of the selected entry ("i_plate").
    class cPlate : public KxObject {
        KX_DECLARE_CLASS(uCourtRecordGUI::cPlate)

    public:
        static constexpr u32 PICTURE_ENTRY = 7;
        void bind(cGUIInstAnimation* instance);
        void setPicture(const char* path);
        void setLoupeVisible(bool on);
        void setPosY(f32 y);
        void setTexts(const char* name, const char* caption);
        // Transitions that have finished go on to their resting sequence.
        void update();
        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjMessage* mpName = nullptr;
        cGUIObjMessage* mpCaption = nullptr;
        cGUIObject* mpBase = nullptr;
        cGUIObjTexture* mpPicture = nullptr;
        cGUIObject* mpLoupe = nullptr;
    };

    // One slot of the thumbnail strip.
    class cThumbnail : public KxObject {
        KX_DECLARE_CLASS(uCourtRecordGUI::cThumbnail)

    public:
        static constexpr u32 SLOT_NUM = 18;
        static constexpr u32 SEQ_SELECTED = 5, SEQ_OCCUPIED = 1, SEQ_EMPTY = 7;
        // The layout's texture entry that slot n shows.
        static u32 textureEntry(u32 slot);
        void bind(cGUIInstance* owner, cGUIObjChildAnimationRoot* child, s32 slot);
        void setPicture(const char* path);
        void setTexture(cResource* texture);
        void setOccupied(bool on) { mOccupied = on ? 1 : 0; }
        // Selected: 5; else occupied: 1 (both shown); else 7, shown as asked.
        void setState(bool selected, bool visible);
        void reapply();
        bool hitTest(const KxVector2& point) const;
        cGUIInstance* mpOwner = nullptr;
        cGUIObjChildAnimationRoot* mpChild = nullptr;
        cGUIObjTexture* mpPicture = nullptr;
        u8 mOccupied = 1;
        s32 mSlot = 0;
        u32 mChildSequence = SEQ_OCCUPIED;

    private:
        void showEntry();
    };

    // A page arrow ("i_cursor_L", "i_cursor_R").
    class cToggleButton : public KxObject {
        KX_DECLARE_CLASS(uCourtRecordGUI::cToggleButton)

    public:
        static constexpr u32 SEQ_SHOWN = 1, SEQ_HIDDEN = 7, SEQ_PRESSED = 10009;
        void setShown(bool on);
        // Only a shown arrow is pressed.
        void press();
        void update();
        bool hitTest(const KxVector2& point) const;
        cGUIInstAnimation* mpInstance = nullptr;
    };

    // ---- The layout's parts ----
    static constexpr const char* LAYOUT = "UI\\1_ig\\10_file\\file";
    enum Arrow : u32 { ARROW_LEFT, ARROW_RIGHT, ARROW_NUM };
    // Binds the strip and its 18 slots, the arrows, the plate, the page
    // indicator (hidden), the group and the swipe objects of the layout.
    void bindParts();
    // The parts lie in the layout's objects and go with them: a layout
    // loaded again has none until they are bound anew.
    void releaseResource() override;
    cGUIInstAnimation* mpThumbnailInstance = nullptr;
    cGUIInstAnimation* mpPageIndicator = nullptr;
    cGUIInstNull* mpGroupInstance = nullptr;
    cThumbnail mThumbnails[cThumbnail::SLOT_NUM];
    cToggleButton mArrows[ARROW_NUM];
    cPlate mPlate;
    cGUIObj2D* mpSwipeObject = nullptr;
    cGUIObject* mpSwipeHitObject = nullptr;

    // ---- Browsing the list ----
    static constexpr u32 ROUTINE_BROWSE = 2;
    static constexpr u32 ROUTINE_PAGE_TURN = 6;
    static constexpr s32 PAGE_ENTRIES = 8;
    static constexpr u32 SE_CURSOR = 17, SE_PAGE = 31;
    struct cQueuedTexture {
        cResource* mpTexture = nullptr;
        s32 mSlot = 0;
        s32 mEntry = 0;
        u8 mDone = 0;
    };
    // Entries of the shown list (mListTab): the scenario's evidence or cast
    // count; 0 for another tab or outside the two sets.
    s32 getCount() const;
    // The current set's scenario, whose lists the record shows; null outside
    // the two sets.
    static nQK::sScenario* getListScenario();
    // {tab, id} of list position `index` of the requested tab; tab 2 (and
    // no list) gives {0, 0} or {tab, 0}.
    struct cItem {
        s32 mTab = 0;
        s32 mId = 0;
    };
    cItem getItemAt(s32 index) const;
    cItem getSelectedItem() const { return getItemAt(s32(mCursor)); }
    // Keeps the cursor on a listed entry (the last one when it lies past
    // the end; 0 for an empty list).
    void clampCursor();
    // Selects `index` (below 0 the last entry, past the end the first; an
    // empty list keeps the cursor); with `turnPage` plays the cursor sound or
    // turns the page, with `indicator` updates the page indicator.
    void moveCursor(s32 index, bool turnPage, bool sound, bool indicator);
    // Plate and thumbnails show the selection; `full` also shows the page
    // arrows when there is more than one page.
    void refresh(bool full, bool loadPictures);
    // Slots 0-9: the entry before the page, the page's eight and the one
    // after, wrapped over pages x 8 positions when there is more than one page.
    void refreshThumbnails(bool loadPictures);
    // An entry number wrapped within pages x 8 when there is more than one page.
    s32 wrapEntry(s32 entry) const;
    void startPageTurn(bool forward);
    void setPageCount(s32 count);
    void setPage(s32 page);
    s32 getPageCount() const { return (getCount() - 1) / PAGE_ENTRIES + 1; }
    // The pad's moves while browsing: left and right by one on repeat, up and
    // down to the previous page's last and the next page's first entry.
    void padInput();
    // The previous page's last entry (-1, the list's last, from the first
    // page) and the next page's first (past the end: the first entry).
    s32 previousPageLast() const;
    s32 nextPageFirst() const;
    // Input needs the sub-panel, the pad and a closed back log.
    bool takesInput() const;
    // The pointer while browsing: an arrow turns the page; a slot pressed
    // and released on its entry selects it; a second click on the
    // selection asks for the detail view (routine 1) while it can be
    // examined; a swipe over the strip's base past mSwipeDistance turns the
    // page. False when it did nothing, so that the pad may act.
    bool pointerInput();
    bool thumbnailInput(const KxVector2& point, bool pressed);
    bool pressOnSlots(const KxVector2& point, bool pressed);
    void swipeInput(const KxVector2& point, bool pressed);
    // Browsing waits while the sub-panel changes state or holds one of the
    // set's event flags.
    bool isBrowsingHeld() const;
    f32 mDragStartX = 0.0f;
    f32 mSwipeDistance = 128.0f;
    s32 mPressedEntry = -1;
    s32 mHoverEntry = -1;
    u8 mDragging = 0;
    // The tutorial routine guides the player: input is taken even under
    // the scenario's status flag 32.
    u8 mTutorial = 0;
    // Each frame after the layout: the page indicator from the cursor and
    // the count, and the plate's loupe while the selection can be examined
    // (never on the profile tab; left alone while the page turns or the
    // detail opens).
    void update() override;
    // The layout's flow entering record r: 14 hides the strip (sequence 3),
    // 16 shows it again refreshed (sequence 2), 15 shows the arrows when
    // there is more than one page; every record raises mFlowEvent for the
    // frame's step.
    bool gotoFlow(const nGUI::FlowRecord* record, bool notify) override;
    void onFlowEntered(u32 record);
    u8 mFlowEvent = 0;
    // One frame of browsing (routine 2) and of the page turn (routine 6).
    void stepBrowse();
    void stepPageTurn();
    void releaseTextureQueue();
    s32 mListTab = 0;
    s32 mPage = 0;
    s32 mPageNum = 2;
    cQueuedTexture mTextureQueue[PAGE_ENTRIES];
    s32 mTextureQueueNum = 0;
    u8 mInputEnabled = 1;
    // The court record counts as open (auto-play and the sub-panel read it).
    u8 mShown = 0;
    // The pointer's press; bit 0: the selected thumbnail was pressed again.
    cTouchCtrl mTouch;
    u8 mRestoring = 0;

    // Scenario status flag n: bit n of its two status words taken in order.
    static bool scenarioStatus(u32 flag);

    // ---- Button guides ----
    static constexpr u32 GUIDE_NUM = 16;
    static constexpr u32 GUIDE_ADD_ENTRY = 15;
    // The sixteen requests, their icons by the input mode (3 pad, 4 pointer
    // or keyboard).
    void fillButtonGuides();
    // Closed, browsing or in the detail view on the evidence tab with a list,
    // the scenario's no-examine flag (status 28) clear and a first detail word.
    bool canExamine() const;
    // The browsing request by the sub-panel's state and return state, the
    // tab and whether the selection can be examined; -1 for none.
    s32 chooseButtonGuide() const;
    void pushButtonGuide();
    // Each frame: on coming to rest the add-entry request (15) while the
    // sub-panel's button 29 is active, else this unit's guide goes; while
    // browsing the browsing request.
    void moveButtonGuide();
    void showRestingGuide();
    cButtonGuideRequest mButtonGuides[GUIDE_NUM];
    s32 mPrevRno = 0;

    // ---- The new-entry plate ----
    class uDemoPlate;
    static constexpr u32 ROUTINE_PLATE = 7;
    // Tab 0 (evidence) or 1 (profiles) only: a plate is made for the entry,
    // the id goes into (or replaces oldId in) the scenario's list of the tab,
    // and the plate opens on it (for a replacement, on the old entry first,
    // then changes to the new one). Nothing changes when no plate can be made.
    void addEntryWithPlate(s32 tab, s32 id);
    void replaceEntryWithPlate(s32 tab, s32 oldId, s32 newId);
    // Closes the plate; it is deleted once hidden.
    void closePlate();
    bool isPlateBusy() const;
    // The plate shows entry (tab, id): picture, name and caption.
    void fillPlate(s32 tab, s32 id);
    void refillPlate() { fillPlate(mPlateTab, mPlateId); }
    uDemoPlate* getDemoPlate() const;
    // One frame of the plate's state (routine 7): steps 0-1 add, 10-12
    // replace, 20 close.
    void stepPlate();
    void postMove() override;
    u32 getStep() const { return mRno >> 8 & 0xFFu; }
    void setStep(u32 step) { mRno = (mRno & ~0xFF00u) | (step & 0xFFu) << 8; }
    cUnitRef mDemoPlate;
    s32 mPlateTab = 0;
    s32 mPlateId = 0;
    s32 mPlateOldId = 0;
    u8 mAddedWhileExamining = 0;

    // A request of `buttons` in display order (a 0 ends them early), each
    // with the input mode's icon kind: 4 pointer or keyboard, 3 the pad.
    static void fillGuide(cButtonGuideRequest& request, const s32* buttons, u32 count);

    // The evidence detail view: a picture to zoom and pan, paged texts,
    // paged pictures (the blood-sample pages under their sheet) or the
    // evidence in 3D. It draws nothing itself: it drives the event-picture
    // and text-page GUIs and its own panels, and reads the input.
    class cDetail : public KxObject {
        KX_DECLARE_CLASS(uCourtRecordGUI::cDetail)

    public:
        class uSampleGUI;
        // Listens to the back log: input stops while it is open.
        cDetail();
        ~cDetail() override;

        // ---- Its set-up ----
        // Its panels: the evidence sub-panel, the point-out panel, the
        // subtitles window and (set nVX only) the blood-sample sheet on GUI
        // line 16, the page number on line 17.
        enum Panel : u32 { PANEL_EVIDENCE, PANEL_POINT_OUT, PANEL_SUBTITLES, PANEL_PAGE_NO, PANEL_SAMPLE, PANEL_NUM };
        // A {1}, B {28, 2, 56}, C {27, 1}, D {56}.
        enum Guide : u32 { GUIDE_A, GUIDE_B, GUIDE_C, GUIDE_D, GUIDE_NUM };
        // The owner kept, its panels made (hidden until a detail shows them;
        // those of an earlier set-up go) and the four requests filled.
        void setup(uCourtRecordGUI* owner);
        // The panels go with the owner.
        void destroyPanels();
        cUnit* getPanel(u32 panel) const { return panel < PANEL_NUM ? mPanels[panel].get() : nullptr; }
        uPageNoGUI* getPageNo() const;
        uSampleGUI* getSample() const;
        uCourtRecordGUI* getOwner() const;
        cUnitRef mOwner;
        cUnitRef mPanels[PANEL_NUM];
        cButtonGuideRequest mGuides[GUIDE_NUM];

        // ---- A detail's life ----
        enum Kind : u32 { KIND_NONE, KIND_MODEL, KIND_PICTURE, KIND_TEXT, KIND_PAGES };
        static constexpr u32 TYPE_MODEL = 0x80000000u, TYPE_PAGES = 0x40000000u, TYPE_PICTURE = 0x20000000u,
                             TYPE_TEXT = 0x10000000u;
        static constexpr u32 PICTURE_SLOT = 1, TEXT_SLOT = 1;
        static constexpr f32 GROW_FRAMES = 8.0f, SHRINK_FRAMES = 6.0f;
        // The page shown the next time a paged picture starts.
        void setPage(u32 page) { mPage = page; }
        // Shows detail page `page` of the selected item (a page past the
        // last one shows page 0) and answers its kind; the grow restarts.
        u32 open(u32 page);
        // Makes the shown detail interactive.
        void start();
        // Starts leaving: panels closed, the picture zoomed out, the shrink.
        void stop();
        bool isStopped() const;
        // Hides everything and remembers the page.
        void close();
        // The page-number GUI's page when it has more than one, else 0.
        s32 getPage() const;
        // Each frame the owner moves: the step callbacks, the grow or shrink,
        // the point-out panel and the input lock.
        void update();
        // Each frame while the detail runs: the input of its kind; a model
        // detail also steps its cursor, near plane and zoom.
        void input();
        bool isInputReady() const { return mInputLock <= 0.0f; }
        u32 getKind() const { return mKind; }
        // The scale of the grow and shrink.
        f32 getScale() const { return mScale.getValue(); }
        bool isScaleRunning() const { return mScaleRunning != 0; }
        using StepCallback = bool (*)(cDetail&);
        void setStepCallback(u32 n, StepCallback step) {
            if (n < 2) mStepCallbacks[n] = step;
        }

        // ---- Paging ----
        // Slide states of the paged kinds.
        enum Slide : u32 { SLIDE_IDLE, SLIDE_IN_LEFT, SLIDE_OUT_RIGHT, SLIDE_IN_RIGHT, SLIDE_OUT_LEFT };
        static constexpr f32 PAGES_TURN_OFFSET = 480.0f, TEXT_TURN_OFFSET = 288.0f;
        static constexpr f32 SLIDE_STEP = 240.0f, SLIDE_WIDTH = 1920.0f;
        // One page back or on, wrapping, with the cursor sound; only while
        // active and with more than one page.
        void prevPage();
        void nextPage();
        // The slide machine of both paged kinds: drags, flicks and arrows
        // start a slide; true while it is active (dragging, sliding or
        // settling), when the buttons are not read.
        bool flipPictureByPointer();
        bool flipTextByPointer();
        void flipTextByButtons();
        void flipPagesByButtons();
        // The picture: stick, pad or keys pan it (zooming in first), button
        // 27 toggles the zoom; a pointer drag pans it.
        void panPictureByPad();
        void panPictureByPointer();

        u32 mPage = 0;
        u32 mKind = KIND_NONE;
        f32 mInputLock = 0.0f;
        StepCallback mStepCallbacks[2] = {};
        cInterpolator<f32> mScale;
        u8 mScaleRunning = 0;
        u8 mActive = 0;
        u8 mPointerActive = 0;
        u8 mDragging = 0;
        u8 mPictureZoomed = 0;
        u8 mTapExamine = 0;
        u8 mInputSuspended = 0;
        u8 mPointerHeldOnSubPanel = 0;
        s32 mPointerStartX = 0;
        s32 mPointerStartY = 0;
        s32 mPanX = 0;
        s32 mPanY = 0;
        f32 mSlideOffset = 0.0f;
        u32 mSlideState = SLIDE_IDLE;
        // Where the picture of the paged kind rests (the centre, 960, in the
        // game's layout): its place when the pages start.
        f32 mSlideRestX = SLIDE_WIDTH / 2.0f;
        // Picks are cached for the frame (the step resets them to -999).
        mutable s32 mSpotCache = -999;
        mutable s32 mSubtitleCache = -999;
        u32 mPointerMode = 0;
        u32 mZoomState = 0;
        u32 mCursorState = 0;

        // ---- The model kind: the evidence in 3D on viewport 2 ----
        static constexpr u32 VIEWPORT = 2;
        static constexpr f32 INPUT_LOCK_FRAMES = 12.0f;
        static constexpr u32 SPOT_ENTRIES = 8;
        static constexpr s32 EMPTY_SPOT = -999;
        enum CursorState : u32 { CURSOR_NONE, CURSOR_APPEARING, CURSOR_ACTIVE, CURSOR_HIDING };
        enum PointerMode : u32 { POINTER_NONE = 0, POINTER_GLIDE = 4, POINTER_ROTATE = 5 };
        enum ZoomState : u32 { ZOOM_OFF, ZOOM_OUT, ZOOM_ZOOMING_IN, ZOOM_IN, ZOOM_ZOOMING_OUT };
        // The model, its camera on viewport 2, the cursor and the background
        // (shown); the first spot row of the evidence applied; zoom state 1.
        void setup3D();
        // Every unit of the model kind goes; viewport 2 goes back to the
        // stage camera.
        void destroy3D();
        uEvidenceModel* getModel() const;
        uAppMotionCamera* getCamera() const;
        uCursorGUI* getCursor() const;
        uScrollCollisionSbc* getCollision() const;
        uScrollCollisionSbc* getSubtitlesCollision() const;
        // The collision part under the cursor (one cast, a back face retried
        // a pixel on), once a frame; -1 for none, without camera or collision.
        s32 pickSpot() const;
        s32 pickSubtitle() const;
        // The pick, negated when the applied row lists it as -spot.
        s32 getSpotAtCursor() const;
        // A subtitles pick s of 10 or more shows subtitle s - 10, else none.
        void updateSubtitle();
        // Every part disabled; a row of the set's table then enables its
        // entries' parts (negative entries by their magnitude).
        void applySpotRow(s32 row);
        // Applies the row and answers true when it names the shown evidence.
        bool applySpotRowIfCurrent(s32 row);
        // The cursor's appear and hide animations and its icon over spots.
        void updateCursor();
        void hideCursor();
        void beginExamine();
        bool isCursorHiding() const;
        // Orbit mode 1: the near plane steps forward while game flag (3, 102) is set.
        void updateNearPlane();
        void setOrbitMode(u32 mode) { mOrbitMode = mode <= 2 ? mode : 0; }
        void setFreeLook(bool on, bool keep);
        void setModelPart(bool on, s32 part);
        // Nothing while the input lock runs; the cursor clamps itself.
        void moveCursor(f32 dx, f32 dy);
        // Turns the model about the world axis (or orbits the camera); false
        // for a zero angle, under the lock, or at the orbit's pitch limits.
        bool rotateYaw(f32 angle);
        bool rotatePitch(f32 angle);
        void examineByPad();
        void examineByPointer();
        // ---- Its zoom, scripted views and motions ----
        void updateZoom();
        void startZoom(u32 kind, f32 frames);
        bool stepZoom();
        bool findSpotAction();
        void moveToView(s32 view, bool useCamera, bool useRotation, s32 ease, f32 frames);
        static bool stepViewMove(cDetail& detail);
        void saveView();
        void playModelMotion(s32 motion, bool reverse, s32 layer);
        s32 getModelMotionNo() const;
        static bool waitMotionEnd(cDetail& detail);
        static bool waitMotionBlend(cDetail& detail);
        // Auto-play's pitch and yaw steering of the orbit view; false when
        // it does not steer.
        bool getAutoOrbitStep(KxVector2& rotation) const;

        cUnitRef mModel;
        cUnitRef mCamera;
        cUnitRef mCursor;
        cUnitRef mBackground;
        cUnitRef mCollision;
        cUnitRef mSubtitlesCollision;
        // The white sky the detail brings where the stage lights nothing
        // on viewport 2; null where it does.
        cUnitRef mLight;
        sCollision::Param mPickParam;
        sCollision::Param mSubtitleParam;
        s32 mSpotIds[SPOT_ENTRIES] = {EMPTY_SPOT, EMPTY_SPOT, EMPTY_SPOT, EMPTY_SPOT, EMPTY_SPOT, EMPTY_SPOT, EMPTY_SPOT, EMPTY_SPOT};
        u8 mSpotRowApplied = 0;
        // Viewport 2 was hidden until the model's camera came on it.
        u8 mViewportShownByModel = 0;
        u8 mOrbitView = 0;
        u8 mFreeLook = 0;
        u8 mZoomTargetSet = 0;
        u32 mOrbitMode = 0;
        f32 mBaseNearPlane = 0.0f;
        f32 mBaseFov = 0.0f;
        f32 mZoomAmount = 0.0f;
        KxQuaternion mStartQuat{0.0f, 0.0f, 0.0f, 1.0f};
        KxVector3 mFreeLookEye{};
        KxVector3 mFreeLookTarget{};
        f32 mFreeLookFov = 0.0f;
        KxVector2 mGlidePos{};
        KxVector2 mGlideTarget{};
        cInterpolator<f32> mZoom;
        cInterpolator<KxVector3> mZoomTarget;
        KxVector3 mLastZoomTarget{};
        cInterpolator<KxVector3> mEyeTween;
        cInterpolator<KxVector3> mTargetTween;
        cInterpolator<KxQuaternion> mRotationTween;
        cInterpolator<f32> mProgressTween;
        cInterpolator<f32> mFovTween;
        KxVector3 mSavedEye{};
        KxVector3 mSavedTarget{};
        KxQuaternion mSavedRotation{0.0f, 0.0f, 0.0f, 1.0f};
        f32 mSavedFov = 0.0f;

        // ---- Examining the model ----
        // An examine action (or the script's check) asks the zoom to act.
        u8 mExamineRequested = 0;

        // Either of its two animation routines runs.
        bool isAnimating() const { return mAnimating; }
        // Its own timer is at or below 0.
        bool isTimerElapsed() const { return mTimer <= 0.0f; }
        bool mAnimating = false;
        f32 mTimer = 0.0f;

        // ---- What auto clear reads of the detail (least form) ----
        // The item the detail shows.
        u8 getShownId() const { return mShownId; }
        u8 mShownId = 0;

        // ---- The detail's pointer and model, which auto clear plays ----
        sAutoPlay::cEvidenceScreen mScreen;

        // ---- What the sub-panel's detail states ask of it ----
        // Its opening has finished; busy while a step callback is installed;
        // the sample sheet is busy while a page key or swipe runs (never
        // without a sheet); a tap on the spot under the cursor
        // asks for a check (this frame); free look holds a view that backing
        // out gives back.
        bool isOpened() const { return mOpened; }
        bool isBusy() const { return mStepCallbacks[0] != nullptr || mStepCallbacks[1] != nullptr; }
        bool isSampleBusy() const;
        bool isTapExamine() const { return mTapExamine != 0; }
        bool isFreeLookActive() const { return mFreeLook != 0; }
        bool mOpened = false;

    private:
        static void onBackLogOpen(void* user);
        static void onBackLogClose(void* user);
        void startGrow(f32 from, f32 to, f32 frames);
        void turnPage(bool forward);
        void startPages();
        void startText();
        // The shared slide machine; `turnOffset` is the drag that turns.
        bool stepSlide(f32 offset, bool dragging, f32 turnOffset, bool flick, s32 flickSide);
        bool dragSlide(f32 scale, f32 turnOffset);
        void showSlide();
        void pressArrowLook(bool left);
        // Picture and text kinds: the input each frame.
        void pictureInput();
        void textInput();
        void pagesInput();
        void togglePictureZoom(bool on);
        // The model kind's pieces.
        void createModel();
        void createCamera();
        void createLight();
        void bindCollision(cUnitRef& unit, const char* path, u32 group);
        void start3D();
        void modelInput();
        void stepOrbitView();
        void restoreFreeLook();
        bool rotate(f32 angle, bool pitch);
        bool orbitCamera(f32 angle, bool pitch);
        bool autoPlayPad(KxVector2& cursor, KxVector2& rotation);
        void setCursorBounds();
        void playSubtitleLine(u32 sequence);
        void zoomOut();
        s32 pickThrough(const uScrollCollisionSbc* collision, const sCollision::Param& param, s32& cache) const;
        bool mBackLogListening = false;
    };

    // On the court record's layout; input follows the back log: off while it
    // is open (its listeners, when the back-log controller exists); the
    // destructor removes them.
    uCourtRecordGUI();
    ~uCourtRecordGUI() override;
    // The set-up: loaded stopped (bits 17-25 of the flag word cleared, bit
    // 16 set), closed, the message files of the text language, the
    // layout's parts, the placeholder picture held, draw priority 220 and
    // the button-guide requests filled for the input mode.
    void init() override;
    // The placeholder picture stays loaded while the record lives, so that
    // every slot's fall-back is at hand without a load (released by the
    // destructor).
    void holdPlaceholder();
    cResource* mpPlaceholderTexture = nullptr;

    // ---- Entry texts and pictures (the built-in tables) ----
    // The message files: common texts, evidence names and captions, profile
    // names and captions; the add-on package's copies in the same order.
    enum MessageFile : u32 { MSG_COMMON, MSG_EVIDENCE_NAME, MSG_EVIDENCE_CAPTION, MSG_CAST_NAME, MSG_CAST_CAPTION, MSG_NUM };
    static constexpr const char* MESSAGE_FILES[MSG_NUM] = {"msgCommon\\UI_jpn", "msg\\evidence_name_jpn",
                                                           "msg\\evidence_caption_jpn", "msg\\cast_name_jpn",
                                                           "msg\\cast_caption_jpn"};
    static constexpr const char* ADDON_MESSAGE_FILES[MSG_NUM] = {
        "msgCommon\\UI_jpn", "msg\\evidence_name_dlc_jpn", "msg\\evidence_caption_dlc_jpn", "msg\\cast_name_dlc_jpn",
        "msg\\cast_caption_dlc_jpn"};
    // The five files in the text language (released first).
    void loadMessageFiles();
    // The add-on files: the common file as it is named, the others from the
    // add-on folder; stops at the first that cannot be loaded (its slot then
    // empty, later ones as they were) and answers false.
    bool loadAddOnTexts();
    void releaseMessageFiles();
    // Names and captions of the current set's entries; "" for an id outside
    // its table, a missing file or a message past its end. Set nQK's add-on
    // ids read the add-on files.
    const char* getEvidenceName(s32 id) const { return getEntryText(0, id, false); }
    const char* getEvidenceCaption(s32 id) const { return getEntryText(0, id, true); }
    const char* getCastName(s32 id) const { return getEntryText(1, id, false); }
    const char* getCastCaption(s32 id) const { return getEntryText(1, id, true); }
    const char* getEntryText(s32 tab, s32 id, bool caption) const;
    // The picture of entry `id` of tab 0 or 1 of the current set; "" for
    // none (an id outside the table, a row without picture, another tab).
    static const char* getEntryPicture(s32 tab, s32 id);
    // The picture of list position `position` of the requested tab.
    const char* getPicturePath(s32 position) const;
    // Detail word n (0-3) of the selected evidence, 0 for none.
    u32 getDetailWord(s32 n) const;
    u32 getDetailIndex(s32 n) const { return getDetailWord(n) & 0x0FFFFFFFu; }
    u32 getDetailKind(s32 n) const { return getDetailWord(n) & 0xF0000000u; }
    // The last detail page: the highest of 3, 2, 1 with a word; 0 on the
    // profile tab or without.
    s32 getDetailPageCount() const;
    // Evidence `id`'s first detail word of the current set (0 for none).
    static u32 getFirstDetailWord(s32 id);
    rGUIMessage* getMessageFile(u32 file) const { return file < MSG_NUM ? mpMessages[file] : nullptr; }
    rGUIMessage* getAddOnMessageFile(u32 file) const { return file < MSG_NUM ? mpAddOnMessages[file] : nullptr; }

    cDetail mDetail;

    // ---- Its state ----
    // The record's state is the unit's routine byte: 0 while closed.
    u32 getState() const { return mRno & 0xFFu; }
    // Routines 0 (closed), 2 (at rest), 9 and 10 (open and suspended) are idle.
    bool isBusy() const {
        const u32 routine = getState();
        return routine != 0 && routine != 2 && routine != 9 && routine != 10;
    }

    // ---- Opening, closing and the tabs ----
    static constexpr u32 ROUTINE_OPEN = 3;
    static constexpr u32 ROUTINE_CLOSE = 4;
    static constexpr u32 ROUTINE_RUNNING = 9;
    static constexpr u32 ROUTINE_SUSPENDED = 10;
    static constexpr u32 RECORD_BYTES = 12;
    static constexpr u32 ROUTINE_DETAIL_REQUEST = 1;
    // Opens (routine 3) unless it is shown and playing already, as it still
    // is while it plays its closing: its callers wait until it is no longer
    // busy before they ask. On tab 2 the opening goes straight to the first
    // blood sample's detail.
    void requestOpen();
    // Closes through the layout's closing flow (routine 4); nothing while it
    // is hidden and stopped off tab 2, except in set nQK under game flag
    // (1, 73), which closes it at once and sends the sub-panel to state 1.
    void requestClose();
    // Hidden at once, cursor 0, closed; nothing while hidden and stopped off
    // tab 2.
    void closeNow();
    // The requested tab (others are ignored); unless the detail view is up
    // the shown list follows at once (`immediate`) or through the tab
    // switch's flow (routine 5), which puts the cursor on 0.
    void setTab(s32 tab, bool immediate);
    // Tab 0-2 at once; the shown list follows unless the detail view is up.
    void setTabNow(s32 tab);
    // Routines 9 and 10 swap.
    void toggleSuspend();
    // The check kind 0-3 of the selected entry's last detail page.
    s32 getCheckKind() const { return mCheckKind >= 0 && mCheckKind <= 3 ? mCheckKind : 0; }
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | (routine & 0xFFu); }
    // The get-item and update-item displays: the entry goes into (or
    // replaces one of) the scenario's evidence (type 0) or profile (type 1)
    // list and is shown; other types do nothing (least form: the shows are
    // counted).
    void startGetItem(u32 type, u32 id) { addEntryWithPlate(s32(type), s32(id)); }
    void startUpdateItem(u32 type, u32 id, u32 newId) { replaceEntryWithPlate(s32(type), s32(id), s32(newId)); }
    s32 mCheckKind = 0;
    // The evidence detail's current page (0 without pages; the last page is
    // the check kind) and the page turn the page arrows ask for (2 back,
    // 4 forward, 0 none).
    s32 mDetailPage = 0;
    s32 mPageTurnRequest = 0;
    // The 12-byte saved state: s32 tab, s32 position, byte closed.
    void storeState(u8* record) const;
    void restoreState(const u8* record);
    // The first list position whose evidence has a blood-sample page, -1 for none.
    s32 findBloodSample() const;
    static constexpr u32 ROUTINE_DETAIL_OPEN = 8;
    static constexpr u32 ROUTINE_DETAIL_CLOSE = 11;
    // A second click on the selected thumbnail asks for the detail view (the
    // sub-panel answers with the detail's opening, which clears it).
    u8 mDetailByPointer = 0;

    // ---- The detail view's hand-over ----
    // Opening (routine 8, not by the pointer), closing (11), the pause
    // (10 back to 9, anything else to 10).
    void requestDetailOpen();
    void requestDetailClose();
    void toggleDetailPause();
    // Inactive: the detail takes no input and the whole routine word is
    // kept; active: it comes back.
    void setDetailActive(bool active);
    // A model is shown and the spot under its cursor is examinable.
    bool isDetailModelReady() const;
    // A model or a picture is being dragged.
    bool isDetailDragging() const;
    // Bits of the displays the opening hid.
    enum HiddenOverlay : u8 {
        HIDDEN_STATUS_24 = 1,
        HIDDEN_CAPTION = 2,
        HIDDEN_THRUST = 4,
        HIDDEN_TOGETHER_CAPTION = 8,
        HIDDEN_SPOTLIGHT = 16,
    };
    static constexpr f32 DETAIL_FADE_FRAMES = 4.0f;
    static constexpr u32 DETAIL_PAGES_CLOSE_FRAMES = 8;
    u8 mHiddenOverlays = 0;
    u8 mTopViewIconVisible = 0;
    u32 mSavedRno = 0;
    s32 mDetailFromState = 0;
    u32 mFaderColor = 0;
    u32 mDetailKind = 0;
    u32 mDetailFrames = 0;
    u32 getCursor() const { return mCursor; }
    // 1 while an evidence detail is shown.
    s32 getViewMode() const { return mViewMode; }
    // The scenario manager has the record open for presenting and the tab
    // is not 2.
    bool canPresent() const;
    // The record hides the message window: scenario status bit 5 is set and
    // the record is not in its state 2.
    bool hidesMessageWindow() const;
    u8 mTab = 0;
    u32 mCursor = 0;
    s32 mViewMode = 0;
    // Set when it was asked to open while not shown; presentation mode.
    u8 mPendingOpen = 0;
    u8 mPresentMode = 0;

    // ---- What the present command reads (least form) ----
    // The current tab; the part of the evidence examined in the detail view
    // (0 for none) and whether the detail view examines one now.
    u8 getTab() const { return mTab; }
    s32 getExaminedPart() const { return mExaminedPart; }
    bool isExamining() const { return mExamining; }
    s32 mExaminedPart = 0;
    bool mExamining = false;

    // ---- The evidence detail in auto clear ----
    // Opens the detail on evidence `id` shown by `model` (null for none):
    // auto-play learns its inspections and drops a pending check.
    void openDetail(u8 id, uCoord* model);
    void closeDetail() { mViewMode = 0; }
    // Each frame, nothing while the options screen is open: the arrows, the
    // plate and the new-entry plate go on, the button guide follows the
    // state, the plate and the group make room for the speaker's name tag,
    // and while the detail shows an item auto clear plays it.
    void move() override;
    // The plate and the group sit higher while the message window shows
    // its speaker's name tag.
    void followNameTag();
    static bool isOptionScreenOpen();
    f32 mNameTagPlateY = -15.0f;
    f32 mNameTagGroupY = -50.0f;

    // ---- The script-guided walk through the detail ----
    void openDetailView();
    void closeDetailView();
    void setScriptControl(bool on) { mScriptControl = on; }
    void syncAutoPlay() { ++mAutoPlaySyncs; }
    void saveCamera() {
        ++mCameraSaves;
        mDetail.saveView();
    }
    u8 mScriptWait = 0;
    bool mScriptControl = false;
    u32 mAutoPlaySyncs = 0;
    u32 mCameraSaves = 0;

    // ---- What the sub-panel's court-record states ask of it (least form) ----
    static constexpr u32 ROUTINE_TAB_SWITCH = 5;
    // The selected entry is evidence whose row has a detail page (a first
    // detail word), the record is at rest (running) and the scenario lets
    // the detail open.
    bool hasDetail() const;
    // The detail page of the selected entry opens (view 3); leaving it goes
    // back to the list, closing a detail that is still up.
    void openDetailPage();
    void leaveDetail();
    // The routine kept while a check of the detail runs, and put back after.
    void saveStep() { mSavedRoutine = getState(); }
    void restoreStep() { setRoutine(mSavedRoutine); }
    // Set by the record when the player opens the detail from the list; the
    // script-guided court record's pacing; a tab switch is under way.
    bool mDetailRequest = false;
    bool mGuideRequest = false;
    bool mTabSwitch = false;
    bool mDetailAllowed = true;
    u32 mSavedRoutine = 0;

private:
    // Routines 3 (opening), 4 (closing) and 5 (tab switch), one frame each.
    void stepOpen();
    void stepClose();
    void stepTabSwitch();
    // Hidden and stopped, the placeholder pictures back, cursor 0, closed.
    void finishClose();
    // Routines 8-11: the detail view's opening behind the fade, its run,
    // its pause and its closing.
    void stepDetailHandOver();
    void stepDetailOpen();
    void stepDetailClose();
    // The close's common end: the model and the background put back, the
    // overlays restored, game flag (0, 9) cleared.
    void finishDetailClose();
    // The displays that would overlap the detail hide (each remembered in
    // mHiddenOverlays) and come back on closing.
    void hideOverlays();
    void restoreOverlays();
    void showSubPanelButtons(bool on);
    // The detail opens on the first blood sample; none is a fault of the
    // caller.
    void openBloodSample();
    // The layout's flow goes on to its next state; without a layout there is
    // no flow, and its report counts as given.
    void advanceFlow();
    bool flowReported() const { return mFlowEvent != 0 || getRoot() == nullptr; }
    // The scenario reports the detail view up.
    static bool isDetailUp();
    // Set nQK's game flag (1, 73): the record closes without its flow.
    static bool closesAtOnce();
    void removeOwnButtonGuide();
    // The testimony caption (GUI 3) hides while the court record is open
    // and shows again on closing only when the opening hid it.
    void hideCaption();
    void restoreCaption();
    rGUIMessage* mpMessages[MSG_NUM] = {};
    rGUIMessage* mpAddOnMessages[MSG_NUM] = {};
    bool mCaptionHidden = false;
};
