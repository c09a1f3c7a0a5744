#pragma once
// What the sub-panel's buttons and panels ask of the rest of the game: the
// episode set, the scenario's status bits and position, the pad's keys
// while input is open, the system dialog and the sounds of the current set.
#include <cstring>

#include "platform/types.h"

class cGUIInstAnimation;
class cUnit;
class uAppGUI;
namespace nQK {
class sScenario;
}

class rGUIMessage;

namespace nSubPanel {

// 1 set VX, 2 set QK, 3 the collection level; 0 without a launcher.
s32 episodeSet();
// Bit `bit` of the scenario's status word A (false without a scenario).
bool statusBit(u32 bit);
// Sets or clears bit `bit` of the scenario's status word A (nothing without one).
void setStatusBit(u32 bit, bool on);
// The scenario's panel commands may be used now (false without a scenario).
bool panelCommandAvailable();
// Bit `bit` of the scenario's status word B (false without a scenario).
bool statusExBit(u32 bit);
bool gameFlag(u32 type, s32 index);
bool atPosition(u32 scenarioNo, u32 chapterNo, u32 sceneNo);
// The chapter and scene in any scenario; the scenario and chapter at any scene.
bool atChapterScene(u32 chapterNo, u32 sceneNo);
bool atScenarioChapter(u32 scenarioNo, u32 chapterNo);
// Input is open and game button `button` was pressed this frame.
bool trigger(u32 button);
// Game button `button` is held and gives a repeat pulse.
bool heldAndRepeating(u32 button);
bool systemDialogShown();
// Sound effect `number` of type `type` of the current set.
void playSe(s32 number, cUnit* source, s32 type = 0);
// The animation instance `name` of `gui`; null without one or without a name.
cGUIInstAnimation* animationPart(uAppGUI& gui, const char* name);
// The button guide's style: 4 for the pointer and the keyboard, 3 for the pad.
s32 guideStyle();
// Of the running script player of the current set (sets 1 and 2): whether
// there is one, its first flag word, its page-clear type and its current
// message text (0, 0 and null without one).
bool hasRunningScriptPlayer();
u32 runningScriptFlags();
// The running player's current message file: its number (-1 without a
// running player) and its messages (null then).
s32 runningScriptMessageFile(const rGUIMessage** messages);
u32 runningScriptPageClearType();
const char* runningScriptText();
// The running player's message-window id (-1 without one) and the bits it
// gets added to its first flag word.
s32 runningScriptWindowId();
void raiseRunningScriptFlags(u32 bits);
// The running player's talking character; false without a running player.
bool runningTalkCharacter(s32* character);
// The running player jumps to `label` at its next step (jump-request bit 0x80).
void requestRunningScriptJump(u32 label);
// The running player files its current page in the back log.
void logRunningScriptPage();
// The current scenario manager of either set as the set nQK class both
// derive from (their witness, press and item tables), or null.
nQK::sScenario* setScenario();
// The frame the page icons follow (the set nQK manager keeps it; 0 elsewhere).
f32 pageIconFrame();
// The master fader is fading (false without one).
bool masterFaderMoving();
// The master fader fades from `from` to `to` over `frames` through black
// (nothing without one).
void startMasterFade(f32 from, f32 to, f32 frames);

// One little-endian 32-bit word of a saved record.
inline void writeWord(u8* record, u32 offset, const void* value) { std::memcpy(record + offset, value, 4); }
inline void readWord(const u8* record, u32 offset, void* value) { std::memcpy(value, record + offset, 4); }

}  // namespace nSubPanel
