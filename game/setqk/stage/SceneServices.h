#pragma once
// The services the QK stage and its controllers reach: the running QK
// scenario, the QK tables, the stage cameras, the GUIs the snapshot asks
// and the system flags.
#include "app/unit/cUnit.h"
#include "game/app/sAppGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/table/sAppTable.h"

class cUnit;
class uThumbnailGUI;

namespace nQK::nScene {

// The running scenario when it is the QK one, else null.
sScenario* scenario();
const sAppTable* tables();
cUnit* stageCamera();
cUnit* secondStageCamera();
// The open GUI of the id when it is of class Gui, else null.
template <class Gui>
Gui* openGUI(u32 id) {
    const sAppGUI* guis = sAppGUI::getInstance();
    cUnit* unit = guis != nullptr ? guis->peekGUI(id) : nullptr;
    return kxCast<Gui>(unit);
}
// Whether the event cut (GUI 4) shows its special picture.
bool specialPictureShown();
// The evidence thumbnail GUI (GUI 7) when it is open, else null.
uThumbnailGUI* thumbnailGUI();
// System flag n of the QK set (type 0); false without the flag store.
bool systemFlag(s32 n);
void setSystemFlag(s32 n, bool on);
// A string of a table row, or null when the table, the row or the text is missing.
template <class Table>
const char* rowPath(const Table* table, s32 row) {
    const auto* entry = row >= 0 ? kxTableRow(table, u32(row)) : nullptr;
    const char* text = entry != nullptr ? entry->path.text() : nullptr;
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

}  // namespace nQK::nScene
