#pragma once
// uSubTitlesWindowGUI: subtitles for event cuts and evidence demos in any
// language but Japanese: a two-line title panel, and one subtitle line that
// moves between an upper and a lower place so that it keeps clear of a
// point of interest. The court record and the 3D evidence controller each
// own one (its class record makes none).
#include <string>

#include "game/gui/framework/uAppGUI.h"

class cGUIObjMessage;
class rGUIMessage;

class uSubTitlesWindowGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSubTitlesWindowGUI)

public:
    static constexpr const char* LAYOUT = "UI\\7_mp\\71_subtitles\\subtitles_system";
    static constexpr const char* TITLE_MESSAGES = "msg\\eventCutSubtitles_eng";
    static constexpr u32 INSTANCE_TITLE = 3;
    static constexpr u32 INSTANCE_LINE = 2;
    static constexpr u32 OBJECT_LINE = 6;
    static constexpr u32 SEQ_APPEAR = 2;
    static constexpr u32 SEQ_DISAPPEAR = 3;
    static constexpr s32 PLACE_UPPER = 0;
    static constexpr s32 PLACE_LOWER = 1;
    enum Mode : s32 { MODE_TITLE = 0, MODE_LINE = 1 };
    // Lines longer than this are cut.
    static constexpr u32 LINE_BYTES = 1024;

    uSubTitlesWindowGUI();
    ~uSubTitlesWindowGUI() override;
    void init() override;
    // The timers, in seconds.
    void move() override;

    void setMessageFile(const char* path);
    // Subtitle n; a negative n takes the line away.
    void setMessage(s32 n);
    // Moves the line by the point of interest's y.
    void updatePlace(f32 y);
    void setMode(s32 mode);
    // The line's instance plays `sequence` while a subtitle is shown (the
    // evidence detail brings the line back and takes it away with its cursor).
    void playShownLine(u32 sequence);
    // Set 1 answers kind 4, set 2 kind 18.
    void showTitle(s32 kind);
    void hideAll();

    s32 getPlace() const { return mPlace; }
    s32 getCurrentIndex() const { return mIndex; }
    f32 getThreshold() const { return mThreshold; }
    // The text last put on the line.
    const std::string& getLineText() const { return mLineText; }

    f32 mThresholdTwoLines = 270.0f;
    f32 mThresholdOneLine = 300.0f;
    f32 mPlaceDelay = 0.75f;
    f32 mMessageDelay = 0.5f;
    f32 mPlaceTimer = -1.0f;
    f32 mMessageTimer = -1.0f;
    s32 mPlace = PLACE_LOWER;
    s32 mIndex = -1;
    s32 mSpare = -1;
    f32 mThreshold = 270.0f;
    s32 mMode = MODE_TITLE;
    cGUIInstance* mpEvidence2D = nullptr;
    cGUIInstance* mpEvidence3D = nullptr;
    cGUIObjMessage* mpLineText = nullptr;
    cGUIObjMessage* mpTitleText[2] = {};
    cGUIInstance* mpTitle = nullptr;
    cGUIInstance* mpLine = nullptr;
    rGUIMessage* mpSubtitles = nullptr;
    rGUIMessage* mpTitles = nullptr;

private:
    static bool isJapanese();
    // The current set's two title objects (ids 6 and 7 in set 1, 9 and 10 in set 2).
    void bindTitleTexts();
    void hideTitleTexts();
    bool isOneLine() const;
    // The current message on the line: `format` holds one "%s".
    void showLine(const char* format);
    void setLineText(const char* text);
    void placeLine();
    bool lineDisappearing() const;

    std::string mLineText;
};
