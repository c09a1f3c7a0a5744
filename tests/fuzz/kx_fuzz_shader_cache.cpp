// Loads fuzzer bytes as a shader cache file over a shader system whose
// package has a technique, a function slot, a parameter, a layout, a sampler
// and a constant buffer; a file that loads must have every code record and
// request entry inside it. With KX_FUZZ_WRITE_SEEDS set, writes a valid
// cache file of that package into the folder instead and exits.
#include <cstdint>
#include <cstring>

#include "ShaderFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "platform/gpu/ShaderWriter.h"
#include "render/shader/KxShaderProgram.h"
#include "render/shader/rShaderCache.h"
#include "shader_package/CacheFileWriter.h"

namespace {

using namespace nShaderPackage;

sShader2* gShader = nullptr;

Package cachePackage() {
    Package package = fuzzShaderPackage(0x5EEC);
    package.count = 8;
    Object& seed = package.objects[0];
    seed.children = {5, 3};
    seed.dependencies = {5, 7};
    auto add = [&](uint32_t slot, uint32_t kind, const char* name) -> Object& {
        Object object;
        object.slot = slot;
        object.kind = kind;
        object.name = name;
        if (kind == KIND_SAMPLER) object.key.assign(56, 0);
        package.objects.push_back(object);
        return package.objects.back();
    };
    Object& technique = add(2, KIND_TECHNIQUE, "TSeed");
    technique.passes.resize(1);
    technique.passes[0].stages[1] = 1;
    add(3, KIND_PARAMETER, "PSeed");
    add(4, KIND_INPUT_LAYOUT, "VSeed").elements = {Element::make("Position", 1, 3, 0)};
    add(5, KIND_FUNCTION, "FAltSeed");
    add(6, KIND_SAMPLER, "SSeed");
    Object& buffer = add(7, KIND_CBUFFER, "CBSeed");
    buffer.sizeWords = 4;
    return package;
}

void writeSeed(sShader2& shader, const char* folder) {
    std::vector<sShader2::Slot> slots(shader.getDefaultSlots(), shader.getDefaultSlots() + sShader2::SLOT_NUM);
    slots[3].mWord = 7;
    const u32 technique = shader.getIdentity(2);
    const u32 layouts[4] = {shader.getIdentity(4), 0, 0, 0};
    const u64 key = shader.computeProgramKey(*shader.findPass(technique, 0), slots.data(), layouts, 0x31, true).whole();
    nShader::ProgramRequest* built = shader.buildRequest(key, technique, 0, slots.data(), layouts, 0x31);
    CacheFile file;
    file.layouts = {layouts[0], 0, 0, 0};
    file.request.key = key;
    file.request.technique = technique;
    file.request.layouts = file.layouts;
    file.request.encoding = 0x31;
    for (u32 i = 0; i < built->mEntryNum; ++i) file.request.entries.push_back({built->getEntries()[i].mIdentity, built->getEntries()[i].mValue});
    sShader2::freeRequest(built);
    file.request.entries.push_back({shader.getIdentity(7), 0});
    nGpu::ShaderBlobSpec pixel;
    pixel.mStage = nGpu::Stage::Pixel;
    pixel.mOutputs = {{"SV_Target", 0, 3, 0xF, 0}};
    pixel.mSource = "#version 450\nlayout(location = 0) out vec4 o;\nvoid main() { o = vec4(1.0); }\n";
    file.code[1] = CodeRecord{1, nGpu::writeShaderBlob(pixel)};
    std::vector<uint8_t> image = writeCacheFile(file);
    u8 digest[sShader2::DIGEST_SIZE];
    if (!shader.digestRequest(*reinterpret_cast<const nShader::ProgramRequest*>(image.data() + CACHE_REQUEST), digest,
                              shader.getPlatformId())) {
        abort();
    }
    std::memcpy(image.data() + CACHE_DIGEST, digest, sizeof(digest));
    writeFuzzSeed(std::string(folder) + "/cache.sch", image);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* seeds = fuzzSeedFolder();
    const std::string folder = seeds != nullptr ? seeds : "";
    gShader = startFuzzShaderSystem("/tmp/kx-fuzz-sch-XXXXXX", cachePackage());
    if (seeds != nullptr) {
        writeSeed(*gShader, folder.c_str());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    std::vector<uint8_t> copy(data, data + size);
    rShaderCache* cache = kxNew<rShaderCache>();
    KxMemoryStream stream;
    stream.attach(copy.data(), static_cast<u32>(copy.size()), KxMemoryStream::READABLE);
    if (cache->load(stream)) {
        const u8* begin = cache->getImage();
        const u8* end = begin + size;
        for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) {
            const nShader::CodeRecord* record = cache->getCodeRecord(stage);
            if (!record->hasCode()) continue;
            const u8* code = static_cast<const u8*>(record->mpCode);
            if (code < begin || code + record->getCodeSize() > end) abort();
        }
        const nShader::ProgramRequest* request = cache->getRequest();
        if (reinterpret_cast<const u8*>(request->getEntries() + request->mEntryNum) > end) abort();
    }
    kxDelete(cache);
    return 0;
}
