#pragma once
// KxRegistry: the engine's settings in the private-profile file "config.ini"
// ("[SECTION]" and "key=value" lines). Reads fall back to the defaults list
// the application installs, then to the caller's default; writes skip the
// protected keys. Every call reads or writes the file anew, so an edit made
// while the program runs is seen by the next read. Section and key names
// match the file without regard to case, but the lists byte for byte.
// Values that would add lines of their own (CR or LF) are not written.
//
// The one registry is kxRegistry; its file lies in the folder that was
// current when the program started. When that folder has no engine path that
// fits (260 characters with "\config.ini"), the registry has no file: reads
// give the defaults and writes change nothing.
#include "core/object/KxObject.h"
#include "core/io/KxPath.h"
#include "core/text/KxString.h"
#include "platform/types.h"

// A (section, key) pair; lists end with a null section.
struct KxRegistryKey {
    const char* mpSection;
    const char* mpKey;
};

// A (section, key, value) triple; lists end with a null section.
struct KxRegistryDefault {
    const char* mpSection;
    const char* mpKey;
    const char* mpValue;
};

class KxRegistry : public KxObject {
    KX_DECLARE_CLASS(KxRegistry)

public:
    // Values are read into, and cut to, this many bytes with the NUL.
    static constexpr u32 VALUE_SIZE = 256;

    // The file is "config.ini" in the current folder of this moment.
    KxRegistry();
    KxRegistry(const KxRegistry&) = delete;
    KxRegistry& operator=(const KxRegistry&) = delete;

    // "on" and "true" read true, "off" and "false" false (any case); other
    // text is read as a decimal integer, true when not 0.
    bool readBool(const char* section, const char* key, bool defaultValue);
    // The leading decimal integer (blanks and a sign allowed; 0 without
    // digits), held to the 32-bit range.
    s32 readInt(const char* section, const char* key, s32 defaultValue);
    KxString readString(const char* section, const char* key, const char* defaultText);
    // Written unless the key is protected; a failed write reports nothing.
    void writeInt(const char* section, const char* key, s32 value);
    // A null text removes the key.
    void writeString(const char* section, const char* key, const char* text);

    // The value of the first defaults record of this section and key, cut to
    // VALUE_SIZE - 1 and to length - 1 bytes; false when there is none.
    bool findDefault(const char* section, const char* key, char* buffer, u32 length) const;
    bool isProtected(const char* section, const char* key) const;

    // The lists stay the caller's; null installs none.
    void setProtectedKeys(const KxRegistryKey* list) { mpProtectedKeys = list; }
    void setDefaults(const KxRegistryDefault* list) { mpDefaults = list; }

    // The engine path of the file; empty when there is none.
    const char* getPath() const { return mPath; }

private:
    // The file's value, else the defaults list's; false when neither has one.
    bool readValue(const char* section, const char* key, char (&value)[VALUE_SIZE]) const;

    char mPath[KX_PATH_SIZE] = {};
    const KxRegistryKey* mpProtectedKeys = nullptr;
    const KxRegistryDefault* mpDefaults = nullptr;
};

extern KxRegistry kxRegistry;

// The program's lists, which its entry installs before any setting is read:
// the display and anti-alias keys are read but never written back.
extern const KxRegistryKey kxConfigProtectedKeys[];
extern const KxRegistryDefault kxConfigDefaults[];
