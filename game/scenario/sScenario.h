#pragma once
// sScenario: the interface of the scenario managers, one per episode set,
// which know the scenario, chapter, scene and script that play, start them,
// and keep the story state that scripts, GUIs and the stage share. At most
// one manager lives at a time; the newest is the current one. Its
// operations keep the order of ScenarioOperations.inc in the virtual table.
#include "app/unit/cSystem.h"
#include "app/unit/cUnitRef.h"
#include "game/scenario/cChapterRow.h"

class KxDTI;

class sScenario : public cSystem {
    KX_DECLARE_CLASS(sScenario)

public:
    static constexpr u32 NO_SCRIPT = 0xFFFFFFFFu;

    sScenario();
    ~sScenario() override;
    static sScenario* getCurrent() { return mpCurrent; }

    void clear() override {}
    // The frame step; the managers add theirs to this one.
    void update() override;
    void buildDebugMenu(KxPropertyList&) override {}

#define KX_SCENARIO_OP(result, name, params, answer) virtual result name params = 0;
#include "game/scenario/ScenarioOperations.inc"
#undef KX_SCENARIO_OP

    // The screen flash of kind `kind` (the colour the flash request names),
    // while the manager's flashes are enabled: the name the GUIs call.
    void flashScreen(u32 kind) { startFlash(kind); }

    // The scene unit of the running scenario, or null (before setup, after
    // release, or when it could not be made).
    cUnit* getScene() const { return mSceneRef.get(); }
    void setScene(cUnit* scene) { mSceneRef.set(scene); }

    // The position in the story, which both sets' managers keep and the
    // stage, the cameras and the areas read.
    u32 mScriptNo = NO_SCRIPT;
    u32 mScenarioNo = 0;
    u32 mChapterNo = 0;
    u32 mSceneNo = 0;
    // The scenario mode and the player character, which the save data's
    // summaries and records keep.
    s32 mSceMode = 0;
    s32 mPlayer = 0;
    // Status words A and B, and the start's result: 1 once the start has
    // finished. The scenario area reads bits 5, 7 and 9 of word B and the
    // result.
    u32 mStatus = 0;
    u32 mStatusEx = 0;
    s32 mPostInitResult = 0;
    // Set when a game of the extra edition returns to the extras; the extras
    // area clears it.
    u8 mExtraEditionReturn = 0;
    // The chapter the game was in when it returned to the extras.
    u8 mExtraEditionReturnChapter = 0;
    // A save is due at the end of the game: the save and load screen opens
    // through its end-of-game routine while this is set.
    u8 mEndOfGameSave = 0;
    // The extra edition last started from the extras (1-8; 0 none): the
    // list opens on it again.
    u8 mLastExtraEdition = 0;

    // ---- What auto clear reads of the choices (least form) ----
    // The id of the first choice of the choice on screen.
    u32 mFirstChoiceId = 0;
    // The place the scene unit shows (its bgId).
    u32 mPlaceId = 0;

    // The global number of script `script` of scenario `scenario`: the
    // script counts of the first `scenario` tables (at most 17) plus `script`.
    s32 getGlobalScriptNo(s32 scenario, s32 script) const;

    // ---- What the court cut-in reads (least form) ----
    // The court mode value (8 and 9 choose the cut-in's own sounds).
    s32 getCourtMode() const { return mCourtMode; }
    s32 mCourtMode = 0;

    // ---- The display flag word ----
    // Bits the screens that cover the trial's overlays set while they do:
    // the testimony caption and the cross-examination balloons keep running
    // but are not drawn.
    static constexpr u32 DISPLAY_CAPTION_HIDDEN = 1u << 0;
    static constexpr u32 DISPLAY_BALLOONS_HIDDEN = 1u << 1;
    void setDisplayFlag(u32 bits, bool on) { mDisplayFlag = on ? mDisplayFlag | bits : mDisplayFlag & ~bits; }
    bool isCaptionHidden() const { return (mDisplayFlag & DISPLAY_CAPTION_HIDDEN) != 0; }
    bool isBalloonHidden() const { return (mDisplayFlag & DISPLAY_BALLOONS_HIDDEN) != 0; }
    u32 mDisplayFlag = 0;

    // ---- The add-on content's state ----
    // 2 once an add-on message file could not be loaded.
    static constexpr s32 ADDON_STATE_MISSING = 2;
    void setAddOnState(s32 state) { mAddOnState = state; }
    s32 getAddOnState() const { return mAddOnState; }
    s32 mAddOnState = 0;

protected:
    cUnitRef mSceneRef;

private:
    static sScenario* mpCurrent;
};
