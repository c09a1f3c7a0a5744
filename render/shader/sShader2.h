#pragma once
// Least form of the shader system: the shader package it is made with and
// the current shader profile, whose name areas use to find their shader
// archives ("sa\<profile>\<area>"). Without a render device the profile is
// index 5, "DX11_64".
#include "app/unit/cSystem.h"
#include "core/text/KxString.h"

class sShader2 : public cSystem {
    KX_DECLARE_CLASS(sShader2)

public:
    static constexpr u32 DEFAULT_PROFILE = 5;

    sShader2();
    sShader2(const char* packagePath, bool loadPackage);
    ~sShader2() override;
    static sShader2* getInstance() { return mpInstance; }

    // The index of the current shader profile.
    virtual u32 getProfileIndex();
    // The profile's name for an index; the empty text for one without a name.
    virtual const char* getProfileName(u32 index);

    const char* getPackagePath() const { return mPackagePath.text(); }
    bool getLoadPackage() const { return mLoadPackage; }

private:
    static sShader2* mpInstance;
    KxString mPackagePath;
    bool mLoadPackage = false;
};
