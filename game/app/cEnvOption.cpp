#include "game/app/cEnvOption.h"

#include <cstdio>
#include <strings.h>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "platform/fs/FileOps.h"
#include "platform/fs/ProfileFile.h"
#include "render/device/sAppRender.h"

KX_DEFINE_CLASS(cEnvOption, KxObject, 0);

namespace {

constexpr const char* kScreenModes[] = {"WINDOWED", "FULLSCREEN"};
constexpr const char* kSwitches[] = {"OFF", "ON"};
constexpr const char* kMissing = "HOGE";
constexpr const char* kFallbackResolution = "1920x1080";

// The index of the name the text equals ignoring case, else `otherwise`.
s32 indexOf(const char* text, const char* const (&names)[2], s32 otherwise) {
    for (s32 i = 0; i < 2; ++i) {
        if (strcasecmp(text, names[i]) == 0) return i;
    }
    return otherwise;
}

}  // namespace

bool cEnvOption::filePath(char (&path)[512]) {
    const sResource* resource = sResource::getInstance();
    const char* root = resource != nullptr ? resource->getRootDirectory() : ".";
    return std::snprintf(path, sizeof(path), "%s\\%s", root, FILE_NAME) < s32(sizeof(path));
}

bool cEnvOption::readValue(const char* key, char (&buffer)[VALUE_SIZE]) {
    char path[512];
    if (!filePath(path) || !nFs::exists(path)) return false;
    char value[VALUE_SIZE];
    if (nFs::ProfileFile::readString(SECTION, key, kMissing, value, VALUE_SIZE, path) == 0) return false;
    std::snprintf(buffer, VALUE_SIZE, "%s", value);
    return true;
}

bool cEnvOption::writeValue(const char* key, const char* text) {
    char path[512];
    return filePath(path) && nFs::ProfileFile::writeString(SECTION, key, text, path);
}

bool cEnvOption::load() {
    char value[VALUE_SIZE];
    bool all = true;
    if (readValue("ScreenResolution", value)) mResolution = resolutionFromText(value); else all = false;
    if (readValue("ScreenMode", value)) mScreenMode = screenModeFromText(value); else all = false;
    if (readValue("VSync", value)) mVerticalSync = syncFromText(value); else all = false;
    if (readValue("AntiAliasing", value)) mAntiAliasing = antiAliasFromText(value); else all = false;
    return all;
}

bool cEnvOption::save() {
    bool all = writeValue("ScreenResolution", resolutionToText(mResolution));
    all = writeValue("ScreenMode", screenModeName(mScreenMode)) && all;
    all = writeValue("VSync", switchName(mVerticalSync)) && all;
    all = writeValue("AntiAliasing", switchName(mAntiAliasing)) && all;
    return all;
}

s32 cEnvOption::resolutionFromText(const char* text) {
    const sAppRender* render = sAppRender::getInstance();
    if (render == nullptr || render->getDisplayModeNum() == 0) return 0;
    s32 fallback = 0;
    for (u32 i = 0; i < render->getDisplayModeNum(); ++i) {
        const char* name = render->getDisplayModeName(s32(i));
        if (strcasecmp(name, text) == 0) return s32(i);
        if (fallback == 0 && strcasecmp(name, kFallbackResolution) == 0) fallback = s32(i);
    }
    return fallback;
}

const char* cEnvOption::resolutionToText(s32 id) {
    const sAppRender* render = sAppRender::getInstance();
    if (render == nullptr) return "";
    for (u32 i = 0; i < render->getDisplayModeNum(); ++i) {
        if (render->getDisplayModeId(s32(i)) == id) return render->getDisplayModeName(s32(i));
    }
    return "";
}

s32 cEnvOption::screenModeFromText(const char* text) { return indexOf(text, kScreenModes, 0); }
s32 cEnvOption::syncFromText(const char* text) { return indexOf(text, kSwitches, 1); }
s32 cEnvOption::antiAliasFromText(const char* text) { return indexOf(text, kSwitches, 1); }
const char* cEnvOption::screenModeName(s32 mode) { return kScreenModes[mode == 1 ? 1 : 0]; }
const char* cEnvOption::switchName(s32 value) { return kSwitches[value == 0 ? 0 : 1]; }
