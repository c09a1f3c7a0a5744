#include "render/shader/sShader2.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sShader2, cSystem, 0);

sShader2* sShader2::mpInstance = nullptr;

sShader2::sShader2() { mpInstance = this; }

sShader2::sShader2(const char* packagePath, bool loadPackage) : sShader2() {
    mPackagePath = packagePath;
    mLoadPackage = loadPackage;
}

sShader2::~sShader2() {
    if (mpInstance == this) mpInstance = nullptr;
}

u32 sShader2::getProfileIndex() { return DEFAULT_PROFILE; }

const char* sShader2::getProfileName(u32 index) { return index == DEFAULT_PROFILE ? "DX11_64" : ""; }
