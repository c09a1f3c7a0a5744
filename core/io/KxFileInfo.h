#pragma once
// KxFile::FileInfo: one directory search and the entry it found last.
//     KxFile::FileInfo info;
//     for (bool found = info.find("Z:\\data\\*.arc"); found; found = info.find(nullptr)) {
//         if (info.mName.text()[0] != '.') use(info);
//     }
// "." and ".." come back like other entries. The search stays open until the
// next pattern search or the destruction of the object.
#include "core/io/KxFile.h"
#include "core/object/KxObject.h"
#include "core/text/KxString.h"
#include "platform/fs/Finder.h"
#include "platform/types.h"

// Bits of KxFile::FileInfo::mAttr.
inline constexpr u32 KX_FILE_ATTR_DIRECTORY = 0x01;
inline constexpr u32 KX_FILE_ATTR_ARCHIVE = 0x02;
inline constexpr u32 KX_FILE_ATTR_HIDDEN = 0x04;
inline constexpr u32 KX_FILE_ATTR_NORMAL = 0x08;
inline constexpr u32 KX_FILE_ATTR_READONLY = 0x10;
inline constexpr u32 KX_FILE_ATTR_SYSTEM = 0x20;

class KxFile::FileInfo : public KxObject {
    KX_DECLARE_CLASS(KxFile::FileInfo)

public:
    FileInfo() = default;
    FileInfo(const FileInfo&) = delete;
    FileInfo& operator=(const FileInfo&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // With a pattern (a folder and a last component that may hold '*' and
    // '?'), starts a new search; with null, moves on in the current one. True
    // with the entry's fields filled; false, with them as they were, when
    // nothing (more) is found, the pattern is too long or no search is open.
    bool find(const char* pattern);
    // "Folder" for a folder, else the name after its first dot; empty when
    // the name has no dot or starts with it.
    const char* getType() const;

    u32 getLastError() const { return mLastError; }

    u64 mSize = 0;
    KxString mName;   // without its folder
    u32 mAttr = 0;
    s64 mCreation = 0;    // seconds, as kxFileTimeToTime makes them
    s64 mLastAccess = 0;
    s64 mLastWrite = 0;

private:
    void setType(const char*) {}

    nFs::Finder mSearch;
    u32 mLastError = 0;
};
