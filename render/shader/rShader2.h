#pragma once
// rShader2: the shader package ("mfx"), every named shader object the
// renderer knows, loaded whole into one image and made usable in place: the
// loader checks the image completely (ShaderImage.h) and only then turns its
// offsets into pointers. The shader system takes the object table as is.
#include "app/resource/cResource.h"
#include "render/shader/ShaderObject.h"

class rShader2 : public cResource {
    KX_DECLARE_CLASS(rShader2)

public:
    static constexpr u32 ATTRIBUTES = 0x10;

    rShader2();
    ~rShader2() override;

    const char* getExtension() override { return "mfx"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    void unload() override;

    // The image and its header's package id (0 without an image).
    const u8* getImage() const { return mpImage; }
    u32 getPackageId() const;
    // Indexed by slot number; entry 0 and empty slots are null.
    nShader::Object* const* getObjectTable() const { return mpObjectTable; }
    u32 getObjectCount() const { return mObjectNum; }

private:
    void freeImage();

    u8* mpImage = nullptr;
    nShader::Object** mpObjectTable = nullptr;
    u32 mObjectNum = 0;
};
