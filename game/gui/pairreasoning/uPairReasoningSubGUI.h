#pragma once
// uPairReasoningSubGUI: the evidence sub panel beside a pointer: a plate
// and a name label naming what the pointer is over, and the button-guide
// requests of the pointer's situation. Least form: the plate's sequences
// and variants (mPlateSequence, played on "i_plate" when the layout has
// it), its visibility by sub-panel state, the name label's text, style and
// shown state, the name switch and the move area.
//
// Texts are copied (cut at TEXT_LIMIT bytes): the owners replace the
// message files they come from while they are shown. setName compares the
// caller's pointer with the last one given and never reads a stored one.
#include <string>

#include "game/gui/framework/uAppGUI.h"

class uPairReasoningSubGUI : public uAppGUI {
    KX_DECLARE_CLASS(uPairReasoningSubGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\invest_evidence_sub";
    static constexpr u32 TEXT_LIMIT = 1024;

    static constexpr u32 SEQUENCE_OFF = 10012;
    static constexpr u32 SEQUENCE_REST = 1;
    static constexpr u32 SEQUENCE_OPEN = 2;
    static constexpr u32 SEQUENCE_CLOSE = 3;
    static constexpr u32 SEQUENCE_HIGHLIGHT = 10006;
    static constexpr u32 SEQUENCE_ALT_REST = 1000034;
    static constexpr u32 SEQUENCE_ALT_OPEN = 1000035;
    static constexpr u32 SEQUENCE_ALT_CLOSE = 1000036;
    static constexpr u32 SEQUENCE_ALT_AGAIN = 1000037;
    static constexpr u32 SEQUENCE_PAIR_PLAIN = 1000022;
    static constexpr u32 SEQUENCE_PAIR_FIRST = 1000032;
    static constexpr u32 SEQUENCE_PAIR_SECOND = 1000033;

    uPairReasoningSubGUI();
    void init() override;
    void move() override;
    void setPlay(bool on) override;

    void setMode(s32 mode) { mMode = mode; }
    s32 getMode() const { return mMode; }
    void showPlate(bool variant1, bool variant2);
    void hidePlate();
    bool isPlateShown() const;
    u32 getPlateSequence() const { return mPlateSequence; }
    // The plate instance is drawn only in the point-out, menu and 3D-evidence
    // states with a page that has characters.
    bool isPlateVisible() const { return mPlateVisible; }
    void setPlateHighlight(bool on);
    // Left, top, right, bottom in screen pixels: viewport 0.
    void getMoveArea(s32 (&area)[4]) const;
    void updateHitButtonGuide(bool hit);
    void setName(const char* text);
    void switchName(const char* text);
    void setNameStyle(s32 style);
    void showName(bool on);
    void hideName();
    const std::string& getNameText() const { return mName; }
    bool hasName() const { return mHasName && !mName.empty(); }

    s32 mMode = 0;
    s32 mNameStyle = 1;
    bool mPlateVariant1 = false;
    bool mPlateVariant2 = false;
    bool mPlateHighlight = false;
    bool mNameShown = false;
    bool mHitGuide = false;
    bool mPlateBusy = false;
    bool mTextPageEmpty = false;
    s32 mPlateNormal = 1;
    u32 mGuidePushes = 0;

private:
    void copyText(std::string& to, const char* text);

    void playPlate(u32 sequence);

    cGUIInstance* mpPlate = nullptr;
    // The play switch as asked: the layout's play bit stays off while the
    // layout is missing.
    bool mPlaying = false;
    u32 mPlateSequence = SEQUENCE_OFF;
    bool mPlateVisible = false;
    const char* mpLastName = nullptr;
    bool mHasName = false;
    std::string mName;
    std::string mPendingName;
};
