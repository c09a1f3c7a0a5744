#include "game/setqk/CharacterCommands.h"

#include "app/main/KxCallTrace.h"

void registerCharacterCommands() { kxTraceCall("nQK", "registerCharacterCommands"); }
