// The VX set's cut and picture commands: the shared handlers
// (CutCommands.inc) and the set's rows.
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/story/BgFaderWhite.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uMoviecutGUI.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFilter.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/VXScriptPlayer.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"

namespace nVX {

namespace {

constexpr bool kQK = false;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
const sAppTable* tables() {
    const ::sAppTable* set = nScriptPlayerServices::liveTables();
    return kxCast<sAppTable>(set);
}

}  // namespace

#include "game/script/commands/CutCommands.inc"

void registerCutCommands(uScriptPlayer::Dispatch& d) {
    registerSharedCutRows(d);
}

}  // namespace nVX
