// The joystick map of a pad: the seven stored layouts, the axis and hat
// values of a map code, the button and direction tests, and the map's
// properties.
#include <climits>
#include <cmath>

#include "app/input/sPad.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NAMED(sPad::Map, "sPad::Map", KxObject, 0);

namespace {

constexpr u8 b(u8 n) { return static_cast<u8>(sPad::Map::CODE_BUTTON + n); }
constexpr u8 kPov = sPad::Map::CODE_POV;
constexpr u8 kX = 0x00;
constexpr u8 kY = 0x04;
constexpr u8 kZ = 0x08;
constexpr u8 kRx = 0x0C;
constexpr u8 kRy = 0x10;
constexpr u8 kRz = 0x14;
constexpr u8 neg(u8 code) { return static_cast<u8>(code | sPad::Map::CODE_NEGATE); }

// The hat's ranges for up, right, down and left (hundredths of a degree).
bool isHatUp(s32 v) { return v < 9000 || v > 27000; }
bool isHatRight(s32 v) { return v >= 1 && v <= 17999; }
bool isHatDown(s32 v) { return v >= 9001 && v <= 26999; }
bool isHatLeft(s32 v) { return v >= 18001 && v <= 35999; }

s32 negated(s32 value) { return value == INT_MIN ? INT_MAX : -value; }

}  // namespace

// Entries 0-19 and the trigger type of one stored layout.
struct sPad::Map::Layout {
    u8 mCodes[20];
    u32 mTriggerType;
};

namespace {

using Layout = sPad::Map::Layout;

// Columns: Rdown, Rright, Rleft, Rup, d-pad left, right, up, down, Start,
// Select, L2, L1, R2, R1, L3, AnalogLy, AnalogLx, R3, AnalogRy, AnalogRx.
constexpr Layout kPS2Pad{{b(2), b(1), b(3), b(0), b(15), b(13), b(12), b(14), b(9), b(8), b(4), b(6), b(5), b(7),
                          b(10), kY, kX, b(11), kZ, kRz},
                         0};
constexpr Layout kPS2Pad2{{b(2), b(1), b(3), b(0), kPov, kPov, kPov, kPov, b(8), b(9), b(4), b(6), b(5), b(7),
                           b(10), kY, kX, b(11), kRz, kZ},
                          0};
constexpr Layout kPS4Pad{{b(1), b(2), b(0), b(3), kPov, kPov, kPov, kPov, b(9), b(8), b(6), b(4), b(7), b(5),
                          b(10), kY, kX, b(11), kRz, kZ},
                         0};
constexpr Layout kXboxPad{{b(0), b(1), b(2), b(3), kPov, kPov, kPov, kPov, b(8), b(9), kZ, b(5), kRz, b(4), b(6),
                           kY, kX, b(7), kRy, kRx},
                          1};
constexpr Layout kX360Pad{{b(0), b(1), b(2), b(3), kPov, kPov, kPov, kPov, b(7), b(6), kZ, b(4), neg(kZ), b(5),
                           b(8), kY, kX, b(9), neg(kRy), neg(kRx)},
                          1};
constexpr Layout kElecom{{b(2), b(3), b(0), b(1), kPov, kPov, kPov, kPov, b(11), b(10), b(4), b(6), b(5), b(7),
                          b(8), kY, kX, b(9), kRz, kZ},
                         0};
constexpr Layout kNyko{{b(0), b(1), b(2), b(3), kPov, kPov, kPov, kPov, b(9), b(8), b(6), b(4), b(7), b(5), b(11),
                        kY, kX, b(12), kZ, kRz},
                       0};

}  // namespace

void sPad::Map::apply(const Layout& layout) {
    for (u32 n = 0; n < ENTRY_COUNT; ++n) mTable[n] = b(static_cast<u8>(n));
    for (u32 n = 0; n < 20; ++n) mTable[n] = layout.mCodes[n];
    TriggerType = layout.mTriggerType;
}

void sPad::Map::setPS4Pad() { apply(kPS4Pad); }
void sPad::Map::setPS2Pad() { apply(kPS2Pad); }
void sPad::Map::setPS2Pad2() { apply(kPS2Pad2); }
void sPad::Map::setXboxPad() { apply(kXboxPad); }
void sPad::Map::setX360Pad() { apply(kX360Pad); }
void sPad::Map::setElecom() { apply(kElecom); }
void sPad::Map::setNyko() { apply(kNyko); }

s32 sPad::Map::getAxisValue(u8 code, u32 direction) const {
    const u8 offset = code & 0x7F;
    const bool negate = (code & CODE_NEGATE) != 0;
    if (offset == CODE_POV) {
        const s32 v = hatValue();
        if (v < 0) return 0;
        const f32 angle = static_cast<f32>(v) * 8.726647e-5f * 2.0f;
        f32 value;
        switch (direction) {
        case DIR_UP:
            value = std::cos(angle) * 32767.0f;
            break;
        case DIR_RIGHT:
            value = std::sin(angle) * 32767.0f;
            break;
        case DIR_DOWN:
            value = std::cos(angle) * -32767.0f;
            break;
        case DIR_LEFT:
            value = std::sin(angle) * -32767.0f;
            break;
        default:
            return 0;
        }
        const s32 truncated = static_cast<s32>(value);
        return negate ? -truncated : truncated;
    }
    if (offset > 0x1C || offset % 4 != 0) return 0;
    // Axes and sliders are the record's first eight words.
    const s32 value = offset < 0x18 ? mState.mAxes[offset / 4] : mState.mSliders[(offset - 0x18) / 4];
    return negate ? negated(value) : value;
}

bool sPad::Map::isButtonOn(u8 code) const {
    if (code < CODE_BUTTON || code > CODE_BUTTON + 30) return false;
    return mState.mButtons[code - CODE_BUTTON] > 0x20;
}

bool sPad::Map::isDirectionOn(u8 code, u32 direction) const {
    if (code >= CODE_BUTTON && code <= CODE_BUTTON + 31) return isButtonOn(code);
    if ((code & 0x7F) != CODE_POV) return false;
    const s32 v = hatValue();
    if (v < 0) return false;
    // The reversed hat reads each direction from its opposite.
    u32 wanted = direction;
    if ((code & CODE_NEGATE) != 0) wanted = (direction + 2) % 4;
    switch (wanted) {
    case DIR_UP:
        return isHatUp(v);
    case DIR_RIGHT:
        return isHatRight(v);
    case DIR_DOWN:
        return isHatDown(v);
    case DIR_LEFT:
        return isHatLeft(v);
    default:
        return false;
    }
}

void sPad::Map::buildPropertyList(KxPropertyList& list) {
    struct Named {
        const char* mName;
        u32 mEntry;
    };
    static constexpr Named kEntries[] = {
        {"Rup", RUP},       {"Rright", RRIGHT},     {"Rdown", RDOWN},       {"Rleft", RLEFT},
        {"Lup", LUP},       {"Lright", LRIGHT},     {"Ldown", LDOWN},       {"Lleft", LLEFT},
        {"L2/LT", L2},      {"R2/RT", R2},          {"L1/LB", L1},          {"R1/RB", R1},
        {"L3/LS", L3},      {"R3/RS", R3},          {"Select", SELECT},     {"Start", START},
        {"AnalogLx", ANALOG_LX}, {"AnalogLy", ANALOG_LY}, {"AnalogRx", ANALOG_RX}, {"AnalogRy", ANALOG_RY},
        {"PAD_20", 20},     {"PAD_21", 21},         {"PAD_22", 22},         {"PAD_23", 23},
        {"PAD_24", 24},     {"PAD_25", 25},         {"PAD_26", 26},         {"PAD_27", 27},
        {"PAD_28", 28},     {"PAD_29", 29},         {"PAD_30", 30},         {"PAD_31", 31},
    };
    for (const Named& entry : kEntries) {
        list.add(KxProperty::field(this, entry.mName, KX_PROP_TYPE_U8, &mTable[entry.mEntry], KX_PROP_CONFIG));
    }
    list.add(KxProperty::field(this, "TriggerType", KX_PROP_TYPE_U32, &TriggerType, KX_PROP_CONFIG));
    list.add(KxProperty::event<&Map::setPS4Pad>(this, "PS4Pad"));
    list.add(KxProperty::event<&Map::setPS2Pad>(this, "PS2Pad"));
    list.add(KxProperty::event<&Map::setPS2Pad2>(this, "PS2Pad2"));
    list.add(KxProperty::event<&Map::setXboxPad>(this, "XboxPad"));
    list.add(KxProperty::event<&Map::setX360Pad>(this, "X360Pad"));
    list.add(KxProperty::event<&Map::setElecom>(this, "Elecom"));
    list.add(KxProperty::event<&Map::setNyko>(this, "Nyko"));
}
