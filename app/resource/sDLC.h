#pragma once
// sDLC: serves files out of add-on packages through the file layer's add-on
// hooks, as if they lay in the data folders. A package is a directory of
// named entries over one stream that holds their data back to back. Nothing
// in the program makes this system or adds packages; whoever does fills the
// package list with addPackage.
//
// Handles: bits 24-31 the package index, 16-23 the instance number (which
// tells apart several open files of one entry), 0-15 the entry index. Every
// hook holds the recursive package lock for its whole work, so two files of
// one package never disturb each other's stream position.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/unit/cSystem.h"

class KxStream;

class sDLC : public cSystem {
    KX_DECLARE_CLASS(sDLC)

public:
    static constexpr u32 NO_HANDLE = 0xFFFFFFFF;
    static constexpr u32 PACKAGE_MAX = 255;
    static constexpr u32 ENTRY_MAX = 0x10000;
    static constexpr u32 INSTANCE_MAX = 255;  // never chosen
    static constexpr u32 OPEN_FILE_GROWTH = 32;

    struct Entry {
        std::string mName;  // relative to the root directory, with extension
        u32 mOffset = 0;    // of its data in the package stream
    };

    // The directory and the stream over the data (owned). Entries lie back
    // to back in directory order; the last one ends at mEndOffset.
    struct Package {
        Package() = default;
        Package(const Package&) = delete;
        Package& operator=(const Package&) = delete;
        ~Package();
        u32 getEntrySize(u32 entry) const;

        std::vector<Entry> mEntries;
        u32 mEndOffset = 0;
        KxStream* mpStream = nullptr;
    };

    // Installs the hooks and takes the prefix length from the resource
    // manager's root directory.
    sDLC();
    // Clears the hooks, then destroys the open files and the packages.
    ~sDLC() override;
    static sDLC* getInstance() { return mpInstance; }

    // Appends a package to the search order; false (the package dropped)
    // when PACKAGE_MAX are held, the directory has more than ENTRY_MAX
    // entries, or its offsets do not ascend to the end offset.
    bool addPackage(std::unique_ptr<Package> package);
    u32 getPackageNum() const { return u32(mPackages.size()); }
    u32 getOpenFileNum() const { return u32(mOpenFiles.size()); }
    u32 getPrefixLength() const { return mPrefixLength; }

    // The hooks.
    bool exists(const char* path);
    u32 open(const char* path);
    u32 getSize(u32 handle);
    u32 read(u32 handle, void* buffer, u32 count);
    u32 seek(u32 handle, s32 value, u32 mode);
    void close(u32 handle);
    u32 readAsync(u32 handle, void* buffer, u32 count);
    u32 wait(u32 handle);

private:
    struct OpenFile {
        u32 mHandle = NO_HANDLE;
        u32 mPosition = 0;  // from the entry's start
    };

    // The package and entry index of the first entry named by the path
    // past the prefix; false when none is.
    bool find(const char* path, u32& package, u32& entry) const;
    u32 freeInstance(u32 package, u32 entry) const;
    OpenFile* findOpenFile(u32 handle);
    const Package* packageOf(u32 handle) const;
    // The read of both kinds: the count limited to what remains of the entry.
    u32 readEntry(u32 handle, void* buffer, u32 count, bool async);

    static sDLC* mpInstance;

    std::recursive_mutex mPackageLock;
    std::vector<std::unique_ptr<Package>> mPackages;
    std::vector<std::unique_ptr<OpenFile>> mOpenFiles;
    u32 mPrefixLength = 0;
};
