#include "core/io/KxRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/object/KxDefineClass.h"
#include "core/text/KxNumberText.h"
#include "platform/fs/FileOps.h"
#include "platform/fs/ProfileFile.h"
#include "platform/fs/ProfileText.h"

KX_DEFINE_CLASS(KxRegistry, KxObject, 0);

KxRegistry kxRegistry;

const KxRegistryKey kxConfigProtectedKeys[] = {
    {"DISPLAY", "Aspect"}, {"DISPLAY", "Resolution"},           {"DISPLAY", "ScreenMode"},
    {"DISPLAY", "VSYNC"},  {"DISPLAY", "BorderlessWindowType"}, {"GRAPHICS", "AntiAlias"},
    {nullptr, nullptr},
};

const KxRegistryDefault kxConfigDefaults[] = {
    {"DISPLAY", "BorderlessWindowType", "KEEPEASPECT"},
    {"DISPLAY", "Aspect", "16:9"},
    {nullptr, nullptr, nullptr},
};

namespace {

constexpr char kFileName[] = "config.ini";

bool sameKey(const char* section, const char* key, const char* listSection, const char* listKey) {
    return std::strcmp(section, listSection) == 0 && std::strcmp(key, listKey) == 0;
}

// As atoi reads it, with values beyond 32 bits held at the nearest end.
s32 leadingInteger(const char* text) {
    long long value = std::strtoll(text, nullptr, 10);
    constexpr long long lowest = std::numeric_limits<s32>::min();
    constexpr long long highest = std::numeric_limits<s32>::max();
    return static_cast<s32>(value < lowest ? lowest : value > highest ? highest : value);
}

}  // namespace

// The current folder is taken as it is: it exists, so no folder is made.
KxRegistry::KxRegistry() {
    std::string directory;
    if (!nFs::getCurrentDirectory(directory)) {
        return;
    }
    const char* separator = !directory.empty() && directory.back() == '\\' ? "" : "\\";
    if (directory.size() + std::strlen(separator) + std::strlen(kFileName) >= KX_PATH_SIZE) {
        return;
    }
    std::snprintf(mPath, sizeof(mPath), "%s%s%s", directory.c_str(), separator, kFileName);
}

bool KxRegistry::readValue(const char* section, const char* key, char (&value)[VALUE_SIZE]) const {
    if (nFs::ProfileFile::readString(section, key, "", value, VALUE_SIZE, mPath) != 0) {
        return true;
    }
    return findDefault(section, key, value, VALUE_SIZE);
}

bool KxRegistry::readBool(const char* section, const char* key, bool defaultValue) {
    char value[VALUE_SIZE];
    if (!readValue(section, key, value)) {
        return defaultValue;
    }
    return kxParseBool(value);
}

s32 KxRegistry::readInt(const char* section, const char* key, s32 defaultValue) {
    char value[VALUE_SIZE];
    return readValue(section, key, value) ? leadingInteger(value) : defaultValue;
}

KxString KxRegistry::readString(const char* section, const char* key, const char* defaultText) {
    char value[VALUE_SIZE];
    return KxString(readValue(section, key, value) ? value : defaultText);
}

void KxRegistry::writeInt(const char* section, const char* key, s32 value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    writeString(section, key, text);
}

void KxRegistry::writeString(const char* section, const char* key, const char* text) {
    if (!isProtected(section, key)) {
        nFs::ProfileFile::writeString(section, key, text, mPath);
    }
}

bool KxRegistry::findDefault(const char* section, const char* key, char* buffer, u32 length) const {
    if (section == nullptr || key == nullptr || buffer == nullptr || length == 0 || mpDefaults == nullptr) {
        return false;
    }
    for (const KxRegistryDefault* entry = mpDefaults; entry->mpSection != nullptr; ++entry) {
        if (sameKey(section, key, entry->mpSection, entry->mpKey)) {
            u32 limit = (length < VALUE_SIZE ? length : VALUE_SIZE) - 1;
            size_t kept = nFs::ProfileText::cutLength(entry->mpValue, limit);
            std::memcpy(buffer, entry->mpValue, kept);
            buffer[kept] = '\0';
            return true;
        }
    }
    return false;
}

bool KxRegistry::isProtected(const char* section, const char* key) const {
    if (section == nullptr || key == nullptr || mpProtectedKeys == nullptr) {
        return false;
    }
    for (const KxRegistryKey* entry = mpProtectedKeys; entry->mpSection != nullptr; ++entry) {
        if (sameKey(section, key, entry->mpSection, entry->mpKey)) {
            return true;
        }
    }
    return false;
}
