#pragma once
// uStartProductionGUI (GUI id 43): the trial-start production, a full-screen
// title animation ("i_start") that the trial commands play at the opening
// and close of a trial day. It plays once and switches itself off; in set
// QK it also shows a face picture chosen by the episode (texture entry 2).
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;

class uStartProductionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uStartProductionGUI)

public:
    static constexpr const char* LAYOUT = "UI\\1_ig\\11_crt\\start_production_jpn";
    static constexpr u32 SEQUENCE_OFF = 10012;
    static constexpr u32 START_NUM = 6;
    static constexpr u32 START_SEQUENCES[START_NUM] = {1000000, 1000001, 1000003, 1000002, 1000004, 1000005};
    static constexpr u32 PRIORITY = 3000;
    static constexpr u32 FACE_TEXTURE = 2;
    static constexpr s32 FACE_NUM_QK = 5;
    static constexpr s32 MODE_INITIAL = 5;
    static constexpr const char* FACE_PATH_VX = "UI\\1_ig\\11_crt\\tex\\crt_start_face_BM_NOMIP";
    static const char* const FACE_PATHS_QK[FACE_NUM_QK];

    uStartProductionGUI();
    void buildPropertyList(KxPropertyList& list) override;
    // Without "i_start" the set-up stops after loading.
    void init() override;
    void move() override;

    // Plays start `index` (0-5, compared as unsigned; others do nothing).
    void start(u32 index);
    // The face of index `mode` (set QK: by the scenario number first).
    void setMode(s32 mode);
    s32 getMode() const { return mMode; }
    bool isPlaying() const { return mEnding; }
    // The face of `mode` in set QK after the scenario's choice; the
    // texture path of that face, or null outside the table.
    static s32 faceOfScenario(s32 mode, u32 scenarioNo);
    static const char* facePathQK(s32 mode);

    cGUIInstAnimation* mpStart = nullptr;
    s32 mMode = MODE_INITIAL;

private:
    void replaceFace(const char* path);
    // The end routine: once "i_start" has played its sequence.
    void endWhenPlayed();

    bool mEnding = false;
    // The start index last played; a start made before the set-up (a GUI
    // opened by the command's getter) plays again once the set-up has run.
    u32 mStartIndex = START_NUM;
};
