// The QK set's scales-demo commands (ScalesCommands.inc): they act on court
// places 7 and 23.
#include "game/script/uScriptPlayer.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"

namespace nQK {

namespace {
bool isScalesCommandPlace() { return uBalanceDemoCtrl::isScalesPlace(); }
}  // namespace

#include "game/script/commands/ScalesCommands.inc"

}  // namespace nQK
