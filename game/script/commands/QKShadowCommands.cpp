// The QK player's shadow double command.
#include "game/script/commands/ShadowCommands.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uShadowCharacter.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"

namespace nQK {

void uScriptPlayer::cmdAttachShadowCharacter() {
    nShadowCommands::attachShadow<uScene, uCharacter, uShadowCharacter>(mParam);
}

void registerShadowCommands(uScriptPlayer::Dispatch& d) { d.setHandler({127}, &uScriptPlayer::cmdAttachShadowCharacter); }

}  // namespace nQK
