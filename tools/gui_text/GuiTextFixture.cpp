#include "GuiTextFixture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "texture/TextureWriter.h"

namespace nGuiTextFixture {

namespace {

class Bytes {
public:
    void u16(uint16_t value) { raw(&value, 2); }
    void u32(uint32_t value) { raw(&value, 4); }
    void u64(uint64_t value) { raw(&value, 8); }
    void f32(float value) { raw(&value, 4); }
    void text(const std::string& value) { raw(value.c_str(), value.size() + 1); }
    void raw(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
    }
    std::vector<uint8_t>& bytes() { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

// References of label records: 0 none, all ones record 0, else the index.
uint64_t reference(int64_t index) { return index < 0 ? 0 : index == 0 ? ~uint64_t{0} : uint64_t(index); }

// The classic 5 x 7 ASCII font, U+0021-U+007E: five columns, bit 0 the top row.
const uint8_t kFont5x7[94][5] = {
    {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00}, {0x14, 0x7F, 0x14, 0x7F, 0x14},
    {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62}, {0x36, 0x49, 0x55, 0x22, 0x50},
    {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00}, {0x00, 0x41, 0x22, 0x1C, 0x00},
    {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08}, {0x00, 0x50, 0x30, 0x00, 0x00},
    {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00}, {0x20, 0x10, 0x08, 0x04, 0x02},
    {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}, {0x42, 0x61, 0x51, 0x49, 0x46},
    {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10}, {0x27, 0x45, 0x45, 0x45, 0x39},
    {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03}, {0x36, 0x49, 0x49, 0x49, 0x36},
    {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00}, {0x00, 0x56, 0x36, 0x00, 0x00},
    {0x00, 0x08, 0x14, 0x22, 0x41}, {0x14, 0x14, 0x14, 0x14, 0x14}, {0x41, 0x22, 0x14, 0x08, 0x00},
    {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E}, {0x7E, 0x11, 0x11, 0x11, 0x7E},
    {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22}, {0x7F, 0x41, 0x41, 0x22, 0x1C},
    {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x01, 0x01}, {0x3E, 0x41, 0x41, 0x51, 0x32},
    {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00}, {0x20, 0x40, 0x41, 0x3F, 0x01},
    {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40}, {0x7F, 0x02, 0x04, 0x02, 0x7F},
    {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E}, {0x7F, 0x09, 0x09, 0x09, 0x06},
    {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46}, {0x46, 0x49, 0x49, 0x49, 0x31},
    {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F}, {0x1F, 0x20, 0x40, 0x20, 0x1F},
    {0x7F, 0x20, 0x18, 0x20, 0x7F}, {0x63, 0x14, 0x08, 0x14, 0x63}, {0x03, 0x04, 0x78, 0x04, 0x03},
    {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x00, 0x7F, 0x41, 0x41}, {0x02, 0x04, 0x08, 0x10, 0x20},
    {0x41, 0x41, 0x7F, 0x00, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04}, {0x40, 0x40, 0x40, 0x40, 0x40},
    {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x54, 0x78}, {0x7F, 0x48, 0x44, 0x44, 0x38},
    {0x38, 0x44, 0x44, 0x44, 0x20}, {0x38, 0x44, 0x44, 0x48, 0x7F}, {0x38, 0x54, 0x54, 0x54, 0x18},
    {0x08, 0x7E, 0x09, 0x01, 0x02}, {0x08, 0x14, 0x54, 0x54, 0x3C}, {0x7F, 0x08, 0x04, 0x04, 0x78},
    {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00}, {0x00, 0x7F, 0x10, 0x28, 0x44},
    {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78}, {0x7C, 0x08, 0x04, 0x04, 0x78},
    {0x38, 0x44, 0x44, 0x44, 0x38}, {0x7C, 0x14, 0x14, 0x14, 0x08}, {0x08, 0x14, 0x14, 0x18, 0x7C},
    {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x20}, {0x04, 0x3F, 0x44, 0x40, 0x20},
    {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C}, {0x3C, 0x40, 0x30, 0x40, 0x3C},
    {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C}, {0x44, 0x64, 0x54, 0x4C, 0x44},
    {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x7F, 0x00, 0x00}, {0x00, 0x41, 0x36, 0x08, 0x00},
    {0x08, 0x04, 0x08, 0x10, 0x08},
};

bool isAsciiImage(uint32_t code) { return code > 0x20 && code < 0x7F; }
bool hasNoImage(uint32_t code) { return code == 0x20 || code == 0x3000; }

// Whether texel (x, y) of a glyph's image is covered.
bool covered(uint32_t code, uint32_t x, uint32_t y, uint32_t scale, uint32_t width, uint32_t height) {
    if (isAsciiImage(code)) return (kFont5x7[code - 0x21][x / scale] >> (y / scale) & 1) != 0;
    if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) return true;
    return (code >> ((x * 7 + y * 3) % 20) & 1) != 0;
}

// A bitmap glyph's metrics: its foot two rows under the baseline, centred
// in an advance of the font's size (half of it for a narrow glyph), no
// larger than the page cell.
void placeBitmapGlyph(Glyph& glyph, const GlyphBitmap& bitmap, const Font& font, uint32_t cell) {
    const float size = float(font.fontSize);
    glyph.width = float(std::min(bitmap.width, cell));
    glyph.height = float(std::min(bitmap.height, cell));
    glyph.advanceX = bitmap.width > kHexGlyphHeight / 2 ? size : std::max(glyph.width + 2, std::round(size / 2));
    glyph.offsetX = std::max(0.0f, std::floor((glyph.advanceX - glyph.width) / 2));
    glyph.offsetY = std::max(0.0f, font.maxAscent - (glyph.height - 2));
}

// The cache-size code of a square page size, 4 (1024) when none fits.
uint32_t cacheSizeOf(uint32_t pageSize) {
    switch (pageSize) {
        case 64: return 7;
        case 128: return 9;
        case 256: return 0;
        case 512: return 2;
        case 2048: return 6;
        default: return 4;
    }
}

}  // namespace

uint32_t crc32Register(const std::string& text, uint32_t start) {
    const uLong crc = crc32(start ^ 0xFFFFFFFFu, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()));
    return uint32_t(crc) ^ 0xFFFFFFFFu;
}

Checksums labelChecksums(const std::string& label) {
    Checksums sums{};
    sums.c1 = crc32Register(label, 0xFFFFFFFFu);
    sums.c2 = crc32Register(label, sums.c1);
    sums.c3 = crc32Register(label, sums.c2);
    return sums;
}

std::vector<uint8_t> writeGmd(const MessageSet& set) {
    std::string labelText;
    std::vector<uint64_t> textOffsets;
    std::vector<Checksums> sums;
    for (const Label& label : set.labels) {
        textOffsets.push_back(labelText.size());
        labelText += label.text;
        labelText.push_back('\0');
        sums.push_back(labelChecksums(label.text));
    }
    std::string messageText;
    for (const std::string& message : set.messages) {
        messageText += message;
        messageText.push_back('\0');
    }
    // Chains: each label goes in front of its bucket's chain.
    std::vector<int64_t> next(set.labels.size(), -1);
    std::vector<int64_t> heads(256, -1);
    for (size_t i = 0; i < set.labels.size(); ++i) {
        const uint32_t bucket = sums[i].c1 & 0xFF;
        next[i] = heads[bucket];
        heads[bucket] = int64_t(i);
    }
    Bytes out;
    out.u32(0x00444D47);
    out.u32(0x00010302);
    out.u32(set.headerWord);
    out.u64(set.headerWord2);
    out.u32(uint32_t(set.labels.size()));
    out.u32(uint32_t(set.messages.size()));
    out.u32(uint32_t(labelText.size()));
    out.u32(uint32_t(messageText.size()));
    out.u32(uint32_t(set.name.size()));
    out.text(set.name);
    if (!set.labels.empty()) {
        for (size_t i = 0; i < set.labels.size(); ++i) {
            bool shared = false;
            for (size_t j = 0; j < set.labels.size(); ++j) {
                shared = shared || (j != i && sums[j].c2 == sums[i].c2 && sums[j].c3 == sums[i].c3);
            }
            out.u32(set.labels[i].message | (shared ? 0x80000000u : 0));
            out.u32(sums[i].c2);
            out.u32(sums[i].c3);
            out.u32(0);
            out.u64(textOffsets[i]);
            out.u64(reference(next[i]));
        }
        for (int64_t head : heads) out.u64(reference(head));
    }
    out.raw(labelText.data(), labelText.size());
    out.raw(messageText.data(), messageText.size());
    return std::move(out.bytes());
}

std::vector<uint8_t> writeGfd(const Font& font) {
    Bytes out;
    out.u32(0x00444647);
    out.u32(font.version);
    out.u32(font.attributes);
    out.u32(font.suffix);
    out.u32(font.fontType);
    out.u32(font.fontSize);
    out.u32(font.textureNum);
    out.u32(uint32_t(font.glyphs.size()));
    out.u32(uint32_t(font.variants.size()));
    out.u32(uint32_t(font.offsets.size()));
    for (float value : {font.verticalLineWidth, font.verticalCellHeight, font.maxAscent, font.maxDescent}) out.f32(value);
    for (float value : font.offsets) out.f32(value);
    out.u32(uint32_t(font.name.size()));
    out.text(font.name);
    for (const std::vector<Glyph>* table : {&font.glyphs, &font.variants}) {
        for (const Glyph& glyph : *table) {
            out.u32(glyph.code);
            for (float value : {glyph.width, glyph.height, glyph.offsetX, glyph.offsetY, glyph.advanceX, glyph.advanceY}) {
                out.f32(value);
            }
            out.u32(glyph.location);
            out.u32(glyph.flags);
        }
    }
    if ((font.attributes & kAttrDynamic) != 0) {
        out.u32(font.dynamicTextureNum);
        out.u32(font.dynamicTextureSize);
        out.u32(font.cacheFormat);
        out.u32(font.cacheFlags);
        for (const CacheEntry& entry : font.cacheEntries) {
            out.u32(entry.source);
            out.u16(entry.glyph);
            out.u16(entry.reserved);
            out.u16(entry.link);
            out.u16(entry.next);
        }
    } else if (font.fontType == 1 && (font.attributes & kAttrRenameTexture) == 0) {
        std::string block;
        for (const std::string& name : font.pageNames) {
            block += name;
            block.push_back('\0');
        }
        out.u32(uint32_t(block.size()));
        out.raw(block.data(), block.size());
        for (const std::string& name : font.pageNames) out.u32(uint32_t(name.size()));
    }
    return std::move(out.bytes());
}

GeneratedFont generateFont(const std::string& baseName, std::vector<uint32_t> codes, uint32_t fontSize,
                           uint32_t pageSize, uint16_t texVersion, const GlyphBitmaps* bitmaps) {
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    GeneratedFont generated;
    generated.pageSize = pageSize;
    Font& font = generated.font;
    font.name = baseName;
    font.fontSize = fontSize;
    font.maxAscent = std::round(0.8f * float(fontSize));
    font.maxDescent = float(fontSize) - font.maxAscent;
    font.verticalLineWidth = float(fontSize);
    font.verticalCellHeight = float(fontSize);
    const uint32_t scale = std::max(1u, fontSize / 10);
    const uint32_t cell = fontSize + 2;
    const uint32_t perRow = std::max(1u, pageSize / cell);
    const uint32_t perPage = perRow * perRow;
    uint32_t placed = 0;
    for (uint32_t code : codes) {
        Glyph glyph;
        glyph.code = code;
        glyph.advanceY = font.maxAscent;
        if (hasNoImage(code)) {
            glyph.flags = kGlyphNoImage;
            glyph.advanceX = code == 0x20 ? float(fontSize / 2) : float(fontSize);
            font.glyphs.push_back(glyph);
            continue;
        }
        const GlyphBitmap* bitmap = nullptr;
        if (bitmaps != nullptr && !isAsciiImage(code)) {
            const auto found = bitmaps->find(code);
            if (found == bitmaps->end()) {
                generated.missing.push_back(code);
                glyph.flags = kGlyphNoImage;
                glyph.advanceX = float(fontSize);
                font.glyphs.push_back(glyph);
                continue;
            }
            bitmap = &found->second;
        }
        if (bitmap != nullptr) {
            placeBitmapGlyph(glyph, *bitmap, font, cell);
        } else if (isAsciiImage(code)) {
            glyph.width = float(5 * scale);
            glyph.height = float(7 * scale);
            glyph.offsetX = 1;
            glyph.offsetY = font.maxAscent - glyph.height;  // on the baseline
            glyph.advanceX = glyph.width + 2;
        } else {
            glyph.width = glyph.height = float(fontSize - 2);
            glyph.offsetX = glyph.offsetY = 1;
            glyph.advanceX = float(fontSize);
        }
        const uint32_t page = placed / perPage;
        const uint32_t x = (placed % perPage) % perRow * cell;
        const uint32_t y = (placed % perPage) / perRow * cell;
        glyph.location = page | x << 8 | y << 20;
        ++placed;
        if (generated.pixels.size() <= page) generated.pixels.emplace_back(size_t(pageSize) * pageSize * 4, 0);
        std::vector<uint8_t>& pixels = generated.pixels[page];
        const uint32_t w = uint32_t(glyph.width);
        const uint32_t h = uint32_t(glyph.height);
        for (uint32_t py = 0; py < h; ++py) {
            for (uint32_t px = 0; px < w; ++px) {
                uint8_t* texel = &pixels[(size_t(y + py) * pageSize + x + px) * 4];
                texel[0] = texel[1] = texel[2] = 0xFF;
                const bool on = bitmap != nullptr ? bitmap->covered(px, py) : covered(code, px, py, scale, w, h);
                texel[3] = on ? 0xFF : 0;
            }
        }
        font.glyphs.push_back(glyph);
    }
    if (generated.pixels.empty()) generated.pixels.emplace_back(size_t(pageSize) * pageSize * 4, 0);
    font.textureNum = uint32_t(generated.pixels.size());
    for (const std::vector<uint8_t>& pixels : generated.pixels) {
        nTextureFixture::Tex tex;
        tex.version = texVersion;
        tex.kind = 1;
        tex.width = tex.height = pageSize;
        tex.format = 7;
        tex.faces = {{pixels}};
        generated.pages.push_back(nTextureFixture::writeTex(tex));
    }
    return generated;
}

Font residentDynamicFont(const GeneratedFont& generated) {
    Font font = generated.font;
    font.attributes |= kAttrDynamic;
    font.dynamicTextureNum = std::min(15u, std::max(1u, font.textureNum));
    font.dynamicTextureSize = cacheSizeOf(generated.pageSize);
    font.cacheEntries.clear();
    for (Glyph& glyph : font.glyphs) {
        glyph.flags |= kGlyphResident;
        CacheEntry entry;
        entry.source = glyph.location;
        font.cacheEntries.push_back(entry);
    }
    return font;
}

std::vector<uint32_t> codesOf(const std::string& utf8) {
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t lead = uint8_t(utf8[i]);
        const size_t count = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        uint32_t code = count == 1 ? lead : lead & (0x7Fu >> count);
        for (size_t k = 1; k < count && i + k < utf8.size(); ++k) code = code << 6 | (uint8_t(utf8[i + k]) & 0x3F);
        codes.push_back(code);
        i += count;
    }
    return codes;
}

std::vector<uint32_t> basicCodes() {
    std::vector<uint32_t> codes;
    for (uint32_t code = 0x20; code < 0x7F; ++code) codes.push_back(code);
    for (uint32_t code = 0x3000; code <= 0x3002; ++code) codes.push_back(code);
    return codes;
}

std::vector<uint8_t> writeGii(const std::vector<Icon>& icons, uint32_t version) {
    Bytes out;
    out.u32(0x00494947);
    out.u32(version);
    out.u32(uint32_t(icons.size()));
    if (icons.empty()) return std::move(out.bytes());
    std::string names;
    for (const Icon& icon : icons) {
        out.u32(icon.value);
        names += icon.name;
        names.push_back('\0');
    }
    out.u32(uint32_t(names.size()));
    out.raw(names.data(), names.size());
    return std::move(out.bytes());
}

MessageSet sampleMessages(const std::string& language) {
    MessageSet set;
    set.name = "sample_" + language;
    if (language == "jpn") {
        set.messages = {
            "\xE6\xB3\x95\xE5\xBB\xB7\xE3\x82\xB3\xE3\x83\xAC\xE3\x82\xAF\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3",
            "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE3\x80\x81<CMD 7>"
            "\xE6\x8E\xA2\xE5\x81\xB5\xE3\x81\x95\xE3\x82\x93\xE3\x80\x82",
            "\xE9\x96\x8B\xE5\xBB\xB7\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82<PAGE>"
            "\xE8\xA8\xBC\xE4\xBA\xBA\xE3\x82\x92\xE5\x91\xBC\xE3\x81\xB3\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82",
            "DUMMY",
        };
    } else {
        set.messages = {
            "Courtroom Collection",
            "Hello, <CMD 7>detective.",
            "Court is now in session.<PAGE>Call the witness.",
            "DUMMY",
        };
    }
    set.labels = {{"TITLE", 0}, {"GREETING", 1}, {"COURT", 2}, {"PLACEHOLDER", 3}};
    return set;
}

// ---- Style files ----

std::vector<uint8_t> writeGst(const StyleFile& file) {
    constexpr uint64_t kHeader = 48, kRecord = 24;
    const uint64_t tableAt = kHeader;
    const uint64_t poolAt = tableAt + kRecord * file.styles.size();
    std::string pool;
    std::vector<uint64_t> nameOffsets;
    for (const Style& style : file.styles) {
        nameOffsets.push_back(style.name ? pool.size() : 0xFFFFFFFFu);
        if (style.name) pool += *style.name + std::string(1, '\0');
    }
    Bytes out;
    out.u32(0x00545347);
    out.u32(file.version);
    out.u32(0);
    out.u32(file.flags);
    out.u64(file.key);
    out.u32(0);
    out.u32(file.count.value_or(uint32_t(file.styles.size())));
    out.u64(file.tableOffset.value_or(file.styles.empty() ? 0 : tableAt));
    out.u64(file.poolOffset.value_or(pool.empty() ? 0 : poolAt));
    for (size_t i = 0; i < file.styles.size(); ++i) {
        const Style& style = file.styles[i];
        out.u32(style.id);
        out.u32(style.hash.value_or(style.name ? crc32Register(*style.name, 0xFFFFFFFFu) : 0));
        out.u32(style.colour);
        out.u32(0);
        out.u64(nameOffsets[i]);
    }
    out.raw(pool.data(), pool.size());
    return out.bytes();
}

}  // namespace nGuiTextFixture
