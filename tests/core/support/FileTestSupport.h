#pragma once
// Helpers of the file tests: engine paths of scratch files, whole-file
// reads and writes on the host, and scoped changes of process-wide state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/io/KxFileSystem.h"
#include "platform/ScratchDir.h"
#include "platform/fs/FileOps.h"
#include "platform/fs/HostPath.h"

inline std::string enginePathOf(const std::string& hostPath) {
    std::string engine;
    EXPECT_TRUE(nFs::toEnginePath(hostPath, engine)) << hostPath;
    return engine;
}

inline void writeHostFile(const std::string& hostPath, const std::string& content) {
    std::ofstream(hostPath, std::ios::binary) << content;
}

inline std::string readHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Byte i is i * 7 + 3, so that a misplaced byte shows.
inline std::string patternBytes(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// The process's and the engine's current directories, restored at the end.
class cCurrentDirectoryScope {
public:
    cCurrentDirectoryScope() : mEngine(kxGetCurrentDirectory()) {
        char buffer[4096];
        if (::getcwd(buffer, sizeof(buffer)) != nullptr) mHost = buffer;
    }
    // The engine's first, as setting it moves the process too.
    ~cCurrentDirectoryScope() {
        kxSetCurrentDirectory(mEngine.c_str());
        if (!mHost.empty()) (void)!::chdir(mHost.c_str());
    }
    cCurrentDirectoryScope(const cCurrentDirectoryScope&) = delete;
    cCurrentDirectoryScope& operator=(const cCurrentDirectoryScope&) = delete;

private:
    std::string mEngine;
    std::string mHost;
};

// Makes every volume report `bytes` per sector while it lives.
class cSectorSizeScope {
public:
    explicit cSectorSizeScope(u32 bytes) { nFs::overrideSectorSize(bytes); }
    ~cSectorSizeScope() { nFs::overrideSectorSize(0); }
    cSectorSizeScope(const cSectorSizeScope&) = delete;
    cSectorSizeScope& operator=(const cSectorSizeScope&) = delete;
};
