#pragma once
// uExamBalloonGUIImpl: one speech balloon of a multi-witness
// cross-examination. It belongs to a character of the running set, waits
// for the screen flash to end, plays a four-part appear chain, holds a
// loop and follows joint 240 of the character's model every frame.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjNull;

class uExamBalloonGUIImpl : public uAppGUI {
    KX_DECLARE_CLASS(uExamBalloonGUIImpl)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\31_exam\\exam_balloon";
    enum Routine : s32 {
        ROUTINE_IDLE = 0,
        ROUTINE_WAIT_FLASH = 1,
        ROUTINE_APPEAR_1 = 2,
        ROUTINE_APPEAR_2 = 3,
        ROUTINE_APPEAR_3 = 4,
        ROUTINE_APPEAR_4 = 5,
        ROUTINE_HOLD = 6,
        ROUTINE_CLOSE = 7,
    };
    static constexpr u32 SEQUENCE_OFF = 10012;
    static constexpr u32 SEQUENCE_APPEAR_1 = 1000002;
    static constexpr u32 SEQUENCE_APPEAR_2 = 1000001;
    static constexpr u32 SEQUENCE_APPEAR_3 = 1000003;
    static constexpr u32 SEQUENCE_APPEAR_4 = 1000005;
    static constexpr u32 SEQUENCE_HOLD = 1000004;
    static constexpr u32 SEQUENCE_CLOSE = 1000006;
    static constexpr u8 ANCHOR_JOINT = 240;
    static constexpr s32 VIBRATION_PATTERN = 2;
    // The characters whose balloon sits lower: 25 of set VX by 2, 36 of
    // set QK by 8.
    static constexpr s32 LOW_CHARACTER_VX = 25;
    static constexpr f32 LOW_OFFSET_VX = 2.0f;
    static constexpr s32 LOW_CHARACTER_QK = 36;
    static constexpr f32 LOW_OFFSET_QK = 8.0f;

    // One 16-byte record: s32 VX id, s32 QK id, the side byte, 3 bytes not
    // written, s32 routine.
    static constexpr u32 RECORD_BYTES = 16;

    uExamBalloonGUIImpl();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // The unit manager's pass: a balloon its owner steps skips it, so its
    // sequences advance once a frame.
    void update() override;
    // The per-frame step: the routine, the placement, the base step.
    void step();
    void setOwnerStepped(bool on) { mOwnerStepped = on; }
    void draw(cDraw& draw) override;

    void openQK(s32 character, bool left);
    void openVX(s32 character, bool left);
    void close();
    // Hidden at once, without the close sequence.
    void hide();
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    // Active: the running set's character id is not 0.
    bool isActive() const;
    // Routines 1-5 and 7.
    bool isAnimating() const;
    bool isSetUp() const { return mpBalloonRoot != nullptr; }
    // The routine is the whole 32-bit routine word; the unit manager's
    // readers see its low byte as the routine byte.
    s32 getRoutine() const { return s32(mRno); }
    u8 getRoutineByte() const { return u8(mRno & 0xFFu); }
    void setRoutine(s32 routine) { mRno = u32(routine); }

    cGUIInstAnimation* mpBalloon = nullptr;
    cGUIInstNull* mpAnchor = nullptr;
    cGUIObjNull* mpBalloonRoot = nullptr;
    s32 mChrIdVX = 0;
    s32 mChrIdQK = 0;
    f32 mWaitTimer = 0.0f;
    bool mIsLeft = true;

private:
    bool mOwnerStepped = false;
    void open(s32& id, s32 character, bool left);
    void play(u32 sequence);
    // The routine's step of this frame; false when the step ends here.
    bool stepRoutine();
    bool isSequenceDone() const;
    // Clears the running set's id; false for another set value.
    bool clearCurrentId();
    // Follows the character; false for a set value other than 1 and 2.
    bool place();
};
