#pragma once
// A fresh directory for one test, under KX_TEST_TMP (or /tmp when unset),
// removed with everything in it when the test ends.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

class ScratchDir {
public:
    ScratchDir() {
        const char* base = std::getenv("KX_TEST_TMP");
        std::string root = base != nullptr && base[0] != '\0' ? base : "/tmp";
        std::filesystem::create_directories(root);
        std::string pattern = root + "/kx-fs-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) mPath = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Absolute host path of the directory, or of a name inside it.
    const std::string& path() const { return mPath; }
    std::string host(const std::string& relative) const { return mPath + "/" + relative; }

private:
    std::string mPath;
};
