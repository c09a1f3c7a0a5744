#include "game/setqk/CharacterCommands.h"

#include "app/main/KxCallTrace.h"
#include "game/setqk/character/uFSMCharacter.h"

void registerCharacterCommands() {
    kxTraceCall("nQK", "registerCharacterCommands");
    nQK::uFSMCharacter::registerCommands();
}
