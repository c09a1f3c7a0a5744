#pragma once
// The named commands of the QK set's character command state machines.

// Registers them once at start-up; there are none to register yet.
void registerCharacterCommands();
