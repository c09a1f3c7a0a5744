#include "core/support/CommaLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string scratchDirectory() {
    if (const char* root = std::getenv("KX_TEST_TMP")) {
        return std::string(root) + "/comma-locale-" + std::to_string(getpid());
    }
    char pattern[] = "/tmp/kx-comma-locale-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "/tmp";
}

} // namespace

CommaLocale::CommaLocale() {
    mOld = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
        if (tryLocale(name)) {
            return;
        }
    }
    // glibc reads LOCPATH at every setlocale but remembers failed look-ups, so
    // the locale is built before it is first asked for.
    const std::string directory = scratchDirectory();
    const std::string built = directory + "/de_DE.UTF-8";
    const std::string command =
        "mkdir -p '" + directory + "' && localedef -i de_DE -f UTF-8 '" + built + "' >/dev/null 2>&1";
    const std::string probe = built + "/LC_NUMERIC";
    if (access(probe.c_str(), R_OK) != 0 && std::system(command.c_str()) == -1) {
        return;
    }
    // localedef may report warnings through its status and still build the locale.
    if (access(probe.c_str(), R_OK) == 0) {
        if (const char* old = std::getenv("LOCPATH")) {
            mHadLocPath = true;
            mOldLocPath = old;
        }
        mSetLocPath = true;
        setenv("LOCPATH", directory.c_str(), 1);
        tryLocale("de_DE.UTF-8");
    }
}

CommaLocale::~CommaLocale() {
    std::setlocale(LC_NUMERIC, mOld.c_str());
    if (!mSetLocPath) return;
    if (mHadLocPath) {
        setenv("LOCPATH", mOldLocPath.c_str(), 1);
    } else {
        unsetenv("LOCPATH");
    }
}

bool CommaLocale::tryLocale(const char* name) {
    if (std::setlocale(LC_NUMERIC, name) == nullptr) {
        return false;
    }
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
    mActive = probe[1] == ',';
    if (!mActive) {
        std::setlocale(LC_NUMERIC, mOld.c_str());
    }
    return mActive;
}
