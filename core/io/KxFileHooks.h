#pragma once
// The hooks through which KxFile reads entries of add-on packages. The
// add-on provider fills all eight when it starts and clears them when it
// ends; KxFile, their only caller, consults them only while every entry is
// set. Handles are the provider's; 0xFFFFFFFF names none.
#include "platform/types.h"

struct KxFileHooks {
    // Whether a package holds this path, compared as the caller wrote it.
    bool (*exists)(const char* path);
    u32 (*open)(const char* path);
    u32 (*getSize)(u32 handle);
    u32 (*read)(u32 handle, void* buffer, u32 count);
    // whence 1 from the start, 2 from the current position, 3 back from the end.
    u32 (*seek)(u32 handle, s32 offset, u32 whence);
    void (*close)(u32 handle);
    // May return before the bytes have arrived; wait completes it.
    u32 (*readAsync)(u32 handle, void* buffer, u32 count);
    u32 (*wait)(u32 handle);

    bool isInstalled() const {
        return exists != nullptr && open != nullptr && getSize != nullptr && read != nullptr &&
               seek != nullptr && close != nullptr && readAsync != nullptr && wait != nullptr;
    }
};

inline constexpr u32 KX_FILE_NO_ADDON = 0xFFFFFFFF;

extern KxFileHooks kxFileAddOnHooks;
