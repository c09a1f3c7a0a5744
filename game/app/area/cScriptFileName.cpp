#include "game/app/area/cScriptFileName.h"

#include <cstdio>
#include <cstring>

#include "game/app/sLauncher.h"
#include "gui/system/sGUI.h"

void cScriptFileName::keepName(const char* name) {
    if (name != mName.text()) mName.assign(name);
}

bool cScriptFileName::makeDataPath(const char* name, char* out) {
    if (name == nullptr) name = "";
    keepName(name);
    return makeDataPathStatic(name, out);
}

bool cScriptFileName::makeDataPathStatic(const char* name, char* out) { return buildDataPath(name, out, PATH_SIZE); }

bool cScriptFileName::makeDataPathVX(const char* name, char* out) {
    if (name == nullptr) name = "";
    keepName(name);
    return makeScriptDataPathVX(name, out);
}

bool cScriptFileName::makeScriptDataPathVX(const char* name, char* out) { return buildDataPath(name, out, PATH_SIZE_VX); }

bool cScriptFileName::buildDataPath(const char* name, char* out, u32 size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    if (name == nullptr) return false;
    char localised[sGUI::PATH_SIZE];
    if (std::snprintf(localised, sizeof localised, "%s_jpn", name) >= static_cast<s32>(sizeof localised)) return false;
    if (const sGUI* gui = sGUI::getInstance()) gui->replaceLanguageCode(localised, localised, 0);
    // Root, separator and suffix stay empty: no caller asks for them.
    char path[PATH_SIZE];
    if (std::snprintf(path, sizeof path, "%s%s%s\\_%s%s", "", "", "script\\output", localised, "") >= static_cast<s32>(size))
        return false;
    KxString mapped;
    const sLauncher* launcher = sLauncher::getInstance();
    const char* result = launcher != nullptr ? launcher->mapAssetPath(mapped, path) : path;
    const size_t length = std::strlen(result);
    if (length >= size) return false;
    std::memcpy(out, result, length + 1);
    return true;
}
