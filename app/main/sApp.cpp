#include "app/main/sApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main/cAppDisplay.h"
#include "app/main/sAppItem.h"
#include "core/io/KxRegistry.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/object/KxDefineClass.h"
#include "core/system/KxErrorReporter.h"
#include "core/text/KxNumberText.h"
#include "core/text/KxString.h"
#include "platform/audio/Output.h"
#include "platform/fs/FileOps.h"
#include "platform/fs/InstanceLock.h"
#include "platform/fs/ProfileFile.h"
#include "platform/online/Online.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Thread.h"
#include "platform/win/WindowSystem.h"

KX_DEFINE_CLASS_NO_CREATE(sApp, cSystem, 0);

sApp* sApp::mpInstance = nullptr;

nWin::Window* sApp::currentMainWindow() {
    if (mpInstance != nullptr) return mpInstance->getMainWindow();
    nWin::System* system = nWin::System::current();
    return system != nullptr ? system->mainWindow() : nullptr;
}
s32 sApp::mArgc = 0;
char** sApp::mpArgv = nullptr;

namespace {

constexpr u32 kGameThreadStackBytes = 1024 * 1024;

constexpr const char* kLanguageNames[] = {
    "japanese",  "english", "french",    "spanish", "german",  "italian", "koreana",   "tchinese",
    "schinese",  "portuguese", "russian", "polish", "dutch",   "finnish", "swedish",   "danish",
    "norwegian", "czech",   "hungarian", nullptr,   "brazilian", nullptr, "turkish",   nullptr,
    "arabic",    "thai",    "greek",     "ukrainian",
};

void fatalErrorHandler(const char* message, void*) { sApp::showFatalError(message); }

// Splits at blanks, '_', '-' and letters: "1920x1080", "9999_9999", "1024".
bool isResolutionSeparator(char c) {
    return c == ' ' || c == '_' || c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

const char* nextToken(const char* p, std::string& token) {
    while (*p != '\0' && isResolutionSeparator(*p)) ++p;
    token.clear();
    while (*p != '\0' && !isResolutionSeparator(*p)) token += *p++;
    return p;
}

s32 clampSize(s64 value, s32 low, s32 high) {
    return static_cast<s32>(value < low ? low : (value > high ? high : value));
}

}  // namespace

sApp::sApp() : mpRegistry(&kxRegistry) {
    kxSetFatalErrorCallback(&fatalErrorHandler, this);
    mpInstance = this;
    initPlatform();
    mRegion.mShow = true;
    mCursorVisible.store(true);
    mCursorPending.store(false);
}

void sApp::initPlatform() {
    mActive.store(false);
    mBackgroundMove.store(false);
    parseCommandLine(nOs::commandLine());
    for (s32 i = 0; i < mArgc; ++i) {
        if (kxFindTextNoCase(mpArgv[i], "/multidisplay") != nullptr ||
            kxFindTextNoCase(mpArgv[i], "-multidisplay") != nullptr) {
            mMultiDisplay = true;
        }
    }
    readUnattendedOptions();

    nWin::Config config;
    config.mHeadless = mHeadless;
    config.mCatchSignals = true;
    mpWindowSystem = nWin::System::create(config);
    if (mpWindowSystem) mpWindowSystem->settings().setScreenSaverActive(false);

    mLanguage = nOnline::init() ? languageFromName(nOnline::uiLanguage()) : LANGUAGE_NONE;

    mExit.store(false);
    mDestroying.store(false);
    mpGameThread = nOs::Thread::create(kGameThreadStackBytes, &sApp::gameThreadMain, this);
}

void sApp::readUnattendedOptions() {
    const char* captureFolder = nullptr;
    for (s32 i = 0; i < mArgc; ++i) {
        const bool hasValue = i + 1 < mArgc;
        if (std::strcmp(mpArgv[i], "--headless") == 0) {
            // Headless runs mix their sound into SDL's dummy device.
            mHeadless = true;
            nAudio::setOutput(nAudio::Output::Dummy);
        } else if (std::strcmp(mpArgv[i], "--frames") == 0 && hasValue) {
            const s64 frames = kxParseInteger(mpArgv[++i]);
            mFrameLimit = frames > 0 ? static_cast<u32>(frames > 0x7FFFFFFF ? 0x7FFFFFFF : frames) : 0;
        } else if (std::strcmp(mpArgv[i], "--seconds") == 0 && hasValue) {
            const f64 seconds = kxParseReal(mpArgv[++i]);
            mSecondsLimit = seconds > 0.0 ? seconds : 0.0;
        } else if (std::strcmp(mpArgv[i], "--capture") == 0 && hasValue) {
            captureFolder = mpArgv[++i];
            captureFramesTo(captureFolder);
        } else if (std::strcmp(mpArgv[i], "--fixed-step") == 0) {
            mFixedStep = true;
        } else if (std::strcmp(mpArgv[i], "--input") == 0 && hasValue) {
            loadInputScript(mpArgv[++i]);
        }
    }
    // After the loop: the capture's step output overrides the headless one.
    if (captureFolder != nullptr) captureSoundTo(captureFolder);
}

// An unreadable script runs the program without one; the lines it refuses
// are told, and the rest of it plays.
void sApp::loadInputScript(const char* path) {
    auto script = std::make_unique<nInput::InputScript>();
    if (!script->load(path)) {
        std::fprintf(stderr, "kx: the input script %s cannot be read\n", path);
        return;
    }
    for (const std::string& error : script->errors()) std::fprintf(stderr, "kx: %s, %s\n", path, error.c_str());
    if (script->refusedLines() > script->errors().size())
        std::fprintf(stderr, "kx: %s, %zu more lines refused\n", path, script->refusedLines() - script->errors().size());
    mpInputScript = std::move(script);
}

void sApp::captureSoundTo(const std::string& folder) {
    constexpr u32 kCaptureFramesPerSecond = 30;
    mSoundCapture.open(folder + "/audio.wav", kCaptureFramesPerSecond);
}

// Every frame the render device presents is also written to the folder.
void sApp::captureFramesTo(const char* folder) {
    nGpu::Config& config = cAppDisplay::gpuConfig();
    config.mCaptureFolder = folder;
    config.mCaptureFirst = 1;
    config.mCaptureLast = 0xFFFFFFFFu;
}

sApp::~sApp() {
    if (mpGameThread != nullptr) {
        mpGameThread->close();
        mpGameThread = nullptr;
    }
    if (mpWindowSystem) mpWindowSystem->settings().setImeStatusWindowOpen(true);
    freeArguments();
    if (mpWindowSystem) mpWindowSystem->settings().setScreenSaverActive(true);
    mDestroying.store(true);
    mpInstanceLock.reset();
    mpWindowSystem.reset();
    deleteItems();
    kxSetFatalErrorCallback(nullptr, nullptr);
    if (mpInstance == this) mpInstance = nullptr;
}

s32 sApp::languageFromName(const char* name) {
    if (name == nullptr) return LANGUAGE_NONE;
    for (s32 code = 0; code < static_cast<s32>(std::size(kLanguageNames)); ++code) {
        if (kLanguageNames[code] != nullptr && std::strcmp(kLanguageNames[code], name) == 0) return code;
    }
    return LANGUAGE_NONE;
}

void sApp::showFatalError(const char* text) {
    sApp* app = mpInstance;
    if (app != nullptr && app->mpWindowSystem) {
        app->mpWindowSystem->messageBox(text, "Fatal error.");
    } else {
        std::fprintf(stderr, "Fatal error.: %s\n", text != nullptr ? text : "");
    }
}

void sApp::screenSizeFromText(const char* text, s32* width, s32* height) {
    std::string token;
    const char* rest = nextToken(text != nullptr ? text : "", token);
    const s64 w = token.empty() ? 1280 : kxParseInteger(token.c_str());
    nextToken(rest, token);
    const s64 h = token.empty() ? 720 : kxParseInteger(token.c_str());
    *width = clampSize(w, 640, 8192);
    *height = clampSize(h, 480, 8192);
}

bool sApp::create(const char* title, const char* className, const KxDTI* mainClass, void*, s32 showCommand,
                  const WindowOptions& options) {
    if (mainClass == nullptr || !mpWindowSystem || mpGameThread == nullptr) return false;
    std::string directory;
    if (nFs::getCurrentDirectory(directory)) std::snprintf(mWorkingDirectory, sizeof(mWorkingDirectory), "%s", directory.c_str());

    mpInstanceLock = std::make_unique<nFs::InstanceLock>();
    bool alreadyHeld = false;
    if (!mpInstanceLock->acquire(mainClass->getName(), &alreadyHeld) && alreadyHeld) {
        // The first copy's window lies in another process; only one of this
        // process can be brought back.
        mpWindowSystem->show(mpWindowSystem->findWindowOfClass(className), nWin::ShowMode::Restore);
        mpInstanceLock.reset();
        return false;
    }
    if (!mpWindowSystem->registerClass(className, &sApp::windowProc)) return false;
    if (!createWindows(title, className, nullptr, showCommand, options)) return false;
    mMainClassId = mainClass->getId();
    mpGameThread->resume();
    return true;
}

bool sApp::createWindows(const char* title, const char* className, void*, s32, const WindowOptions& options) {
    char caption[256];
    std::snprintf(caption, sizeof(caption), "%s", title != nullptr ? title : "");

    char resolution[64];
    std::string envPath = std::string(mWorkingDirectory) + "\\env_option.ini";
    nFs::ProfileFile::readString("Environment", "ScreenResolution", "1280x720", resolution, sizeof(resolution),
                                 envPath.c_str());
    s32 width = 0;
    s32 height = 0;
    screenSizeFromText(resolution, &width, &height);

    const s32 mainX = mpRegistry->readInt("Window", "MainX", 32);
    const s32 mainY = mpRegistry->readInt("Window", "MainY", 32);

    nWin::SystemSettings& settings = mpWindowSystem->settings();
    if (options.mSystemMenu) {
        mWindowStyle |= nWin::kStyleSysMenu;
        if (options.mMinimizeMode == 2) mWindowStyle &= ~nWin::kStyleMinimizeBox;
    } else {
        mWindowStyle &= ~(nWin::kStyleSysMenu | nWin::kStyleMinimizeBox | nWin::kStyleMaximizeBox);
    }
    const nWin::Rect client{0, 0, width, height};
    nWin::Rect outer = nWin::adjustRect(client, mWindowStyle);
    const nWin::Rect mainRect{mainX, mainY, mainX + outer.width(), mainY + outer.height()};
    mpMainWindow = mpWindowSystem->createWindow(className, caption, mWindowStyle, mainRect, nullptr);
    if (mpMainWindow == nullptr) return false;
    // The close and minimise modes, then Maximize, Restore and Size always go.
    if (options.mCloseMode == 1 || options.mCloseMode == 2) settings.recordSystemMenuEdit();
    if (options.mMinimizeMode == 2) settings.recordSystemMenuEdit();
    for (int entry = 0; entry < 3; ++entry) settings.recordSystemMenuEdit();

    if (mMultiDisplay) {
        const s32 subX = mpRegistry->readInt("Window", "SubX", 64);
        const s32 subY = mpRegistry->readInt("Window", "SubY", 64);
        const nWin::Rect subRect{subX, subY, subX + outer.width(), subY + outer.height()};
        mpSubWindow = mpWindowSystem->createWindow(className, SUB_WINDOW_TITLE, mWindowStyle, subRect, mpMainWindow);
    }
    settings.setImeStatusWindowOpen(false);
    mpWindowSystem->show(mpMainWindow, nWin::ShowMode::Normal);
    if (mpSubWindow != nullptr) mpWindowSystem->show(mpSubWindow, nWin::ShowMode::Normal);
    return true;
}

bool sApp::hasGameThreadEnded() const {
    return mpGameThread == nullptr || mpGameThread->exitCode() != nOs::kStillActive;
}
