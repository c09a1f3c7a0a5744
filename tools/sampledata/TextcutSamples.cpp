#include "sampledata/TextcutSamples.h"

#include "sampledata/LayoutParts.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

constexpr uint32_t kTextcutSequences[] = {1000000, 1000001};
constexpr uint32_t kTextcutArrowSequences[] = {1, 10009, 10012};
constexpr uint32_t kTextcutArrowHitId = 22;

Animation textcutPageAnimation() {
    const std::vector<uint32_t> sequences(std::begin(kTextcutSequences), std::end(kTextcutSequences));
    const size_t sets = sequences.size();
    Animation page = animationOf(1, "txtcut", sequences, 30);
    Object offset = objectOf(1, "Null_move", "cGUIObjNull", sets);
    page.objects = {objectOf(0, "root", "cGUIObjRoot", sets), offset,
                    messageOf(2, "m_title00", kTextcutTextX, kTextcutTitleY, kTextcutTextWidth, kTextcutTitleHeight, kTextcutTitleSize, sets),
                    messageOf(3, "m_caption00_jpn", kTextcutTextX, kTextcutCaptionY, kTextcutTextWidth, kTextcutCaptionHeight,
                              kTextcutCaptionSize, sets),
                    messageOf(4, "m_caption00_eng", kTextcutTextX, kTextcutCaptionY, kTextcutTextWidth, kTextcutCaptionHeight,
                              kTextcutCaptionSize, sets)};
    linkUnderRoot(page.objects);
    return page;
}

Animation textcutArrowAnimation() {
    const std::vector<uint32_t> sequences(std::begin(kTextcutArrowSequences), std::end(kTextcutArrowSequences));
    Animation arrow = animationOf(2, "arrow", sequences, 10);
    const float half = kTextcutArrowSize * 0.5f;
    arrow.objects = {objectOf(0, "root", "cGUIObjRoot", sequences.size()),
                     polygonOf(kTextcutArrowHitId, "pg_hit", kTextcutArrowSize, kTextcutArrowSize, -half, -half,
                               sequences.size())};
    linkUnderRoot(arrow.objects);
    return arrow;
}

Instance textcutArrow(uint32_t id, const char* name, float x, uint32_t next) {
    return Instance{id, name, "cGUIInstAnimation", next, NONE,
                    {wordParam("AnimationId", 2), wordParam("SequenceId", 10012), floatParam("PosX", x),
                     floatParam("PosY", kTextcutArrowY)},
                    {}};
}

}  // namespace

Layout textcutLayout() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.animations = {textcutPageAnimation(), textcutArrowAnimation()};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 7;
    // The page's title and caption draw in the main font: a message object
    // whose layout names no font draws nothing.
    layout.fonts = {{0, kMsgWndFont}};
    // Instance id 1 is the root's; the others sit under "Null".
    layout.instances = {
        Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}},
        Instance{3, "i_txtcut", "cGUIInstAnimation", 2, NONE,
                 {wordParam("AnimationId", 1), wordParam("SequenceId", kTextcutSequences[0])}, {}},
        Instance{4, "i_page_no", "cGUIInstNull", 3, NONE,
                 {floatParam("PosX", kTextcutPageNoX), floatParam("PosY", kTextcutPageNoY)}, {}},
        textcutArrow(5, "i_arrow_L", kTextcutArrowLeftX, 4),
        textcutArrow(6, "i_arrow_R", kTextcutArrowRightX, NONE),
    };
    // As in the game's data, the layout's start makes its instances active;
    // inactive instances draw nothing.
    addShowFlow(layout);
    return layout;
}

std::vector<nTableWriter::Row> textcutRows(const std::string& tableName) {
    if (tableName != "APP_TABLE_TEXTCUT") return {};
    std::vector<nTableWriter::Row> rows = {{kTextcutUntitledRow, {{"content", "0"}, {"title", "-1"}, {"story", "0"}}},
                                           {kTextcutTitledRow, {{"content", "1"}, {"title", "2"}, {"story", "0"}}}};
    // The text pages of the court record's sample evidence details, pages
    // and titles taking turns.
    for (uint32_t row : kTextcutDetailRows)
        rows.push_back({row, {{"content", row % 2 == 0 ? "1" : "0"}, {"title", row % 2 == 0 ? "2" : "-1"}, {"story", "0"}}});
    return rows;
}

std::vector<std::pair<uint32_t, std::string>> textcutMessages(uint32_t file, const std::string& language) {
    const std::string name = "txtcut" + std::to_string(file) + "_" + language;
    return {{0, name + " page"}, {1, name + " second page"}, {2, name + " title"}};
}

std::vector<std::pair<uint32_t, std::string>> textcutAddOnMessages(const std::string& name) {
    std::vector<std::pair<uint32_t, std::string>> pages;
    for (uint32_t page = 0; page < 4; ++page) pages.push_back({page, name + " page " + std::to_string(page)});
    return pages;
}

}  // namespace nSampleData
