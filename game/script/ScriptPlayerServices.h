#pragma once
// The services both script players reach alike: scenario status bits, the
// GUIs they look at by id, the message input, message files and labels, the
// typing-sound choice, the layout binding and the property list of the
// shared fields. Set-specific services (sound requests, flags, back-log
// lines) stay with the players.
#include "platform/types.h"

class KxDTI;
class KxObject;
class KxPropertyList;
class cGUIInstance;
class cGUIObjScript;
class cGUIObjText;
class cScriptPlayerCore;
class rGUIMessage;
class sScenario;
class sAppTable;
class uAppGUI;
class uBackLogGUI;
class uMsgWndGUI;
class uSubPanelCtrlGUI;
class uTalkCharGUI;

namespace nScriptPlayerServices {

// Bits of the scenario's status word that the players read.
enum Status : u32 {
    STATUS_MENU_SEQUENCE = 1,
    STATUS_BACKLOG = 4,
    STATUS_COURT_RECORD = 5,
    STATUS_TOPIC = 7,
    STATUS_NO_SKIP = 15,
    STATUS_TYPING_MUTE = 16,
    STATUS_EXAMINATION = 24,
};
bool isStatus(const ::sScenario* scenario, u32 bit);
bool isOptionOpen();

// The skip input of the page: in the examination state decide, cancel or
// touch pressed; otherwise, on a read page with auto-play off, any of the
// advance bits or the wheel turned down.
bool skipInputHeld(const ::sScenario* scenario, bool pageRead);

uMsgWndGUI* msgWnd(u32 id);
s32 subPanelState();
bool isGaugeAnimating();
uBackLogGUI* backLog();
uSubPanelCtrlGUI* subPanel();
// Gives the sub-panel's page-clear panel a mode, when both exist.
void setPageClearMode(s32 mode);
// The page-clear panel's mode word; 0 without the panel.
s32 getPageClearMode();
// The talk-partner GUI (GUI 46) while it exists.
uTalkCharGUI* talkCharGUI();
// The typing-sound kind of a name tag (its ID_NAMETAG row's seType); a name
// without a row gives the silent kind 12.
s32 nameTagSeType(s32 nameId, bool qk);
// A character's id on the talk-partner GUI (its ID_CHARACTER row's id); -1
// without a row.
s32 talkCharacterId(s32 characterId, bool qk);

// Shows or hides an instance and puts it at height `y`.
void placeInstance(cGUIInstance* instance, bool visible, f32 y);
// The page node takes the window's y offset, the position node its x.
void followWindow(cScriptPlayerCore& core, const uMsgWndGUI& window);

// Binds the layout's instances and text objects into the shared fields and
// sets the text object's report flags.
void bindLayoutObjects(uAppGUI& gui, cScriptPlayerCore& core, bool qk);
void addSharedProperties(KxPropertyList& list, KxObject* owner, cScriptPlayerCore& core);

// The message file of a script name (its data path in the running set's
// folder; a name holding a backslash is a resource path already), or null.
rGUIMessage* loadScriptMessage(const char* scriptName);
// The text of message `label`, empty without a resource or past the file.
const char* messageText(const rGUIMessage* messages, u32 label);
// Gives the text object a text (none empties it).
void setText(cGUIObjText* text, const char* message);
// The index of the label called `name` in a script's file, -1 without one.
s32 findLabel(const char* scriptName, const char* name);

// The typing sound of a kind: the SE number, SE_NONE_SET_BIT when nothing
// sounds but the frame counts as sounded, SE_SKIP when nothing happens.
constexpr s32 SE_NONE_SET_BIT = -1;
constexpr s32 SE_SKIP = -2;
s32 typingSeNumber(s32 kind, bool qk);

// The global file number of row `row` of script group `group`, in unsigned
// arithmetic: rows from outside data wrap instead of overflowing.
s32 globalFileNo(const ::sScenario& scenario, s32 group, u32 row);

// The scenario moves the requests end in. A scene jump goes to the scene of
// global script `row` of the set's scenario-id table (a row the table does
// not hold: no jump); into another scenario it swaps the scenario's SE bank
// and archives first.
void sceneJump(::sScenario& scenario, u32 row, bool qk);
// The save data's episode-end marks set, the scenario leaves for the launcher.
void leaveToLauncher(::sScenario& scenario);
void changeArea(const char* className);
// The table set the players read: the main system's, or one given here
// (null gives the main system's back).
void useTables(::sAppTable* tables);
// The table set the players read now (see useTables), or null.
::sAppTable* liveTables();
// That set when it is of class `dti` (or derived), else null.
::sAppTable* liveTablesOfClass(const KxDTI* dti);
// The live table set as one episode set's tables, or null.
template <class Tables>
Tables* liveTablesOf() {
    return static_cast<Tables*>(liveTablesOfClass(&Tables::DTI));
}
// The label of row `row` of the set's closed-background script table; 0
// without the table or the row.
s32 closedBackgroundLabel(u32 row, bool qk);
// The label of statement `n` of the scenario's statement table (the QK set
// keeps 16 bits of it); false for an entry outside the table.
bool statementLabel(const ::sScenario* scenario, s32 n, bool qk, u32& label);

}  // namespace nScriptPlayerServices
