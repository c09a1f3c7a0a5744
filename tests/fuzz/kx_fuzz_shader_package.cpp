// Loads fuzzer bytes as a shader package and, when it loads, sets the shader
// system's objects up from it: every record the system then reads must lie
// inside the image. Inputs whose names share a hash are skipped, since the
// system ends the program on them by design.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxCrc32.h"
#include "core/memory/KxAllocatorSlots.h"
#include "platform/fs/FileOps.h"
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
    char pattern[] = "/tmp/kx-fuzz-shader-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) abort();
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    nShaderPackage::Package package;
    package.count = 2;
    nShaderPackage::Object object;
    object.slot = 1;
    object.kind = nShaderPackage::KIND_FUNCTION;
    object.name = "FSeed";
    package.objects = {object};
    const std::vector<uint8_t> image = nShaderPackage::writePackage(package);
    ::mkdir("nativeDX11x64", 0755);
    FILE* file = std::fopen("nativeDX11x64/seed.mfx", "wb");
    if (file == nullptr) abort();
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    kxNew<sResource>();
    void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
    gShader = ::new (block) sShader2("seed", false);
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
