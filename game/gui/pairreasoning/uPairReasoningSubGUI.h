#pragma once
// uPairReasoningSubGUI: the evidence sub panel beside a pointer: a plate
// ("i_plate") with a text window and a name label ("i_name") naming what
// the pointer is over, and the eight button-guide requests of the pointer's
// situation. Mode 0 serves the investigation owners' plate; modes 1 and 2
// the pair-reasoning controller's name label.
//
// The plate's sequence is mirrored in mPlateSequence so that a GUI whose
// layout is missing still answers isPlateShown and its owners' waits; a
// sequence without its instance counts as finished at once.
//
// Texts are copied (cut at TEXT_LIMIT bytes): the owners replace the
// message files they come from while they are shown. setName compares the
// caller's pointer with the last one given and never reads a stored one.
#include <string>

#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObjNull;
class cGUIObjMessage;
class cGUIObjPolygon;
class cGUIObjText;

class uPairReasoningSubGUI : public uAppGUI {
    KX_DECLARE_CLASS(uPairReasoningSubGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\invest_evidence_sub";
    static constexpr u32 TEXT_LIMIT = 1024;
    static constexpr u32 GUIDE_NUM = 8;
    static constexpr u32 PRIORITY = 402;
    // The layout event at which a name switch puts its text in.
    static constexpr u32 NAME_SWITCH_EVENT = 14;

    // i_plate.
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
    // i_name (REST, OPEN, CLOSE and OFF as the plate's in style 1).
    static constexpr u32 SEQUENCE_NAME_HOLD = 7;
    static constexpr u32 SEQUENCE_NAME_SWITCH = 1000018;
    static constexpr u32 SEQUENCE_NAME_LOW_REST = 1000023;
    static constexpr u32 SEQUENCE_NAME_LOW_OPEN = 1000024;
    static constexpr u32 SEQUENCE_NAME_LOW_CLOSE = 1000025;

    uPairReasoningSubGUI();
    void init() override;
    void move() override;
    void setPlay(bool on) override;
    // Keyed events of the layout's animations; event 14 of i_name's
    // animation ends a name switch's wait for its text.
    void onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) override;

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
    // A drag turning the evidence beside it lights the plate; only a change
    // plays, so that telling it every frame leaves its other sequences be
    // (a change the plate cannot take yet is taken on a later call).
    void setRotating(bool on);
    bool isRotating() const { return mRotating; }
    void setPlatePlace(s32 place);
    void setMessage(const char* text, s32 page);
    // Left, top, right, bottom in screen pixels: viewport 0 with pg_hit, the
    // application's screen without it.
    void getMoveArea(s32 (&area)[4]) const;
    void updateHitButtonGuide(bool hit);
    void setName(const char* text);
    void switchName(const char* text);
    void setNameStyle(s32 style);
    void showName(bool on);
    void hideName();
    void refreshName();
    // i_name's sequence (SEQUENCE_OFF without it) and the text m_name shows.
    u32 getNameSequence() const;
    const std::string& getNameText() const { return mNameText; }
    const std::string& getPrevNameText() const { return mPrevNameStr; }
    bool hasName() const { return !mNameStr.empty(); }
    const cButtonGuideRequest& getGuide(u32 request) const { return mGuide[request < GUIDE_NUM ? request : 0]; }
    // The request last pushed (-1 none since the last withdrawal).
    s32 getPushedGuide() const { return mPushedGuide; }

    f32 mZoneLeft = -0.25f, mZoneRight = 0.25f, mZoneTop = 0.16f;
    f32 mNameY = -69.0f, mNameYAlt = 87.0f;
    cGUIInstAnimation* mpPlate = nullptr;
    cGUIObjPolygon* mpHitArea = nullptr;
    cGUIObjText* mpText = nullptr;
    cGUIInstAnimation* mpName = nullptr;
    cGUIObjMessage* mpNameText = nullptr;
    cGUIObjNull* mpNameNull = nullptr;
    cGUIObjNull* mpWindowNull = nullptr;
    cGUIObjNull* mpPlateNull = nullptr;
    s32 mMode = 0;
    s32 mNameStyle = 1;
    s32 mPlateNormal = 1;
    bool mPlateBusy = false;
    bool mRotating = false;
    bool mPlateVariant1 = false;
    bool mPlateVariant2 = false;
    bool mTextPageEmpty = false;
    bool mNameShown = false;
    cButtonGuideRequest mGuide[GUIDE_NUM];

private:
    void findParts();
    void fillGuides();
    void fixWindowFrame();
    void playPlate(u32 sequence);
    // The plate's sequence ends and its visibility by sub-panel state.
    void stepPlate();
    bool isPlateFinished() const;
    void playName(u32 sequence);
    bool isNameFinished() const;
    void writeName(const std::string& text);
    void settleName(u32 rest);
    void leaveName(u32 leave);
    void placeName();
    void choosePlatePlace();
    void pushGuide(s32 request);
    void withdrawGuide();
    static void copyText(std::string& to, const char* text);

    // The play switch as asked: the layout's play bit stays off while the
    // layout is missing.
    bool mPlaying = false;
    u32 mPlateSequence = SEQUENCE_OFF;
    bool mPlateVisible = false;
    s32 mPushedGuide = -1;
    // The pointer last given to setName, only ever compared.
    const char* mpLastName = nullptr;
    std::string mNameStr;
    std::string mPrevNameStr;
    std::string mPendingNameStr;
    std::string mNameText;
};
