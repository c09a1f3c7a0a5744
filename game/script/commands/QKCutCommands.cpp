// The QK set's cut and picture commands: the shared handlers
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
#include "game/scenario/QKScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFilter.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/uScriptPlayer.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

namespace {

constexpr bool kQK = true;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
const sAppTable* tables() {
    const ::sAppTable* set = nScriptPlayerServices::liveTables();
    return kxCast<sAppTable>(set);
}


}  // namespace

#include "game/script/commands/CutCommands.inc"

void registerCutCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedCutRows(d);
    d.setHandler({64}, &P::cmdSwapThumbnail);
    d.setHandler({445}, &P::cmdClearSubPanel);
    d.setHandler({253}, &P::cmdShowBigPicture);
    d.setHandler({254}, &P::cmdCloseDemoPicture);
    d.setHandler({255}, &P::cmdMoveDemoPicture);
    d.setHandler({256}, &P::cmdWaitDemoPicture);
    d.setContinuation({256}, &P::waitDemoPicture);
    d.setHandler({617}, &P::cmdSetSecondFilter);
    d.setHandler({354}, &P::cmdFlashWhite);
}

}  // namespace nQK
