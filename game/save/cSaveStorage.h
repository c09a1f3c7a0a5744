#pragma once
// Where the save layer keeps its files: the platform's file storage, or
// another store a test or a fuzz harness puts in its place.
#include "platform/types.h"

class cSaveStorage {
public:
    virtual ~cSaveStorage() = default;
    // False when there is no storage at all.
    virtual bool isAvailable() = 0;
    virtual bool exists(const char* name) = 0;
    virtual s32 size(const char* name) = 0;
    virtual s32 read(const char* name, void* buffer, u32 capacity) = 0;
    virtual bool write(const char* name, const void* data, u32 size) = 0;
    virtual bool remove(const char* name) = 0;
    virtual bool cloudForApp() = 0;

    // The platform library's storage.
    static cSaveStorage* platform();
};
