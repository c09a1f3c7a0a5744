#pragma once
// The shader system the shader fuzz targets load into: a resource manager in
// a fresh temporary folder and a system over a given package, by default a
// one-function package of the given id.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "FuzzSeeds.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocatorSlots.h"
#include "platform/fs/FileOps.h"
#include "render/shader/sShader2.h"
#include "shader_package/PackageWriter.h"

// The one-function package the shader fuzz targets start from.
inline nShaderPackage::Package fuzzShaderPackage(u32 packageId) {
    nShaderPackage::Package package;
    package.id = packageId;
    package.count = 2;
    nShaderPackage::Object object;
    object.slot = 1;
    object.kind = nShaderPackage::KIND_FUNCTION;
    object.name = "FSeed";
    package.objects = {object};
    return package;
}

inline sShader2* startFuzzShaderSystem(const char* folderPattern, const nShaderPackage::Package& package) {
    std::string pattern = folderPattern;
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) abort();
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    const std::vector<uint8_t> image = nShaderPackage::writePackage(package);
    ::mkdir("nativeDX11x64", 0755);
    writeFuzzSeed("nativeDX11x64/seed.mfx", image);
    kxNew<sResource>();
    void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
    return ::new (block) sShader2("seed", false);
}

inline sShader2* startFuzzShaderSystem(const char* folderPattern, u32 packageId) {
    return startFuzzShaderSystem(folderPattern, fuzzShaderPackage(packageId));
}
