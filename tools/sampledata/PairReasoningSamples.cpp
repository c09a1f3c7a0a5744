#include "sampledata/PairReasoningSamples.h"

#include <iterator>

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using nGuiLayoutFixture::floatParam;
using nGuiLayoutFixture::Instance;
using nGuiLayoutFixture::intParam;
using nGuiLayoutFixture::Layout;
using nGuiLayoutFixture::NONE;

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
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.animations = {pointer};
    layout.instances = {Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                        Instance{11, "i_cursor", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}};
    addShowFlow(layout);
    return layout;
}

}  // namespace

uint32_t pairReasoningFaceColour(uint32_t sequence) {
    uint32_t index = 0;
    while (index < std::size(kPairCursorSequences) && kPairCursorSequences[index] != sequence) ++index;
    if (index == std::size(kPairCursorSequences)) return 0;
    // Opaque, one channel step per sequence.
    return 0xFF000000u | (0x30u + 0x28u * index) << 16 | 0x60u << 8 | (0xC0u - 0x20u * index);
}

std::vector<std::pair<const char*, Layout>> pairReasoningLayouts() { return {{kPairCursorLayout, pairCursorLayout()}}; }

}  // namespace nSampleData
