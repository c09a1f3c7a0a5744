#pragma once
// rShaderCache: a shader cache file ("sch"), the code of every stage of one
// program, the stream layouts it was compiled for and the program request
// it answers. It loads only while that request still describes the loaded
// shader package: its identities resolve, its recomputed key equals the
// stored one and the digest of the stamps it depends on is unchanged.
// Every offset and count is checked against the file before use.
#include "app/resource/cResource.h"
#include "render/shader/ShaderObject.h"

class rShaderCache : public cResource {
    KX_DECLARE_CLASS(rShaderCache)

public:
    static constexpr u32 ATTRIBUTES = 0x10;
    static constexpr u32 MAGIC = 0x00484353;  // "SCH\0"
    static constexpr u16 VERSION = 53;
    static constexpr u16 SECOND_VERSION = 37;
    static constexpr u32 LAYOUTS = 0x18;
    static constexpr u32 CODE_RECORDS = 0x38;
    static constexpr u32 DIGEST = 0x98;
    static constexpr u32 REQUEST = 0xb0;

    rShaderCache();
    ~rShaderCache() override;

    const char* getExtension() override { return "sch"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    void unload() override;

    const u8* getImage() const { return mpImage; }
    u64 getDataWord() const;
    // Four stream-layout identities and the layout hash.
    const u32* getLayoutBlock() const;
    // By stage: vertex, pixel, geometry, hull, domain, compute.
    const nShader::CodeRecord* getCodeRecord(u32 stage) const;
    const nShader::ProgramRequest* getRequest() const;

private:
    bool convert(u32 size);
    bool convertRequest(u32 size);
    void freeImage();

    u8* mpImage = nullptr;
};
