#pragma once
// Least forms of the scenario systems of the two episode sets: the state
// reset at start-up and an update that progresses nothing yet.
#include "app/unit/cSystem.h"
#include "app/unit/cUnitRef.h"

class cResource;

class sScenario : public cSystem {
    KX_DECLARE_CLASS(sScenario)

public:
    // The newest scenario system is the running one.
    sScenario();
    ~sScenario() override;
    static sScenario* getCurrent() { return mpCurrent; }
    void update() override;
    void clear() override;
    void buildDebugMenu(KxPropertyList& list) override;
    // Resets the scenario state.
    virtual void initState();
    // Bit 5 of the status word hides the stage.
    bool isStatusBit5Set() const { return (mStatus & 0x20u) != 0; }
    // True while a loaded save is being restored (set by the restore steps).
    bool isRestoringSave() const { return mRestoringSave; }
    // Bit 20 of the status word: the sound record keeps no looping sound.
    bool isStatusBit20Set() const { return (mStatus & (1u << 20)) != 0; }
    // While set, quake amplitudes are halved.
    bool isQuakeReduced() const { return mQuakeReduced; }
    // The scene unit of the running scenario, or null.
    cUnit* getScene() const { return mpScene.get(); }
    void setScene(cUnit* scene) { mpScene.set(scene); }
    // The status bit that lets pad input through the auto-mode input lock:
    // bit 3 in set nVX, bit 11 otherwise.
    bool isInputFree() const;
    // The save image's sound record, fade block and filter record, written
    // by the sound front, the fade and the filter systems, and handed back
    // to them when a save is loaded. Both sets' scenario systems do the same.
    void storeToSave();
    void loadFromSave();

    static constexpr u32 STATUS_PAUSED = 0x4000;
    static constexpr s32 EXIT_FADE_MS = 125;
    // Sets or clears the pause bit of the status word (the move lines and
    // the sounds are not paused yet).
    void setPause(bool pause);
    bool isPaused() const { return (mStatus & STATUS_PAUSED) != 0; }
    // Leaves the game for the screen check: the streams fade out over 125
    // ms, the launcher is marked as the next menu and `returnArea` kept;
    // then a faded jump (8 frames) or a plain change.
    void exitToCheck(bool withFade, s32 returnArea);
    s32 getReturnArea() const { return mReturnArea; }
    // The game state back to its start, on entering the launcher.
    void resetState();
    // Requests the place names again: "msg\place_jpn" while the GUI's text
    // language is Japanese, else "msg\place_eng".
    void loadPlaceMessages();
    cResource* getPlaceMessages() const { return mpPlaceMessages; }

    // ---- The scenario start (least form, sScenarioStart.cpp) ----
    // The start-step counter and the start's follow-up flag cleared.
    void resetStart();
    // One step of the start: the first reads the jump request (kinds 0-5)
    // into the scenario, chapter, scene and script numbers and hands the
    // request's start-from-the-beginning mark to flag (0, 80) of the QK set;
    // the second ends the start with its follow-up flag set. True while
    // further steps follow.
    bool stepStart();
    bool isStartFollowUpSet() const { return mStartFollowUp; }
    // Sets the manager's first flag byte.
    void finishStart() { mStarted = true; }
    bool isStarted() const { return mStarted; }
    // Creates the scene of the current set (the scenario's GUIs come later).
    void setupScenario();
    // Asks the stage unit (the scene) to delete itself.
    void releaseScenarioUnits();
    // The exit request: 0 none; the scenario area acts on 1 and 3 to 6.
    s32 getExitCode() const { return mExitCode; }
    void setExitCode(s32 code) { mExitCode = code; }
    bool isSaveScreenRequested() const { return mSaveScreenRequested; }
    void setSaveScreenRequested(bool on) { mSaveScreenRequested = on; }
    void setStatusBit31(bool on) { mStatus = on ? mStatus | (1u << 31) : mStatus & ~(1u << 31); }
    // A saved value that preset-script codes also set.
    void setPresetValue(u32 value) { mPresetValue = value; }
    u32 getPresetValue() const { return mPresetValue; }

    u32 mStatus = 0;
    s32 mScenarioNo = 0;
    s32 mChapterNo = 0;
    s32 mSceneNo = 0;
    s32 mScriptNo = 0;

    bool mRestoringSave = false;
    bool mQuakeReduced = false;

private:
    void releasePlaceMessages();

    cUnitRef mpScene;
    cResource* mpPlaceMessages = nullptr;
    s32 mReturnArea = 0;
    s32 mStartStep = 0;
    bool mStartFollowUp = false;
    bool mStarted = false;
    s32 mExitCode = 0;
    bool mSaveScreenRequested = false;
    u32 mPresetValue = 0;
    static sScenario* mpCurrent;
};

namespace nVX {
class sScenario : public ::sScenario {
    KX_DECLARE_CLASS(sScenario)

public:
    // Script blocks: 0-9 the scenarios (block 5 is the table ID_SCENARIO_06),
    // then the background, closed background, character, battle, system and
    // macro scripts. Global script numbers run through them in this order.
    static constexpr s32 SCRIPT_BLOCK_COUNT = 16;
    static constexpr s32 SCRIPT_BLOCK_SIZES[SCRIPT_BLOCK_COUNT] = {129, 84, 80, 191, 255, 101, 256, 80,
                                                                   80,  80, 296, 33, 64,  32,  64,  80};

    // Splits a global script number into its block and row: from block 0,
    // while the number is not below the block's size it drops that size and
    // moves on, over at most the 16 blocks.
    static void splitScriptNumber(s32 number, s32& block, s32& row);
    // Row `row` of block `block` as a global script number.
    static s32 joinScriptNumber(s32 block, s32 row);
};
}  // namespace nVX

namespace nQK {
class sScenario : public ::sScenario {
    KX_DECLARE_CLASS(sScenario)

public:
    // Script groups: the first eleven are the scenario tables of the set's
    // table set, numbered in table order by the global script numbers.
    static constexpr s32 SCRIPT_GROUP_COUNT = 17;
    static constexpr s32 SCRIPT_GROUP_SIZES[SCRIPT_GROUP_COUNT] = {80, 130, 201, 191, 255, 80,  101, 80, 80,
                                                                   256, 80, 255, 33,  64,  32,  64,  80};

    // Turns a global script number into its group and the number within it:
    // from group 0, while the number is not below the group's size it drops
    // that size and moves to the next group, over at most the 17 groups (a
    // number past them all ends with group 17).
    virtual void mapScriptNumber(s32& group, s32& number) const;
    // The size of group 0-16; 0 for any other group.
    virtual s32 getScriptGroupSize(s32 group) const;
    // The first global script number whose scenario-id record in the current
    // QK table set has this table, chapter and scene; the set's script count
    // when none has (also without a QK table set).
    u32 findScriptNumber(u32 table, u32 chapter, u32 scene) const;

    static s32 builtInGroupSize(s32 group);
    static void mapWithBuiltInSizes(s32& group, s32& number);
};
}  // namespace nQK
