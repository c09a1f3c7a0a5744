#pragma once
// The named commands of the QK set's character command state machines.

// Registers them once at start-up with the AI user-process service.
void registerCharacterCommands();
