#include "game/setqk/character/CharacterClasses.h"

#include "core/object/KxDefineClass.h"

// The records in character-number order.
#define KX_QK_CHARACTER_CLASS(Name, number) KX_DEFINE_CLASS(nQK::Name, nQK::uCharacter, 0);
#include "game/setqk/character/CharacterClassList.inc"
#undef KX_QK_CHARACTER_CLASS

namespace nQK {

namespace {

#define KX_QK_CHARACTER_CLASS(Name, number) &Name::DTI,
const KxDTI* const kCharacterClasses[CHARACTER_CLASS_NUM] = {
#include "game/setqk/character/CharacterClassList.inc"
};
#undef KX_QK_CHARACTER_CLASS

}  // namespace

const KxDTI* getCharacterClass(u32 number) { return number < CHARACTER_CLASS_NUM ? kCharacterClasses[number] : nullptr; }

}  // namespace nQK
