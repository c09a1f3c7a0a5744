#include "app/input/sKeyboard.h"

#include <cstring>

#include "app/main/KxCallTrace.h"
#include "app/main/sApp.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "platform/input/Devices.h"
#include "platform/input/VirtualKeys.h"
#include "platform/win/WindowSystem.h"

KX_DEFINE_CLASS(sKeyboard, cSystem, 0);

sKeyboard* sKeyboard::mpInstance = nullptr;

namespace {

constexpr u8 kMouseKeys[] = {nInput::VK_LBUTTON, nInput::VK_RBUTTON, nInput::VK_MBUTTON, nInput::VK_XBUTTON1,
                             nInput::VK_XBUTTON2};

bool isAsyncDown(nInput::InputState& input, u8 key) { return (input.asyncKey(key) & 0x8001) != 0; }

// The record with its hot-key flags cleared, unless the user has the feature on.
template <class Record>
bool withoutHotKeys(Record& record) {
    if ((record.mFlags & nWin::kAccessOn) != 0) return false;
    record.mFlags &= ~(nWin::kAccessHotKeyActive | nWin::kAccessConfirmHotKey);
    return true;
}

}  // namespace

sKeyboard::sKeyboard() {
    mpInstance = this;
    nWin::System& system = inputWindowSystem();
    mSystemKeys.store(true);
    setAccessibilityKeys(false);
    for (const nInput::ScanPair& pair : nInput::kScanPairs) mScanTable[pair.mScanCode] = pair.mVirtualKey;
    mpDevice = nInput::Keyboard::create(system.input());
    mPrintScreen = true;
}

sKeyboard::~sKeyboard() {
    mpDevice.reset();
    if (!mPrintScreen) setPrintScreen(true);
    setAccessibilityKeys(true);
    if (mpInstance == this) mpInstance = nullptr;
}

void sKeyboard::update() {
    kxTraceCall("sKeyboard", "update");
    std::memcpy(Old, On, sizeof(On));
    std::memset(On, 0, sizeof(On));
    const sApp* app = sApp::getInstance();
    if ((app == nullptr || app->isActive()) && mActive) readKeys();
    for (u32 i = 0; i < 8; ++i) {
        Chg[i] = Old[i] ^ On[i];
        Trg[i] = Chg[i] & On[i];
        Rel[i] = Chg[i] & Old[i];
        Rep[i] = 0;
    }
    stepRepeats();
}

void sKeyboard::stepRepeats() {
    const u64 now = inputClockMs();
    for (u32 key = 0; key < 256; ++key) {
        if (mRepeats[key].step(isBitSet(On, key), now, mRepeatStartTime, mRepeatTime)) setBit(Rep, key);
    }
}

void sKeyboard::readKeys() {
    if (mpDevice) {
        readDevice();
    } else {
        readAsync();
    }
    mergeSides();
}

void sKeyboard::readDevice() {
    if (mpDevice->prepareRead() != nInput::Result::Ok) return;
    u8 state[256];
    if (mpDevice->getState(state) != nInput::Result::Ok) return;
    for (u32 scan = 0; scan < 256; ++scan) {
        if (state[scan] != 0 && mScanTable[scan] != 0) setBit(On, mScanTable[scan]);
    }
    nInput::InputState& input = inputWindowSystem().input();
    for (u8 key : kMouseKeys) {
        if (isAsyncDown(input, key)) setBit(On, key);
    }
}

void sKeyboard::readAsync() {
    nInput::InputState& input = inputWindowSystem().input();
    for (u32 key = 0; key < 256; ++key) {
        if (isAsyncDown(input, static_cast<u8>(key))) setBit(On, key);
    }
}

void sKeyboard::mergeSides() {
    using namespace nInput;
    if (isOn(VK_LSHIFT) || isOn(VK_RSHIFT)) setBit(On, VK_SHIFT);
    if (isOn(VK_LCONTROL) || isOn(VK_RCONTROL)) setBit(On, VK_CONTROL);
    if (isOn(VK_LMENU) || isOn(VK_RMENU)) setBit(On, VK_MENU);
}

void sKeyboard::setAccessibilityKeys(bool restore) {
    nWin::SystemSettings& settings = inputWindowSystem().settings();
    if (mSystemKeys.load()) {
        mSavedStickyKeys = settings.stickyKeys();
        mSavedToggleKeys = settings.toggleKeys();
        mSavedFilterKeys = settings.filterKeys();
        mSavedMouseTrails = settings.mouseTrails();
    }
    if (mSystemKeys.exchange(restore) == restore) return;
    if (restore) {
        settings.setStickyKeys(mSavedStickyKeys);
        settings.setToggleKeys(mSavedToggleKeys);
        settings.setFilterKeys(mSavedFilterKeys);
        settings.setMouseTrails(mSavedMouseTrails);
        return;
    }
    nWin::StickyKeys sticky = mSavedStickyKeys;
    if (withoutHotKeys(sticky)) settings.setStickyKeys(sticky);
    nWin::ToggleKeys toggle = mSavedToggleKeys;
    if (withoutHotKeys(toggle)) settings.setToggleKeys(toggle);
    nWin::FilterKeys filter = mSavedFilterKeys;
    if (withoutHotKeys(filter)) settings.setFilterKeys(filter);
    settings.setMouseTrails(0);
}

void sKeyboard::setPrintScreen(bool systemOwns) {
    if (systemOwns == mPrintScreen) return;
    nWin::SystemSettings& settings = inputWindowSystem().settings();
    if (systemOwns) {
        settings.unregisterHotKey(HOTKEY_PRINTSCREEN);
        settings.unregisterHotKey(HOTKEY_ALT_PRINTSCREEN);
    } else {
        settings.registerHotKey(HOTKEY_PRINTSCREEN, 0, nInput::VK_SNAPSHOT);
        settings.registerHotKey(HOTKEY_ALT_PRINTSCREEN, nWin::kHotKeyAlt, nInput::VK_SNAPSHOT);
    }
    mPrintScreen = systemOwns;
}

void sKeyboard::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRepeatStartTime", KX_PROP_TYPE_U32, &mRepeatStartTime, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mRepeatTime", KX_PROP_TYPE_U32, &mRepeatTime, KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&sKeyboard::getPrintScreen, &sKeyboard::setPrintScreen>(
        this, "PrintScreen", KX_PROP_TYPE_BOOL, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mActive", KX_PROP_TYPE_BOOL, &mActive, KX_PROP_TRANSIENT));
}
