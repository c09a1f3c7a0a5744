#pragma once
// The small GUIs of reasoning together: the speech balloon the script puts
// on screen (GUI 47, four kinds, each with an appearing, a resting and a
// closing sequence), the caption band with its three forms (GUI 42) and the
// evidence GUI that only sets itself up. The balloon and the caption keep
// their state in the scenario's save block.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjMessage;
class rGUIMessage;

class uTogetherBalloonGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTogetherBalloonGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\30_together\\together_balloon";
    static constexpr u32 RECORD_BYTES = 32;
    static constexpr s32 KIND_NONE = -1;
    static constexpr s32 KIND_NUM = 4;
    static constexpr u32 SEQUENCE_OFF = 10012;
    struct KindSequences {
        u32 mAppear, mRest, mClose;
    };
    static const KindSequences KIND_SEQUENCES[KIND_NUM];
    using Routine = void (uTogetherBalloonGUI::*)();

    uTogetherBalloonGUI();
    void init() override;
    // Runs the routine, then the unit step.
    void move() override;

    // Kinds outside 0-3 do nothing. x counts in 400ths of viewport 0's
    // width and y in 240ths of its height; z passes unchanged.
    void open(s32 kind, f32 x, f32 y, f32 z);
    void close();
    bool isBusy() const;
    void store(u8* record) const;
    // A kind outside -1..3 leaves the balloon as it was; a place that is
    // not finite comes back as 0.
    void restore(const u8* record);
    void waitSequence();

    Routine mRoutine = nullptr;
    cGUIInstAnimation* mpBalloon = nullptr;
    cGUIInstNull* mpNull = nullptr;
    s32 mBalloonKind = KIND_NONE;
    f32 mBalloonPos[4] = {};

private:
    void place();
};

class uTogetherCaptionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTogetherCaptionGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\30_together\\together_caption";
    // The save block keeps 12 and 8 bytes for the records of 9 and 5.
    static constexpr u32 RECORD_BYTES = 12;
    static constexpr u32 RECORD_BYTES_VX = 8;
    static constexpr u32 PRIORITY = 200;
    enum Sequence : u32 { SEQUENCE_OFF = 10012, SEQUENCE_FIRST = 1000000, SEQUENCE_SECOND = 1000001, SEQUENCE_THIRD = 1000002 };
    static const u32 SHOW_SEQUENCES[2];

    uTogetherCaptionGUI();
    void init() override;
    // Not drawn while the scenario hides captions, while the text setting 1
    // hides it with the text, or while the nQK dial lock takes its input.
    void draw(cDraw& draw) override;

    // Index 0 or 1; any other does nothing.
    void show(s32 index);
    void showFirstForm();
    void showStill();
    void playSecondForm();
    void playThirdForm();
    void hide();
    // Sequence, `Speed` and the shown byte (9 bytes); a shown byte other
    // than 0 or 1 leaves the caption as it was, a speed that is not finite
    // the speed.
    void storeQK(u8* record) const;
    void restoreQK(const u8* record);
    // Sequence and the shown byte (5 bytes); the restore keeps `Speed`.
    void storeVX(u8* record) const;
    void restoreVX(const u8* record);
    u32 getSequence() const;
    f32 getSpeed() const;
    // The draw's test.
    bool hiddenNow() const;

    cGUIInstAnimation* mpCaption = nullptr;
    u8 mHideWithText = 0;

private:
    void play(u32 sequence);
    void setSpeed(f32 speed);
};

class uTogetherEvidenceGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTogetherEvidenceGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\30_together\\together_evidence";
    static constexpr const char* NAMES = "msg\\evidence_name_jpn";

    uTogetherEvidenceGUI();
    ~uTogetherEvidenceGUI() override;
    void init() override;

    cGUIInstAnimation* mpCursor = nullptr;
    cGUIInstNull* mpNullPos = nullptr;
    cGUIInstNull* mpNull = nullptr;
    cGUIObjMessage* mpFindText = nullptr;
    rGUIMessage* mpEvidenceNameMsg = nullptr;
};
