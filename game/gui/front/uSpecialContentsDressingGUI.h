#pragma once
// uSpecialContentsDressingGUI (GUI id 62): the changing room. Three rows,
// each a group of characters that switch to their second costume together;
// row r switches bit r of the costume selection in the flag store, which the
// costume maps read (game/app/DressCharacterIds.h). The screen shows the
// model of the cursor row's character in its current costume. Least form:
// rows, selection and the model's load and show as timed steps; drawing the
// model comes with the changing room's own work.
#include "game/gui/front/uSpecialContentsGUIs.h"

class uSpecialContentsDressingGUI : public cSpecialContentsGUI {
    KX_DECLARE_CLASS(uSpecialContentsDressingGUI)

public:
    static constexpr s32 ROW_NUM = 3;
    // The character each row shows, by its base id.
    static constexpr u32 ROW_CHARACTERS[ROW_NUM] = {105, 3, 2};
    static constexpr f32 SWITCH_FRAMES = 6.0f;
    static constexpr f32 LOAD_FRAMES = 2.0f;
    enum Routine : u32 { IDLE = 0, STARTED = 1 };

    uSpecialContentsDressingGUI();
    void move() override;

    void start();
    void openList();
    // The list is open and its flow step has ended.
    bool isReady() const { return mListOpen && !isFlowRunning(); }
    // 0 closed, 1 open, 2 at rest, 3 while a switch animates.
    u32 getState() const { return mState; }
    void buildRows();
    void refreshRow(s32 row);
    bool rowUp();
    bool rowDown();
    bool selectRow(s32 row);
    bool hitRow(s32 row);
    // Switches the cursor row's costume in the flag store.
    void switchCostume();
    // The cursor row's character in the costume the selection gives.
    void loadModel();
    bool isModelLoaded() const { return mModelId >= 0 && !(mLoadTimer > 0.0f); }
    void showModel() { mModelShown = true; }
    void placeModel() { mModelPlaced = true; }
    void releaseModel();
    void setTextShown(bool shown) { mTextShown = shown; }
    void leave();
    void closeAndReset();

    s32 getModelId() const { return mModelId; }
    bool isModelShown() const { return mModelShown; }
    bool isTextShown() const { return mTextShown; }
    bool isRowsBuilt() const { return mRowsBuilt; }
    u32 getRefreshCount(s32 row) const { return row >= 0 && row < ROW_NUM ? mRowRefreshes[row] : 0; }

    s32 mRow = 0;

private:
    u32 mState = 0;
    bool mListOpen = false;
    bool mRowsBuilt = false;
    u32 mRowRefreshes[ROW_NUM] = {};
    s32 mModelId = -1;
    f32 mLoadTimer = 0.0f;
    f32 mSwitchTimer = 0.0f;
    bool mModelShown = false;
    bool mModelPlaced = false;
    bool mTextShown = false;
};
