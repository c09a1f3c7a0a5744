#pragma once
// uPointOutCtrl: the point-out of an event picture, one at a time, on unit
// line 15: the player moves a pointer onto the spot the story asks for and
// confirms it. Least form: its point-out number with the VX set's hit areas
// it names, its pointer and the frames in which auto clear plays it; the
// hit tests, panels and the player's own pointer moves come later.
#include "game/unit/uAppUnit.h"

class sAppTable;
namespace nVX {
class rHit2D;
}
namespace nQK {
class rHit2D;
}

class uPointOutCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uPointOutCtrl)

public:
    // Point-out numbers 0-126 name a hit area; a larger one releases it.
    static constexpr u32 POINT_OUT_MAX = 126;
    // Within this many pixels on each axis the pointer is there.
    static constexpr f32 ARRIVAL = 5.0f;
    // Seconds the pointer stays there before the spot is confirmed, and
    // the seconds button 2 is held.
    static constexpr f32 CONFIRM_AFTER = 1.0f;
    static constexpr f32 CONFIRM_HOLD = 1.0f;
    static constexpr u32 BUTTON_CONFIRM = 2;

    uPointOutCtrl();
    ~uPointOutCtrl() override;
    // Makes the controller once and files it on line 15; the one that exists otherwise.
    static uPointOutCtrl* createInstance();
    static uPointOutCtrl* getInstance() { return mpInstance; }

    // Number n of 0-126 takes the hit areas POINTOUT row n of the VX set
    // names; any other number releases them.
    void setPointOutId(u32 number);
    nVX::rHit2D* getHitAreas() const { return mpHitAreas; }
    // The table set it names hit areas from; null reads the main system's.
    const sAppTable* mpTables = nullptr;
    u32 getPointOutId() const { return mPointOutId; }
    bool isRunning() const { return mRunning; }
    // Starts the point-out with the pointer at (x, y).
    void start(f32 x, f32 y);
    // The point-out ends: auto-play forgets its target.
    void finish();
    void move() override;

    f32 getPointerX() const { return mPointerX; }
    f32 getPointerY() const { return mPointerY; }
    // Pixels the pointer moves a frame toward auto clear's target.
    f32 mPointerSpeed = 10.0f;

    // ---- The point-out as the script commands set it up ----
    // Row `row` of the running set's point-out table: the QK set's rows
    // 0-15 load an nQK::rHit2D, the VX set's rows 0-126 its own regions;
    // any other row only releases the regions held.
    static constexpr s32 REGION_ROWS_QK = 16;
    void setRegion(s32 row, bool qk);
    nQK::rHit2D* getRegionQK() const { return mpRegionQK; }
    void setMessage(const char* text, s32 page) {
        mpMessage = text;
        mMessagePage = page;
    }
    // Regions and message released.
    void release();
    u8 mOption = 0;
    const char* mpMessage = nullptr;
    s32 mMessagePage = 0;
    s32 mRegionRow = -1;

private:
    void releaseRegionQK();
    nQK::rHit2D* mpRegionQK = nullptr;
    void stepAutoClear();
    void releaseHitAreas();
    nVX::rHit2D* mpHitAreas = nullptr;
    u32 mPointOutId = POINT_OUT_MAX + 1;
    bool mRunning = false;
    f32 mPointerX = 0.0f;
    f32 mPointerY = 0.0f;
    // Seconds the pointer has stayed at the target.
    f32 mTimeThere = 0.0f;
    bool mConfirmed = false;
    static uPointOutCtrl* mpInstance;
};
