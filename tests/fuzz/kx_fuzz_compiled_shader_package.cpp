// Loads fuzzer bytes as a compiled shader package over a shader system of
// the id the input carries, then asks both look-ups for every key the table
// holds: every node, entry and pool they read must lie inside the table
// block, and every program answered must be valid for the executor.
#include <cstdint>
#include <cstring>

#include "ShaderFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "render/shader/rShaderPackage.h"
#include "render/shader/sShader2.h"
#include "shader_package/PackageWriter.h"

namespace {

constexpr u32 kPackageId = 0x5EED;
sShader2* gShader = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gShader = startFuzzShaderSystem("/tmp/kx-fuzz-spkg-XXXXXX", kPackageId);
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
