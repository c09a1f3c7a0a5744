#include "sampledata/InvestigationSamples.h"

#include <iterator>
#include <utility>

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using nGuiLayoutFixture::Animation;
using nGuiLayoutFixture::floatParam;
using nGuiLayoutFixture::Instance;
using nGuiLayoutFixture::intParam;
using nGuiLayoutFixture::Layout;
using nGuiLayoutFixture::NONE;

constexpr uint32_t kCentreAnchor = 5, kFitAdjust = 5;
constexpr uint32_t kPartCursor = 0, kPartArrow = 1, kPartPlate = 2, kPartBackground = 3;

Layout layoutOf(std::vector<Animation> animations, std::vector<Instance> instances) {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.animations = std::move(animations);
    layout.instances = std::move(instances);
    addShowFlow(layout);
    return layout;
}

template <size_t N>
std::vector<uint32_t> listOf(const uint32_t (&sequences)[N]) {
    return {std::begin(sequences), std::end(sequences)};
}

Animation face(uint32_t id, const char* name, uint32_t part, const std::vector<uint32_t>& sequences, float width, float height) {
    // Centred on its instance's place, as the places are given.
    return nLayoutParts::faceAnimation(id, name, sequences, kInvestigationSequenceFrames, width, height, -width / 2.0f,
                                       -height / 2.0f, true,
                                       [part](uint32_t s) { return investigationFaceColour(part, s); });
}

// The layout's root: its children placed from the screen's centre and
// scaled as the layout fits the screen, as the pointer's moves and the
// arrows' places are reckoned.
Instance centredRoot() {
    return Instance{10, "Null", "cGUIInstNull", NONE, 1,
                    {nLayoutParts::wordParam("Alignment", kCentreAnchor), nLayoutParts::wordParam("ResolutionAdjust", kFitAdjust)}, {}};
}

Instance animated(uint32_t id, const char* name, uint32_t animation, uint32_t next, float x, float y) {
    return Instance{id, name, "cGUIInstAnimation", next, NONE,
                    {intParam("AnimationId", int32_t(animation)), floatParam("PosX", x), floatParam("PosY", y)}, {}};
}

Layout cursorLayout() {
    const std::vector<uint32_t> sequences = listOf(kInvestCursorSequences);
    Animation pointer = face(1, "i_invest_cursor", kPartCursor, sequences, kInvestCursorSize, kInvestCursorSize);
    for (auto [id, name] : {std::pair<uint32_t, const char*>{3, "pg_area"}, {4, "pg_evi_area"}}) {
        nGuiLayoutFixture::Object area = nLayoutParts::polygonOf(id, name, kInvestCursorSize, kInvestCursorSize, 0, 0, sequences.size());
        area.statics.push_back(nLayoutParts::colourParam(0));
        pointer.objects.push_back(area);
    }
    nLayoutParts::linkUnderRoot(pointer.objects);
    return layoutOf({pointer}, {centredRoot(), animated(11, "i_invest_cursor", 1, NONE, 0, 0)});
}

Layout arrowLayout() {
    const std::vector<uint32_t> sequences = listOf(kInvestArrowSequences);
    Animation side = face(1, "arrow_side", kPartArrow, sequences, kInvestArrowSize, kInvestArrowSize);
    Animation vertical = face(2, "arrow_vertical", kPartArrow, sequences, kInvestArrowSize, kInvestArrowSize);
    vertical.objects.push_back(nLayoutParts::objectOf(5, "arrow", "cGUIObjNull", sequences.size()));
    nLayoutParts::linkUnderRoot(vertical.objects);
    return layoutOf({side, vertical},
                    {centredRoot(),
                     animated(3, "i_arrow_L", 1, 2, -kInvestArrowSideX, 0),
                     animated(6, "i_arrow_R", 1, 3, kInvestArrowSideX, 0),
                     animated(18, "a_arrow_U", 2, 4, 0, -kInvestArrowSideY),
                     animated(19, "a_arrow_D", 2, NONE, 0, kInvestArrowSideY)});
}

Layout plateLayout() {
    const std::vector<uint32_t> sequences = listOf(kInvestPlateSequences);
    Animation plate = face(1, "i_plate", kPartPlate, sequences, 600.0f, 160.0f);
    plate.objects.push_back(nLayoutParts::messageOf(3, "m_text_jpn", -280.0f, -20.0f, 560.0f, 40.0f, 24.0f, sequences.size()));
    nGuiLayoutFixture::Object hit = nLayoutParts::polygonOf(4, "pg_hit_window", 600.0f, 160.0f, 0, 0, sequences.size());
    hit.statics.push_back(nLayoutParts::colourParam(0));
    plate.objects.push_back(hit);
    nLayoutParts::linkUnderRoot(plate.objects);
    return layoutOf({plate}, {centredRoot(), animated(11, "i_plate", 1, NONE, 0, 300.0f)});
}

Layout backgroundLayout() {
    const std::vector<uint32_t> sequences = listOf(kInvestBackgroundSequences);
    // It draws on the GUI viewport, over the examination's: a band along
    // the top edge, so the evidence shows below it.
    Animation back = face(1, "i_bg", kPartBackground, sequences, 1920.0f, kInvestBackgroundBand);
    return layoutOf({back}, {centredRoot(), animated(3, "i_bg", 1, NONE, 0, (kInvestBackgroundBand - 1080.0f) / 2.0f)});
}

}  // namespace

std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> investigationLayouts() {
    return {{kInvestCursorLayout, cursorLayout()},
            {kInvestArrowLayout, arrowLayout()},
            {kInvestPlateLayout, plateLayout()},
            {kInvestBackgroundLayout, backgroundLayout()}};
}

}  // namespace nSampleData
