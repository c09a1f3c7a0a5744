#pragma once
// The records that the units and GUIs of a running scenario keep in the
// game block beside the scenario manager's own: where each lies for each
// episode set, and the order in which they are stored and restored. Both
// sets' managers hand the body of the game block to these.
#include "app/unit/cUnit.h"
#include "platform/types.h"

namespace nScenarioSave {

// The places that differ between the sets (body offsets).
struct OwnerPlaces {
    u32 mFade;
    u32 mFilter;
    u32 mScene;
    u32 mPlayers;
    u32 mSubPanel;
    u32 mPairCaption;
    u32 mExamBalloon;
    u32 mTopViewIcon;
    u32 mPlayerBytes;  // the room of one script player's record
    u32 mFlagStack;
    bool mVX;
};
extern const OwnerPlaces PLACES_QK;
extern const OwnerPlaces PLACES_VX;

// Places both sets share.
constexpr u32 MSG_WINDOW = 26960;
constexpr u32 MSG_WINDOW_2 = 27040;
constexpr u32 BACK_LOG = 32792;
constexpr u32 TESTIMONY = 34204;
constexpr u32 THUMBNAIL = 34208;
constexpr u32 LIFE_GAUGE = 34308;
constexpr u32 EVENTCUT = 34316;
constexpr u32 TEXTCUT = 34392;
constexpr u32 TOP_VIEW = 34400;
constexpr u32 SPOTLIGHT = 34480;
constexpr u32 TALK_CHAR = 34512;
constexpr u32 PAIR_BALLOON = 34544;
constexpr u32 SOUND = 34788;
constexpr u32 PAIR_REASONING = 34848;
// The VX stage's part of the pair-reasoning record: its snapshot (character
// records, camera, thumbnail state) from the record's byte 80.
constexpr u32 PAIR_SNAPSHOT_VX = PAIR_REASONING + 80;
constexpr u32 BALANCE_DEMO = 40560;
// The room of the fader set's state (its listed bytes; the filter's record follows).
constexpr u32 FADE_ROOM = 464;
constexpr u32 FILTER_ROOM = 16;
constexpr u32 TOP_VIEW_ICON_ROOM = 48;
constexpr u32 FLAG_STACK_BYTES = 64;
constexpr s8 NO_PAIR_STEP = -1;
constexpr s8 DIAL_LOCK_STEP = 19;

// The fades, the filter and the scene, in that order.
void storeStage(u8* body, const OwnerPlaces& places);
void restoreStage(const u8* body, const OwnerPlaces& places);
// The GUIs from the message window to the sound manager, in the block's
// order; GUI 18 is opened first when absent. The restore leaves out the
// thumbnail and the event picture, which restoreLate takes.
void storeGUIs(u8* body, const OwnerPlaces& places);
void restoreGUIs(const u8* body, const OwnerPlaces& places);
void restoreLate(const u8* body);
// The two controllers' defaults, then their states when they exist.
void storeControllers(u8* body, bool vx);
// The overhead view's icon: -1 in its first s16, then its record when open.
void storeTopViewIcon(u8* body, const OwnerPlaces& places);
// Opens GUI 77 when the saved record says it was open.
void reopenTopViewIcon(const u8* body, const OwnerPlaces& places);
void restoreTopViewIcon(const u8* body, const OwnerPlaces& places);
// The flag store's stack of eight saved flags.
void storeFlagStack(u8* body, u32 offset);
void restoreFlagStack(const u8* body, u32 offset);
// The script players' records, players 0 to the set's main one.
template <class Scenario>
void storePlayers(const Scenario& scenario, u8* body, const OwnerPlaces& places) {
    for (u32 k = 0; k <= Scenario::MAIN_PLAYER; ++k) {
        if (const auto* player = scenario.getScriptPlayer(k)) player->storeState(body + places.mPlayers + places.mPlayerBytes * k);
    }
}
template <class Scenario>
void restorePlayers(const Scenario& scenario, const u8* body, const OwnerPlaces& places, s32 script) {
    for (u32 k = 0; k <= Scenario::MAIN_PLAYER; ++k) {
        if (auto* player = scenario.getScriptPlayer(k)) player->restoreState(body + places.mPlayers + places.mPlayerBytes * k, script);
    }
}
// What a manager stores after its own record, in this order: the stage,
// the script players, the GUIs, the controllers, the overhead view's icon
// and the flag stack.
template <class Scenario>
void storeOwners(const Scenario& scenario, u8* body, const OwnerPlaces& places) {
    storeStage(body, places);
    storePlayers(scenario, body, places);
    storeGUIs(body, places);
    storeControllers(body, places.mVX);
    storeTopViewIcon(body, places);
    storeFlagStack(body, places.mFlagStack);
}
// What a manager restores after its own record; the players run `script`.
template <class Scenario>
void restoreOwners(const Scenario& scenario, const u8* body, const OwnerPlaces& places, s32 script) {
    restoreStage(body, places);
    restorePlayers(scenario, body, places, script);
    restoreGUIs(body, places);
    reopenTopViewIcon(body, places);
    restoreFlagStack(body, places.mFlagStack);
}
// The set's stage applying its saved state: true while it still loads it.
template <class Scene>
bool applySceneState(cUnit* unit, const u8* record) {
    return unit != nullptr && unit->isKindOf(&Scene::DTI) && static_cast<Scene*>(unit)->applyState(record);
}
// When the live body is there: the pair-reasoning controller (and, in the
// QK set, the dial lock at its step), the scene's state through applyScene,
// then the late GUIs, the scales demo and the overhead view's icon. True
// while the scene still loads its state; otherwise also closes the option
// menu.
bool applySavedOwners(const OwnerPlaces& places, cUnit* scene, bool (*applyScene)(cUnit* scene, const u8* record));
// False when the save data is missing or its game image is locked.
bool isImageUnlocked();
// The saved pair-reasoning step (-1 none).
s8 savedPairStep(const u8* body);
// Creates the controller when a step was saved and restores it when its step differs.
void restorePairReasoning(const u8* body);
// Creates the set's scales-demo controller and restores it when the record marks one.
void restoreBalanceDemo(const u8* body, bool vx);
// The live body of the save data's game block, or null.
u8* liveBody();

}  // namespace nScenarioSave
