#include "platform/win/Window.h"

namespace nWin {

Rect adjustRect(const Rect& client, u32) { return client; }

Window::Window(const std::string& className, const std::string& title, u32 style, const Rect& outer,
               Window* owner, WindowProc proc)
    : mClassName(className), mTitle(title), mStyle(style), mpOwner(owner), mProc(proc), mRect(outer) {}

Rect Window::windowRect() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mRect;
}

Rect Window::clientRect() const {
    const Rect outer = windowRect();
    return Rect{0, 0, outer.width(), outer.height()};
}

Point Window::clientToScreen(Point point) const {
    const Rect outer = windowRect();
    return Point{point.mX + outer.mLeft, point.mY + outer.mTop};
}

Point Window::screenToClient(Point point) const {
    const Rect outer = windowRect();
    return Point{point.mX - outer.mLeft, point.mY - outer.mTop};
}

void Window::setRect(const Rect& outer) {
    std::lock_guard<std::mutex> guard(mLock);
    mRect = outer;
}

void Window::setProperty(const char* name, void* value) {
    std::lock_guard<std::mutex> guard(mLock);
    mProperties[name] = value;
}

void* Window::property(const char* name) const {
    std::lock_guard<std::mutex> guard(mLock);
    auto found = mProperties.find(name);
    return found == mProperties.end() ? nullptr : found->second;
}

void* Window::removeProperty(const char* name) {
    std::lock_guard<std::mutex> guard(mLock);
    auto found = mProperties.find(name);
    if (found == mProperties.end()) return nullptr;
    void* value = found->second;
    mProperties.erase(found);
    return value;
}

}  // namespace nWin
