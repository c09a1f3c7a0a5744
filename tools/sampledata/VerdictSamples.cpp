#include "sampledata/VerdictSamples.h"

#include <iterator>

#include "sampledata/LayoutParts.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

constexpr uint32_t kVerdictHiddenSequence = 10012;

const std::vector<uint32_t>& verdictSequencesOf(VerdictLayout layout) {
    static const std::vector<uint32_t> start(std::begin(kStartProductionSequences), std::end(kStartProductionSequences));
    static const std::vector<uint32_t> gameOver = [] {
        std::vector<uint32_t> sequences(std::begin(kGameOverSequences), std::end(kGameOverSequences));
        sequences.insert(sequences.end(), std::begin(kTopicChoiceSequences), std::end(kTopicChoiceSequences));
        return sequences;
    }();
    static const std::vector<uint32_t> parallax(std::begin(kParallaxSequences), std::end(kParallaxSequences));
    if (layout == VerdictLayout::StartProduction) return start;
    return layout == VerdictLayout::GameOver ? gameOver : parallax;
}

// Root, the face quad of each sequence's colour, then `extra` objects.
Animation verdictFaceAnimation(VerdictLayout layout, uint32_t id, const char* name, float width, float height, float x,
                               float y, std::vector<Object> extra) {
    const std::vector<uint32_t>& sequences = verdictSequencesOf(layout);
    Animation animation = animationOf(id, name, sequences, kVerdictSequenceFrames);
    const size_t sets = sequences.size();
    Object face = polygonOf(2, "pg_face", width, height, x, y, sets);
    for (size_t i = 0; i < sets; ++i) {
        const uint32_t colour = verdictFaceColour(layout, sequences[i]);
        face.sets[i].statics = {colourParam(colour), visibleParam(colour != 0)};
    }
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), face};
    for (Object& object : extra) animation.objects.push_back(object);
    linkUnderRoot(animation.objects);
    return animation;
}

Layout verdictDesignLayout() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.rootFirstChild = 0;
    return layout;
}

}  // namespace

uint32_t faceTextureColour(uint32_t index) { return 0xFF000000u | (0x20 + index * 0x24) << 16 | 0x80 << 8 | (0xE0 - index * 0x20); }

Layout startProductionLayout() {
    Layout layout = verdictDesignLayout();
    layout.animations = {verdictFaceAnimation(VerdictLayout::StartProduction, 1, "start_production", kStartWidth, kStartHeight,
                                              0, 0, {})};
    layout.nextInstanceId = 3;
    layout.instances = {Instance{2, "i_start", "cGUIInstAnimation", NONE, NONE,
                                 {intParam("AnimationId", 1), floatParam("PosX", kStartX), floatParam("PosY", kStartY)},
                                 {}}};
    // The face entry the production swaps per episode.
    layout.textures = {Texture{2, 0, float(kFaceTextureSize), float(kFaceTextureSize), {}, {}}};
    addShowFlow(layout);
    return layout;
}

Layout gameOverLayout() {
    Layout layout = verdictDesignLayout();
    const size_t sets = verdictSequencesOf(VerdictLayout::GameOver).size();
    // The sub-panel's choice column reads the same file: its end icon and
    // its touch polygon, which is only hit, never seen.
    Object icon = objectOf(5, "pg_icon_end", "cGUIObjTexture", sets);
    icon.statics = {vectorParam("Size", {16, 16, 0, 0})};
    Object touch = polygonOf(6, "pg_touch", kEntryWidth, kEntryHeight, -kEntryWidth / 2, -kEntryHeight / 2, sets);
    touch.statics.push_back(colourParam(0));
    // An entry that is off shows its text no more than its face.
    Object text = messageOf(4, "m_topic", -kEntryWidth / 2 + 20.0f, -20.0f, kEntryWidth - 40.0f, 40.0f, 32.0f, sets);
    const std::vector<uint32_t>& sequences = verdictSequencesOf(VerdictLayout::GameOver);
    for (size_t i = 0; i < sets; ++i) text.sets[i].statics = {visibleParam(sequences[i] != kVerdictHiddenSequence)};
    layout.animations = {verdictFaceAnimation(VerdictLayout::GameOver, 1, "topic", kEntryWidth, kEntryHeight,
                                              -kEntryWidth / 2, -kEntryHeight / 2, {text, icon, touch})};
    layout.nextInstanceId = 100;
    // The entries' texts are written in the main font.
    layout.fonts = {{0, kMsgWndFont}};
    // The root null holds the entry; the frame stands beside it.
    layout.instances = {Instance{5, "Null", "cGUIInstNull", 2, 1, {}, {}},
                        Instance{3, "i_topic", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}},
                        // The topic column clones 8 as its buttons (and hides 3); the list
                        // hides 8.
                        Instance{8, "i_frame", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}};
    addShowFlow(layout);
    return layout;
}

Layout parallaxLayout() {
    Layout layout = verdictDesignLayout();
    layout.animations = {verdictFaceAnimation(VerdictLayout::Parallax, 1, "parallax", 400.0f, 400.0f, 0, 0, {})};
    layout.nextInstanceId = 5;
    layout.instances = {Instance{2, "i_left", "cGUIInstAnimation", 1, NONE,
                                 {intParam("AnimationId", 1), floatParam("PosX", 200.0f), floatParam("PosY", 340.0f)},
                                 {}},
                        Instance{3, "Null", "cGUIInstNull", 2, NONE, {}, {}},
                        Instance{4, "i_right", "cGUIInstAnimation", NONE, NONE,
                                 {intParam("AnimationId", 1), floatParam("PosX", 1320.0f), floatParam("PosY", 340.0f)},
                                 {}}};
    addShowFlow(layout);
    return layout;
}

std::vector<std::pair<const char*, Layout>> verdictLayouts() {
    return {{kStartProductionLayoutJpn, startProductionLayout()},
            {kStartProductionLayoutEng, startProductionLayout()},
            {kGameOverLayout, gameOverLayout()},
            {kParallaxLayout, parallaxLayout()}};
}

std::vector<std::pair<const char*, uint32_t>> faceTextures() {
    std::vector<std::pair<const char*, uint32_t>> textures;
    for (uint32_t i = 0; i < std::size(kFaceTexturesQK); ++i) textures.emplace_back(kFaceTexturesQK[i], faceTextureColour(i));
    textures.emplace_back(kFaceTextureVX, faceTextureColour(5));
    return textures;
}

}  // namespace nSampleData
