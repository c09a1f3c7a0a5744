#pragma once
// Running a program of the build as a child process in a scratch folder,
// and reading the PNG files it writes.
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <png.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/ScratchDir.h"
#include "platform/types.h"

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
// caller's. The program's standard error goes to `errors` when one is named;
// `environment` sets further variables (name, value) in the child.
inline ChildProcess startProgram(const std::string& name, const ScratchDir& dir, std::vector<std::string> arguments,
                                 const std::string& errors = "", bool keepDisplay = false,
                                 const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const std::string program = programPath(name);
    return ChildProcess([&](ChildProcess&) {
        if (chdir(dir.path().c_str()) != 0) return 90;
        if (!errors.empty()) {
            const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || dup2(file, 2) < 0) return 92;
        }
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        // The save files of the run stay in its folder.
        setenv("KX_PLATFORM_ROOT", (dir.path() + "/profile").c_str(), 1);
        if (!keepDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("KX_WINDOW_BACKEND");
        }
        for (const auto& [variable, value] : environment) setenv(variable.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        return 91;
    });
}

// Copies the build's data folder `from` into `to`. Tests of other
// executables write their scratch models into the same folder while this
// runs ("model_test_*"), so those are skipped, and entries that vanish
// during the walk are not an error.
inline std::error_code copyDataFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                                      bool top = true) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(to, error);
    if (error) return error;
    // Each folder is walked on its own, so one that vanishes under the walk
    // ends only its own copy, not the copy of everything after it.
    fs::directory_iterator walk(from, fs::directory_options::skip_permission_denied, error);
    if (error) return !top && error == std::errc::no_such_file_or_directory ? std::error_code{} : error;
    for (; !error && walk != fs::directory_iterator(); walk.increment(error)) {
        const fs::path name = walk->path().filename();
        if (top && name.string().rfind("model_test_", 0) == 0) continue;
        std::error_code entryError;
        if (walk->is_directory(entryError)) entryError = copyDataFolder(walk->path(), to / name, false);
        else fs::copy_file(walk->path(), to / name, fs::copy_options::overwrite_existing, entryError);
        if (entryError && fs::exists(walk->path())) return entryError;
    }
    return error == std::errc::no_such_file_or_directory ? std::error_code{} : error;
}

// Reads a PNG file's RGBA pixels into `pixels`, whose storage is reused, and
// its size; false (and no pixels) when it cannot be read.
inline bool readPngPixels(const std::string& path, std::vector<unsigned char>& pixels, u32* width = nullptr,
                          u32* height = nullptr) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    pixels.clear();
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return false;
    png.format = PNG_FORMAT_RGBA;
    if (width != nullptr) *width = png.width;
    if (height != nullptr) *height = png.height;
    pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) != 0) return true;
    pixels.clear();
    return false;
}

// The RGBA pixels of a PNG file with its size; empty when it cannot be read.
inline std::vector<unsigned char> pngPixels(const std::string& path, u32* width = nullptr, u32* height = nullptr) {
    std::vector<unsigned char> pixels;
    readPngPixels(path, pixels, width, height);
    return pixels;
}

// Writes `width` x `height` RGBA pixels as a PNG file; false when it cannot.
inline bool writePngPixels(const std::string& path, const std::vector<unsigned char>& pixels, u32 width, u32 height) {
    if (pixels.size() != size_t(width) * height * 4) return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace nProgramRun
