// Loads fuzzer bytes as a material file, then post-loads it, over a shader
// system whose package has a blend, depth-stencil and rasterizer state, a
// constant buffer and two parameters, on the headless render system: every
// table, count, offset and path is checked before anything is converted.
// With KX_FUZZ_WRITE_SEEDS set, writes seed files into the folder and exits:
// one material of every class with an animation, a baked curve, and a
// texture path with ".." that the resource manager refuses; and a find of
// the fuzzer, whose converted ranges overlap.
#include <cstdint>
#include <cstring>
#include <utility>

#include "ShaderFuzzSupport.h"
#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "render/material/DrawMaterialKinds.h"
#include "render/material/DrawMaterialSSS.h"
#include "render/material/DrawMaterialStd.h"
#include "render/material/rMaterial.h"
#include "render/support/ShaderPackages.h"
#include "render/texture/rTexture.h"
#include "shader_package/MaterialFileWriter.h"

namespace {

using namespace nShaderPackage;

sRender* gRender = nullptr;
sShader2* gShader = nullptr;

Package materialPackage() {
    Package package = fuzzShaderPackage(0x3A7E);
    package.count = 8;
    auto add = [&](uint32_t slot, uint32_t kind, const char* name) -> Object& {
        package.objects.push_back(makeObject(slot, kind, name));
        return package.objects.back();
    };
    add(2, KIND_BLEND, "BSeed");
    add(3, KIND_DEPTH_STENCIL, "DSeed");
    add(4, KIND_RASTERIZER, "RSeed");
    add(5, KIND_CBUFFER, "CBSeed").sizeWords = 44;
    add(6, KIND_PARAMETER, "PSeed");
    add(7, KIND_PARAMETER, "TSeed");
    return package;
}

std::vector<uint8_t> patched(std::vector<uint8_t> bytes, const std::vector<std::pair<size_t, uint8_t>>& changes) {
    for (const auto& [at, byte] : changes) {
        if (at < bytes.size()) bytes[at] = byte;
    }
    return bytes;
}

void writeSeeds(const sShader2& shader, const char* folder) {
    const std::vector<KxDTI*> classes = {
        &nDraw::Material::DTI,          &nDraw::MaterialNull::DTI,      &nDraw::MaterialConstant::DTI,
        &nDraw::MaterialStd::DTI,       &nDraw::MaterialStdEst::DTI,    &nDraw::MaterialStdPN::DTI,
        &nDraw::MaterialStdDM::DTI,     &nDraw::MaterialSkin::DTI,      &nDraw::MaterialSkinDecal::DTI,
        &nDraw::MaterialSkinDecalVC::DTI, &nDraw::MaterialNonSkin::DTI, &nDraw::MaterialNonSkinDecal::DTI,
        &nDraw::MaterialNonSkinDecalVC::DTI, &nDraw::MaterialToon::DTI, &nDraw::MaterialOutline::DTI,
        &nDraw::MaterialSSS::DTI};
    MaterialFile file;
    file.packageId = shader.getPackageId();
    MaterialTexture outside;
    outside.classId = rTexture::DTI.getId();
    outside.path = "..\\..\\etc\\passwd";
    MaterialTexture curve;
    curve.curveType = 5;
    curve.count = 16;
    curve.levels = 2;
    curve.keys = {0, 0x4000, 0x8000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0x8000, 0xFFFF, 0xFFFF,
                  0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    file.textures = {outside, curve};
    for (size_t i = 0; i < classes.size(); ++i) {
        MaterialRecordSpec record;
        record.classId = classes[i]->getId();
        record.name = "seed" + std::to_string(i);
        record.blend = shader.getIdentity(2);
        record.depthStencil = shader.getIdentity(3);
        record.rasterizer = shader.getIdentity(4);
        record.word32 = 12u << 24;
        std::vector<float> data(44, 1.0f);
        record.parameters = {{1, shader.getIdentity(5), 0, 0, data},
                             {3, shader.getIdentity(7), 0, i % 3, {}},
                             {0, shader.getIdentity(6), shader.getIdentity(5), 0, {}},
                             {2, shader.getIdentity(6), shader.getIdentity(2), 0, {}}};
        MaterialClipSpec clip;
        clip.duration = 20;
        clip.loop = true;
        clip.autoPlay = true;
        clip.name = "seed";
        clip.identities = {shader.getIdentity(5)};
        clip.tracks.push_back({shader.getIdentity(5), 0, 0x20, 0, 2, {0, 0, 10, 0x3F800000}});
        clip.tracks.push_back({shader.getIdentity(7), 3, 0, 0, 2, {0, 0, 1, 0, 10, 0, 2, 0}});
        clip.tracks.push_back({shader.getIdentity(5), 4, 0, 1u << 12, 1, std::vector<uint32_t>(20, 0)});
        record.clips = {clip};
        file.materials.push_back(record);
    }
    const std::vector<uint8_t> materials = writeMaterialFile(file);
    writeFuzzSeed(std::string(folder) + "/materials.mrl", materials);
    // The fuzzer's finds: the third material's animation moved into its own
    // parameter block, which conversion had already rewritten; and a state
    // parameter naming an object that is not a state.
    writeFuzzSeed(std::string(folder) + "/overlapping.mrl",
                  patched(materials, {{425, 49}, {552, 17}, {4638, 10}, {4640, 250}, {4641, 47}, {4821, 63},
                                      {4822, 0}, {4823, 128}, {4824, 128}, {4826, 0}}));
    writeFuzzSeed(std::string(folder) + "/state_kind.mrl",
                  patched(materials, {{1697, 3}, {3133, 167}, {6160, 2}, {6460, 48}, {7441, 187}, {7442, 28},
                                      {7443, 120}, {9421, 84}, {9422, 101}, {9423, 120}, {9424, 116}, {9425, 117},
                                      {9426, 114}, {9427, 101}, {9428, 83}, {9429, 117}, {9430, 98}, {9431, 73},
                                      {9432, 109}, {9433, 97}, {9434, 103}, {9435, 101}, {9436, 49}, {9437, 68}}));
    file.materials.resize(1);
    file.textures.resize(1);
    writeFuzzSeed(std::string(folder) + "/one.mrl", writeMaterialFile(file));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRender = startFuzzRender();
    const char* seeds = fuzzSeedFolder();
    const std::string folder = seeds != nullptr ? seeds : "";
    gShader = startFuzzShaderSystem("/tmp/kx-fuzz-mrl-XXXXXX", materialPackage());
    if (seeds != nullptr) {
        writeSeeds(*gShader, folder.c_str());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    std::vector<uint8_t> copy(data, data + size);
    rMaterial* resource = kxNew<rMaterial>();
    KxMemoryStream stream;
    stream.attach(copy.data(), static_cast<u32>(copy.size()), KxMemoryStream::READABLE);
    if (resource->load(stream) && resource->postLoad()) {
        for (u32 i = 0; i < resource->getMaterialCount(); ++i) {
            nDraw::Material* material = resource->getMaterial(i);
            if (material == nullptr) abort();
            material->updateAnimation(3.0f);
            material->storeAnimatedConstants();
        }
    }
    kxDelete(resource);
    flushFuzzRender(gRender);
    return 0;
}
