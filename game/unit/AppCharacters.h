#pragma once
// The characters of both episode sets: the QK set's character unit and
// state-machine character in game/setqk/character, the VX set's in
// game/setvx/character.
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setvx/character/uFSMCharacter.h"
