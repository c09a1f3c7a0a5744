#include "sampledata/ArtViewSamples.h"

#include "texture/TextureWriter.h"
#include "game/gui/front/uSpecialContentsArtViewGUI.h"

namespace nSampleData {

namespace {

using View = uSpecialContentsArtViewGUI;
constexpr uint32_t kArtViewTexels = 4;

std::vector<uint8_t> flatPicture(uint32_t colour) {
    nTextureFixture::Tex tex;
    tex.version = nTextureFixture::kVersionLinear;
    tex.width = tex.height = kArtViewTexels;
    tex.format = 7;
    std::vector<uint8_t> level;
    for (uint32_t texel = 0; texel < kArtViewTexels * kArtViewTexels; ++texel)
        for (uint32_t channel = 0; channel < 4; ++channel) level.push_back(uint8_t(colour >> (8 * channel)));
    tex.faces = {{level}};
    return nTextureFixture::writeTex(tex);
}

}  // namespace

std::string artViewPageText(int group, int index, int page, const std::string& language) {
    return std::string(language == "jpn" ? "JP " : "") + "Art " + std::to_string(group) + "-" + std::to_string(index) +
           " page " + std::to_string(page);
}

std::vector<std::pair<uint32_t, std::string>> artViewMessages(const std::string& language, bool addOn) {
    std::vector<std::pair<uint32_t, std::string>> messages;
    const bool japanese = language == "jpn";
    for (int group = addOn ? 8 : 0; group < (addOn ? View::GROUP_NUM : 8); ++group) {
        for (int index = 0; index < View::INDEX_NUM; ++index) {
            const int pages = View::pageCountOf(group, index, japanese);
            for (int page = 1; page <= pages; ++page)
                messages.push_back({uint32_t(View::firstMessageOf(group, index) + page - 1),
                                    artViewPageText(group, index, page, language)});
        }
    }
    return messages;
}

uint32_t artViewPictureColour(uint32_t n) { return 0xFF000000u | (0x30u + 0x14u * n) << 16 | (0xC0u - 0x10u * n) << 8 | 0x60u; }

std::vector<std::pair<std::string, std::vector<uint8_t>>> artViewPictures() {
    std::vector<std::string> paths;
    for (int group = 0; group < View::GROUP_NUM; ++group) {
        char path[View::PATH_LIMIT + 1];
        for (const bool cleared : {false, true}) {
            if (cleared && group != 7) continue;
            if (View::picturePathOf(path, group, 0, false, cleared, cleared)) paths.push_back(path);
        }
    }
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
    for (uint32_t n = 0; n < paths.size(); ++n) pictures.push_back({paths[n], flatPicture(artViewPictureColour(n))});
    return pictures;
}

}  // namespace nSampleData
