#pragma once
// rTexture: a texture file ("tex"): a 2D texture, volume texture or cube map
// with its mip chain in an engine format. Loading leaves out the largest
// levels by the scene's texture-detail options and the smallest by its mip
// limit, and hands the rest to the draw layer in one block. The resource
// keeps the full nominal size, so that users scale texture coordinates
// alike whatever was loaded. Every size, count, format and offset of a file
// is checked before a device texture is made.
#include "app/resource/cResource.h"

namespace nDraw {
class Texture;
}

class rTexture : public cResource {
    KX_DECLARE_CLASS(rTexture)

public:
    static constexpr u32 ATTRIBUTES = 0x1010;
    static constexpr u32 MAGIC = 0x00584554;  // "TEX\0"
    static constexpr u16 VERSION_SRGB = 0x10A3;
    static constexpr u16 VERSION_LINEAR = 0x90A3;
    static constexpr u32 HEADER_SIZE = 16;
    static constexpr u32 CUBE_DATA_SIZE = 108;
    enum Kind : u32 { KIND_2D = 1, KIND_2D_ALT = 2, KIND_VOLUME = 3, KIND_CUBE = 6 };

    // The header's fields, unpacked.
    struct Header {
        u32 mMagic = 0;
        u16 mVersion = 0;
        u32 mShift = 0;
        u32 mKind = 0;
        u32 mLevels = 0;
        u32 mWidth = 0;
        u32 mHeight = 0;
        u32 mFaces = 0;
        u32 mFormat = 0;
        u32 mDepth = 0;
        bool mFlag10 = false;
    };
    static Header unpackHeader(const u32 words[4]);

    // What a load makes of a header under the detail options: the first
    // level read, the loaded size and the level count.
    struct Plan {
        u32 mFirstLevel = 0;
        u32 mWidth = 0;
        u32 mHeight = 0;
        u32 mDepth = 0;
        u32 mLevels = 0;
    };
    static Plan planLevels(const Header& header, u32 textureDetail, u32 mipLimit, u32 quality);
    // Bytes of one face's `levels` levels from a loaded size.
    static u64 faceBytes(const Plan& plan, u32 format, bool volume);
    // The header's sizes, counts, faces and format make sense; the kind is
    // checked apart (an unknown kind drops the held texture).
    static bool isHeaderSound(const Header& header);
    // The version word files must carry now: the shader system's sRGB
    // switch, else the render system's.
    static u16 expectedVersion();
    // The texture when its device object exists; otherwise it is released
    // and the answer is null.
    static nDraw::Texture* keepIfCreated(nDraw::Texture* texture);
    // Reads exactly `size` bytes; false when the stream ends first.
    static bool readExact(KxStream& stream, void* buffer, u64 size);

    rTexture();
    ~rTexture() override;

    const char* getExtension() override { return "tex"; }
    bool load(KxStream& stream) override;
    void buildPropertyList(KxPropertyList& list) override;
    // Releases the held texture (deferred while a frame uses it).
    virtual void releaseTexture();
    // Holds `texture` (its reference passes to the resource), releasing the
    // one held before.
    void setTexture(nDraw::Texture* texture);

    nDraw::Texture* getTexture() const { return mpTexture; }
    u32 getWidth() const { return mWidth; }
    u32 getHeight() const { return mHeight; }
    u32 getDepth() const { return mDepth; }
    u32 getLevelOffset() const { return mLevelOffset; }
    f32 getInverseWidth() const { return mInverseWidth; }
    f32 getInverseHeight() const { return mInverseHeight; }
    const u8* getCubeData() const { return mCubeData; }
    // A cube's data block holds the 27 SH coefficients of its light as
    // little-endian floats: nine for red, nine for green, nine for blue.
    // A value that is not finite reads 0, so file data never turns a light
    // sum into NaN.
    static constexpr u32 SH_COEFFICIENTS = 27;
    void getSHCoefficients(f32 out[SH_COEFFICIENTS]) const;

protected:
    // The nominal size and its inverses.
    void setSize(u32 width, u32 height, u32 depth);

    u8 mCubeData[CUBE_DATA_SIZE] = {};
    nDraw::Texture* mpTexture = nullptr;
    f32 mInverseWidth = 0.0f;
    f32 mInverseHeight = 0.0f;
    u32 mWidth = 0;
    u32 mHeight = 0;
    u32 mDepth = 0;
    u32 mLevelOffset = 0;

private:
    nDraw::Texture* readTexture(KxStream& stream, const Header& header, const Plan& plan, const u64* offsets,
                                u64 base);
};
