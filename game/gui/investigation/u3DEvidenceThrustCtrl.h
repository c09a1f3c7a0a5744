#pragma once
// u3DEvidenceThrustCtrl: the 3D examination of one piece of evidence. Its
// model stands before a camera of its own on viewport 2; the player turns it
// (or, for evidence 13 of set nVX, orbits the camera around it), moves the
// examine cursor over it and decides on a spot. The spot under the cursor is
// a ray cast into the evidence's collision, whose parts carry the spot ids.
// Scripts move the camera to stored views, play the model's motions, switch
// the pickable spots and show or hide model parts.
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "game/app/sAutoPlay.h"
#include "game/unit/uAppUnit.h"
#include "game/util/cInterpolator.h"
#include "physics/collision/sCollisionParam.h"

class uAppMotionCamera;
class uCamera;
class uCoord;
class uCursorGUI;
class uEvidenceModel;
class uInvestigationEvidenceBgGUIImpl;
class uPairReasoningSubGUI;
class uScrollCollisionSbc;
class uSubTitlesWindowGUI;

class u3DEvidenceThrustCtrl : public uAppUnit {
    KX_DECLARE_CLASS(u3DEvidenceThrustCtrl)

public:
    // ---- The built-in spot tables ----
    // A row: the evidence it belongs to, then eight collision part ids. An
    // entry p > 0 is a pickable spot, -p an occluder whose hits are dropped,
    // 0 enables part 0 (dropped as well, -0 being 0), EMPTY_ENTRY nothing.
    static constexpr u32 SPOT_ROWS_QK = 81;
    static constexpr u32 SPOT_ROWS_VX = 48;
    static constexpr u32 SPOT_ENTRIES = 8;
    static constexpr s32 EMPTY_ENTRY = -999;
    struct SpotRow {
        s32 mEvidence;
        s32 mParts[SPOT_ENTRIES];
    };
    static const SpotRow* getSpotRow(u32 row, bool qk);

    // Rows of the set's evidence table.
    static constexpr u32 EVIDENCE_ROWS_QK = 74;
    static constexpr u32 EVIDENCE_ROWS_VX = 64;
    static constexpr u32 ORBIT_EVIDENCE_VX = 13;
    static constexpr u32 ORBIT_VIEW_VX = 25;
    static constexpr s32 FIXED_CAMERA_VIEW_VX = 23;
    static constexpr f32 ORBIT_PITCH_MIN = -60.0f;
    static constexpr f32 ORBIT_PITCH_MAX = 75.0f;
    // Status flags: the examination is open (saved with the game); the
    // cancel is refused.
    static constexpr s32 FLAG_OPEN = 9;
    static constexpr s32 FLAG_NO_CANCEL = 8;
    static constexpr u32 VIEWPORT = 2;

    // What a saved game holds of an examination: 20 bytes.
    struct OpenRequest {
        u32 mEvidenceId = 0;
        u32 mSpotRow = 0;
        f32 mCarried[3] = {-1.0f, -1.0f, -1.0f};
    };
    static constexpr u32 OPEN_REQUEST_BYTES = 20;

    // One frame of input.
    struct Input {
        f32 mRotationX = 0.0f, mRotationY = 0.0f;
        f32 mCursorX = 0.0f, mCursorY = 0.0f;
        u32 mSource = 0;  // 1 pointer, 2 stick, 3 buttons
        bool mReleased = false;
    };

    enum Step : u8 { STEP_IDLE = 0, STEP_OPENING = 1, STEP_EXAMINING = 2, STEP_DECIDED = 3, STEP_CANCELLED = 4, STEP_CLOSING = 5 };
    enum DragMode : u8 { DRAG_NONE = 0, DRAG_GLIDE = 4, DRAG_TURN = 5 };

    u3DEvidenceThrustCtrl();
    ~u3DEvidenceThrustCtrl() override;
    static u3DEvidenceThrustCtrl* getInstance() { return mpInstance; }
    static u3DEvidenceThrustCtrl* createInstance();
    void requestDelete() override;
    void move() override;

    // ---- The owner and the saved game ----
    void setupEvidence(s32 evidenceId);
    // Ids at or past the set's rows open nothing; false then.
    bool open(const OpenRequest& request);
    OpenRequest getOpenRequest() const;
    void start(bool withSubPanel);
    void decide(bool cancel);
    void leave();
    void close();
    void suspend();
    void resume();
    bool isInTransition() const;
    // Started and not closed since.
    bool isOpen() const { return mOpen; }
    bool isCursorShown() const;
    void setSubPanelText(const char* text, s32 line);
    uCursorGUI* getCursorGUI() const;
    uPairReasoningSubGUI* getSubGUI() const;
    uEvidenceModel* getModel() const;
    uAppMotionCamera* getCamera() const;
    uScrollCollisionSbc* getCollision() const;
    uSubTitlesWindowGUI* getSubtitlesGUI() const;
    // The sub-panel state's check request: a tap on the cursor, read once.
    bool takeCursorTap() {
        const bool tapped = mCursorTapped;
        mCursorTapped = false;
        return tapped;
    }

    // ---- The scripts ----
    void moveToView(s32 view, bool moveCamera, bool turnModel, s32 easing, f32 frames);
    void playModelMotion(s32 index, bool backwards);
    s32 getModelMotionNo() const;
    bool isModelMotionFinished() const;
    void setModelPartVisible(s32 bit, bool shown);
    void applySpotRow(s32 row);
    bool isTransitionRunning() const { return mTransitionInstalled; }

    // ---- The save record of the sub panel (the open request, padded) ----
    static constexpr u32 RECORD_BYTES = 28;
    void storeState(u8* record) const;
    void restoreState(const u8* record);
    static OpenRequest readOpenRequest(const u8* bytes);

    // ---- Input (public for the sub panel and the tests) ----
    // Spot id under the cursor through the pick, occluder hits dropped.
    s32 pickSpotUnderCursor();
    void applyInput(const Input& input);

    u8 getStep() const { return u8(mRno & 0xFFu); }
    u8 getDragPhase() const { return u8(mRno >> 8 & 0xFFu); }
    u8 getDragMode() const { return u8(mRno >> 16 & 0xFFu); }
    s32 getEvidenceId() const { return mEvidenceId; }
    s32 getSpotRowNo() const { return mSpotRowNo; }
    // The auto-play's view of the examination.
    f32 getPointerX() const { return mScreen.mPointerX; }
    f32 getPointerY() const { return mScreen.mPointerY; }
    // Tells the auto-play the evidence and its model.
    void setupItem(u32 evidenceId, uCoord* model);

    // Tuning values.
    f32 mAutoAngleTolerance = 1.0f;
    f32 mRefScreenWidth = 1920.0f;
    f32 mPanelAreaLeft = -0.25f;
    f32 mPanelAreaRight = 0.25f;
    f32 mPanelAreaTop = 0.16f;
    f32 mPanelReturnDelay = 0.5f;
    u8 mAutoCursorSteps = 6;

    s32 mSpotIds[SPOT_ENTRIES] = {-1, EMPTY_ENTRY, EMPTY_ENTRY, EMPTY_ENTRY, EMPTY_ENTRY, EMPTY_ENTRY, EMPTY_ENTRY, EMPTY_ENTRY};
    s32 mEvidenceId = -1;
    s32 mSpotRowNo = -1;
    s32 mPickedSpot = -1;
    s32 mSubtitlePart = -1;
    s32 mLastPointer[2] = {};
    KxQuaternion mFrameStartQuat{0.0f, 0.0f, 0.0f, 1.0f};
    f32 mCursorBefore[2] = {};
    bool mRotatedThisFrame = false;
    f32 mPanelTimer = 0.0f;
    bool mReleased = false;
    bool mCursorMovedThisFrame = false;
    f32 mCarried[3] = {-1.0f, -1.0f, -1.0f};
    cInterpolator<KxVector3> mCamPosTween;
    cInterpolator<KxVector3> mCamTargetTween;
    cInterpolator<KxQuaternion> mOrientTween;
    cInterpolator<f32> mSlerpTween;
    cInterpolator<f32> mFovTween;
    KxVector3 mSavedCamPos{};
    KxVector3 mSavedCamTarget{};
    f32 mSavedFovMove = 0.0f;
    f32 mSavedFov = 0.0f;
    KxQuaternion mSavedQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxQuaternion mHomeOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    sCollision::Param mPickParam;
    sCollision::Param mSubtitleParam;
    bool mCursorTapped = false;
    f32 mGlidePos[2] = {};
    f32 mGlideTarget[2] = {};
    f32 mGlideThreshold = 0.0f;
    bool mStartedWithPanel = false;
    bool mActive = true;

private:
    void setStep(u8 step) { mRno = (mRno & ~0xFFu) | step; }
    void setDragPhase(u8 phase) { mRno = (mRno & ~0xFF00u) | u32(phase) << 8; }
    void setDragMode(u8 mode) { mRno = (mRno & ~0xFF0000u) | u32(mode) << 16; }

    void createParts();
    void releaseUnits();
    void deleteModel();
    void deleteCollisions();
    void loadEvidence(s32 id, bool qk);
    void placeCamera(s32 id, bool qk);
    void bindCollision(const char* path, bool subtitles);
    bool transitionStep();
    void stepOpening();
    void stepExamining();
    void stepClosing();
    void keepSubPanelOpen();
    void updateInput();
    void updatePointerInput(Input& input);
    void readCursorInput(Input& input) const;
    void readRotationInput(Input& input) const;
    void autoPlayInput(Input& input);
    void turn(const Input& input);
    void placeSubPanel();
    s32 pick(const uScrollCollisionSbc* collision, const sCollision::Param& param) const;
    void updateSubtitle();
    bool isOrbitView() const;
    static void onBackLogOpened(void* self);
    static void onBackLogClosed(void* self);

    cUnitRef mpCursorGUI;
    cUnitRef mpSubGUI;
    cUnitRef mpCamera;
    cUnitRef mpModel;
    cUnitRef mpSubtitlesGUI;
    cUnitRef mpCollision;
    cUnitRef mpSubtitlesCollision;
    cUnitRef mpBgGUI;
    bool mTransitionInstalled = false;
    bool mOpen = false;
    bool mPartsFiled = false;
    sAutoPlay::cEvidenceScreen mScreen;
    static u3DEvidenceThrustCtrl* mpInstance;
};
