#pragma once
// uPairReasoningCtrl: runs one pair-reasoning sequence. Two characters
// reason in a 3D scene: the player turns the pointing camera, points at a
// spot of the row's collision, reads the spot's line and presents the spot
// or a court-record item; the controller judges the answer from the set's
// hit tables. It owns the evidence sub panel, the cursor, the line GUI and
// the topic panel, the pointing camera and the collision unit, lives on
// unit line 15 and exists at most once. Its routine byte mRno[0] runs the
// sequence (see the Routine values); mRno[1] is the pointer sub-state of
// the pointing step, mRno[2] a request to hide the cursor after its decide
// animation, mRno[3] a spare byte.
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "game/unit/uAppUnit.h"

class cDraw;
class cResource;
class rCameraList;
class rGUIMessage;
class rScheduler;
class rTexture;
class uAppEffect;
class uScheduler;
namespace nDraw {
class Texture;
}
class uAppMotionCamera;
class uPairReasoningCursorGUI;
class uPairReasoningMessageGUI;
class uPairReasoningSubGUI;
class uPairReasoningTopicGUI;
class uScrollCollisionSbc;

class uPairReasoningCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uPairReasoningCtrl)

public:
    // Rows of each set's PAIR_REASONING table.
    static constexpr u32 ROW_COUNT_QK = 32;
    static constexpr u32 ROW_COUNT_VX = 64;
    static constexpr u32 SPOT_COUNT = 32;
    // The save record: bytes of the scenario block, the stage fills the rest.
    static constexpr u32 RECORD_BYTES = 5712;
    static constexpr u32 RECORD_NUMBER = 0;
    static constexpr u32 RECORD_STILL = 1;
    static constexpr u32 RECORD_DIRECT = 2;
    static constexpr u32 RECORD_BASE_POS = 8;
    static constexpr u32 RECORD_HIT_MASK = 76;
    // Flags of the set's system-flag bitset.
    static constexpr s32 FLAG_BACK_DECIDED = 18;
    static constexpr s32 FLAG_BODY_PANEL = 19;
    static constexpr s32 FLAG_SCENE_PANEL = 28;
    static constexpr s32 FLAG_PRESENTED = 31;
    static constexpr s32 FLAG_STARTED_QK = 32;
    static constexpr s32 FLAG_TOPIC_VARIANT = 36;
    static constexpr s32 FLAG_GLASS_VX = 87;
    static constexpr u32 SE_BANK = 8;
    static constexpr f32 JUDGE_WAIT = 15.0f;
    static constexpr f32 RESULT_WAIT = 2.0f;

    enum Routine : u8 {
        ROUTINE_IDLE = 1,
        ROUTINE_SETUP = 2,
        ROUTINE_POINTING = 3,
        ROUTINE_ZOOM_TAKEN = 5,
        ROUTINE_ZOOM_LEFT = 6,
        ROUTINE_JUDGING = 7,
        ROUTINE_RESULT = 8,
        ROUTINE_FREEZE = 9,
        ROUTINE_WRONG_TYPING = 10,
        ROUTINE_WRONG_ENDING = 11,
        ROUTINE_WAIT_LAYOUT = 12,
        ROUTINE_STARTED = 13,
    };
    // Pointer sub-states (mRno[1]).
    enum Pointer : u8 {
        POINTER_IDLE = 0,
        POINTER_OUTSIDE = 4,
        POINTER_ON_BUTTON = 5,
        POINTER_GLIDE = 6,
        POINTER_DRAG = 7,
    };

    uPairReasoningCtrl();
    ~uPairReasoningCtrl() override;

    // Makes the one instance on line 15 when there is none; true when one
    // exists afterwards.
    static bool createInstance();
    static uPairReasoningCtrl* getInstance() { return mpInstance; }
    // The running set's table rows (0 for the collection).
    static u32 getRowCount();

    void move() override;
    // The capture of the still picture (captureStill).
    void draw(cDraw& draw) override;
    // Deletes the owned units, gives the cameras back and forgets the
    // instance, so that a new one can be made in the same frame.
    void requestDelete() override;

    // ---- Start ----
    // A number outside the set's table starts nothing.
    void startQK(s32 number);
    void startVX(s32 number);

    // ---- Queries ----
    s32 getHitIndex() const { return mHitNo; }
    bool hasHit() const { return mHitNo >= 0; }
    bool isSubGUIShown() const;
    bool isCorrect() const;
    bool isEvaluating() const { return routine() == ROUTINE_JUDGING; }
    bool isShowingCorrect() const { return routine() == ROUTINE_RESULT; }
    bool isPointing() const { return routine() == ROUTINE_POINTING; }
    bool isBusy() const;
    bool isCheckMode() const;
    bool hasPresentButton() const;
    bool isCharacterShown() const;
    bool hasCursor() const;
    KxVector3 getCursorPos() const;
    bool isPointerDragging() const;
    bool isLineShowing() const;
    bool isTopicClosing() const;
    bool isTopicBusy() const;
    bool isTopicShown() const;
    // The current set's number, -1 for none (set 3: -1).
    s32 getNumber() const;
    // A sequence started and not frozen into its still picture.
    bool isRunning() const { return getNumber() >= 0 && !mStillDone; }
    bool isStillTaken() const { return mStillDone; }
    bool isFinishRequested() const { return routine() == ROUTINE_FREEZE; }
    u32 getHitMask() const { return mHitMask; }
    u8 routine() const { return rnoByte(0); }
    // Byte k of the routine word mRno.
    u8 rnoByte(u32 k) const { return u8(mRno >> (8 * k)); }
    void setRno(u32 k, u8 value) { mRno = (mRno & ~(0xFFu << (8 * k))) | (u32(value) << (8 * k)); }
    uPairReasoningSubGUI* getSubGUI() const;
    uPairReasoningCursorGUI* getCursorGUI() const;
    uPairReasoningMessageGUI* getMessageGUI() const;
    uPairReasoningTopicGUI* getTopicGUI() const;
    uAppMotionCamera* getCamera() const;
    uScrollCollisionSbc* getCollision() const;

    // ---- Operations ----
    void evaluatePointer();
    void setPointing(bool on) { setRno(0, on ? ROUTINE_POINTING : ROUTINE_IDLE); }
    void prepareJudge();
    // Shows an answer (null: the current spot's line) and starts judging.
    void showMessage(const char* text);
    void judge();
    void requestFinish() { setRno(0, ROUTINE_FREEZE); }
    void showCursor();
    void leave();
    void releaseCameraCut();
    void closeName();
    void showHitLine(s32 spot);
    void setHitSpot(u32 spot, bool on);
    void setCollisionEnable(bool on);
    void fixCameraCut(u32 cut);
    void setMessagePosition(f32 x, f32 y, bool unused);
    void playJudgeBgm() const;
    void startTopicRoutine(s32 row, s32 kind);
    void setTopic(s32 row, s32 messageRow, s32 pictureRow);
    void setJudgeBgm(s32 type, s32 number) {
        mBgmType = type;
        mBgmNo = number;
    }
    // Command 518: the still picture is to be taken again.
    void clearStillRequest() { mStillRequest = mStillDone = false; }
    void onBackLogOpen();
    void onBackLogClose();

    // The line of spot `spot` of hit table `number` of the current set;
    // false (out untouched) outside the tables.
    static bool getHitLine(s32 number, s32 spot, const char*& messagePath, s32& messageId);
    // The name of court-record entry `index` of `kind` (0 evidence, 1 set
    // nQK's cast); "" outside the name tables.
    const char* getItemName(s32 kind, u32 index) const;

    // ---- Save record ----
    void store(u8* record) const;
    void restore(const u8* record);

    // ---- Pointing (PairReasoningPointing.cpp) ----
    void setupCamera();
    void setupCollision();
    // Takes `collision` as the spots' unit in place of the present one
    // (deleted), as setupCollision does with the one it makes.
    void adoptCollision(uScrollCollisionSbc* collision);
    void bindCollision();
    void updateInput();
    s32 hitTest();
    // The spot under screen pixel (px, py), -1 for none.
    s32 hitTestAt(f32 px, f32 py);

    // Class-wide: judge at once, without the judging wait (command 509).
    static u8 mDirectAnswer;

    f32 mWindowDelay = 0.5f;
    f32 mMarginX = 0.0f;
    f32 mMarginY = 0.0f;
    s32 mNoVX = -1;
    s32 mNoQK = -1;
    s32 mPointMode = 0;
    KxVector3 mEye{};
    KxVector3 mTarget{};
    KxVector3 mPivot{};
    KxVector3 mOrbitScale{1.0f, 1.0f, 1.0f, 0.0f};
    f32 mOrbitYaw = 0.0f;
    rCameraList* mpCameraList = nullptr;
    rGUIMessage* mpHitMsg = nullptr;
    rGUIMessage* mpEvidenceNameMsg = nullptr;
    rGUIMessage* mpCastNameMsg = nullptr;
    s32 mCut = 0;
    s32 mHitNo = -1;
    s32 mLastPointerX = 0;
    s32 mLastPointerY = 0;
    s32 mBgmType = -1;
    s32 mBgmNo = -1;
    f32 mJudgeWait = 0.0f;
    bool mJudgeBgmDone = false;
    f32 mResultWait = 0.0f;
    bool mResultPending = false;
    bool mCursorPlaced = false;
    bool mPointOutTaken = false;
    bool mStillRequest = false;
    bool mStillDone = false;
    bool mJudgeByPresent = false;
    bool mPresentCorrect = false;
    bool mCameraFixed = false;
    bool mCameraReady = false;
    bool mStillKeepPicture = false;
    bool mInWindowZone = false;
    bool mInWindowZonePrev = false;
    s32 mZoneSceneNo = -1;
    f32 mWindowTimer = 0.0f;
    KxVector3 mOrbitOffset{};
    bool mPictureMoved = false;
    bool mRestored = false;
    bool mTapped = false;
    bool mMsgWndShown = false;
    f32 mGlidePos[2] = {};
    f32 mGlideTarget[2] = {};
    f32 mGlideStep = 0.0f;
    u32 mHitMask = ~0u;
    s32 mSavedCut[2] = {};
    u8 mSavedRno = 0;
    bool mCorrect = false;
    KxVector3 mGlassOffset{0.0f, 0.0f, -85.0f, 0.0f};

    // ---- Still picture and clash glass (PairReasoningGlass.cpp) ----
    static constexpr const char* GLASS_PATH = "scene\\pair_reasoning\\ClashGlass";
    static constexpr const char* GLASS_EFFECT_PATH = "effect\\efc011\\efc011_000";
    static constexpr const char* GLASS_TIMELINE_PATH = "effect\\efc011\\efc011_00";
    static constexpr s32 STILL_PICTURE_VX = 91;
    static constexpr s32 STILL_PICTURE_QK = 124;
    static constexpr u32 GLASS_DRAW_VIEW = 8;
    static constexpr s32 GLASS_VIBRATION = 2;
    // The capture quad: (x, y, u, v) of its four strip vertices. It puts a
    // 1920 x 1080 colour buffer into the lower left of a 2048 x 2048 target,
    // where the glass model's texture coordinates and the picture expect it.
    static const f32 CAPTURE_QUAD[16];
    // Draws the capture quad from `scene` into `target`, without depth, as
    // an opaque picture (alpha 1, the rest of the target opaque black); a
    // scene colour that the tone map scales is read back through its decode
    // word, so the target holds the colour as it shows. False when the draw
    // context cannot keep its state.
    static bool copyScene(cDraw& draw, nDraw::Texture& scene, nDraw::Texture& target);
    // Copies the scene into the capture texture once per request, hands the
    // texture to the glass and shows the still picture; true once taken.
    bool captureStill(cDraw& draw);
    void startClashGlass();
    void stopClashGlass();
    // Brings the poses of the set's characters on unit line `line` up to
    // date for the captured frame.
    void refreshCharacters(u32 line);
    bool isGlassPlaying() const { return mGlassPlaying; }
    cUnit* getGlassModel() const { return mpGlassModel.get(); }
    uAppEffect* getGlassEffect() const;
    uScheduler* getGlassScheduler() const;
    rTexture* getGlassTexture() const { return mpGlassTexture; }
    nDraw::Texture* getCaptureTexture() const { return mpCaptureTexture; }
    // The capture's size for a colour target of `width` x `height`: each
    // side rounded up to a power of two.
    static u32 captureSide(u32 side);
    // Whether a press on a pointing button may proceed (the buttons ask).
    bool isAccepting() const { return mAccepting; }
    bool mAccepting = true;

    // The move record of one pointing frame.
    struct cMoveInput {
        f32 mYaw = 0.0f;
        f32 mPitch = 0.0f;
        f32 mCursorX = 0.0f;
        f32 mCursorY = 0.0f;
    };
    void applyPointing(cMoveInput& input);
    void moveCamera(cMoveInput& input);

private:
    void start(s32 number, bool qk);
    bool isQK() const;
    bool isVX() const;
    void setPanelFlag(bool on);
    void clearPanelFlags();
    void setSetFlag(s32 index, bool on) const;
    bool getSetFlag(s32 index) const;
    bool hasStageLayout() const;
    void stepRoutine();
    void stepSetup();
    void stepPointing();
    void stepJudging();
    void stepResult();
    void stepFreeze();
    void stepWrongTyping();
    void stepWrongEnding();
    bool stepStarted();
    void stepPictureAfterRestore();
    void holdPictureFront();
    void judgeSpot();
    const char* spotLine(s32 spot) const;
    void releaseResources();
    void deleteParts();
    void applySpotEnables();
    // Pointing steps (PairReasoningPointing.cpp).
    void readPlayerInput(cMoveInput& input);
    void readStickOrKeysForCursor(cMoveInput& input);
    void readCamera(cMoveInput& input);
    void padCameraRule(cMoveInput& input);
    void dragInput(cMoveInput& input);
    void releasePointer();
    void moveCursor(cMoveInput& input);
    void applyWindowZone(s32 x, s32 y);
    void applyNameStyle(s32 x, s32 y);
    s32 castSpot(f32 px, f32 py, bool& facing);
    u32 spotOf(u32 attribute) const;

    void createGlass();
    void releaseGlass();
    bool isFilterReady() const;
    static uPairReasoningCtrl* mpInstance;
    cUnitRef mpGlassModel;
    cUnitRef mpGlassEffect;
    cUnitRef mpGlassScheduler;
    rTexture* mpGlassTexture = nullptr;
    cResource* mpGlassEffectList = nullptr;
    rScheduler* mpGlassTimeline = nullptr;
    nDraw::Texture* mpCaptureTexture = nullptr;
    bool mGlassPlaying = false;
    // The parts went to a unit manager (else the controller deletes them).
    bool mPartsFiled = false;
    cUnitRef mpSubGUI;
    cUnitRef mpCursorGUI;
    cUnitRef mpMessageGUI;
    cUnitRef mpTopicGUI;
    cUnitRef mpCollision;
    cUnitRef mpCamera;
};
