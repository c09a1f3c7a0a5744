#pragma once
// cScriptFileName: builds the resource path of a script's message data,
// "script\output\_<name>_<language code>" in the current episode set's
// folder, and keeps the last name it was given. The script players and the
// back log use it. Paths are resource paths, never host file names.
#include "core/text/KxString.h"

class cScriptFileName {
public:
    static constexpr u32 PATH_SIZE = 256;

    cScriptFileName() = default;
    virtual ~cScriptFileName() = default;

    // Keeps `name` and writes its data path into `out` (PATH_SIZE
    // characters); false, with `out` terminated, when the path does not fit.
    bool makeDataPath(const char* name, char* out);
    // The same path without keeping the name.
    static bool makeDataPathStatic(const char* name, char* out);

    const KxString& getName() const { return mName; }

private:
    KxString mName;
};
