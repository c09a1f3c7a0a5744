#pragma once
// The desktop's virtual-key numbers, by which the engine's key sets are
// indexed, and the keyboard's scan-code table: the (virtual key, scan code)
// pairs of the Japanese layout, scan codes as the keyboard device numbers them
// (extended keys have 0x80 set).
#include "platform/types.h"

namespace nInput {

inline constexpr u8 VK_LBUTTON = 0x01;
inline constexpr u8 VK_RBUTTON = 0x02;
inline constexpr u8 VK_MBUTTON = 0x04;
inline constexpr u8 VK_XBUTTON1 = 0x05;
inline constexpr u8 VK_XBUTTON2 = 0x06;
inline constexpr u8 VK_BACK = 0x08;
inline constexpr u8 VK_TAB = 0x09;
inline constexpr u8 VK_RETURN = 0x0D;
inline constexpr u8 VK_SHIFT = 0x10;
inline constexpr u8 VK_CONTROL = 0x11;
inline constexpr u8 VK_MENU = 0x12;
inline constexpr u8 VK_PAUSE = 0x13;
inline constexpr u8 VK_CAPITAL = 0x14;
inline constexpr u8 VK_KANA = 0x15;
inline constexpr u8 VK_ESCAPE = 0x1B;
inline constexpr u8 VK_CONVERT = 0x1C;
inline constexpr u8 VK_NONCONVERT = 0x1D;
inline constexpr u8 VK_SPACE = 0x20;
inline constexpr u8 VK_PRIOR = 0x21;
inline constexpr u8 VK_NEXT = 0x22;
inline constexpr u8 VK_END = 0x23;
inline constexpr u8 VK_HOME = 0x24;
inline constexpr u8 VK_LEFT = 0x25;
inline constexpr u8 VK_UP = 0x26;
inline constexpr u8 VK_RIGHT = 0x27;
inline constexpr u8 VK_DOWN = 0x28;
inline constexpr u8 VK_SNAPSHOT = 0x2C;
inline constexpr u8 VK_INSERT = 0x2D;
inline constexpr u8 VK_DELETE = 0x2E;
inline constexpr u8 VK_LWIN = 0x5B;
inline constexpr u8 VK_RWIN = 0x5C;
inline constexpr u8 VK_APPS = 0x5D;
inline constexpr u8 VK_SLEEP = 0x5F;
inline constexpr u8 VK_NUMPAD0 = 0x60;
inline constexpr u8 VK_NUMPAD1 = 0x61;
inline constexpr u8 VK_NUMPAD2 = 0x62;
inline constexpr u8 VK_NUMPAD3 = 0x63;
inline constexpr u8 VK_NUMPAD4 = 0x64;
inline constexpr u8 VK_NUMPAD5 = 0x65;
inline constexpr u8 VK_NUMPAD6 = 0x66;
inline constexpr u8 VK_NUMPAD7 = 0x67;
inline constexpr u8 VK_NUMPAD8 = 0x68;
inline constexpr u8 VK_NUMPAD9 = 0x69;
inline constexpr u8 VK_MULTIPLY = 0x6A;
inline constexpr u8 VK_ADD = 0x6B;
inline constexpr u8 VK_SUBTRACT = 0x6D;
inline constexpr u8 VK_DECIMAL = 0x6E;
inline constexpr u8 VK_DIVIDE = 0x6F;
inline constexpr u8 VK_F1 = 0x70;  // VK_F1 + n - 1 is Fn, up to F24
inline constexpr u8 VK_F10 = 0x79;
inline constexpr u8 VK_F11 = 0x7A;
inline constexpr u8 VK_F12 = 0x7B;
inline constexpr u8 VK_F13 = 0x7C;
inline constexpr u8 VK_F14 = 0x7D;
inline constexpr u8 VK_F15 = 0x7E;
inline constexpr u8 VK_NUMLOCK = 0x90;
inline constexpr u8 VK_SCROLL = 0x91;
inline constexpr u8 VK_LSHIFT = 0xA0;
inline constexpr u8 VK_RSHIFT = 0xA1;
inline constexpr u8 VK_LCONTROL = 0xA2;
inline constexpr u8 VK_RCONTROL = 0xA3;
inline constexpr u8 VK_LMENU = 0xA4;
inline constexpr u8 VK_RMENU = 0xA5;
inline constexpr u8 VK_OEM_1 = 0xBA;
inline constexpr u8 VK_OEM_PLUS = 0xBB;
inline constexpr u8 VK_OEM_COMMA = 0xBC;
inline constexpr u8 VK_OEM_MINUS = 0xBD;
inline constexpr u8 VK_OEM_PERIOD = 0xBE;
inline constexpr u8 VK_OEM_2 = 0xBF;
inline constexpr u8 VK_OEM_3 = 0xC0;
inline constexpr u8 VK_OEM_4 = 0xDB;
inline constexpr u8 VK_OEM_5 = 0xDC;
inline constexpr u8 VK_OEM_6 = 0xDD;
inline constexpr u8 VK_OEM_7 = 0xDE;
inline constexpr u8 VK_OEM_102 = 0xE2;

struct ScanPair {
    u8 mVirtualKey;
    u8 mScanCode;
};

inline constexpr u32 SCAN_PAIR_COUNT = 114;
extern const ScanPair kScanPairs[SCAN_PAIR_COUNT];

}  // namespace nInput
