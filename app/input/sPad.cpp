// The pad system's records, construction and teardown, device detection and
// opening, the "JOYPAD" option items and the properties.
#include "app/input/sPad.h"

#include <algorithm>
#include <cstring>

#include "app/input/cInputRepeat.h"
#include "app/main/sApp.h"
#include "app/main/sAppItem.h"
#include "core/io/KxRegistry.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "platform/input/PadDevices.h"
#include "platform/win/WindowSystem.h"

KX_DEFINE_CLASS(sPad, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sPad::Pad, "sPad::Pad", KxObject, 0);

sPad* sPad::mpInstance = nullptr;

namespace {

// Hub subtypes in the order of the kinds 4-11.
constexpr u8 kSubtypeOfKind[] = {
    nInput::PAD_SUBTYPE_GAMEPAD,    nInput::PAD_SUBTYPE_ARCADE_STICK, nInput::PAD_SUBTYPE_FLIGHT_STICK,
    nInput::PAD_SUBTYPE_WHEEL,      nInput::PAD_SUBTYPE_DANCE_PAD,    nInput::PAD_SUBTYPE_GUITAR,
    nInput::PAD_SUBTYPE_DRUM_KIT,   nInput::PAD_SUBTYPE_UNKNOWN,
};

// The "JOYPAD" items and the map entries they edit.
struct MapItem {
    const char* mName;
    u32 mEntry;
};
constexpr MapItem kMapItems[] = {
    {"A", sPad::Map::RDOWN},        {"B", sPad::Map::RRIGHT},          {"X", sPad::Map::RLEFT},
    {"Y", sPad::Map::RUP},          {"LEFT", sPad::Map::LLEFT},        {"RIGHT", sPad::Map::LRIGHT},
    {"UP", sPad::Map::LUP},         {"DOWN", sPad::Map::LDOWN},        {"START", sPad::Map::START},
    {"BACK", sPad::Map::SELECT},    {"LT", sPad::Map::L2},             {"LB", sPad::Map::L1},
    {"RT", sPad::Map::R2},          {"RB", sPad::Map::R1},             {"LSTICK_PUSH", sPad::Map::L3},
    {"LSTICK_VERT", sPad::Map::ANALOG_LY}, {"LSTICK_HORZ", sPad::Map::ANALOG_LX}, {"RSTICK_PUSH", sPad::Map::R3},
    {"RSTICK_VERT", sPad::Map::ANALOG_RY}, {"RSTICK_HORZ", sPad::Map::ANALOG_RX},
};

// The 46 names of the map codes.
constexpr sApp::ValueName kCodeNames[] = {
    {"0", 0x30},   {"1", 0x31},   {"2", 0x32},   {"3", 0x33},   {"4", 0x34},   {"5", 0x35},   {"6", 0x36},
    {"7", 0x37},   {"8", 0x38},   {"9", 0x39},   {"10", 0x3A},  {"11", 0x3B},  {"12", 0x3C},  {"13", 0x3D},
    {"14", 0x3E},  {"15", 0x3F},  {"16", 0x40},  {"17", 0x41},  {"18", 0x42},  {"19", 0x43},  {"20", 0x44},
    {"21", 0x45},  {"22", 0x46},  {"23", 0x47},  {"24", 0x48},  {"25", 0x49},  {"26", 0x4A},  {"27", 0x4B},
    {"28", 0x4C},  {"29", 0x4D},  {"30", 0x4E},  {"31", 0x4F},  {"POV", 0x20}, {"X", 0x00},   {"Y", 0x04},
    {"Z", 0x08},   {"RX", 0x0C},  {"RY", 0x10},  {"RZ", 0x14},  {"-POV", 0xA0}, {"-X", 0x80}, {"-Y", 0x84},
    {"-Z", 0x88},  {"-RX", 0x8C}, {"-RY", 0x90}, {"-RZ", 0x94}, {nullptr, 0},
};

// The device flags a detection event or the constructor asks with.
constexpr u32 kAllDevices = sPad::ATTR_XINPUT | sPad::ATTR_DINPUT;

}  // namespace

// ---- Construction and teardown ----

sPad::sPad() {
    mpInstance = this;
    nInput::PadBoard& board = inputWindowSystem().pads();
    if (board.hasHub()) {
        mpHub = std::make_unique<nInput::PadHub>(board);
        mXInput = true;
    }
    mpCatalog = std::make_unique<nInput::DeviceCatalog>(board);
    for (u32 i = 0; i < PAD_NUM; ++i) mPad[i].Pad_no = static_cast<s8>(i);
    mpJoysticks = nInput::JoystickSystem::create(board);
    for (u32 i = 0; i < PAD_NUM; ++i) detect(i, kAllDevices);
    if (sApp::getInstance() != nullptr) registerMapItems();
}

sPad::~sPad() {
    if (mXInput) {
        for (const Pad& pad : mPad) {
            if (pad.Kind == KIND_GAMEPAD) sendZeroIfPresent(pad);
        }
    }
    for (u32 slot = 0; slot < PAD_NUM; ++slot) releaseDevice(slot);
    mpJoysticks.reset();
    if (mpInstance == this) mpInstance = nullptr;
    // Without the instance, closing only clears the records: the motors are stopped above.
    for (Pad& pad : mPad) pad.close();
}

void sPad::registerMapItems() {
    sApp* app = sApp::getInstance();
    for (const MapItem& item : kMapItems) {
        KxProperty property =
            KxProperty::accessor<&sPad::getMapItem, &sPad::setMapItemAt>(this, item.mName, KX_PROP_TYPE_U32);
        property.mIndex = item.mEntry;
        app->addEnumItem(sApp::Item::GROUP_JOYPAD, property, kCodeNames, nullptr, nullptr);
    }
}

u32 sPad::getMapItem(u32 index) const {
    return index < Map::ENTRY_COUNT ? mPad[0].JoyPadMapping.mTable[index] : 0;
}

void sPad::setMapItem(u32 index, u32 code) {
    if (index < Map::ENTRY_COUNT) mPad[0].JoyPadMapping.mTable[index] = static_cast<u8>(code);
}

// ---- Detection ----

bool sPad::detect(u32 padIndex, u32 flags) {
    const s32 now = static_cast<s32>(inputClockMs() & 0x7FFFFFFF);
    if (padIndex >= PAD_NUM) return false;
    if (static_cast<s32>(static_cast<u32>(now) - static_cast<u32>(mLastDetect[padIndex])) < DETECT_INTERVAL_MS) {
        return false;
    }
    mLastDetect[padIndex] = now;
    Pad& pad = mPad[padIndex];
    if (pad.Kind != KIND_NONE) pad.close();
    const s8 oldPadNo = pad.Pad_no;
    const u32 oldSocket = pad.Socket_no;
    pad.Pad_no = static_cast<s8>(padIndex);
    pad.Socket_no = findHubUser();
    const bool isHubDevice = (flags & ATTR_XINPUT) != 0 && mXInput && detectXInput(pad);
    if (!isHubDevice && (flags & ATTR_DINPUT) != 0) {
        pad.Socket_no = findDirectInputSlot();
        if (openDirectInputPad(pad)) {
            pad.Rno = 1;
        } else {
            // The device stays out of the slot, so a later detection can take it.
            if (pad.Kind == KIND_DINPUT) releaseDevice(pad.Socket_no);
            pad.Kind = KIND_NONE;
            pad.Rno = 0;
            flags &= ~ATTR_DINPUT;
        }
    }
    pad.Input_attr = flags;
    if (pad.Kind == KIND_NONE) {
        pad.Be_flag = (pad.Input_attr & kAllDevices) != 0 ? 1 : 0;
        pad.Socket_no = oldSocket;
        pad.Pad_no = oldPadNo;
        return false;
    }
    openPad(pad, padIndex);
    return true;
}

u32 sPad::findHubUser() const {
    if (!mpHub) return SOCKET_NONE;
    for (u32 user = 0; user < PAD_NUM; ++user) {
        bool taken = false;
        for (const Pad& other : mPad) {
            taken |= other.Be_flag == 1 && other.Socket_no == user && other.Kind >= KIND_GAMEPAD;
        }
        if (!taken && mpHub->getState(user, nullptr) == nInput::Result::Ok) return user;
    }
    return SOCKET_NONE;
}

u32 sPad::findDirectInputSlot() const {
    for (u32 slot = 0; slot < PAD_NUM; ++slot) {
        bool taken = false;
        for (const Pad& other : mPad) {
            taken |= other.Be_flag == 1 && other.Socket_no == slot && other.Kind == KIND_DINPUT;
        }
        if (!taken) return slot;
    }
    return SOCKET_NONE;
}

bool sPad::detectXInput(Pad& pad) {
    nInput::PadCaps caps;
    if (mpHub->getCapabilities(pad.Socket_no, true, &caps) != nInput::Result::Ok) return false;
    pad.Ability = caps.mSubtype == nInput::PAD_SUBTYPE_GAMEPAD ? 3 : 0;
    if ((caps.mFlags & nInput::PAD_CAPS_VOICE) != 0) pad.Ability += 0x20;
    for (u32 i = 0; i < sizeof(kSubtypeOfKind); ++i) {
        if (kSubtypeOfKind[i] != caps.mSubtype) continue;
        pad.Kind = static_cast<u8>(KIND_GAMEPAD + i);
        pad.Rno = 1;
        return true;
    }
    return false;
}

void sPad::openPad(Pad& pad, u32 index) {
    pad.Pad_no = static_cast<s8>(index);
    pad.Be_flag = 1;
    pad.clearInput();
    pad.Old = 0;
    pad.mRepeatStart = static_cast<u16>(mSysRepeadStDefault);
    pad.mRepeatReload = static_cast<u16>(pad.mRepeatStart - std::min<u32>(pad.mRepeatStart, mSysRepeadNxDefault));
    std::memset(pad.mRepeatCount, 0, sizeof(pad.mRepeatCount));
    pad.clearVibration();
}

bool sPad::isXInputDevice(u32 productId) {
    if (!mpCatalog) return false;
    bool found = false;
    mpCatalog->listDeviceIds([&](const char* id) {
        const std::optional<u32> word = nInput::parseXInputDeviceId(id);
        found = word.has_value() && *word == productId;
        return !found;
    });
    return found;
}

// ---- Joysticks ----

bool sPad::openDirectInputPad(Pad& pad) {
    if (!mpJoysticks) return false;
    const auto visit = [&](const nInput::JoystickInfo& info) { return tryJoystick(pad, info); };
    mpJoysticks->enumerate(true, visit);
    if (pad.Kind != KIND_DINPUT) mpJoysticks->enumerate(false, visit);
    if (pad.Kind != KIND_DINPUT) return false;
    if (pad.Rno != 0 || pad.Socket_no >= PAD_NUM || !mpDevices[pad.Socket_no]) return false;
    return prepareJoystick(pad);
}

bool sPad::tryJoystick(Pad& pad, const nInput::JoystickInfo& info) {
    if (mXInput && isXInputDevice(info.mProduct)) return true;
    if (isInSomeSlot(info.mInstanceId)) return true;
    if (pad.Kind != KIND_NONE || pad.Socket_no >= PAD_NUM || mpDevices[pad.Socket_no]) return true;
    mpDevices[pad.Socket_no] = mpJoysticks->open(info.mInstanceId);
    if (!mpDevices[pad.Socket_no]) return true;
    pad.Kind = KIND_DINPUT;
    pad.Rno = 0;
    return true;
}

bool sPad::isInSomeSlot(u32 instanceId) const {
    for (const auto& device : mpDevices) {
        if (device && device->instanceId() == instanceId) return true;
    }
    return false;
}

bool sPad::prepareJoystick(Pad& pad) {
    nInput::Joystick& device = *mpDevices[pad.Socket_no];
    if (device.setAxisRange(-32767, 32767) != nInput::Result::Ok) return false;
    noteProductName(device.info().mName.c_str());
    return true;
}

void sPad::noteProductName(const char* name) {
    sApp* app = sApp::getInstance();
    if (app == nullptr || app->getRegistry() == nullptr) return;
    app->setGroupComment(sApp::Item::GROUP_JOYPAD, name);
    KxRegistry& registry = *app->getRegistry();
    const KxString stored = registry.readString("JOYPAD", "ProductName", "");
    if (std::strcmp(stored.text(), name) == 0) return;
    registry.writeString("JOYPAD", "ProductName", name);
    mProductNameChanged = true;
}

void sPad::releaseDevice(u32 slot) {
    if (slot < PAD_NUM) mpDevices[slot].reset();
}

void sPad::sendZeroIfPresent(const Pad& pad) {
    if (mpHub && mpHub->getState(pad.Socket_no, nullptr) == nInput::Result::Ok) {
        mpHub->setVibration(pad.Socket_no, 0, 0);
    }
}

// ---- Pad records ----

sPad::Pad::~Pad() { close(); }

void sPad::Pad::close() {
    sPad* system = sPad::getInstance();
    if (system != nullptr) {
        if (Kind == KIND_GAMEPAD) system->sendZeroIfPresent(*this);
        if (Kind == KIND_DINPUT) system->releaseDevice(Socket_no);
    }
    mStopRequest.store(0);
    Rno = 0;
    Kind = KIND_NONE;
    clearVibration();
    clearInput();
}

void sPad::Pad::clearInput() {
    On = Old = Trg = Rel = Chg = Rep = 0;
    Rx = Ry = Lx = Ly = 0;
    Rz = Lz = 0;
}

void sPad::Pad::clearVibration() {
    mLeftMotor = mRightMotor = 0;
    mVibrating = mIdleCount = mForceResend = mSkipCount = 0;
    for (VibSlot& slot : mHighList) slot = VibSlot{};
    for (VibSlot& slot : mLowList) slot = VibSlot{};
}

void sPad::Pad::setRepeatStartTime(u16 start) {
    const u16 interval = getRepeatTime();
    mRepeatStart = start;
    mRepeatReload = start > interval ? static_cast<u16>(start - interval) : start;
}

void sPad::Pad::setRepeatTime(u16 interval) {
    mRepeatReload = interval < mRepeatStart ? static_cast<u16>(mRepeatStart - interval) : mRepeatStart;
}

void sPad::Pad::onDetect() {
    if (sPad* system = sPad::getInstance()) system->detect(static_cast<u32>(Pad_no), kAllDevices);
}

void sPad::Pad::onVibLow() {
    if (sPad* system = sPad::getInstance()) {
        system->addVibration(*this, mLowList, mVibStartValue, mVibEndValue, mVibTime);
    }
    mTriggerVibLow = false;
}

void sPad::Pad::onVibHigh() {
    if (sPad* system = sPad::getInstance()) {
        system->addVibration(*this, mHighList, mVibStartValue, mVibEndValue, mVibTime);
    }
    mTriggerVibHigh = false;
}

// ---- Properties ----

void sPad::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "mXInput", KX_PROP_TYPE_BOOL, &mXInput, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mDecideButton", KX_PROP_TYPE_U32, &mDecideButton));
    list.add(KxProperty::field(this, "mCancelButton", KX_PROP_TYPE_U32, &mCancelButton));
    list.add(KxProperty::field(this, "mSysRepeadStDefault", KX_PROP_TYPE_U32, &mSysRepeadStDefault));
    list.add(KxProperty::field(this, "mSysRepeadNxDefault", KX_PROP_TYPE_U32, &mSysRepeadNxDefault));
    list.add(KxProperty::fieldArray(this, "mPad", KX_PROP_TYPE_CLASS, mPad, PAD_NUM));
    list.add(KxProperty::field(this, "mActive", KX_PROP_TYPE_BOOL, &mActive, KX_PROP_TRANSIENT));
}

void sPad::Pad::buildPropertyList(KxPropertyList& list) {
    constexpr u32 kState = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    list.add(KxProperty::event<&Pad::onDetect>(this, "detect"));
    list.add(KxProperty::field(this, "Be_flag", KX_PROP_TYPE_U8, &Be_flag, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Rno", KX_PROP_TYPE_U8, &Rno, kState));
    list.add(KxProperty::field(this, "Pad_no", KX_PROP_TYPE_S8, &Pad_no, kState));
    list.add(KxProperty::field(this, "Kind", KX_PROP_TYPE_U8, &Kind, kState));
    list.add(KxProperty::field(this, "Socket_no", KX_PROP_TYPE_U32, &Socket_no, kState));
    list.add(KxProperty::field(this, "Ability", KX_PROP_TYPE_U32, &Ability, kState));
    list.add(KxProperty::field(this, "Input_attr", KX_PROP_TYPE_U32, &Input_attr, kState));
    list.add(KxProperty::field(this, "Analog_free", KX_PROP_TYPE_S16, &Analog_free));
    list.add(KxProperty::field(this, "Analog_cross_free", KX_PROP_TYPE_S16, &Analog_cross_free));
    list.add(KxProperty::field(this, "Trigger_free", KX_PROP_TYPE_U8, &Trigger_free));
    list.add(KxProperty::field(this, "Press_free", KX_PROP_TYPE_S8, &Press_free));
    const struct {
        const char* mName;
        u32* mpWord;
    } words[] = {{"On", &On}, {"Old", &Old}, {"Trg", &Trg}, {"Rel", &Rel}, {"Chg", &Chg}, {"Rep", &Rep}};
    for (const auto& word : words) list.add(KxProperty::field(this, word.mName, KX_PROP_TYPE_U32, word.mpWord, kState));
    list.add(KxProperty::field(this, "Rx", KX_PROP_TYPE_S32, &Rx, kState));
    list.add(KxProperty::field(this, "Ry", KX_PROP_TYPE_S32, &Ry, kState));
    list.add(KxProperty::field(this, "Rz/RT", KX_PROP_TYPE_U8, &Rz, kState));
    list.add(KxProperty::field(this, "Lx", KX_PROP_TYPE_S32, &Lx, kState));
    list.add(KxProperty::field(this, "Ly", KX_PROP_TYPE_S32, &Ly, kState));
    list.add(KxProperty::field(this, "Lz/LT", KX_PROP_TYPE_U8, &Lz, kState));
    list.add(KxProperty::field(this, "Raw dump", KX_PROP_TYPE_U32, &On, kState));
    list.add(KxProperty::accessor<&Pad::getRepeatStartTime, &Pad::setRepeatStartTime>(this, "RepeatStartTime",
                                                                                      KX_PROP_TYPE_U16));
    list.add(KxProperty::accessor<&Pad::getRepeatTime, &Pad::setRepeatTime>(this, "RepeatTime", KX_PROP_TYPE_U16));
    list.add(KxProperty::event<&Pad::onVibLow>(this, "VibLow"));
    list.add(KxProperty::event<&Pad::onVibHigh>(this, "VibHigh"));
    list.add(KxProperty::event<&Pad::onVibStop>(this, "VibStop"));
    list.add(KxProperty::field(this, "mVibTime", KX_PROP_TYPE_U16, &mVibTime));
    list.add(KxProperty::field(this, "mVibStartValue", KX_PROP_TYPE_U16, &mVibStartValue));
    list.add(KxProperty::field(this, "mVibEndValue", KX_PROP_TYPE_U16, &mVibEndValue));
    list.add(KxProperty::field(this, "mTriggerVibLow", KX_PROP_TYPE_BOOL, &mTriggerVibLow));
    list.add(KxProperty::field(this, "mTriggerVibHigh", KX_PROP_TYPE_BOOL, &mTriggerVibHigh));
    list.add(KxProperty::field(this, "JoyPadMapping", KX_PROP_TYPE_CLASS, &JoyPadMapping, KX_PROP_CONFIG));
}
