#include "sampledata/EventcutSamples.h"

#include <optional>

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"
#include "stage_writer/QKDemoSamples.h"
#include "texture/TextureWriter.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

constexpr float kEventcutScreenWidth = 1920.0f, kEventcutScreenHeight = 1080.0f;
constexpr uint32_t kEventcutEntries[] = {17, 19, 30, 31, 32};

Object eventcutTextureObject(uint32_t id, const char* name, uint32_t entry, float width, float height, size_t sets) {
    Object object = objectOf(id, name, "cGUIObjTexture", sets);
    object.statics = {vectorParam("Size", {width, height, 0, 0}), wordParam("Texture", entry),
                      floatParam("PosX", (kEventcutScreenWidth - width) * 0.5f),
                      floatParam("PosY", (kEventcutScreenHeight - height) * 0.5f)};
    for (ParamSet& set : object.sets) set.statics = {vectorParam("mTextureRect", {0, 0, width, height})};
    return object;
}

}  // namespace

const std::vector<EventcutPicture>& eventcutPictures() {
    static const std::vector<EventcutPicture> pictures = {
        {0, 0, 1024, 512, 0xFF3060C0, true}, {1, 1, 512, 512, 0xFF40A040, false}, {2, 2, 256, 128, 0xFFC08020, false},
        {kPairStillRowVX, 0, 512, 256, kPairStillColourVX, false}, {kPairStillRowQK, 0, 512, 256, kPairStillColourQK, false},
        {kEventcutGradientRow, 0, 1024, 512, 0, false, true},
        // The court record's sample evidence details: the pictures of
        // evidence 4 and 7 and the three blood-sample pages of set nVX.
        {4, 0, 512, 256, kEvidencePictureColour4, false}, {7, 0, 512, 256, kEvidencePictureColour7, false},
        {kBloodSampleRows[0], 0, 1024, 512, kBloodSampleColours[0], false},
        {kBloodSampleRows[1], 0, 1024, 512, kBloodSampleColours[1], false},
        {kBloodSampleRows[2], 0, 1024, 512, kBloodSampleColours[2], false},
    };
    return pictures;
}

std::string eventcutPicturePath(const std::string& set, uint32_t row) {
    return set + "\\UI\\2_doc\\22_evtcut\\tex\\ev" + std::to_string(row) + "_jpn";
}

std::string eventcutBigPath(const std::string& set, uint32_t row) {
    return set + "\\UI\\2_doc\\22_evtcut\\tex\\ev" + std::to_string(row) + "_big";
}

Layout eventcutLayout() {
    const std::vector<uint32_t> sequences(std::begin(kEventcutSequences), std::end(kEventcutSequences));
    Animation picture = animationOf(1, "evtcut", sequences, 30);
    Object root = objectOf(0, "root", "cGUIObjRoot", sequences.size());
    Object point = polygonOf(2, "pg_Null", 0.0f, 0.0f, kEventcutScreenWidth * 0.5f, kEventcutScreenHeight * 0.5f,
                             sequences.size());
    picture.objects = {root, eventcutTextureObject(1, "pg_texsize", 17, 1024.0f, 512.0f, sequences.size()), point,
                       eventcutTextureObject(3, "pg_texloupe", 31, 512.0f, 256.0f, sequences.size())};
    linkUnderRoot(picture.objects);
    Layout layout;
    layout.width = uint32_t(kEventcutScreenWidth);
    layout.height = uint32_t(kEventcutScreenHeight);
    layout.animations = {picture};
    for (uint32_t entry : kEventcutEntries)
        layout.textures.push_back(
            Texture{entry, 0, 1024.0f, 512.0f, entry == 17 ? std::optional<std::string>(kEventcutDummyTexture) : std::nullopt, {}});
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 4;
    Param sequence = wordParam("SequenceId", kEventcutSequences[0]);
    // Instance id 1 is the root's.
    layout.instances = {Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                        Instance{3, "i_evtcut", "cGUIInstAnimation", NONE, NONE, {wordParam("AnimationId", 1), sequence}, {}}};
    // As in the game's data, the layout's start makes "Null" and "i_evtcut"
    // active; inactive instances draw nothing.
    addShowFlow(layout);
    return layout;
}

std::vector<nTableWriter::Row> eventcutRows(const std::string& tableName, const std::string& set) {
    std::vector<nTableWriter::Row> rows;
    if (tableName == "APP_TABLE_EVENTCUT") {
        for (const EventcutPicture& picture : eventcutPictures()) {
            rows.push_back({picture.row,
                            {{"type", std::to_string(picture.kind)},
                             {"path", isPairStillRow(picture.row) ? nStageWriter::kClashGlassPath : eventcutPicturePath(set, picture.row)},
                             {"bigPath", picture.big ? eventcutBigPath(set, picture.row) : ""},
                             {"topview", "-1"},
                             {"sequence", "0"},
                             {"scenario", "0"}}});
        }
        rows.push_back({kEventcutTopViewRow, {{"type", "0"}, {"topview", "0"}, {"sequence", "0"}}});
    } else if (tableName == "APP_TABLE_EVENTCUT_BG") {
        rows = {{0, {{"z", "10"}}}, {1, {{"z", "20"}}}, {2, {{"z", "30"}}}};
    }
    return rows;
}

namespace {

// A texture of the size whose texel (x, y) is texel(x, y), bytes R, G, B, A.
template <class Texel>
std::vector<uint8_t> eventcutTextureOf(uint32_t width, uint32_t height, uint16_t version, Texel texel) {
    nTextureFixture::Tex tex;
    tex.version = version;
    tex.width = width;
    tex.height = height;
    std::vector<uint8_t> level(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t word = texel(x, y);
            for (uint32_t k = 0; k < 4; ++k) level[(size_t(y) * width + x) * 4 + k] = uint8_t(word >> (8 * k));
        }
    }
    tex.faces = {{level}};
    return nTextureFixture::writeTex(tex);
}

}  // namespace

std::vector<uint8_t> eventcutFlatTexture(uint32_t colour, uint32_t width, uint32_t height, uint16_t version) {
    return eventcutTextureOf(width, height, version, [colour](uint32_t, uint32_t) { return colour; });
}

std::vector<uint8_t> eventcutPictureTexture(const EventcutPicture& picture, uint32_t scale, uint16_t version) {
    const uint32_t width = picture.width * scale, height = picture.height * scale;
    if (!picture.gradient) return eventcutFlatTexture(picture.colour, width, height, version);
    return eventcutTextureOf(width, height, version, [width, height](uint32_t x, uint32_t y) {
        return eventcutGradientTexel(x, y, width, height);
    });
}

}  // namespace nSampleData
