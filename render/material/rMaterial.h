#pragma once
// rMaterial: a material file ("mrl") with the materials of one model or
// effect and the textures they use. Loading reads the whole file into one
// block and checks every table, count, offset and path in it before
// anything is converted; it then requests the textures from the resource
// manager (which keeps paths inside the data roots) and bakes curve
// textures. postLoad resolves the shader-object identities against the
// loaded shader package and creates one material per record through the
// class record the file names.
#include <vector>

#include "app/resource/cResource.h"
#include "core/container/KxByteRanges.h"

namespace nDraw {
class Material;
class Texture;
}  // namespace nDraw

class rMaterial : public cResource {
    KX_DECLARE_CLASS(rMaterial)

public:
    static constexpr u32 ATTRIBUTES = ATTR_NATIVE;
    static constexpr u32 MAGIC = 0x004C524D;  // "MRL\0"
    static constexpr u32 VERSION = 34;
    static constexpr u32 HEADER_SIZE = 40;
    static constexpr u32 TEXTURE_ENTRY_SIZE = 152;
    static constexpr u32 RECORD_SIZE = 72;
    static constexpr u32 PATH_BYTES = 128;
    static constexpr u32 CURVE_MAX = 512;
    static constexpr u32 CURVE_FORMAT = 14;

    // The curve of a baked texture entry (from the entry's byte 24).
    struct Curve {
        u32 mType;
        u32 mFormat;
        u32 mCount;
        u32 mLevels;
        f32 mMin;
        f32 mMax;
        f32 mParameter;
        u16 mKeys[16];
    };
    // The curve's n values (format 14; other formats give zeros); false for
    // a curve that cannot be baked.
    static bool bakeCurve(const Curve& curve, f32* out);
    static bool isCurveSound(const Curve& curve);

    rMaterial();
    ~rMaterial() override;

    const char* getExtension() override { return "mrl"; }
    bool load(KxStream& stream) override;
    bool postLoad() override;
    void unload() override { releaseData(); }
    virtual void releaseData();

    virtual nDraw::Material* getMaterial(u32 index) const;
    // The material of the name, else the shader system's fallback material.
    virtual nDraw::Material* findMaterial(const char* name) const;
    // findMaterial of `materials` when it is a material resource, else null:
    // the model resource's material look-up.
    static nDraw::Material* findIn(cResource* materials, const char* name);
    virtual u32 getMaterialCount() const;
    virtual u32 getTextureCount() const;
    // The resource of the texture table whose texture is `texture`, or null.
    cResource* findTextureResource(const nDraw::Texture* texture) const;
    // The table entry's texture: the resource's, else the baked one.
    nDraw::Texture* getTableTexture(u32 index) const;

private:
    // The byte ranges of the image that conversion reads and rewrites in
    // place; they must not overlap, or one conversion would read another's
    // pointers as offsets.
    using Claims = std::vector<KxByteRange>;
    bool isImageSound() const;
    bool isTextureEntrySound(const u8* entry) const;
    bool isRecordSound(const u8* record, Claims& claims) const;
    bool isAnimationSound(u64 offset, Claims& claims) const;
    void loadTextures();
    bool createMaterial(u32 index);
    bool resolveEntries(u8* entries, u32 count, u32 blockSize) const;
    bool resolveAnimation(u8* block) const;
    const u8* textureEntry(u32 index) const;
    const u8* record(u32 index) const;

    u8* mpImage = nullptr;
    u32 mImageSize = 0;
    // Whether the texture table holds what loading put there (a refused
    // image's table is never read back).
    bool mTexturesLoaded = false;
    nDraw::Material** mpMaterials = nullptr;
};
