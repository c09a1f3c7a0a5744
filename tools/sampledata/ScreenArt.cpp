#include "sampledata/ScreenArt.h"

#include <algorithm>
#include <cmath>

#include "sampledata/SampleGlyphs.h"
#include "texture/TextureWriter.h"

namespace nSampleData {

namespace {

uint8_t channel(uint32_t colour, uint32_t k) { return uint8_t(colour >> (8 * k)); }

uint32_t mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        const float v = float(channel(a, k)) + (float(channel(b, k)) - float(channel(a, k))) * std::clamp(t, 0.0f, 1.0f);
        out |= uint32_t(std::lround(v)) << (8 * k);
    }
    return out;
}

uint32_t scaled(uint32_t colour, float by) {
    uint32_t out = colour & 0xFF000000u;
    for (uint32_t k = 0; k < 3; ++k) out |= uint32_t(std::min(255.0f, float(channel(colour, k)) * by)) << (8 * k);
    return out;
}

Picture blank(uint32_t width, uint32_t height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.texels.assign(size_t(width) * height * 4, 0);
    return picture;
}

void put(Picture& picture, uint32_t x, uint32_t y, uint32_t colour) {
    if (x >= picture.width || y >= picture.height) return;
    uint8_t* texel = &picture.texels[(size_t(y) * picture.width + x) * 4];
    for (uint32_t k = 0; k < 4; ++k) texel[k] = channel(colour, k);
}

// How far (x, y) lies inside a box of `width` x `height` rounded by
// `radius`: negative outside, in texels.
float insideRounded(float x, float y, float width, float height, float radius) {
    const float cx = std::clamp(x, radius, width - radius), cy = std::clamp(y, radius, height - radius);
    const float dx = x - cx, dy = y - cy;
    if (dx == 0.0f && dy == 0.0f) return std::min({x, y, width - x, height - y});
    return radius - std::sqrt(dx * dx + dy * dy);
}

void fillRect(Picture& picture, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t colour) {
    for (uint32_t y = y0; y < std::min(y1, picture.height); ++y)
        for (uint32_t x = x0; x < std::min(x1, picture.width); ++x) put(picture, x, y, colour);
}

void fillCircle(Picture& picture, float cx, float cy, float radius, uint32_t colour) {
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) put(picture, x, y, colour);
        }
}

}  // namespace

Picture panelPicture(uint32_t width, uint32_t height, const PanelStyle& style) {
    Picture picture = blank(width, height);
    const float radius = float(std::min({style.radius, width / 2, height / 2}));
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t fill = mix(style.top, style.bottom, height > 1 ? float(y) / float(height - 1) : 0.0f);
        for (uint32_t x = 0; x < width; ++x) {
            const float depth = insideRounded(float(x) + 0.5f, float(y) + 0.5f, float(width), float(height), radius);
            if (depth <= 0.0f) continue;
            put(picture, x, y, depth <= float(style.borderWidth) ? style.border : fill);
        }
    }
    return picture;
}

Picture backdropPicture(uint32_t width, uint32_t height, uint32_t colour) {
    Picture picture = blank(width, height);
    const uint32_t horizon = height * 5 / 8;
    const uint32_t skyTop = mix(0xFF402010u, scaled(colour, 0.3f), 0.5f), skyLow = mix(0xFFF0C8A0u, colour, 0.35f);
    const uint32_t floorNear = scaled(colour, 0.25f), floorFar = scaled(colour, 0.55f);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t row = y < horizon ? mix(skyTop, skyLow, float(y) / float(horizon))
                                         : mix(floorFar, floorNear, float(y - horizon) / float(height - horizon));
        for (uint32_t x = 0; x < width; ++x) put(picture, x, y, row);
    }
    fillCircle(picture, float(width) * 0.8f, float(height) * 0.22f, float(height) * 0.08f, 0xFFC0F0FFu);
    // A building of three blocks in the place's colour, its windows lit.
    const uint32_t wall = scaled(colour, 0.8f), roof = scaled(colour, 0.5f);
    const uint32_t blocks[3][3] = {{width / 8, width * 3 / 8, height / 4},
                                   {width * 3 / 8, width / 2, height * 3 / 8},
                                   {width / 2, width * 5 / 8, height * 5 / 16}};
    for (const auto& block : blocks) {
        fillRect(picture, block[0], block[2], block[1], horizon, wall);
        fillRect(picture, block[0], block[2], block[1], block[2] + height / 48 + 1, roof);
        for (uint32_t wy = block[2] + height / 16; wy + height / 24 < horizon; wy += height / 10)
            for (uint32_t wx = block[0] + width / 64; wx + width / 64 < block[1]; wx += width / 24)
                fillRect(picture, wx, wy, wx + width / 64, wy + height / 24, 0xFF90E0F0u);
    }
    // The floor's lines toward the horizon.
    for (uint32_t y = horizon; y < height; y += std::max(1u, (height - horizon) / 6))
        fillRect(picture, 0, y, width, y + 1, scaled(colour, 0.7f));
    return picture;
}

Picture silhouettePicture(uint32_t width, uint32_t height, uint32_t colour) {
    Picture picture = blank(width, height);
    const float w = float(width), h = float(height);
    const uint32_t body = colour | 0xFF000000u, edge = scaled(body, 0.6f);
    // Shoulders: a rounded box over the lower half, then the neck and head.
    const float top = h * 0.55f, side = w * 0.1f;
    for (uint32_t y = uint32_t(top); y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const float depth = insideRounded(float(x) + 0.5f - side, float(y) + 0.5f - top, w - 2 * side, h - top + w * 0.2f, w * 0.2f);
            if (depth > 0.0f) put(picture, x, y, depth < 3.0f ? edge : body);
        }
    fillRect(picture, uint32_t(w * 0.42f), uint32_t(h * 0.42f), uint32_t(w * 0.58f), uint32_t(top) + 2, body);
    fillCircle(picture, w * 0.5f, h * 0.3f, w * 0.22f + 3.0f, edge);
    fillCircle(picture, w * 0.5f, h * 0.3f, w * 0.22f, body);
    return picture;
}

Picture portraitPicture(uint32_t size, uint32_t colour) {
    const PanelStyle frame = {scaled(colour, 0.45f) | 0xFF000000u, scaled(colour, 0.15f) | 0xFF000000u, 0xFFF0F0F0u,
                              size / 10, std::max(2u, size / 40)};
    Picture picture = panelPicture(size, size, frame);
    const uint32_t inset = size / 10;
    const Picture figure = silhouettePicture(size - 2 * inset, size - inset, colour);
    for (uint32_t y = 0; y < figure.height; ++y)
        for (uint32_t x = 0; x < figure.width; ++x) {
            const uint8_t* texel = &figure.texels[(size_t(y) * figure.width + x) * 4];
            if (texel[3] == 0 || insideRounded(float(x + inset) + 0.5f, float(y + inset) + 0.5f, float(size), float(size),
                                               float(frame.radius)) <= float(frame.borderWidth))
                continue;
            put(picture, x + inset, y + inset, uint32_t(texel[0]) | uint32_t(texel[1]) << 8 | uint32_t(texel[2]) << 16 | 0xFF000000u);
        }
    // The face: two eyes and a mouth on the head of silhouettePicture.
    const float w = float(figure.width), h = float(figure.height), eye = std::max(1.5f, w * 0.035f);
    const uint32_t dark = scaled(colour, 0.25f) | 0xFF000000u;
    fillCircle(picture, float(inset) + w * 0.42f, float(inset) + h * 0.28f, eye, dark);
    fillCircle(picture, float(inset) + w * 0.58f, float(inset) + h * 0.28f, eye, dark);
    fillRect(picture, inset + uint32_t(w * 0.44f), inset + uint32_t(h * 0.37f), inset + uint32_t(w * 0.56f),
             inset + uint32_t(h * 0.37f) + std::max(1u, size / 64), dark);
    return picture;
}

void drawText(Picture& picture, const nGuiTextFixture::GeneratedFont& font, const std::string& text, int x, int y,
              uint32_t colour) {
    int pen = x;
    for (uint32_t code : nGuiTextFixture::codesOf(text)) {
        const auto found = std::lower_bound(font.font.glyphs.begin(), font.font.glyphs.end(), code,
                                            [](const nGuiTextFixture::Glyph& glyph, uint32_t c) { return glyph.code < c; });
        if (found == font.font.glyphs.end() || found->code != code) continue;
        const uint32_t page = found->location & 0xFF, gx = (found->location >> 8) & 0xFFF, gy = found->location >> 20;
        if ((found->flags & nGuiTextFixture::kGlyphNoImage) == 0 && page < font.pixels.size()) {
            const std::vector<uint8_t>& pixels = font.pixels[page];
            for (uint32_t row = 0; row < uint32_t(found->height); ++row)
                for (uint32_t column = 0; column < uint32_t(found->width); ++column) {
                    const size_t at = ((size_t(gy) + row) * font.pageSize + gx + column) * 4 + 3;
                    const int px = pen + int(found->offsetX) + int(column), py = y + int(found->offsetY) + int(row);
                    if (at >= pixels.size() || pixels[at] == 0 || px < 0 || py < 0) continue;
                    const uint32_t ux = uint32_t(px), uy = uint32_t(py);
                    if (ux >= picture.width || uy >= picture.height) continue;
                    const uint8_t* under = &picture.texels[(size_t(uy) * picture.width + ux) * 4];
                    uint32_t old = 0;
                    for (uint32_t k = 0; k < 4; ++k) old |= uint32_t(under[k]) << (8 * k);
                    const uint32_t over = mix(old | 0xFF000000u, colour | 0xFF000000u, float(pixels[at]) / 255.0f);
                    put(picture, ux, uy, (over & 0x00FFFFFFu) | (std::max(old >> 24, uint32_t(pixels[at])) << 24));
                }
        }
        pen += int(found->advanceX);
    }
}

namespace {

// A 20-pixel font over the basic characters and those of `texts`.
nGuiTextFixture::GeneratedFont fontFor(const std::vector<std::string>& texts) {
    std::vector<uint32_t> codes = nGuiTextFixture::basicCodes();
    for (const std::string& text : texts)
        for (uint32_t code : nGuiTextFixture::codesOf(text)) codes.push_back(code);
    return sampleFont("font\\picture_text", codes, 20, 256, nTextureFixture::kVersionLinear);
}

// `over` laid onto `picture` at (x, y) by its alpha.
void blend(Picture& picture, const Picture& over, uint32_t x, uint32_t y) {
    for (uint32_t row = 0; row < over.height && y + row < picture.height; ++row)
        for (uint32_t column = 0; column < over.width && x + column < picture.width; ++column) {
            const uint8_t* from = &over.texels[(size_t(row) * over.width + column) * 4];
            uint8_t* to = &picture.texels[(size_t(y + row) * picture.width + x + column) * 4];
            for (uint32_t k = 0; k < 3; ++k) to[k] = uint8_t((from[k] * from[3] + to[k] * (255 - from[3])) / 255);
            to[3] = std::max(to[3], from[3]);
        }
}

const PanelStyle kNameBand = {0xD0301818u, 0xD0180808u, 0xFFFFFFFFu, 8, 2};

}  // namespace

Picture namedBackdrop(uint32_t width, uint32_t height, uint32_t colour, const std::vector<std::string>& lines) {
    Picture picture = backdropPicture(width, height, colour);
    const uint32_t bandHeight = 12 + 26 * uint32_t(std::min<size_t>(lines.size(), 2));
    blend(picture, panelPicture(width - 24, bandHeight, kNameBand), 12, height - bandHeight - 12);
    const nGuiTextFixture::GeneratedFont font = fontFor(lines);
    for (size_t i = 0; i < lines.size() && i < 2; ++i)
        drawText(picture, font, lines[i], 28, int(height - bandHeight - 6 + 26 * i), 0xFFFFFFFFu);
    return picture;
}

Picture namedSilhouette(uint32_t width, uint32_t height, uint32_t colour, const std::string& name) {
    Picture picture = silhouettePicture(width, height - 40, colour);
    picture.height = height;
    picture.texels.resize(size_t(width) * height * 4, 0);
    blend(picture, namedPlate(width, 36, kNameBand, name), 0, height - 36);
    return picture;
}

Picture namedPlate(uint32_t width, uint32_t height, const PanelStyle& style, const std::string& text) {
    Picture picture = panelPicture(width, height, style);
    drawText(picture, fontFor({text}), text, 14, int(height / 2) - 10, 0xFFFFFFFFu);
    return picture;
}

Picture nextIconPicture(uint32_t size, uint32_t colour) {
    Picture picture = blank(size, size);
    const float half = float(size) / 2.0f;
    for (uint32_t y = 0; y < size; ++y) {
        // The row's half width shrinks from the top edge to the tip.
        const float reach = half * (1.0f - (float(y) + 0.5f) / float(size));
        for (uint32_t x = 0; x < size; ++x) {
            const float from = std::fabs(float(x) + 0.5f - half);
            if (from <= reach) put(picture, x, y, reach - from < 1.5f || y < 2 ? scaled(colour, 0.5f) : colour);
        }
    }
    return picture;
}

std::vector<uint8_t> textureOf(const Picture& picture, uint16_t version) {
    nTextureFixture::Tex tex;
    tex.version = version;
    tex.width = picture.width;
    tex.height = picture.height;
    tex.faces = {{picture.texels}};
    return nTextureFixture::writeTex(tex);
}

}  // namespace nSampleData
