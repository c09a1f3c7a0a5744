#pragma once
// The environment options: the screen settings chosen before the game runs,
// kept in "env_option.ini" (section "Environment") in the resource manager's
// root directory, apart from "config.ini". Values are texts compared
// ignoring case; a text that names nothing falls back to the default.
#include "core/object/KxObject.h"

class cEnvOption : public KxObject {
    KX_DECLARE_CLASS(cEnvOption)

public:
    static constexpr u32 VALUE_SIZE = 64;
    static constexpr const char* FILE_NAME = "env_option.ini";
    static constexpr const char* SECTION = "Environment";

    // False unless all four keys were read; a value read stays set.
    bool load();
    // False unless all four writes succeeded; each key is tried.
    bool save();
    // The key's text, at most 63 characters; false when the file is missing
    // or the value empty. A missing key reads as "HOGE", which names nothing.
    bool readValue(const char* key, char (&buffer)[VALUE_SIZE]);
    bool writeValue(const char* key, const char* text);

    // The position in the game's display-mode table: the entry named by the
    // text, else "1920x1080", else 0.
    static s32 resolutionFromText(const char* text);
    // The name of the table entry with the id, or the empty text.
    static const char* resolutionToText(s32 id);
    static s32 screenModeFromText(const char* text);
    static s32 syncFromText(const char* text);
    static s32 antiAliasFromText(const char* text);
    static const char* screenModeName(s32 mode);
    static const char* switchName(s32 value);

    // After loading the position in the display-mode table; before saving
    // the display mode's id.
    s32 mResolution = 0;
    s32 mScreenMode = 0;  // 0 window, 1 full screen
    s32 mVerticalSync = 1;
    s32 mAntiAliasing = 1;

private:
    static bool filePath(char (&path)[512]);
};
