#pragma once
// The shader system the shader fuzz targets load into: a resource manager in
// a fresh temporary folder and a system over a one-function package of the
// given id.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocatorSlots.h"
#include "platform/fs/FileOps.h"
#include "render/shader/sShader2.h"
#include "shader_package/PackageWriter.h"

inline sShader2* startFuzzShaderSystem(const char* folderPattern, u32 packageId) {
    std::string pattern = folderPattern;
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) abort();
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    nShaderPackage::Package package;
    package.id = packageId;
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
    return ::new (block) sShader2("seed", false);
}
