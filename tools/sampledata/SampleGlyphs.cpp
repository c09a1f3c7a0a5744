#include "sampledata/SampleGlyphs.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

namespace nSampleData {

namespace {

// ASCII keeps the fonts' own 5 x 7 glyphs.
constexpr uint32_t kSampleGlyphFirstCode = 0x80;

struct LoadedSampleGlyphs {
    bool read = false;
    std::string error;
    nGuiTextFixture::GlyphBitmaps glyphs;
};

LoadedSampleGlyphs loadSampleGlyphs() {
    LoadedSampleGlyphs loaded;
    const std::string path = sampleGlyphFile();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        loaded.error = "the glyph file \"" + path +
                       "\" cannot be read; it comes with the Debian package unifont (apt-get install unifont)";
        return loaded;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    if (!nGuiTextFixture::readHexGlyphs(text, kSampleGlyphFirstCode, loaded.glyphs, error)) {
        loaded.error = "the glyph file \"" + path + "\": " + error;
        return loaded;
    }
    loaded.read = true;
    return loaded;
}

const LoadedSampleGlyphs& loadedSampleGlyphs() {
    static const LoadedSampleGlyphs loaded = loadSampleGlyphs();
    return loaded;
}

std::mutex gMissingSampleGlyphsMutex;
std::set<uint32_t> gMissingSampleGlyphs;

}  // namespace

std::string sampleGlyphFile() { return KX_SAMPLE_GLYPH_FILE; }

const nGuiTextFixture::GlyphBitmaps* sampleGlyphs(std::string& error) {
    const LoadedSampleGlyphs& loaded = loadedSampleGlyphs();
    if (!loaded.read) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.glyphs;
}

nGuiTextFixture::GeneratedFont sampleFont(const std::string& baseName, const std::vector<uint32_t>& codes,
                                          uint32_t fontSize, uint32_t pageSize, uint16_t texVersion) {
    const LoadedSampleGlyphs& loaded = loadedSampleGlyphs();
    nGuiTextFixture::GeneratedFont font =
        nGuiTextFixture::generateFont(baseName, codes, fontSize, pageSize, texVersion, &loaded.glyphs);
    if (!font.missing.empty()) {
        const std::lock_guard<std::mutex> lock(gMissingSampleGlyphsMutex);
        gMissingSampleGlyphs.insert(font.missing.begin(), font.missing.end());
    }
    return font;
}

std::vector<uint32_t> missingSampleGlyphs() {
    const std::lock_guard<std::mutex> lock(gMissingSampleGlyphsMutex);
    return {gMissingSampleGlyphs.begin(), gMissingSampleGlyphs.end()};
}

}  // namespace nSampleData
