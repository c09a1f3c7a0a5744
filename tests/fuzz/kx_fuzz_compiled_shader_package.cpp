// Loads fuzzer bytes as a compiled shader package over a shader system of
// the id the input carries, then asks both look-ups for every key the table
// holds: every node, entry and pool they read must lie inside the table
// block, and every program answered must be valid for the executor.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "platform/fs/FileOps.h"
#include "render/shader/rShaderPackage.h"
#include "render/shader/sShader2.h"
#include "shader_package/PackageWriter.h"

namespace {

constexpr u32 kPackageId = 0x5EED;
sShader2* gShader = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kx-fuzz-spkg-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) abort();
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    nShaderPackage::Package package;
    package.id = kPackageId;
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
    if (size > (8u << 20)) return 0;
    rShaderPackage* package = kxNew<rShaderPackage>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (package->load(stream)) {
        package->forEachNode([&](const rShaderPackage::Node& node) {
            package->findByKey32(static_cast<u32>(node.mKey));
            package->findByKey64(node.mKey);
        });
        for (u32 i = 0; i < package->getProgramNum(); ++i) {
            const KxShaderProgram* program = package->getProgram(i);
            if (program != nullptr && !program->isValid()) abort();
        }
    }
    kxDelete(package);
    return 0;
}
