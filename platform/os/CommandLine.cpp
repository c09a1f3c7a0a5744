#include "platform/os/CommandLine.h"

#include <cstring>

#include "platform/os/Text.h"

namespace nOs {

namespace {

std::string gCommandLine;

bool needsQuotes(const std::string& argument) {
    return argument.empty() || argument.find_first_of(" \t") != std::string::npos;
}

}  // namespace

std::string joinCommandLine(int argc, const char* const* argv) {
    std::string text;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        std::string argument;
        if (!utf8ToShiftJis(argv[i], argument)) argument = argv[i];
        if (!text.empty()) text += ' ';
        if (needsQuotes(argument)) {
            text += '"';
            text += argument;
            text += '"';
        } else {
            text += argument;
        }
    }
    return text;
}

void setCommandLine(int argc, const char* const* argv) { gCommandLine = joinCommandLine(argc, argv); }

const char* commandLine() { return gCommandLine.c_str(); }

}  // namespace nOs
