#pragma once
// A fresh folder for one test, under $KX_TEST_TMP (or /tmp when unset),
// removed with everything in it when the test ends.
#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchFolder {
public:
    ScratchFolder() {
        const char* root = std::getenv("KX_TEST_TMP");
        std::string base = root && root[0] ? root : "/tmp";
        std::filesystem::create_directories(base);
        std::string pattern = base + "/kx-XXXXXX";
        if (mkdtemp(pattern.data())) mPath = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool ok() const { return !mPath.empty(); }
    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};
