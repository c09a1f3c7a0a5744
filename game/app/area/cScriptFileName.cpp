#include "game/app/area/cScriptFileName.h"

#include <cstdio>
#include <cstring>

#include "game/app/sLauncher.h"
#include "gui/system/sGUI.h"

bool cScriptFileName::makeDataPath(const char* name, char* out) {
    if (name == nullptr) name = "";
    if (name != mName.text()) mName.assign(name);
    return makeDataPathStatic(name, out);
}

bool cScriptFileName::makeDataPathStatic(const char* name, char* out) {
    if (out == nullptr) return false;
    out[0] = '\0';
    if (name == nullptr) return false;
    char localised[sGUI::PATH_SIZE];
    if (std::snprintf(localised, sizeof localised, "%s_jpn", name) >= static_cast<s32>(sizeof localised)) return false;
    if (const sGUI* gui = sGUI::getInstance()) gui->replaceLanguageCode(localised, localised, 0);
    // Root, separator and suffix stay empty: no caller asks for them.
    char path[PATH_SIZE];
    if (std::snprintf(path, sizeof path, "%s%s%s\\_%s%s", "", "", "script\\output", localised, "") >= static_cast<s32>(PATH_SIZE))
        return false;
    KxString mapped;
    const sLauncher* launcher = sLauncher::getInstance();
    const char* result = launcher != nullptr ? launcher->mapAssetPath(mapped, path) : path;
    if (std::strlen(result) >= PATH_SIZE) return false;
    std::memcpy(out, result, std::strlen(result) + 1);
    return true;
}
