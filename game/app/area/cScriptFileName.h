#pragma once
// cScriptFileName: builds the resource path of a script's message data,
// "script\output\_<name>_<language code>" in the current episode set's
// folder, and keeps the last name it was given. The script players and the
// back log use it. Paths are resource paths, never host file names.
#include "core/text/KxString.h"

class cScriptFileName {
public:
    static constexpr u32 PATH_SIZE = 256;
    // The VX set's players build into 128 bytes, terminator included.
    static constexpr u32 PATH_SIZE_VX = 128;

    cScriptFileName() = default;
    virtual ~cScriptFileName() = default;

    // Keeps `name` and writes its data path into `out` (PATH_SIZE
    // characters); false, with `out` terminated, when the path does not fit.
    bool makeDataPath(const char* name, char* out);
    // The same path without keeping the name.
    static bool makeDataPathStatic(const char* name, char* out);

    // The same two for the VX set's players, into PATH_SIZE_VX characters.
    bool makeDataPathVX(const char* name, char* out);
    static bool makeScriptDataPathVX(const char* name, char* out);

    const KxString& getName() const { return mName; }

private:
    void keepName(const char* name);
    // The path into `size` characters; false, `out` empty, when it does
    // not fit.
    static bool buildDataPath(const char* name, char* out, u32 size);

    KxString mName;
};
