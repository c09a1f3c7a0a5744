#pragma once
// u3DEvidenceThrustCtrl: the 3D examination of an evidence item, one at a
// time. The player turns the item's model, points at a spot with the
// controller's pointer and presents it. Least form: the item it examines,
// its model and pointer, and the frame in which auto clear plays it; the
// item's archive, motion and camera set-up come later.
#include "game/app/sAutoPlay.h"
#include "game/gui/framework/cStateRecord.h"
#include "game/unit/uAppUnit.h"

class uCoord;

class u3DEvidenceThrustCtrl : public uAppUnit {
    KX_DECLARE_CLASS(u3DEvidenceThrustCtrl)

public:
    u3DEvidenceThrustCtrl();
    ~u3DEvidenceThrustCtrl() override;
    static u3DEvidenceThrustCtrl* getInstance() { return mpInstance; }

    // Sets up evidence `evidenceId` shown by `model` (null for none):
    // auto-play learns its inspections and forgets an earlier choice.
    void setupItem(u32 evidenceId, uCoord* model);
    void move() override;

    u32 getEvidenceId() const { return mScreen.mEvidenceId; }
    f32 getPointerX() const { return mScreen.mPointerX; }
    f32 getPointerY() const { return mScreen.mPointerY; }
    void setPointer(f32 x, f32 y) {
        mScreen.mPointerX = x;
        mScreen.mPointerY = y;
    }
    void setPointerShown(bool shown) { mScreen.mPointerShown = shown; }
    bool isPointerShown() const { return mScreen.mPointerShown; }

    // ---- The examination as the script commands drive it ----
    // The evidence-part table of each set: rows of one evidence number and
    // eight part numbers (81 rows in set nQK, 48 in set nVX); the
    // evidence-view table gives each camera view its frames. Timed work (the
    // opening and closing, a camera move, a motion) lasts mWorkFrames moves.
    static constexpr u32 PART_ROWS_QK = 81;
    static constexpr u32 PART_ROWS_VX = 48;
    static constexpr u32 PARTS_PER_ROW = 8;
    static constexpr u32 PART_NUM = 32;
    static constexpr u32 VIEW_ROWS = 32;
    struct cPartRow {
        s32 mEvidence = -1;
        s32 mParts[PARTS_PER_ROW] = {-1, -1, -1, -1, -1, -1, -1, -1};
    };
    static cPartRow sPartRowsQK[PART_ROWS_QK];
    static cPartRow sPartRowsVX[PART_ROWS_VX];
    static f32 sViewFrames[VIEW_ROWS];
    // Row `row` of the running set's table, null past it.
    static const cPartRow* getPartRow(u32 row, bool qk);
    static u3DEvidenceThrustCtrl* createInstance();

    void setupEvidence(s32 row);
    s32 getEvidenceRow() const { return mEvidenceRow; }
    void begin();
    void end();
    bool isInTransition() const { return mTransitionLeft > 0; }
    bool isOpen() const { return mOpen; }
    // The sub-panel's 3D-evidence state: start opens the examination (once);
    // finish ends the pointing as a present or a check, which takes a
    // transition but keeps the item open; close shuts it.
    void start() {
        if (!mOpen) begin();
    }
    void finish(bool present) {
        mFinishedAsPresent = present;
        mTransitionLeft = mWorkFrames;
    }
    void close() { end(); }
    bool isFinishedAsPresent() const { return mFinishedAsPresent; }
    // A check the examination asks for itself (a tap on a point): read once.
    bool takeCheckRequest() {
        const bool asked = mCheckRequest;
        mCheckRequest = false;
        return asked;
    }
    bool mCheckRequest = false;
    // The check point under the pointer, negative when there is none.
    s32 getCheckPoint() const { return mCheckPoint; }
    s32 mCheckPoint = -1;
    // Over the view's frames, one when the camera is there already; views
    // outside the table do nothing.
    void moveCamera(s32 view, s32 options, s32 easing);
    bool isCameraMoving() const { return mCameraLeft > 0; }
    s32 getView() const { return mView; }
    void playMotion(s32 motion, bool reverse);
    bool isMotionPlaying() const { return mMotionLeft > 0; }
    s32 getMotion() const { return mMotion; }
    bool isMotionReversed() const { return mReverse; }
    // Parts 0-31 only.
    void setPart(s32 part, bool on);
    bool isPartOn(s32 part) const { return part >= 0 && part < s32(PART_NUM) && (mPartBits >> part & 1u) != 0; }
    // The row's parts apply when the row names the examined evidence.
    void applyPartRow(u32 row, bool qk);
    void setMessage(const char* text, s32 page) {
        mpMessage = text;
        mMessagePage = page;
    }
    const char* mpMessage = nullptr;
    s32 mMessagePage = 0;
    // Set while the controller is at work; the sub-panel's state waits on it.
    u8 mBusy = 0;
    // The 28-byte record of the game block (least form: kept as bytes).
    static constexpr u32 RECORD_BYTES = 28;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;
    s32 mWorkFrames = 1;
    u32 mPartBits = 0;

private:
    s32 mEvidenceRow = -1;
    bool mOpen = false;
    s32 mTransitionLeft = 0;
    s32 mView = -1;
    s32 mCameraLeft = 0;
    s32 mMotion = -1;
    bool mReverse = false;
    s32 mMotionLeft = 0;
    bool mFinishedAsPresent = false;
    void countDown();

    sAutoPlay::cEvidenceScreen mScreen;
    static u3DEvidenceThrustCtrl* mpInstance;
};
