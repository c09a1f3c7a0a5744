#pragma once
// The built program run as a child process, and the pictures its frame
// capture writes: a test program cannot run the core's start-up itself (its
// test-only classes are not in the class tree).
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/ScratchDir.h"

// The program lies next to the test programs.
inline std::string programPath() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + "kx";
}

// The data folder the build wrote, next to the program.
inline std::string programDataFolder() {
    const std::string program = programPath();
    return program.substr(0, program.rfind('/') + 1) + "data/nativeDX11x64";
}

using ProgramEnvironment = std::vector<std::pair<std::string, std::string>>;

// Runs kx in the folder with the arguments; the lock file lies there too, and
// no display is used. The program's standard error goes to `errors` when one
// is named; `environment` adds or replaces variables.
inline ChildProcess startProgram(const ScratchDir& dir, std::vector<std::string> arguments, const std::string& errors = "",
                                 const ProgramEnvironment& environment = {}) {
    const std::string program = programPath();
    return ChildProcess([&](ChildProcess&) {
        if (chdir(dir.path().c_str()) != 0) return 90;
        if (!errors.empty()) {
            const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || dup2(file, 2) < 0) return 92;
        }
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("KX_WINDOW_BACKEND");
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        return 91;
    });
}

// The RGBA pixels of a PNG file; empty when it cannot be read.
inline std::vector<unsigned char> pngPixels(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return pixels;
    png.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) pixels.clear();
    return pixels;
}
