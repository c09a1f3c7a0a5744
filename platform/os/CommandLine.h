#pragma once
// The process's command line as one text, as the program's entry knows it on
// Windows: rebuilt once from argv, each argument converted to Shift-JIS (kept
// as it is when it has no Shift-JIS form) and wrapped in double quotes when it
// holds a blank or a tab or is empty. A double quote inside an argument has
// no escaped form and is kept as it stands.
#include <string>

namespace nOs {

// The joined text of argc arguments.
std::string joinCommandLine(int argc, const char* const* argv);

// Keeps the joined text as the process's command line; the entry calls it
// once, before anything reads the command line.
void setCommandLine(int argc, const char* const* argv);

// The kept text; empty until setCommandLine.
const char* commandLine();

}  // namespace nOs
