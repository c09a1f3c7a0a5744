// The VX player's shadow double command.
#include "game/script/commands/ShadowCommands.h"
#include "game/script/VXScriptPlayer.h"
#include "game/setvx/character/uShadowCharacter.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

void uScriptPlayer::cmdAttachShadowCharacter() {
    nShadowCommands::attachShadow<uScene, uCharacter, uShadowCharacter>(mParam);
}

void registerShadowCommands(uScriptPlayer::Dispatch& d) { d.setHandler({127}, &uScriptPlayer::cmdAttachShadowCharacter); }

}  // namespace nVX
