#pragma once
// SDL's key positions (USB usage numbers) as the keyboard device's scan
// codes; 0 for a key the scan-code table has no place for.
#include "platform/types.h"

namespace nInput {

u8 scanCodeFromSdl(s32 sdlScancode);

}  // namespace nInput
