// The VX set's scales-demo commands (ScalesCommands.inc): they act on court
// place 7 only.
#include "game/script/VXScriptPlayer.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/unit/AppBalanceDemoCtrls.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

namespace {
constexpr u8 SCALES_PLACE = 7;
bool isScalesCommandPlace() {
    const uScene* scene = nCameraCommands::currentSceneOf<uScene>();
    return scene != nullptr && scene->getPlace() == SCALES_PLACE;
}
}  // namespace

#include "game/script/commands/ScalesCommands.inc"

}  // namespace nVX
