// Loads fuzzer bytes as a shader package and, when it loads, sets the shader
// system's objects up from it: every record the system then reads must lie
// inside the image. Inputs whose names share a hash are skipped, since the
// system ends the program on them by design.
#include <cstdint>
#include <cstring>
#include <set>

#include "ShaderFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxCrc32.h"
#include "core/memory/KxAllocatorSlots.h"
#include "render/shader/rShader2.h"
#include "render/shader/sShader2.h"
#include "shader_package/PackageWriter.h"

namespace {

sShader2* gShader = nullptr;

bool namesShareAHash(const rShader2& package) {
    std::set<u32> seen;
    for (u32 slot = 1; slot < package.getObjectCount(); ++slot) {
        const nShader::Object* object = package.getObjectTable()[slot];
        if (object == nullptr) continue;
        const u32 hash = kxCrc32(object->mpName != nullptr ? object->mpName : "", 0xFFFFFFFFu) & 0xFFFFF;
        if (!seen.insert(hash).second) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gShader = startFuzzShaderSystem("/tmp/kx-fuzz-shader-XXXXXX", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    rShader2* package = kxNew<rShader2>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (package->load(stream) && !namesShareAHash(*package)) {
        gShader->setupObjects(package);
        for (u32 slot = 1; slot < package->getObjectCount(); ++slot) {
            const nShader::Object* object = gShader->getObject(slot);
            if (object == nullptr) continue;
            // Names are unique by hash here, so every object is found again.
            if (gShader->findObjectById(gShader->getIdentity(slot)) != gShader->getIdentity(slot)) abort();
            gShader->findObjectByName(object->mpName);
        }
        gShader->setupObjects(nullptr);
    }
    kxDelete(package);
    return 0;
}
