#pragma once
// Running a program of the build as a child process in a scratch folder,
// and reading the PNG files it writes.
#include <climits>
#include <fcntl.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/ScratchDir.h"

namespace nProgramRun {

// A program that lies next to the test programs.
inline std::string programPath(const std::string& name) {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

// Runs the program in the folder with the arguments; the lock file lies
// there too, and no display is used unless `keepDisplay` asks for the
// caller's. The program's standard error goes to `errors` when one is named.
inline ChildProcess startProgram(const std::string& name, const ScratchDir& dir, std::vector<std::string> arguments,
                                 const std::string& errors = "", bool keepDisplay = false) {
    const std::string program = programPath(name);
    return ChildProcess([&](ChildProcess&) {
        if (chdir(dir.path().c_str()) != 0) return 90;
        if (!errors.empty()) {
            const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || dup2(file, 2) < 0) return 92;
        }
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        if (!keepDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("KX_WINDOW_BACKEND");
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        return 91;
    });
}

// The RGBA pixels of a PNG file with its size; empty when it cannot be read.
inline std::vector<unsigned char> pngPixels(const std::string& path, u32* width = nullptr, u32* height = nullptr) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return pixels;
    png.format = PNG_FORMAT_RGBA;
    if (width != nullptr) *width = png.width;
    if (height != nullptr) *height = png.height;
    pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) pixels.clear();
    return pixels;
}

}  // namespace nProgramRun
