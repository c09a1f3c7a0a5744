#include "sampledata/TopViewSamples.h"

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

constexpr uint32_t kTopViewIconSequence = 1000000;
constexpr uint32_t kTopViewPictureSequence = 1000000;

Animation topViewIconAnimation() {
    Animation icon = animationOf(1, "demo_icon", {kTopViewIconSequence}, 30);
    Object picture = objectOf(1, "icon", "cGUIObjTexture", 1);
    picture.statics = {vectorParam("Size", {kTopViewIconSize, kTopViewIconSize, 0, 0}), wordParam("Texture", 0),
                       floatParam("PosX", -kTopViewIconSize * 0.5f), floatParam("PosY", -kTopViewIconSize * 0.5f)};
    icon.objects = {objectOf(0, "root", "cGUIObjRoot", 1), picture};
    linkUnderRoot(icon.objects);
    return icon;
}

// "Null" over "i_demo" playing `sequence` of animation 1.
Layout topViewNullOverDemo(Animation animation, uint32_t sequence) {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.animations = {std::move(animation)};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 4;
    layout.instances = {
        Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}},
        Instance{3, "i_demo", "cGUIInstAnimation", NONE, NONE,
                 {wordParam("AnimationId", 1), wordParam("SequenceId", sequence), floatParam("PosX", 960.0f),
                  floatParam("PosY", 540.0f)},
                 {}},
    };
    addShowFlow(layout);
    return layout;
}

// The tutorial's frame art: a strip above and one below the quad per language.
std::vector<Object> topViewTutorialFrames(size_t sets) {
    std::vector<Object> frames;
    uint32_t id = 3;
    for (const char* language : {"jpn", "eng"}) {
        const std::string suffix = std::string("_") + language;
        frames.push_back(polygonOf(id++, "upFrame" + suffix, kTopViewDemoWidth, 40.0f, -kTopViewDemoWidth * 0.5f,
                                   -kTopViewDemoHeight * 0.5f - 60.0f, sets));
        frames.push_back(polygonOf(id++, "underFrame" + suffix, kTopViewDemoWidth, 40.0f, -kTopViewDemoWidth * 0.5f,
                                   kTopViewDemoHeight * 0.5f + 20.0f, sets));
    }
    return frames;
}

}  // namespace

Layout topViewIconLayout() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.animations = {topViewIconAnimation()};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 4;
    layout.instances = {
        Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}},
        Instance{3, "i_demo", "cGUIInstAnimation", NONE, NONE,
                 {wordParam("AnimationId", 1), wordParam("SequenceId", kTopViewIconSequence)}, {}},
    };
    return layout;
}

const std::vector<TopViewDemoRow>& topViewDemoRows() {
    static const std::vector<TopViewDemoRow> rows = {
        {0, "UI\\2_doc\\24_demo\\demo00", false},
        {1, "UI\\2_doc\\24_demo\\tutorial_sce2_jpn", false},
        {9, "UI\\2_doc\\24_demo\\demo09", false},
        {11, "UI\\2_doc\\24_demo\\demo11", true},
    };
    return rows;
}

Layout topViewDemoLayout(uint32_t row, bool tutorial) {
    const std::vector<uint32_t> sequences(std::begin(kTopViewDemoSequences), std::end(kTopViewDemoSequences));
    Animation demo = animationOf(1, "demo", sequences, kTopViewDemoFrames);
    Object quad = polygonOf(2, "pg_demo", kTopViewDemoWidth, kTopViewDemoHeight, -kTopViewDemoWidth * 0.5f,
                            -kTopViewDemoHeight * 0.5f, sequences.size());
    for (size_t i = 0; i < sequences.size(); ++i) quad.sets[i].statics = {colourParam(topViewDemoColour(row, uint32_t(i)))};
    demo.objects = {objectOf(1, "root", "cGUIObjRoot", sequences.size()), quad};
    if (tutorial) {
        for (Object& frame : topViewTutorialFrames(sequences.size())) demo.objects.push_back(std::move(frame));
    }
    linkUnderRoot(demo.objects);
    return topViewNullOverDemo(std::move(demo), sequences[0]);
}

// A picture of the design screen's size on texture entry `entry`, its
// top-left corner at "i_demo"'s place so a pan shows its other parts.
Layout topViewPictureLayout(uint32_t entry) {
    Animation picture = animationOf(1, "picture", {kTopViewPictureSequence}, kTopViewDemoFrames);
    Object texture = objectOf(2, "pg_picture", "cGUIObjTexture", 1);
    texture.statics = {vectorParam("Size", {1920.0f, 1080.0f, 0, 0}), wordParam("Texture", entry),
                       floatParam("PosX", -960.0f), floatParam("PosY", -540.0f)};
    picture.objects = {objectOf(1, "root", "cGUIObjRoot", 1), texture};
    linkUnderRoot(picture.objects);
    Layout layout = topViewNullOverDemo(std::move(picture), kTopViewPictureSequence);
    layout.textures.push_back(Texture{entry, 0, 1920.0f, 1080.0f, std::nullopt, {}});
    return layout;
}

std::vector<std::pair<std::string, Layout>> topViewLayouts() {
    std::vector<std::pair<std::string, Layout>> layouts;
    for (const TopViewDemoRow& row : topViewDemoRows()) {
        const std::string path = row.path;
        const bool tutorial = path.find("tutorial_sce2") != std::string::npos;
        layouts.emplace_back(path, topViewDemoLayout(row.row, tutorial));
        const size_t token = path.find("_jpn");
        if (token != std::string::npos) {
            std::string english = path;
            english.replace(token, 4, "_eng");
            layouts.emplace_back(english, topViewDemoLayout(row.row, tutorial));
        }
    }
    layouts.emplace_back(kTopViewScrollLayout, topViewPictureLayout(kTopViewScrollEntry));
    layouts.emplace_back(kTopViewBigLayout, topViewPictureLayout(kTopViewBigEntry));
    return layouts;
}

const std::vector<TopViewPicture>& topViewScrollPictures() {
    static const std::vector<TopViewPicture> pictures = {
        {"UI\\2_doc\\24_demo\\tex\\scroll00", 512, 128, 0xFF4080C0u},
        {"UI\\2_doc\\24_demo\\tex\\scroll01", 256, 64, 0xFFC08040u},
    };
    return pictures;
}

const std::vector<TopViewPicture>& topViewBigPictures() {
    static const std::vector<TopViewPicture> pictures = {
        {"UI\\2_doc\\24_demo_QK\\tex\\big00", 256, 256, 0xFF20A060u},
    };
    return pictures;
}

std::vector<nTableWriter::Row> topViewRows(const std::string& tableName, const std::string& set) {
    std::vector<nTableWriter::Row> rows;
    if (tableName == "APP_TABLE_DEMO") {
        for (const TopViewDemoRow& row : topViewDemoRows())
            rows.push_back({row.row, {{"resPath", row.path}, {"hide", row.hide ? "1" : "0"}}});
    } else if (tableName == "APP_TABLE_SCROLL") {
        uint32_t index = 0;
        for (const TopViewPicture& picture : topViewScrollPictures()) rows.push_back({index++, {{"path", picture.path}}});
    } else if (tableName == "APP_TABLE_BIG" && set == "QK") {
        uint32_t index = 0;
        for (const TopViewPicture& picture : topViewBigPictures()) rows.push_back({index++, {{"path", picture.path}}});
    }
    return rows;
}

}  // namespace nSampleData
