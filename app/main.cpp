// The program's entry: the application object first (before any heap), then
// the core's start-up, the windows and the game thread, the message loop, and
// the exit code of the quit (1 when the program could not start). The main
// system is found by its class name, so the entry knows only the shell; the
// program's assembly links it in.
#include <cstdio>

#include "app/main/sApp.h"
#include "app/main/sMain.h"
#include "platform/os/CommandLine.h"
#include "registry/KxCoreStartup.h"

namespace {

constexpr const char* kProductTitle = "Kx";
constexpr const char* kMainSystemClass = "sSkeletonMain";

}  // namespace

int main(int argc, char** argv) {
    nOs::setCommandLine(argc, argv);
    int exitCode = 1;
    {
        sApp app;
        kxCoreStartup();
        const KxDTI* mainClass = sMain::DTI.findInChildren(kMainSystemClass);
        if (mainClass == nullptr) {
            std::fprintf(stderr, "kx: the main system class %s is not in this program\n", kMainSystemClass);
            return exitCode;
        }
        app.setBackgroundMove(true);
        char title[256];
        std::snprintf(title, sizeof(title), "%s", kProductTitle);
        const sApp::WindowOptions options{true, 0, 0};
        if (app.create(title, title, mainClass, nullptr, 0, options)) exitCode = app.messageLoop();
    }
    return exitCode;
}
