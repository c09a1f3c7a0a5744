#include "app/input/sMouse.h"

#include "app/main/KxCallTrace.h"
#include "app/main/cAppDisplay.h"
#include "app/main/sApp.h"
#include "app/main/sAppItem.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "platform/input/Devices.h"
#include "platform/win/WindowSystem.h"

KX_DEFINE_CLASS(sMouse, cSystem, 0);

sMouse* sMouse::mpInstance = nullptr;

namespace {

nWin::Window* mainWindow() { return sApp::currentMainWindow(); }

bool isAppActive() {
    const sApp* app = sApp::getInstance();
    return app == nullptr || app->isActive();
}

// One side of the centred rectangle: the centre truncated in single
// precision, the sides in double precision.
void centre(s32 low, s32 high, s32 extent, s32* outLow, s32* outHigh) {
    const s32 middle = static_cast<s32>(static_cast<f32>(low + high) * 0.5f);
    *outLow = static_cast<s32>(middle - extent * 0.5);
    *outHigh = static_cast<s32>(middle + extent * 0.5);
}

}  // namespace

sMouse::sMouse() {
    mpInstance = this;
    mpDevice = nInput::Mouse::create(inputWindowSystem().input());
    if (mpDevice) mpDevice->acquire();
    if (sApp* app = sApp::getInstance()) {
        app->addFloatItem(sApp::Item::GROUP_GAME,
                          KxProperty::field(this, "MouseBaseSpeed", KX_PROP_TYPE_F32, &MouseBaseSpeed), 0.1f, 8.0f,
                          nullptr);
    }
}

sMouse::~sMouse() {
    mpDevice.reset();
    if (mpInstance == this) mpInstance = nullptr;
}

void sMouse::update() {
    kxTraceCall("sMouse", "update");
    mOldButtons = mState.buttons;
    mState.dx = mState.dy = mState.wheel = 0;
    mState.buttons = 0;
    requestVisibility();
    updateClip();
    if (isAppActive() && mActive) readMouse(mState);
    Chg = mState.buttons ^ mOldButtons;
    Trg = Chg & mState.buttons;
    Rel = Chg & mOldButtons;
    Rep = 0;
    stepRepeats();
}

void sMouse::requestVisibility() {
    const nWin::Window* window = mainWindow();
    if (window == nullptr) return;
    const nWin::Rect client = window->clientRect();
    if (mState.x < client.mLeft || mState.x > client.mRight || mState.y < client.mTop || mState.y > client.mBottom) {
        mState.mCursorVisible = true;
    }
    if (mState.mCursorVisible == mCursorShown) return;
    mCursorShown = mState.mCursorVisible;
    if (sApp* app = sApp::getInstance()) app->requestCursorVisible(mCursorShown);
}

void sMouse::updateClip() {
    sApp* app = sApp::getInstance();
    if (app == nullptr) return;
    const bool clip = app->isActive() && mActive && !app->isCaptionPressed() && mState.mClip;
    const nWin::Rect rect = clip ? clipRect() : nWin::Rect{};
    app->requestCursorClip(clip ? &rect : nullptr);
}

nWin::Rect sMouse::clipRect() const {
    const nWin::Window* window = mainWindow();
    if (window == nullptr) return {};
    nWin::Rect rect = window->clientRect();
    if (mClipMode == 1) {
        const cAppDisplay* display = cAppDisplay::getInstance();
        if (display == nullptr) return {};
        const s32* present = display->getPresentRect();
        const s32 width = present[2] - present[0];
        const s32 height = present[3] - present[1];
        const nWin::Rect client = rect;
        centre(client.mTop, client.mBottom, height, &rect.mTop, &rect.mBottom);
        centre(client.mLeft, client.mRight, width, &rect.mLeft, &rect.mRight);
    } else if (mClipMode != 0) {
        return {};
    }
    const nWin::Point topLeft = window->clientToScreen(nWin::Point{rect.mLeft, rect.mTop});
    const nWin::Point bottomRight = window->clientToScreen(nWin::Point{rect.mRight, rect.mBottom});
    return nWin::Rect{topLeft.mX, topLeft.mY, bottomRight.mX, bottomRight.mY};
}

void sMouse::readMouse(State& state) {
    readPosition(state);
    if (mpDevice) readDevice(state);
}

void sMouse::readPosition(State& state) {
    const nWin::Window* window = mainWindow();
    if (window == nullptr) return;
    const nWin::Point cursor = window->screenToClient(inputWindowSystem().cursorPos());
    state.x = cursor.mX;
    state.y = cursor.mY;
    const cAppDisplay* display = cAppDisplay::getInstance();
    if (display == nullptr) return;
    const s32* screen = display->getScreenSize();
    const s32* backBuffer = display->getBackBufferSize();
    const nWin::Rect client = window->clientRect();
    f32 clientWidth = static_cast<f32>(client.width());
    f32 clientHeight = static_cast<f32>(client.height());
    if (display->getScreenMode() == cAppDisplay::SCREEN_MODE_FULLSCREEN) {
        clientWidth = static_cast<f32>(screen[0]);
        clientHeight = static_cast<f32>(screen[1]);
    }
    const s32* present = display->getPresentRect();
    const f32 presentWidth = static_cast<f32>(present[2] - present[0]);
    const f32 presentHeight = static_cast<f32>(present[3] - present[1]);
    if (presentWidth == 0.0f || presentHeight == 0.0f || clientWidth == 0.0f || clientHeight == 0.0f) return;
    const f32 x = (static_cast<f32>(cursor.mX) * static_cast<f32>(backBuffer[0]) / clientWidth -
                   static_cast<f32>(present[0])) *
                  static_cast<f32>(screen[0]) / presentWidth;
    const f32 y = (static_cast<f32>(cursor.mY) * static_cast<f32>(backBuffer[1]) / clientHeight -
                   static_cast<f32>(present[1])) *
                  static_cast<f32>(screen[1]) / presentHeight;
    state.x = static_cast<s32>(x);
    state.y = static_cast<s32>(y);
}

void sMouse::readDevice(State& state) {
    if (mpDevice->prepareRead() != nInput::Result::Ok) return;
    nInput::MouseState device;
    if (mpDevice->getState(&device) != nInput::Result::Ok) return;
    if (mSkipMotion.exchange(false)) {
        state.dx = state.dy = state.wheel = 0;
    } else {
        state.dx = static_cast<s32>(static_cast<f32>(device.mX) * MouseBaseSpeed);
        state.dy = static_cast<s32>(static_cast<f32>(device.mY) * MouseBaseSpeed);
        state.wheel = static_cast<s32>(static_cast<f32>(device.mZ) * MouseBaseSpeed);
    }
    for (u32 i = 0; i < BUTTON_COUNT; ++i) {
        if (device.mButtons[i] != 0) state.buttons |= 1u << i;
    }
}

void sMouse::stepRepeats() {
    const u64 now = inputClockMs();
    for (u32 i = 0; i < BUTTON_COUNT; ++i) {
        if (mRepeats[i].step((mState.buttons >> i & 1u) != 0, now, mRepeatStartTime, mRepeatTime)) Rep |= 1u << i;
    }
}

void sMouse::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRepeatStartTime", KX_PROP_TYPE_U32, &mRepeatStartTime, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mRepeatTime", KX_PROP_TYPE_U32, &mRepeatTime, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mActive", KX_PROP_TYPE_BOOL, &mActive, KX_PROP_TRANSIENT));
}
