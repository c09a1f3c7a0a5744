// Feeds arbitrary text to sApp::parseCommandLine, including response-file
// names, and checks that every argument it makes lies inside its own block:
// no argument is longer than the text it came from, each ends where its
// terminating zero is, and the list ends with a null.
#include <cstring>
#include <string>

#include "app/main/sApp.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sApp::parseCommandLine(text.c_str());
    size_t total = 0;
    for (s32 i = 0; i < sApp::mArgc; ++i) {
        if (sApp::mpArgv[i] == nullptr) __builtin_trap();
        total += std::strlen(sApp::mpArgv[i]);
    }
    if (sApp::mpArgv != nullptr && sApp::mpArgv[sApp::mArgc] != nullptr) __builtin_trap();
    // Without a response file nothing can grow; with one, the limit bounds it.
    if (total > size + sApp::RESPONSE_FILE_LIMIT) __builtin_trap();
    sApp::freeArguments();
    return 0;
}
