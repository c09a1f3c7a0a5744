#pragma once
// An application object that is made but never runs, so its window is never
// active: the game counts as in the background while it lives. It is made
// in a scratch start folder with the plain command line "kx"; the process
// goes back to its earlier folder when it goes.
#include <cstring>
#include <optional>
#include <unistd.h>

#include "app/main/sApp.h"
#include "core/io/KxRegistry.h"
#include "platform/ScratchDir.h"
#include "platform/os/CommandLine.h"

class InactiveApp {
public:
    InactiveApp() {
        // An earlier test may have left the process in a folder that is gone.
        if (getcwd(mPrevious, sizeof mPrevious) == nullptr) std::strcpy(mPrevious, "/");
        mChanged = chdir(mDir.path().c_str()) == 0;
        const char* arguments[] = {"kx"};
        nOs::setCommandLine(1, arguments);
        mApp.emplace();
        mApp->setRegistry(&mRegistry);
    }
    ~InactiveApp() {
        mApp.reset();
        if (mChanged && chdir(mPrevious) != 0) mChanged = false;
    }
    InactiveApp(const InactiveApp&) = delete;
    InactiveApp& operator=(const InactiveApp&) = delete;

    sApp& app() { return *mApp; }
    bool isInScratchFolder() const { return mChanged; }

private:
    ScratchDir mDir;
    char mPrevious[4096] = "/";
    bool mChanged = false;
    KxRegistry mRegistry;
    std::optional<sApp> mApp;
};
