#pragma once
// rRenderTargetTexture: a render-target texture file ("rtex"): no pixels,
// only the target's kind, size (absolute or a fraction of the screen), level
// count and format. Loading makes an empty render-target texture of that
// description, never larger than the screen; the resource keeps the size the
// file gives. Saving writes the held texture's description back.
#include "render/texture/rTexture.h"

class rRenderTargetTexture : public rTexture {
    KX_DECLARE_CLASS(rRenderTargetTexture)

public:
    static constexpr u32 ATTRIBUTES = 0x10;
    static constexpr u32 MAGIC = 0x00585452;  // "RTX\0"
    static constexpr u32 VERSION = 164;
    static constexpr u32 FILE_SIZE = 16;
    static constexpr u32 FLAG_SCREEN_RELATIVE = 1u << 29;
    static constexpr u32 FLAG_RENDER_TARGET = 1u << 30;
    enum Kind : u32 { KIND_PLAIN = 1, KIND_NAMED = 2, KIND_CUBE = 6 };

    rRenderTargetTexture();

    const char* getExtension() override { return "rtex"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    // Replaces the held texture by a new render target; false, with the
    // held texture kept, for a zero size, a bad format or level count, and
    // false with no texture for an unknown kind.
    bool createTexture(u32 kind, u32 width, u32 height, u32 levels, u32 format, bool screenRelative);

    // True when a token of the path's upper-cased base name, cut at '_',
    // '-' and digits, is exactly "NM", "PM" or "DM".
    static bool isNormalTargetName(const char* path);
};
