#pragma once
// The per-character classes of the QK set: one class per character number
// 0-184, each a nQK::uCharacter created with its own number. Only their
// class records name them (data that names a unit class); the scene creates
// its characters as state-machine characters.
#include "game/setqk/character/uCharacter.h"

namespace nQK {

inline constexpr u32 CHARACTER_CLASS_NUM = 185;

// The class records in character-number order.
const KxDTI* getCharacterClass(u32 number);

#define KX_QK_CHARACTER_CLASS(Name, number)       \
    class Name : public uCharacter {              \
        KX_DECLARE_CLASS(Name)                    \
                                                  \
    public:                                       \
        static constexpr s32 NUMBER = number;     \
        Name() : uCharacter(number) {}            \
    };
#include "game/setqk/character/CharacterClassList.inc"
#undef KX_QK_CHARACTER_CLASS

}  // namespace nQK
