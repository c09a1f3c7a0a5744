#include "sampledata/PairReasoningSamples.h"

#include <iterator>
#include <utility>

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using nGuiLayoutFixture::floatParam;
using nGuiLayoutFixture::Instance;
using nGuiLayoutFixture::intParam;
using nGuiLayoutFixture::Layout;
using nGuiLayoutFixture::NONE;

// A 1920 x 1080 layout of these parts, every instance shown from the start.
Layout pairLayoutOf(std::vector<nGuiLayoutFixture::Animation> animations, std::vector<Instance> instances) {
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

Layout pairCursorLayout() {
    const std::vector<uint32_t> sequences(std::begin(kPairCursorSequences), std::end(kPairCursorSequences));
    nGuiLayoutFixture::Animation pointer =
        nLayoutParts::faceAnimation(1, "i_cursor", sequences, kPairReasoningSequenceFrames, kPairCursorSize,
                                    kPairCursorSize, 0, 0, false, [](uint32_t s) { return pairReasoningFaceColour(s); });
    // The clamp's size: only measured, never seen.
    nGuiLayoutFixture::Object area =
        nLayoutParts::polygonOf(3, "pg_area", kPairCursorSize, kPairCursorSize, 0, 0, sequences.size());
    area.statics.push_back(nLayoutParts::colourParam(0));
    pointer.objects.push_back(area);
    nLayoutParts::linkUnderRoot(pointer.objects);
    return pairLayoutOf({pointer}, {Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                                    Instance{11, "i_cursor", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}});
}

// A null object of a part's animation (a child the sub panel only reads or
// switches frames of).
nGuiLayoutFixture::Object nullObjectOf(uint32_t id, const char* name, size_t sets) {
    return nLayoutParts::objectOf(id, name, "cGUIObjNull", sets);
}

nGuiLayoutFixture::Object textObjectOf(uint32_t id, const char* name, const char* className, float width, size_t sets) {
    nGuiLayoutFixture::Object text = nLayoutParts::messageOf(id, name, -width / 2.0f, -20.0f, width, 40.0f, 24.0f, sets);
    text.className = className;
    return text;
}

// The plate: its face, the hit polygon over it, the two text objects and
// the window and plate nulls.
nGuiLayoutFixture::Animation pairSubPlate() {
    const std::vector<uint32_t> sequences(std::begin(kPairSubPlateSequences), std::end(kPairSubPlateSequences));
    nGuiLayoutFixture::Animation plate =
        nLayoutParts::faceAnimation(1, "i_plate", sequences, kPairReasoningSequenceFrames, kPairSubPlateWidth,
                                    kPairSubPlateHeight, 0, 0, false, [](uint32_t s) { return pairSubFaceColour(0, s); });
    const size_t sets = sequences.size();
    nGuiLayoutFixture::Object hit = nLayoutParts::polygonOf(3, "pg_hit", kPairSubPlateWidth, kPairSubPlateHeight, 0, 0, sets);
    hit.statics.push_back(nLayoutParts::colourParam(0));
    plate.objects.push_back(hit);
    plate.objects.push_back(textObjectOf(4, "m_text_jpn", "cGUIObjText", kPairSubPlateWidth - 40.0f, sets));
    plate.objects.push_back(textObjectOf(5, "m_text_eng", "cGUIObjText", kPairSubPlateWidth - 40.0f, sets));
    plate.objects.push_back(nullObjectOf(6, "Null_window", sets));
    plate.objects.push_back(nullObjectOf(7, "Null_plate", sets));
    nLayoutParts::linkUnderRoot(plate.objects);
    return plate;
}

// The name label: its face, the name text and its null; the text switch
// keys event 14 on the root.
nGuiLayoutFixture::Animation pairSubName() {
    const std::vector<uint32_t> sequences(std::begin(kPairSubNameSequences), std::end(kPairSubNameSequences));
    nGuiLayoutFixture::Animation name =
        nLayoutParts::faceAnimation(2, "i_name", sequences, kPairReasoningSequenceFrames, kPairSubNameWidth,
                                    kPairSubNameHeight, 0, 0, false, [](uint32_t s) { return pairSubFaceColour(1, s); });
    const size_t sets = sequences.size();
    name.objects.push_back(textObjectOf(3, "m_name", "cGUIObjMessage", kPairSubNameWidth - 40.0f, sets));
    name.objects.push_back(nullObjectOf(4, "Null", sets));
    nLayoutParts::linkUnderRoot(name.objects);
    size_t switchSet = 0;
    while (switchSet < sets && sequences[switchSet] != 1000018) ++switchSet;
    nGuiLayoutFixture::Param event = nGuiLayoutFixture::typedParam("Event14", 15);
    event.keys = {nGuiLayoutFixture::Key{kPairSubNameEventFrame, 2, {}}};
    name.objects[0].sets[switchSet].keyed = {event};
    return name;
}

Layout pairSubLayout() {
    return pairLayoutOf(
        {pairSubPlate(), pairSubName()},
        {Instance{10, "i_plate", "cGUIInstAnimation", 1, NONE,
                  {intParam("AnimationId", 1), floatParam("PosX", kPairSubPlateX), floatParam("PosY", kPairSubPlateY)}, {}},
         Instance{11, "i_name", "cGUIInstAnimation", NONE, NONE,
                  {intParam("AnimationId", 2), floatParam("PosX", kPairSubNameX), floatParam("PosY", -69.0f)}, {}}});
}

}  // namespace

uint32_t pairSubFaceColour(uint32_t part, uint32_t sequence) {
    if (sequence == 10012) return 0;
    const uint32_t* first = part == 0 ? std::begin(kPairSubPlateSequences) : std::begin(kPairSubNameSequences);
    const uint32_t* last = part == 0 ? std::end(kPairSubPlateSequences) : std::end(kPairSubNameSequences);
    uint32_t index = 0;
    while (first + index != last && first[index] != sequence) ++index;
    if (first + index == last) return 0;
    // Opaque; the plate's greens and the label's reds step apart per sequence.
    return part == 0 ? 0xFF000000u | 0x20u << 16 | (0x40u + 0x10u * index) << 8 | 0x80u
                     : 0xFF000000u | (0x50u + 0x14u * index) << 16 | 0x30u << 8 | 0x40u;
}

uint32_t pairReasoningFaceColour(uint32_t sequence) {
    uint32_t index = 0;
    while (index < std::size(kPairCursorSequences) && kPairCursorSequences[index] != sequence) ++index;
    if (index == std::size(kPairCursorSequences)) return 0;
    // Opaque, one channel step per sequence.
    return 0xFF000000u | (0x30u + 0x28u * index) << 16 | 0x60u << 8 | (0xC0u - 0x20u * index);
}

std::vector<std::pair<const char*, Layout>> pairReasoningLayouts() {
    return {{kPairCursorLayout, pairCursorLayout()}, {kPairSubLayout, pairSubLayout()}};
}

}  // namespace nSampleData
