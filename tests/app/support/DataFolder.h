#pragma once
// The data folder the build writes next to the test programs (the generated
// shader package lies under its "nativeDX11x64"). Tests that start the game's
// main system run in it, wherever earlier tests left the current directory,
// and go back when done.
#include <climits>
#include <string>
#include <unistd.h>

#include "core/io/KxFileSystem.h"
#include "core/support/FileTestSupport.h"

inline std::string dataFolder() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + "data";
}

class DataFolderScope {
public:
    DataFolderScope() { kxSetCurrentDirectory(enginePathOf(dataFolder()).c_str()); }

private:
    cCurrentDirectoryScope mRestore;
};
