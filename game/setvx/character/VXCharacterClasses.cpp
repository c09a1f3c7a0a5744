#include "game/setvx/character/VXCharacterClasses.h"

#include "core/object/KxDefineClass.h"

// The records in character-number order.
#define KX_VX_CHARACTER_CLASS(Name, number) KX_DEFINE_CLASS(nVX::Name, nVX::uCharacter, 0);
#include "game/setvx/character/VXCharacterClassList.inc"
#undef KX_VX_CHARACTER_CLASS

namespace nVX {

namespace {

struct NumberedClass {
    u32 number;
    const KxDTI* record;
};

#define KX_VX_CHARACTER_CLASS(Name, number) {number, &Name::DTI},
const NumberedClass kCharacterClasses[] = {
#include "game/setvx/character/VXCharacterClassList.inc"
};
#undef KX_VX_CHARACTER_CLASS

}  // namespace

const KxDTI* getCharacterClass(u32 number) {
    for (const NumberedClass& entry : kCharacterClasses) {
        if (entry.number == number) return entry.record;
    }
    return nullptr;
}

}  // namespace nVX
