#include "platform/win/WindowSystem.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/input/SdlPads.h"
#include "platform/os/Text.h"
#include "platform/win/ScriptedBackend.h"
#include "platform/win/SdlBackend.h"

namespace nWin {

namespace {

std::atomic<BackendKind> gBackendOverride{BackendKind::Automatic};
std::atomic<System*> gCurrent{nullptr};

// Set by the signal handler, taken by the window thread's next look at its events.
volatile std::sig_atomic_t gQuitSignal = 0;

extern "C" void onQuitSignal(int) { gQuitSignal = 1; }

BackendKind chooseBackend(BackendKind asked) {
    if (asked != BackendKind::Automatic) return asked;
    const BackendKind forced = gBackendOverride.load();
    if (forced != BackendKind::Automatic) return forced;
    const char* named = std::getenv("KX_WINDOW_BACKEND");
    if (named != nullptr && std::strcmp(named, "scripted") == 0) return BackendKind::Scripted;
    return BackendKind::Sdl;
}

}  // namespace

// A message sent from another thread, waiting for the window thread.
struct System::Sent {
    Message mMessage;
    std::function<void()> mCall;  // run instead of dispatching the message
    s64 mResult = 0;
    bool mDone = false;
};

std::unique_ptr<System> System::create(const Config& config) {
    std::unique_ptr<Backend> backend;
    ScriptedBackend* scripted = nullptr;
    if (chooseBackend(config.mBackend) == BackendKind::Scripted) {
        auto made = std::make_unique<ScriptedBackend>();
        scripted = made.get();
        backend = std::move(made);
    } else {
        backend = SdlBackend::create(config.mHeadless);
        if (!backend) return nullptr;
    }
    std::unique_ptr<System> system(new System(std::move(backend), scripted, config));
    gCurrent.store(system.get());
    return system;
}

void System::setBackendOverride(BackendKind kind) { gBackendOverride.store(kind); }

System* System::current() { return gCurrent.load(); }

System::System(std::unique_ptr<Backend> backend, ScriptedBackend* scripted, const Config& config)
    : mpBackend(std::move(backend)),
      mpScripted(scripted),
      mCatchSignals(config.mCatchSignals),
      mWindowThread(std::this_thread::get_id()) {
    if (mpScripted == nullptr) {
        mpPadFeed = nInput::SdlPadFeed::create(mPads);
        if (!mpPadFeed) {
            mPads.setHubPresent(false);
            mPads.refuseJoysticks(true);
        }
    }
    if (mCatchSignals) {
        gQuitSignal = 0;
        std::signal(SIGINT, onQuitSignal);
        std::signal(SIGTERM, onQuitSignal);
    }
}

System::~System() {
    if (mCatchSignals) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
    for (auto& window : mWindows) {
        if (!window->isDestroyed()) mpBackend->destroyNative(*window);
    }
    System* self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
}

bool System::registerClass(const char* className, WindowProc proc) {
    if (className == nullptr || className[0] == '\0' || proc == nullptr) return false;
    mClasses.emplace(className, proc);
    return true;
}

Window* System::createWindow(const char* className, const char* title, u32 style, const Rect& outer,
                             Window* owner) {
    auto found = className != nullptr ? mClasses.find(className) : mClasses.end();
    if (found == mClasses.end()) return nullptr;
    auto window = std::make_unique<Window>(className, title != nullptr ? title : "", style, outer, owner,
                                           found->second);
    if (!mpBackend->createNative(*window)) return nullptr;
    Window* made = window.get();
    mWindows.push_back(std::move(window));
    if (owner == nullptr && mpMainWindow == nullptr) mpMainWindow = made;
    dispatch(Message{made, Msg::NcCreate, 0, 0});
    dispatch(Message{made, Msg::Create, 0, 0});
    return made;
}

void System::destroyWindow(Window* window) {
    if (window == nullptr || window->isDestroyed()) return;
    sendMessage(window, Msg::Destroy);
    window->setDestroyed();
    window->setVisible(false);
    mpBackend->destroyNative(*window);
}

void System::show(Window* window, ShowMode mode) {
    if (window == nullptr || window->isDestroyed()) return;
    mpBackend->show(*window, mode);
    window->setVisible(mode != ShowMode::Hide);
    if (mode == ShowMode::Restore) window->setMinimized(false);
}

void System::runOnWindowThread(const std::function<void()>& call) {
    if (isWindowThread()) {
        call();
        return;
    }
    Sent sent;
    sent.mCall = call;
    std::unique_lock<std::mutex> guard(mQueueLock);
    mSent.push_back(&sent);
    mQueueChanged.notify_all();
    mQueueChanged.wait(guard, [&sent] { return sent.mDone; });
}

Window* System::windowOfNative(void* native) const {
    for (const auto& window : mWindows) {
        if (native != nullptr && window->native() == native && !window->isDestroyed()) return window.get();
    }
    return nullptr;
}

bool System::setFullscreen(void* native, bool fullscreen) {
    bool found = false;
    runOnWindowThread([&] {
        Window* window = windowOfNative(native);
        found = window != nullptr;
        if (found) mpBackend->setFullscreen(*window, fullscreen);
    });
    return found;
}

bool System::setClientSize(void* native, u32 width, u32 height) {
    bool found = false;
    runOnWindowThread([&] {
        Window* window = windowOfNative(native);
        found = window != nullptr;
        if (found) mpBackend->setClientSize(*window, width, height);
    });
    return found;
}

void System::setStyle(Window* window, u32 style) {
    if (window == nullptr) return;
    runOnWindowThread([&] {
        if (!window->isDestroyed()) mpBackend->setStyle(*window, style);
    });
}

void System::setWindowPos(Window* window, const Rect& outer) {
    if (window == nullptr) return;
    runOnWindowThread([&] {
        if (window->isDestroyed()) return;
        mpBackend->setPosition(*window, outer);
        window->setVisible(true);
    });
}

Size System::desktopSize() {
    Size size;
    runOnWindowThread([&] { size = mpBackend->desktopSize(); });
    return size;
}

Window* System::findWindowOfClass(const char* className) const {
    for (const auto& window : mWindows) {
        if (!window->isDestroyed() && window->className() == className) return window.get();
    }
    return nullptr;
}

void System::enqueue(const Message& message) {
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        mPosted.push_back(message);
    }
    mQueueChanged.notify_all();
}

void System::postMessage(Window* window, Msg kind, u64 wParam, s64 lParam) {
    enqueue(Message{window, kind, wParam, lParam});
}

void System::postQuit(s32 exitCode) {
    enqueue(Message{nullptr, Msg::Quit, static_cast<u64>(static_cast<u32>(exitCode)), 0});
}

s64 System::sendMessage(Window* window, Msg kind, u64 wParam, s64 lParam) {
    const Message message{window, kind, wParam, lParam};
    if (isWindowThread()) return dispatch(message);
    Sent sent;
    sent.mMessage = message;
    std::unique_lock<std::mutex> guard(mQueueLock);
    mSent.push_back(&sent);
    mQueueChanged.notify_all();
    mQueueChanged.wait(guard, [&sent] { return sent.mDone; });
    return sent.mResult;
}

void System::serveSent() {
    std::unique_lock<std::mutex> guard(mQueueLock);
    while (!mSent.empty()) {
        Sent* sent = mSent.front();
        mSent.pop_front();
        guard.unlock();
        s64 result = 0;
        if (sent->mCall) sent->mCall();
        else result = dispatch(sent->mMessage);
        guard.lock();
        sent->mResult = result;
        sent->mDone = true;
        mQueueChanged.notify_all();
    }
}

s64 System::dispatch(const Message& message) {
    Window* window = message.mpWindow;
    if (window == nullptr || message.mKind == Msg::Quit) return 0;
    return window->proc()(window, message.mKind, message.mWParam, message.mLParam);
}

void System::onEvent(const Event& event) {
    Window* window = event.mpWindow;
    switch (event.mKind) {
    case Event::Close:
        postMessage(window, Msg::Close);
        break;
    case Event::QuitRequest:
        if (mpMainWindow != nullptr && !mpMainWindow->isDestroyed()) postMessage(mpMainWindow, Msg::Close);
        break;
    case Event::Focus:
        if (event.mOn) {
            postMessage(window, Msg::ActivateApp, 1);
            postMessage(window, Msg::NcActivate, 1);
            postMessage(window, Msg::Activate, 1);
        } else {
            mInput.loseFocus();
            postMessage(window, Msg::NcActivate, 0);
            postMessage(window, Msg::Activate, 0);
            postMessage(window, Msg::ActivateApp, 0);
            postMessage(window, Msg::KillFocus);
        }
        break;
    case Event::Minimize:
        window->setMinimized(event.mOn);
        if (event.mOn) {
            postMessage(window, Msg::ActivateApp, 0);
            postMessage(window, Msg::KillFocus);
        } else {
            postMessage(window, Msg::ActivateApp, 1);
        }
        break;
    case Event::Expose:
        postMessage(window, Msg::Paint);
        break;
    case Event::Composition:
        postMessage(window, event.mOn ? Msg::ImeStartComposition : Msg::ImeEndComposition);
        break;
    case Event::Key:
        mInput.setKey(static_cast<u8>(event.mCode), event.mOn);
        break;
    case Event::MouseMotion:
        mInput.addMotion(event.mDelta.mX, event.mDelta.mY);
        break;
    case Event::MouseWheel:
        mInput.addWheelNotches(event.mCode);
        break;
    case Event::MouseButton:
        mInput.setButton(static_cast<u32>(event.mCode), event.mOn);
        break;
    case Event::Move: {
        const Rect old = window->windowRect();
        window->setRect(Rect{event.mPosition.mX, event.mPosition.mY, event.mPosition.mX + old.width(),
                             event.mPosition.mY + old.height()});
        break;
    }
    }
}

void System::takeEvents(u32 waitMs) {
    if (gQuitSignal != 0) {
        gQuitSignal = 0;
        onEvent(Event{Event::QuitRequest, nullptr, false, {}, {}, 0});
    }
    mpBackend->poll(*this, waitMs);
    if (mpPadFeed) mpPadFeed->pump();
}

bool System::peekMessage(Message* message, bool remove) {
    serveSent();
    bool empty;
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        empty = mPosted.empty();
    }
    if (empty) takeEvents(0);
    std::lock_guard<std::mutex> guard(mQueueLock);
    if (mPosted.empty()) return false;
    *message = mPosted.front();
    if (remove) mPosted.pop_front();
    return true;
}

void System::waitMessage(u32 waitMs) {
    serveSent();
    {
        std::unique_lock<std::mutex> guard(mQueueLock);
        if (!mPosted.empty()) return;
    }
    takeEvents(waitMs);
    serveSent();
}

s32 System::showCursor(bool show) {
    mCursorCount += show ? 1 : -1;
    mpBackend->setCursorVisible(mCursorCount >= 0);
    return mCursorCount;
}

void System::placeCursor(const Window& window, Point client) {
    const Point from = window.screenToClient(mpBackend->cursorPos());
    mpBackend->placeCursor(window.clientToScreen(client));
    mInput.addMotion(client.mX - from.mX, client.mY - from.mY);
}

void System::messageBox(const char* sjisText, const char* title) {
    std::string text;
    if (!nOs::shiftJisToUtf8(sjisText != nullptr ? sjisText : "", text)) text = sjisText != nullptr ? sjisText : "";
    std::fprintf(stderr, "%s: %s\n", title != nullptr ? title : "", text.c_str());
    if (mpBackend->hasRealDisplay() && isWindowThread()) mpBackend->messageBox(title, text.c_str());
}

s64 defWindowProc(Window* window, Msg message, u64, s64) {
    if (message == Msg::Close) {
        if (System* system = System::current()) system->destroyWindow(window);
    }
    return 0;
}

}  // namespace nWin
