// The QK set's cut and picture commands: the shared handlers
// (CutCommands.inc) and the set's rows.
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/InvestigationRecordGUIs.h"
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
    return set != nullptr && set->isKindOf(&sAppTable::DTI) ? static_cast<const sAppTable*>(set) : nullptr;
}


}  // namespace

#include "game/script/commands/CutCommands.inc"

void registerCutCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    d.setHandler({60}, &P::cmdShowThumbnail);
    d.setHandler({62}, &P::cmdShowThumbnailLarge);
    d.setHandler({61}, &P::cmdHideThumbnails);
    d.setContinuation({60, 61, 62}, &P::waitThumbnails);
    d.setHandler({63}, &P::cmdHideThumbnail);
    d.setContinuation({63}, &P::waitThumbnail);
    d.setContinuation({64}, &P::runSwapThumbnail);
    d.setHandler({300}, &P::cmdShowEventPicture);
    d.setHandler({444}, &P::cmdShowEventPictureAt);
    d.setHandler({301}, &P::cmdHideEventPicture);
    d.setHandler({454}, &P::cmdFadeOutEventPicture);
    d.setHandler({304}, &P::cmdCrossFadeEventPicture);
    d.setContinuation({305}, &P::waitEventPictureFade);
    d.setHandler({440}, &P::cmdMoveEventPicture);
    d.setHandler({441}, &P::cmdWaitEventPictureMove);
    d.setContinuation({441}, &P::waitEventPictureMove);
    d.setHandler({302}, &P::cmdShowTextPage);
    d.setHandler({303}, &P::cmdHideTextPage);
    d.setContinuation({445}, &P::runPlayMovieCut);
    d.setContinuation({489, 513}, &P::runPlayMovie);
    d.setContinuation({446}, &P::waitMovie);
    d.setHandler({174}, &P::cmdShowScrollPicture);
    d.setHandler({296}, &P::cmdShowDemoPicture);
    d.setHandler({175, 299}, &P::cmdCloseDemoPicture);
    d.setHandler({176}, &P::cmdZoomDemoPicture);
    d.setHandler({177, 294}, &P::cmdWaitDemoPicture);
    d.setContinuation({177, 294}, &P::waitDemoPicture);
    d.setHandler({297}, &P::cmdNextDemoFrame);
    d.setHandler({298}, &P::cmdSetDemoFrame);
    d.setContinuation({471}, &P::runOpenDemoIcons);
    d.setHandler({472}, &P::cmdSetDemoIconMode);
    d.setHandler({473}, &P::cmdShowDemoIcons);
    d.setHandler({474}, &P::cmdHideDemoIcons);
    d.setHandler({475}, &P::cmdCloseDemoIcons);
    d.setHandler({524}, &P::cmdPlaySpotlight);
    d.setContinuation({525}, &P::waitSpotlight);
    d.setHandler({526}, &P::cmdSetSpotlightMode);
    d.setHandler({527}, &P::cmdMoveSpotlight);
    d.setHandler({528}, &P::cmdResizeSpotlight);
    d.setHandler({523}, &P::cmdPlaceSpotlight);
    d.setHandler({447}, &P::cmdStartLineFilter);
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
