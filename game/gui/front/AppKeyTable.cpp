#include "game/gui/front/AppKeyTable.h"

namespace nAppKeyTable {

// Letters, digits, function keys, the arrows, the editing and modifier keys
// and five punctuation keys.
const u8 kKeys[KEY_NUM] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
    'U', 'V', 'W', 'X', 'Y', 'Z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B,  // F1-F12
    0x25, 0x26, 0x27, 0x28,                                                  // arrows
    0x20, 0x09, 0x08, 0x10, 0x11, 0x12, 0x2D, 0x2E, 0x24, 0x23, 0x21, 0x22,  // space .. page down
    0xBA, 0xBC, 0xBD, 0xBE, 0xBF,                                            // ; , - . /
};

}  // namespace nAppKeyTable
