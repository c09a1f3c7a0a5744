#pragma once
// What the sound resource fuzz targets share: a resource manager over an
// empty scratch folder, made once and kept for the process, so that nothing
// a loaded file names can be found.
#include <unistd.h>

#include <string>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "platform/fs/HostPath.h"

inline void kxFuzzStartEmptyResourceManager() {
    static bool started = false;
    if (started) return;
    started = true;
    char pattern[] = "/tmp/kx-fuzz-sound-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    std::string engine;
    if (nFs::toEnginePath(pattern, engine)) kxSetCurrentDirectory(engine.c_str());
    kxNew<sResource>();
}
