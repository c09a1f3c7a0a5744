#pragma once
// Pictures of text painted from a generated font's pages, for the tests that
// read drawn text back: an RGB picture with pixels that may take any value,
// a glyph's texels painted at its place (stretched over a quad of another
// size as the GUI's linear sampler stretches them), a line laid out on the
// generated font's own metrics, and the comparisons of a read-back picture
// with a painted one. Nothing here uses the engine's text code, so a test of
// any layer can take its expectations from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gui_text/GuiTextFixture.h"

namespace nTextPicture {

// A painted pixel that may take any value (an edge a rasteriser may put on
// either side); no painting makes it.
inline constexpr uint32_t kAny = 0x00000001;

// A picture of RGB pixels (bytes R, G, B from the low byte) `width` wide.
struct Picture {
    Picture(uint32_t w, uint32_t h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    uint32_t width, height;
    std::vector<uint32_t> pixels;
};

// Where a glyph's texels lie: page `page` of the font, `width` x `height`
// from (x, y).
struct GlyphTexels {
    uint32_t page, x, y, width, height;
};

// White with coverage `a` blended over the RGB pixel `under`.
inline uint32_t blendWhite(uint32_t under, uint32_t a) {
    uint32_t blended = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = (under >> shift) & 0xFF;
        blended |= ((255 * a + channel * (255 - a) + 127) / 255) << shift;
    }
    return blended;
}

// A glyph's coverage at (u, v) of its texels, filtered linearly; texels
// beyond the glyph's own count as empty (the pages keep a gap around each).
inline float glyphCoverage(const GlyphTexels& glyph, const std::vector<uint8_t>& page, uint32_t pageSize, float u, float v) {
    const auto texel = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= int32_t(glyph.width) || y >= int32_t(glyph.height)) return 0.0f;
        return float(page[(size_t(glyph.y + uint32_t(y)) * pageSize + glyph.x + uint32_t(x)) * 4 + 3]);
    };
    const float s = u - 0.5f, t = v - 0.5f;
    const int32_t x0 = int32_t(std::floor(s)), y0 = int32_t(std::floor(t));
    const float fx = s - float(x0), fy = t - float(y0);
    const float top = texel(x0, y0) * (1.0f - fx) + texel(x0 + 1, y0) * fx;
    const float bottom = texel(x0, y0 + 1) * (1.0f - fx) + texel(x0 + 1, y0 + 1) * fx;
    return top * (1.0f - fy) + bottom * fy;
}

// A glyph's texels as white with their coverage, blended over `picture` in
// the quad from (`left`, `top`) of `quadW` x `quadH` pixels: texel for pixel
// where the quad is the glyph's own size (from the pixel `left` and `top`
// fall in), else stretched over it and sampled at the centres of the pixels
// the quad covers.
inline void paintGlyph(Picture& picture, const nGuiTextFixture::GeneratedFont& font, const GlyphTexels& glyph, float left,
                       float top, float quadW, float quadH) {
    const std::vector<uint8_t>& page = font.pixels[glyph.page];
    const bool stretched = quadW != float(glyph.width) || quadH != float(glyph.height);
    const int32_t x0 = stretched ? int32_t(std::lround(left)) : int32_t(left);
    const int32_t y0 = stretched ? int32_t(std::lround(top)) : int32_t(top);
    const int32_t across = stretched ? int32_t(std::lround(left + quadW)) - x0 : int32_t(glyph.width);
    const int32_t down = stretched ? int32_t(std::lround(top + quadH)) - y0 : int32_t(glyph.height);
    for (int32_t dy = 0; dy < down; ++dy) {
        for (int32_t dx = 0; dx < across; ++dx) {
            const int32_t x = x0 + dx, y = y0 + dy;
            if (x < 0 || y < 0 || x >= int32_t(picture.width) || y >= int32_t(picture.height)) continue;
            uint32_t a = 0;
            if (stretched) {
                const float u = (float(x) + 0.5f - left) * float(glyph.width) / quadW;
                const float v = (float(y) + 0.5f - top) * float(glyph.height) / quadH;
                a = uint32_t(std::lround(glyphCoverage(glyph, page, font.pageSize, u, v)));
            } else {
                a = page[(size_t(glyph.y + uint32_t(dy)) * font.pageSize + glyph.x + uint32_t(dx)) * 4 + 3];
            }
            uint32_t& pixel = picture.pixels[size_t(y) * picture.width + size_t(x)];
            pixel = blendWhite(pixel, a);
        }
    }
}

// One line of the generated font's characters at `size` pixels, its top
// left at (`x`, `y`), laid out on the font's own metrics: each glyph after
// the advances of those before it and its own left bearing, its image its
// top bearing below the line's top, every length scaled by size / fontSize. Answers the characters painted; a code the font
// lacks fails the test.
inline uint32_t paintLine(Picture& picture, const nGuiTextFixture::GeneratedFont& font, const std::string& text, float x,
                          float y, float size) {
    const float scale = size / float(font.font.fontSize);
    float pen = x;
    uint32_t painted = 0;
    for (uint32_t code : nGuiTextFixture::codesOf(text)) {
        const nGuiTextFixture::Glyph* glyph = nullptr;
        for (const nGuiTextFixture::Glyph& each : font.font.glyphs)
            if (each.code == code) glyph = &each;
        if (glyph == nullptr) {
            ADD_FAILURE() << "the font has no glyph of U+" << std::hex << code;
            continue;
        }
        if ((glyph->flags & nGuiTextFixture::kGlyphNoImage) == 0) {
            const GlyphTexels texels{glyph->location & 0xFF, (glyph->location >> 8) & 0xFFF, glyph->location >> 20,
                                     uint32_t(glyph->width), uint32_t(glyph->height)};
            paintGlyph(picture, font, texels, pen + scale * glyph->offsetX, y + scale * glyph->offsetY, scale * glyph->width,
                       scale * glyph->height);
            ++painted;
        }
        pen += scale * glyph->advanceX;
    }
    return painted;
}

// A flat face from (x0, y0) in `colour` (0xAABBGGRR, painted opaque); its
// edge pixels may take either side.
inline void paintFace(Picture& picture, int32_t x0, int32_t y0, int32_t width, int32_t height, uint32_t colour) {
    for (int32_t y = y0 - 1; y <= y0 + height; ++y) {
        for (int32_t x = x0 - 1; x <= x0 + width; ++x) {
            if (x < 0 || y < 0 || x >= int32_t(picture.width) || y >= int32_t(picture.height)) continue;
            const bool edge = x <= x0 || y <= y0 || x >= x0 + width - 1 || y >= y0 + height - 1;
            picture.pixels[size_t(y) * picture.width + size_t(x)] = edge ? kAny : colour & 0xFFFFFFu;
        }
    }
}

// Pixels of `picture` (RGBA bytes) further than 2 from `expected` in a colour
// channel, the first few reported; kAny pixels are not compared.
inline uint32_t countDifferences(const std::vector<uint8_t>& picture, const Picture& expected, const std::string& what) {
    uint32_t wrong = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] == kAny) continue;
        for (uint32_t c = 0; c < 3; ++c) {
            const int32_t got = picture[i * 4 + c], want = int32_t((expected.pixels[i] >> (8 * c)) & 0xFF);
            if (got - want > 2 || want - got > 2) {
                if (++wrong <= 8) {
                    ADD_FAILURE() << what << ": pixel " << i % expected.width << "," << i / expected.width
                                  << " channel " << c << " is " << got << ", the layout says " << want;
                }
                break;
            }
        }
    }
    return wrong;
}

// Pixels of `picture` whose brightest channel differs from the coverage
// that white glyphs painted into `expected` (over black) give it: the shapes
// and places of glyphs drawn in any bright colour. The tolerance grows with
// the coverage by 1/32, as a colour channel below 255 scales it down.
inline uint32_t countCoverageDifferences(const std::vector<uint8_t>& picture, const Picture& expected, const std::string& what) {
    uint32_t wrong = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] == kAny) continue;
        const int32_t want = int32_t(expected.pixels[i] & 0xFF);
        int32_t got = 0;
        for (uint32_t c = 0; c < 3; ++c) got = picture[i * 4 + c] > got ? picture[i * 4 + c] : got;
        const int32_t tolerance = 2 + want / 32;
        if (got - want > tolerance || want - got > tolerance) {
            if (++wrong <= 8) {
                ADD_FAILURE() << what << ": pixel " << i % expected.width << "," << i / expected.width << " is " << got
                              << " at its brightest, the glyphs give " << want;
            }
        }
    }
    return wrong;
}

// Pixels of `picture` whose brightest channel leaves the shape of the
// glyphs painted white into `expected` (over black) where it is sure: a
// pixel the glyphs cover for the most part (7/8 or more) that is not lit at
// least half, or one they leave almost bare (1/8 or less) that is lit more
// than a quarter. Pixels between, the glyphs' edges, may go either way: a
// rasteriser's filter moves them by a part of a pixel. Place, size, line
// breaks and the glyphs' shapes show; blending in another colour space does
// not.
inline uint32_t countShapeDifferences(const std::vector<uint8_t>& picture, const Picture& expected, const std::string& what) {
    uint32_t wrong = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] == kAny) continue;
        const int32_t want = int32_t(expected.pixels[i] & 0xFF);
        int32_t got = 0;
        for (uint32_t c = 0; c < 3; ++c) got = picture[i * 4 + c] > got ? picture[i * 4 + c] : got;
        const bool bad = (want >= 224 && got < 128) || (want <= 32 && got > 64);
        if (bad && ++wrong <= 8) {
            ADD_FAILURE() << what << ": pixel " << i % expected.width << "," << i / expected.width << " is " << got
                          << " at its brightest, the glyphs give " << want;
        }
    }
    return wrong;
}

}  // namespace nTextPicture
