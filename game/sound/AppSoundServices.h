#pragma once
// What the sound front reads of the rest of the game: the current set's
// sound tables, the scenario system and its scene, the stage and motion
// cameras, the sound options and the sub-panel controller. By default they
// are the main system's; a front run without the main system (tools, tests)
// names its table set and scenario system here.
#include "core/text/KxString.h"
#include "platform/types.h"

class cUnit;
class sAppTable;
class sScenario;

namespace nAppSoundServices {

// The table set and scenario system read in place of the main system's
// (null: the main system's again).
void useTables(::sAppTable* tables);
void useScenario(::sScenario* scenario);
::sAppTable* tables();
::sScenario* scenario();
// The current table set exists and has loaded.
bool tablesLoaded();

// Row `bank` of the set's SE_TYPE table when the current table set is of
// that set's class; null otherwise.
const KxString* seBankPathQK(s32 bank);
const KxString* seBankPathVX(s32 bank);
// The bank and number of row `number` of SE table `type` (0-9) of the set;
// false for a type or number outside the tables, a table not loaded, or a
// current table set of another class.
bool seRowQK(s32 type, s32 number, s32& bank, s32& request);
bool seRowVX(s32 type, s32 number, s32& bank, s32& request);

// The stream place and request of row `number` of BGM table `type` of the
// family's set (0 VX, 1 QK, 2 the collection level); false when the current
// table set is of another class or the row is outside the table.
bool bgmRow(u32 family, s32 type, s32 number, s32& place, s32& request);
// The voice file and request of row `number` of the VOICE table of the set.
bool voiceRow(bool qk, s32 number, s32& file, s32& request);

// The scenario system reports that a loaded save is being restored.
bool isRestoringSave();
// The scenario asks the sound record to keep no looping sound (status bit 20).
bool isSoundRecordOff();
// A GUI is open over the scene (status bit 5).
bool isGuiOverScene();
// The running scenario's scene asks the characters' sounds to be silent.
bool isCharacterSoundMuted(bool qk);

cUnit* stageCamera();
cUnit* motionCamera();

// The sound options: off when their value is not 0.
bool isBgmOptionOff();
bool isSeOptionOff();

// Whether the sub-panel controller GUI is open, with its panel mode.
bool subPanelMode(s32& mode);

}  // namespace nAppSoundServices
