#include "game/unit/AppUserProcesses.h"

#include "game/unit/AppCharacters.h"
#include "world/ai/cAISvUserProcess.h"

void nQK::registerUserProcesses(cAISvUserProcess& service) { uFSMCharacter::registerCommands(service); }

void nVX::registerUserProcesses(cAISvUserProcess& service) { uFSMCharacter::registerCommands(service); }
