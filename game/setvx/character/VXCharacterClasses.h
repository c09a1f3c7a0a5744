#pragma once
// The per-character classes of the VX set: one class for each of 97
// character numbers between 0 and 107, each a nVX::uCharacter created with
// its own number. Only their class records name them; the VX stage creates
// its characters as state-machine characters.
#include "game/setvx/character/uCharacter.h"

namespace nVX {

// The highest character number with a class, plus one.
inline constexpr u32 CHARACTER_CLASS_RANGE = 108;

// The class record of a character number, or null for a number without one.
const KxDTI* getCharacterClass(u32 number);

#define KX_VX_CHARACTER_CLASS(Name, number)       \
    class Name : public uCharacter {              \
        KX_DECLARE_CLASS(Name)                    \
                                                  \
    public:                                       \
        static constexpr s32 NUMBER = number;     \
        Name() : uCharacter(number) {}            \
    };
#include "game/setvx/character/VXCharacterClassList.inc"
#undef KX_VX_CHARACTER_CLASS

}  // namespace nVX
