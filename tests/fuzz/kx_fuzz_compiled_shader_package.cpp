// Loads fuzzer bytes as a compiled shader package over a shader system of
// the id the input carries, then asks both look-ups for every key the table
// holds: every node, entry and pool they read must lie inside the table
// block, and every program answered must be valid for the executor. With
// KX_FUZZ_WRITE_SEEDS set, writes packages of that id into the folder
// instead and exits.
#include <cstdint>
#include <cstring>

#include "ShaderFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "render/shader/rShaderPackage.h"
#include "render/shader/sShader2.h"
#include "shader_package/CompiledPackageWriter.h"
#include "shader_package/PackageWriter.h"

namespace {

constexpr u32 kPackageId = 0x5EED;
sShader2* gShader = nullptr;

// Two programs sharing an FNV part, one in bucket 0, with code records and
// an input layout.
void writeSeeds(const std::string& folder) {
    using namespace nShaderPackage;
    CompiledPackage package;
    package.packageId = kPackageId;
    for (u64 key : {0x1111111100000123ull, 0x2222222200000123ull, 0x3333333300000000ull}) {
        CompiledProgram program;
        program.key = key;
        program.hiddenFromKey32 = (key & 0xFFF) != 0;
        program.summaries[1] = KxShaderProgram::summary(0, 1, 0);
        program.bindings = {KxShaderProgram::binding(0, 1, 2)};
        program.objects = {1};
        program.stages[0] = 0;
        program.stages[1] = 0;
        program.layout = 0;
        package.programs.push_back(program);
    }
    package.code[0] = {CodeRecord{1, std::vector<uint8_t>(1024, 0x20)}};
    package.code[1] = {CodeRecord{2, std::vector<uint8_t>(1100, 0x30)}, CodeRecord{3, {}}};
    package.layouts = {{0, 0, 0, 0}};
    writeFuzzSeed(folder + "/programs.spkg", writeCompiledPackage(package));
    package.programs.resize(1);
    package.code = {};
    package.layouts.clear();
    package.programs[0].stages = {NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX};
    package.programs[0].layout = NO_INDEX;
    writeFuzzSeed(folder + "/single.spkg", writeCompiledPackage(package));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* seeds = fuzzSeedFolder();
    const std::string folder = seeds != nullptr ? seeds : "";
    gShader = startFuzzShaderSystem("/tmp/kx-fuzz-spkg-XXXXXX", kPackageId);
    if (seeds != nullptr) {
        writeSeeds(folder);
        std::exit(0);
    }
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
