#pragma once
// uInvestigationGUI: the controller of the examination. The script describes
// an examination (views, spots with their labels and examined flags, flag
// conditions, a default label); the sub-panel enters it, the front GUI turns
// input into pointer moves, view turns and the decide, each move re-picks the
// spot under the pointer from the stage collision, and the script reads the
// result label afterwards. One controller, made by the sub-panel's set-up;
// game thread only.
#include "app/unit/cUnitRef.h"
#include "game/unit/uAppUnit.h"
#include "game/util/cInterpolator.h"

class cResource;
class rCollision;
class uAppMotionCamera;
class uCamera;
class uInvestigationFrontGUI;
class uInvestigationPointGUI;
class uScrollCollisionSbc;

class uInvestigationGUI : public uAppUnit {
    KX_DECLARE_CLASS(uInvestigationGUI)

public:
    static constexpr u32 SPOT_NUM = 128;
    static constexpr u32 VIEW_MAX = 3;
    static constexpr u32 CONDITION_MAX = 64;
    static constexpr u32 STACK_NUM = 2;
    static constexpr u32 RESUME_SIZE = 1320;
    static constexpr u32 RECORD_BYTES = RESUME_SIZE;
    static constexpr s32 NONE = -1;
    // Depth classes come from attributes 32-36; 4 is "nothing near".
    static constexpr u32 DEPTH_ATTRIBUTE = 32;
    static constexpr u32 DEPTH_CLASS_NUM = 5;
    static constexpr f32 DEPTH_FRAMES = 8.0f;

    // One examinable spot: its triangles carry its number as attribute.
    class cHit : public KxObject {
        KX_DECLARE_CLASS(cHit)

    public:
        void clear() {
            mFirstLabel = mRepeatLabel = 255;
            mFlagType = mFlagIndex = -1;
            mEnableMark = 255;
        }
        // A first label with its high bit set is no spot for the pick.
        bool isDefined() const { return (mFirstLabel & 0x80u) == 0; }

        u8 mFirstLabel = 255;
        u8 mRepeatLabel = 255;
        s16 mFlagType = -1;
        s16 mFlagIndex = -1;
        // 0 or 1 as last stored; 255: the layout's visibility decides.
        u8 mEnableMark = 255;
    };
    struct cCondition {
        s32 mType = -1;
        s32 mIndex = -1;
    };
    struct cStackEntry {
        s16 mCut = -1;
        s16 mLabel = -1;
    };
    using Routine = void (uInvestigationGUI::*)();

    uInvestigationGUI();
    ~uInvestigationGUI() override;
    // The first controller made, while it lives.
    static uInvestigationGUI* getInstance() { return mpInstance; }
    static uInvestigationGUI* create();
    // The pointer the player moves: the controller's, else the first made.
    static uInvestigationPointGUI* activePointer();
    void requestDelete() override;
    void move() override;

    // ---- Script set-up ----
    void begin(u32 defaultLabel);
    // A fourth view has no room and is ignored.
    void addView(u32 cut);
    // A 65th condition is ignored.
    void addFlagCondition(s32 type, s32 index);
    bool checkFlagConditions();
    void setPointingMode(bool on, u32 label);
    void setCutToggleMode(bool on) { mCutToggle = on ? 1 : 0; }
    u32 getAltLabel() const { return mAltLabel; }
    void hidePointer();
    void hidePointerAndPicture();

    // ---- The examination ----
    void enter();
    void leave();
    void decide();
    // The movement the pointer was given, after any pull-back at the edges.
    KxVector2 movePointer(const KxVector2& delta, bool edgeTurn = true);
    void dragPointer(const KxVector2& delta);
    void openFront();

    // ---- Views ----
    void turnView(bool back, bool silent, bool instant);
    void returnToFirstView(bool back, bool instant);
    void enterSubView(s32 fromCut, s32 cut, s32 label, bool restart);
    void backOut();
    void jumpToView(s32 cut);
    void nextView();
    void syncViewIndex();
    void popViewStack();
    KxVector2 getPointerRotation() const;

    // ---- Spots and picking ----
    // Spots above 127 are ignored by every setter.
    void setHit(u32 spot, s32 firstLabel, s32 repeatLabel, s32 flagType, s32 flagIndex);
    void setHitEnable(u32 spot, bool enable, bool store);
    void applyView(s32 cut);
    void setCollisionResource(cResource* resource);
    s32 pickAttribute(s32 x, s32 y);
    s32 pickSpotAtPointer();
    void updateHover();
    u32 getResultLabel();
    // The examined state the pointer shows for a spot's flag (some flags of
    // each set read others).
    static bool isShownExamined(s32 type, s32 index);

    // ---- Resume record ----
    void store(u8* record) const;
    void restore(const u8* record);

    // ---- Queries ----
    bool isShown() const;
    bool isFrontShown() const;
    bool isPointerActive() const;
    bool isZoomPointerActive() const;
    bool isBusy() const;
    // Busy with its own units alone (front GUI, view change, pointers), as
    // the sub-panel counts it beside the message window it watches itself.
    bool isOwnWorkBusy() const;
    bool isIdle() const { return mRoutine == &uInvestigationGUI::routineIdle; }
    bool isViewChanging() const { return mRoutine == &uInvestigationGUI::routineViewChange; }
    bool isHitReady() const;
    bool isFrontInPointerInput() const;
    bool isPointingVX() const;
    bool canTurnForward() const;
    bool canTurnBack() const;
    bool isStacked() const { return mMode == 1 && mSubViewTop >= 0; }
    s32 getCurrentCut() const;
    f32 getCurrentCutFrame() const;
    void getPointerPos(s32& x, s32& y) const;
    void getZoomPointerPos(s32& x, s32& y) const;

    uInvestigationFrontGUI* getFrontGUI() const;
    uInvestigationPointGUI* getPointGUI() const;
    uInvestigationPointGUI* getSubPointGUI() const;
    uScrollCollisionSbc* getPickSurface() const;
    static uAppMotionCamera* stageMotionCamera();
    static uCamera* stageCamera();

    // ---- Routines ----
    void routineIdle() {}
    void routineAwaitReady();
    void routineViewChange();
    void routineInitialTurn();

    Routine mRoutine = &uInvestigationGUI::routineIdle;
    Routine mTweenRoutine = nullptr;
    cUnitRef mpFrontGUI;
    cUnitRef mpPointGUI;
    cUnitRef mpSubPointGUI;
    cUnitRef mEffectRef;
    cUnitRef mpEvidenceSubGUI;
    cUnitRef mpEventcutGUI;
    cUnitRef mpPickSurface;
    s32 mCarriedValueA = 0;
    s32 mPickedSpot = NONE;
    cHit mSpots[SPOT_NUM];
    u32 mDefaultLabel = 0xFFFFFFFFu;
    s32 mViewIndex = 0;
    u32 mViewCount = 0;
    u32 mViews[VIEW_MAX] = {};
    cCondition mConditions[CONDITION_MAX];
    s32 mConditionCount = 0;
    cStackEntry mSubViewStack[STACK_NUM];
    s32 mSubViewTop = -1;
    u32 mAltLabel = 0;
    u8 mCarriedValueB = 0;
    u32 mMode = 0;
    u32 mCarriedNibble = 0;
    u8 mFirstShow = 1;
    u8 mDecided = 0;
    u8 mConditionsMet = 0;
    u8 mOnSpot = 0;
    u8 mRestoring = 0;
    u8 mPointing = 0;
    u8 mCutToggle = 0;
    // Set by an entry during a view change, which enters once the change ends.
    u8 mEnterPending = 0;
    s32 mEdgeTurnX = 0;
    s32 mEdgeTurnY = 0;
    s32 mEdgeLeft = 200;
    s32 mEdgeTop = 120;
    s32 mEdgeRight = 200;
    s32 mEdgeBottom = 120;
    s32 mCarriedValueC = 0;
    s32 mCarriedValueD = 0;
    cInterpolator<f32> mDepthCurve;
    u32 mDepthClass = 0;
    // 2 follows the pointer with the camera's rotation; 0 turns at the edges.
    u32 mScrollMode = 2;

    // ---- What the sub-panel and the script sequence read of it ----
    // The place's layout parameter (held with a reference of its own), and
    // the word the place's layout scheduler sets once the layout is ready.
    void setLayoutParameter(cResource* parameter);
    cResource* getLayoutParameter() const { return mpLayoutParameter; }
    s32 mLayoutReady = 0;
    static constexpr u32 MODE_ENTRIES = 1;
    bool hasSelectedPoint() const { return mSelectedPoint != NONE; }
    s32 getSelectedPointLabel() const { return mSelectedLabel; }
    void resetSelection() { mSelectedPoint = NONE; }
    bool hasCurrentEntry() const { return mCurrentEntry != NONE; }
    void confirmCurrentEntry() { mConfirmedEntry = mCurrentEntry; }
    bool isRoutineWaiting() const { return mRoutineWaiting; }
    void restoreCamera(u8 state) { mCameraState = state; }
    bool hasModeTarget() const { return mMode == 1 && mTargetIndex != NONE; }
    s32 mSelectedPoint = NONE;
    s32 mSelectedLabel = 0;
    s32 mCurrentEntry = NONE;
    s32 mConfirmedEntry = NONE;
    bool mRoutineWaiting = false;
    bool mFixedCheck = false;
    bool mSpotHasEvent = false;
    bool mUnitDrawing = true;
    s32 mTargetIndex = NONE;
    u8 mCameraState = 0;

private:
    void clearSpots();
    template <class T>
    T* own(const cUnitRef& ref) const;
    void adopt(cUnitRef& ref, cUnit* unit, u32 line);
    void startViewChange(bool instant);
    void stepViewChange();
    void restartDepth(u32 depthClass);
    bool governingPointerReady() const;
    void edgeTurn(uAppMotionCamera& camera, const KxVector2& delta, KxVector2& pull);
    s32 castAttribute(f32 x, f32 y, bool& facing);

    static uInvestigationGUI* mpInstance;
    cResource* mpLayoutParameter = nullptr;
};
