#include "sampledata/TrialSamples.h"

#include <iterator>

#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

constexpr uint32_t kTrialHiddenSequence = 10012;

template <size_t N>
std::vector<uint32_t> trialSequenceList(const uint32_t (&sequences)[N]) {
    return std::vector<uint32_t>(std::begin(sequences), std::end(sequences));
}

const std::vector<uint32_t>& trialSequencesOf(TrialLayout layout) {
    static const std::vector<uint32_t> caption = trialSequenceList(kCourtCaptionSequences);
    static const std::vector<uint32_t> balloon = trialSequenceList(kExamBalloonSequences);
    return layout == TrialLayout::CourtCaption ? caption : balloon;
}

// The GUIs choose every sequence themselves: no start parameter names one,
// since turning a GUI's play on again applies its instances' start
// parameters anew.

// Root, then the face quad that shows each sequence's colour (and nothing
// in 10012); `extra` objects follow the face under the root.
Animation trialFaceAnimation(TrialLayout layout, const char* name, float width, float height, std::vector<Object> extra) {
    const std::vector<uint32_t>& sequences = trialSequencesOf(layout);
    Animation animation = animationOf(1, name, sequences, kTrialSequenceFrames);
    const size_t sets = sequences.size();
    Object face = polygonOf(2, "pg_face", width, height, 0, 0, sets);
    for (size_t i = 0; i < sets; ++i) {
        const uint32_t colour = trialFaceColour(layout, sequences[i]);
        face.sets[i].statics = {colourParam(colour), visibleParam(colour != 0)};
    }
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), face};
    for (Object& object : extra) animation.objects.push_back(object);
    linkUnderRoot(animation.objects);
    return animation;
}

}  // namespace

uint32_t trialFaceColour(TrialLayout layout, uint32_t sequence) {
    const std::vector<uint32_t>& sequences = trialSequencesOf(layout);
    uint32_t index = 0;
    while (index < sequences.size() && sequences[index] != sequence) ++index;
    if (sequence == kTrialHiddenSequence || index == sequences.size()) return 0;
    const uint32_t red = 0x40 + uint32_t(layout) * 0x60;
    const uint32_t green = 0x20 + index * 0x20;
    const uint32_t blue = 0xC0 - index * 0x18;
    return 0xFF000000u | blue << 16 | green << 8 | red;
}

Layout courtCaptionLayout() {
    Layout layout;
    layout.width = kTrialLayoutWidth;
    layout.height = kTrialLayoutHeight;
    layout.animations = {trialFaceAnimation(TrialLayout::CourtCaption, "court_caption", kCaptionWidth, kCaptionHeight, {})};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 3;
    layout.instances = {Instance{2, "i_caption", "cGUIInstAnimation", NONE, NONE,
                                 {intParam("AnimationId", 1), floatParam("PosX", kCaptionX), floatParam("PosY", kCaptionY)},
                                 {}}};
    // The play makes the instance active, so that its sequences run.
    addShowFlow(layout);
    return layout;
}

Layout examBalloonLayout() {
    const size_t sets = std::size(kExamBalloonSequences);
    Layout layout;
    layout.width = kTrialLayoutWidth;
    layout.height = kTrialLayoutHeight;
    layout.animations = {trialFaceAnimation(TrialLayout::ExamBalloon, "exam_balloon", kBalloonSize, kBalloonSize,
                                            {objectOf(3, "Null", "cGUIObjNull", sets)})};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 4;
    // Instance id 1 is the root's; the balloon hangs under the anchor.
    layout.instances = {Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                        Instance{3, "i_balloon", "cGUIInstAnimation", NONE, NONE,
                                 {intParam("AnimationId", 1)},
                                 {}}};
    addShowFlow(layout);
    return layout;
}

std::vector<std::pair<const char*, Layout>> trialLayouts() {
    return {{kCourtCaptionLayout, courtCaptionLayout()}, {kExamBalloonLayout, examBalloonLayout()}};
}

}  // namespace nSampleData
