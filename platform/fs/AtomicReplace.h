#pragma once
// Replaces a host file so that it is always either the old or the new whole
// content: the bytes go to a scratch file beside it (created exclusively, no
// link followed), reach the disk, and take the file's name in one rename, after
// which the folder is flushed. Any failure removes the scratch and leaves the
// old file as it was.
#include <sys/types.h>

#include "platform/types.h"

namespace nFs {

// The moments of a replace at which an observer is told (tests stop the
// process there to check what a crash leaves behind).
enum class ReplaceStep : u32 { ScratchWritten, ScratchSynced, Renamed };
using ReplaceObserver = void (*)(ReplaceStep step, void* userValue);

struct ReplaceOptions {
    mode_t mMode = 0600;
    ReplaceObserver mObserver = nullptr;
    void* mpUserValue = nullptr;
};

// A stale scratch of the same name is removed first. False when any step
// failed.
bool replaceFileAtomically(const char* hostPath, const char* scratchPath, const void* data, std::size_t size,
                           const ReplaceOptions& options);

}  // namespace nFs
