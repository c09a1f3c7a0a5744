#pragma once
// uPairReasoningSubGUI: the evidence sub panel beside a pointer: a plate
// and a name label naming what the pointer is over, and the button-guide
// requests of the pointer's situation. Least form: the plate's shown state
// and variants, the name label's text, style and shown state, the name
// switch and the move area, without its layout's sequences.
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

    uPairReasoningSubGUI();
    void move() override;

    void setMode(s32 mode) { mMode = mode; }
    s32 getMode() const { return mMode; }
    void showPlate(bool variant1, bool variant2);
    void hidePlate();
    bool isPlateShown() const { return mPlateShown; }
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
    u32 mGuidePushes = 0;

private:
    void copyText(std::string& to, const char* text);

    bool mPlateShown = false;
    const char* mpLastName = nullptr;
    bool mHasName = false;
    std::string mName;
    std::string mPendingName;
};
