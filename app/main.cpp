// The program's entry: the application object first (before any heap), then
// the core's start-up, the windows and the game thread, the message loop, and
// the exit code of the quit (1 when the program could not start).
#include <cstdio>

#include "app/main/sApp.h"
#include "game/program/sSkeletonMain.h"
#include "platform/os/CommandLine.h"
#include "registry/KxCoreStartup.h"

namespace {

constexpr const char* kProductTitle = "Kx";

}  // namespace

int main(int argc, char** argv) {
    nOs::setCommandLine(argc, argv);
    int exitCode = 1;
    {
        sApp app;
        kxCoreStartup();
        app.setBackgroundMove(true);
        char title[256];
        std::snprintf(title, sizeof(title), "%s", kProductTitle);
        const sApp::WindowOptions options{true, 0, 0};
        if (app.create(title, title, &sSkeletonMain::DTI, nullptr, 0, options)) exitCode = app.messageLoop();
    }
    return exitCode;
}
