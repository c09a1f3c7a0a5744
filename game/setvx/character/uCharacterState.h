#pragma once
// nVX::cCharacterStateRecord: the saved state of one VX character, a
// 224-byte little-endian record of the stage's save block. The character
// writes it (uCharacter::storeState) and reads it back into a new
// character (restoreState and the restore* parts the stage applies).
#include "platform/types.h"

namespace nVX {

struct cCharacterStateRecord {
    static constexpr u32 SIZE = 224;
    // The byte the stage sets "Playable" from.
    static constexpr u32 PLAYABLE = 13;
    u8 mBytes[SIZE] = {};
};

}  // namespace nVX
