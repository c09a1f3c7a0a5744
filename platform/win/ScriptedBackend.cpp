#include "platform/win/ScriptedBackend.h"

#include <chrono>
#include <cstdio>

namespace nWin {

void ScriptedBackend::setFullscreen(Window& window, bool fullscreen) {
    std::lock_guard<std::mutex> guard(mLock);
    if (fullscreen) mFullscreen.insert(&window);
    else mFullscreen.erase(&window);
}

bool ScriptedBackend::isFullscreen(const Window* window) const {
    std::lock_guard<std::mutex> guard(mLock);
    return mFullscreen.count(window) != 0;
}

void ScriptedBackend::setClientSize(Window& window, u32 width, u32 height) {
    const Rect client = window.clientRect();
    window.setRect(adjustRect(Rect{client.mLeft, client.mTop, client.mLeft + s32(width), client.mTop + s32(height)},
                              window.style()));
}

void ScriptedBackend::setStyle(Window& window, u32 style) {
    window.setStyle(style);
    char call[32];
    std::snprintf(call, sizeof(call), "style 0x%08X", style);
    std::lock_guard<std::mutex> guard(mLock);
    mWindowCalls.push_back(call);
}

void ScriptedBackend::setPosition(Window& window, const Rect& outer) {
    window.setRect(outer);
    char call[64];
    std::snprintf(call, sizeof(call), "position %d %d %d %d", outer.mLeft, outer.mTop, outer.mRight, outer.mBottom);
    std::lock_guard<std::mutex> guard(mLock);
    mWindowCalls.push_back(call);
}

Size ScriptedBackend::desktopSize() {
    std::lock_guard<std::mutex> guard(mLock);
    return mDesktop;
}

void ScriptedBackend::setDesktopSize(s32 width, s32 height) {
    std::lock_guard<std::mutex> guard(mLock);
    mDesktop = Size{width, height};
}

std::vector<std::string> ScriptedBackend::windowCalls() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mWindowCalls;
}

void ScriptedBackend::clearWindowCalls() {
    std::lock_guard<std::mutex> guard(mLock);
    mWindowCalls.clear();
}

bool ScriptedBackend::createNative(Window&) {
    std::lock_guard<std::mutex> guard(mLock);
    if (mRefuse) return false;
    ++mCreated;
    return true;
}

void ScriptedBackend::destroyNative(Window& window) { setFullscreen(window, false); }

void ScriptedBackend::show(Window&, ShowMode) {}

void ScriptedBackend::poll(EventSink& sink, u32 waitMs) {
    std::unique_lock<std::mutex> guard(mLock);
    if (mEvents.empty() && waitMs > 0) {
        mPosted.wait_for(guard, std::chrono::milliseconds(waitMs), [this] { return !mEvents.empty(); });
    }
    while (!mEvents.empty()) {
        const Event event = mEvents.front();
        mEvents.pop_front();
        guard.unlock();
        sink.onEvent(event);
        guard.lock();
    }
}

void ScriptedBackend::setCursorVisible(bool visible) {
    std::lock_guard<std::mutex> guard(mLock);
    mCursorVisible = visible;
}

Point ScriptedBackend::cursorPos() {
    std::lock_guard<std::mutex> guard(mLock);
    return mCursor;
}

void ScriptedBackend::clipCursor(Window*, const Rect* rect) {
    std::lock_guard<std::mutex> guard(mLock);
    mCursorClipped = rect != nullptr;
    mCursorClip = rect != nullptr ? *rect : Rect{};
}

void ScriptedBackend::messageBox(const char*, const char*) {}

void ScriptedBackend::postKey(u8 scanCode, bool down) {
    Event event;
    event.mKind = Event::Key;
    event.mOn = down;
    event.mCode = scanCode;
    post(event);
}

void ScriptedBackend::postMotion(s32 dx, s32 dy) {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mCursor = Point{mCursor.mX + dx, mCursor.mY + dy};
    }
    Event event;
    event.mKind = Event::MouseMotion;
    event.mDelta = Point{dx, dy};
    post(event);
}

void ScriptedBackend::postWheel(s32 notches) {
    Event event;
    event.mKind = Event::MouseWheel;
    event.mCode = notches;
    post(event);
}

void ScriptedBackend::postButton(u32 button, bool down) {
    Event event;
    event.mKind = Event::MouseButton;
    event.mOn = down;
    event.mCode = static_cast<s32>(button);
    post(event);
}

void ScriptedBackend::setCursor(s32 x, s32 y) {
    std::lock_guard<std::mutex> guard(mLock);
    mCursor = Point{x, y};
}

void ScriptedBackend::refuseWindows(bool refuse) {
    std::lock_guard<std::mutex> guard(mLock);
    mRefuse = refuse;
}

bool ScriptedBackend::isCursorVisible() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mCursorVisible;
}

bool ScriptedBackend::isCursorClipped() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mCursorClipped;
}

Rect ScriptedBackend::cursorClip() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mCursorClip;
}

u32 ScriptedBackend::windowsCreated() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mCreated;
}

void ScriptedBackend::post(const Event& event) {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mEvents.push_back(event);
    }
    mPosted.notify_all();
}

}  // namespace nWin
