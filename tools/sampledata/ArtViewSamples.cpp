#include "sampledata/ArtViewSamples.h"

#include "game/gui/front/uSpecialContentsArtViewGUI.h"
#include "sampledata/LayoutParts.h"
#include "texture/TextureWriter.h"

namespace nSampleData {

namespace {

using View = uSpecialContentsArtViewGUI;
constexpr uint32_t kArtViewTexels = kArtViewPictureTexels;
static_assert(kArtViewPictureWidth == View::DEFAULT_WIDTH && kArtViewPictureHeight == View::DEFAULT_HEIGHT);
static_assert(kArtViewZoomMax == View::SCALE_MAX);

// The picture's colour, its left column of texels in the darker edge
// colour: the edge between them shows where zoom and pan put the picture.
std::vector<uint8_t> edgedPicture(uint32_t colour, uint16_t texVersion) {
    nTextureFixture::Tex tex;
    tex.version = texVersion;
    tex.width = tex.height = kArtViewTexels;
    tex.format = 7;
    std::vector<uint8_t> level;
    for (uint32_t texel = 0; texel < kArtViewTexels * kArtViewTexels; ++texel) {
        const uint32_t texelColour = texel % kArtViewTexels == 0 ? artViewEdgeColour(colour) : colour;
        for (uint32_t channel = 0; channel < 4; ++channel) level.push_back(uint8_t(texelColour >> (8 * channel)));
    }
    tex.faces = {{level}};
    return nTextureFixture::writeTex(tex);
}

using namespace nLayoutParts;

enum ArtViewAnimation : uint32_t { ANIM_PICTURE = 1, ANIM_WINDOW, ANIM_PAGING, ANIM_COUNT, ANIM_MARKER, ANIM_TESTIMONY };

Object quadOf(uint32_t id, const std::string& name, float width, float height, float x, float y, uint32_t colour, size_t sets) {
    Object quad = polygonOf(id, name, width, height, x, y, sets);
    quad.statics.push_back(colourParam(colour));
    return quad;
}

Object childRootOf(uint32_t id, const std::string& name, uint32_t animation, float x, float y, size_t sets) {
    Object root = objectOf(id, name, "cGUIObjChildAnimationRoot", sets);
    root.statics = {floatParam("PosX", x), floatParam("PosY", y)};
    root.extra = childRootExtra(-1, int32_t(animation));
    return root;
}

// Links `children` (indexes into `objects`) in order under `parent`.
void linkUnder(std::vector<Object>& objects, uint32_t parent, const std::vector<uint32_t>& children) {
    objects[parent].child = children.empty() ? NONE : children.front();
    for (size_t i = 0; i < children.size(); ++i)
        objects[children[i]].next = i + 1 < children.size() ? children[i + 1] : NONE;
}

// The picture fills the screen above the text window.
Animation pictureAnimation() {
    Animation animation = animationOf(ANIM_PICTURE, "art_picture", {1}, kArtViewPictureFrames);
    Object picture = objectOf(2, "t_picture", "cGUIObjTexture", 1);
    picture.statics = {vectorParam("Size", {uSpecialContentsArtViewGUI::DEFAULT_WIDTH, uSpecialContentsArtViewGUI::DEFAULT_HEIGHT, 0, 0}),
                       wordParam("Texture", uSpecialContentsArtViewGUI::PICTURE_TEXTURE), floatParam("PosX", 0),
                       floatParam("PosY", 0), vectorParam("mTextureRect", {0, 0, 4, 4})};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), picture};
    linkUnderRoot(animation.objects);
    return animation;
}

// The window's panel, the two languages' texts, the paging arrows (9,
// hidden for one page), the page count (6) over its twelve markers (13-24)
// and the testimony mark; sequence 2 shows the window, 3 hides it.
Animation windowAnimation() {
    Animation animation = animationOf(ANIM_WINDOW, "art_text_window", {1, 2, 3}, 1);
    const size_t sets = 3;
    using View = uSpecialContentsArtViewGUI;
    std::vector<Object> objects = {
        objectOf(1, "root", "cGUIObjRoot", sets),                                                    // 0
        quadOf(2, "pg_window", 1040, 140, kArtViewTextX, kArtViewTextY, 0xC0302020u, sets),          // 1
        objectOf(3, "Null_jpn", "cGUIObjNull", sets),                                                // 2
        messageOf(4, "m_text_jpn", kArtViewTextX + 24, kArtViewTextY + 20, 900, 100, 24, sets),      // 3
        objectOf(5, "Null_eng", "cGUIObjNull", sets),                                                // 4
        messageOf(7, "m_text_eng", kArtViewTextX + 24, kArtViewTextY + 20, 900, 100, 24, sets),      // 5
        childRootOf(View::PAGING_OBJECT, "Null_paging", ANIM_PAGING, kArtViewTextX + 960, kArtViewTextY + 50, sets),  // 6
        objectOf(8, "Null_scale", "cGUIObjNull", sets),                                              // 7
        childRootOf(View::PAGE_COUNT_OBJECT, "Null_page_count", ANIM_COUNT, kArtViewTextX + 24, kArtViewTextY + 116, sets),  // 8
        childRootOf(10, "Null_testimony", ANIM_TESTIMONY, kArtViewTextX + 1000, kArtViewTextY + 8, sets),  // 9
    };
    std::vector<uint32_t> markers;
    for (uint32_t k = 0; k < uint32_t(View::PAGE_MAX); ++k) {
        markers.push_back(uint32_t(objects.size()));
        objects.push_back(childRootOf(View::FIRST_MARKER_OBJECT + k, "Null_marker" + std::to_string(k), ANIM_MARKER, 16.0f * float(k), 0, sets));
    }
    // Hidden in sequence 3 with everything under it.
    for (size_t i = 0; i < sets; ++i) objects[0].sets[i].statics = {visibleParam(i != 2)};
    linkUnder(objects, 0, {1, 2, 4, 6, 8, 9});
    linkUnder(objects, 2, {3});
    linkUnder(objects, 4, {5});
    linkUnder(objects, 6, {7});
    linkUnder(objects, 8, markers);
    animation.objects = std::move(objects);
    return animation;
}

// The arrows: hidden (10012) or shown (1000033).
Animation pagingAnimation() {
    Animation animation = animationOf(ANIM_PAGING, "art_paging", {10012, 1000033}, 1);
    Object arrows = quadOf(2, "pg_arrows", 40, 24, 0, 0, 0xFFFFFFFFu, 2);
    arrows.sets[0].statics = {visibleParam(false)};
    arrows.sets[1].statics = {visibleParam(true)};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 2), arrows};
    linkUnderRoot(animation.objects);
    return animation;
}

// The page count's own sequences (1000016-1000027) show a bar as long as the count.
Animation countAnimation() {
    std::vector<uint32_t> sequences;
    for (uint32_t n = 1; n <= uint32_t(uSpecialContentsArtViewGUI::PAGE_MAX); ++n) sequences.push_back(uSpecialContentsArtViewGUI::SEQ_PAGE_COUNT_BASE + n);
    Animation animation = animationOf(ANIM_COUNT, "art_page_count", sequences, 1);
    Object bar = quadOf(2, "pg_count", 16, 4, 0, 12, 0xFF808080u, sequences.size());
    for (size_t i = 0; i < sequences.size(); ++i) bar.sets[i].statics = {vectorParam("Size", {16.0f * float(i + 1) - 4.0f, 4, 0, 0})};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sequences.size()), bar};
    linkUnderRoot(animation.objects);
    return animation;
}

// A marker: white for the current page (1), grey for the others (7).
Animation markerAnimation() {
    Animation animation = animationOf(ANIM_MARKER, "art_page_marker", {1, 7}, 1);
    Object dot = polygonOf(2, "pg_marker", 12, 12, 0, 0, 2);
    dot.sets[0].statics = {colourParam(0xFFFFFFFFu)};
    dot.sets[1].statics = {colourParam(0xFF606060u)};
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 2), dot};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation testimonyAnimation() {
    Animation animation = animationOf(ANIM_TESTIMONY, "art_testimony", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), quadOf(2, "pg_testimony", 24, 24, 0, 0, 0xFF40C0FFu, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

Instance animationInstance(uint32_t id, const std::string& name, uint32_t animation, uint32_t next) {
    return Instance{id, name, "cGUIInstAnimation", next, NONE, {wordParam("AnimationId", animation), wordParam("SequenceId", 1)}, {}};
}

}  // namespace

Layout artViewLayout() {
    Layout layout;
    layout.animations = {pictureAnimation(), windowAnimation(), pagingAnimation(), countAnimation(), markerAnimation(), testimonyAnimation()};
    layout.instances = {animationInstance(2, "i_artPicture", ANIM_PICTURE, 1), animationInstance(3, "i_artTextWindow", ANIM_WINDOW, NONE)};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 4;
    layout.fonts = {{0, "UI\\0_system\\00_font\\font00_jpn"}};
    layout.textures = {Texture{uSpecialContentsArtViewGUI::PICTURE_TEXTURE, 0, 4, 4, std::nullopt, {}}};
    for (const Instance& instance : layout.instances) {
        Param execute = typedParam("Execute", 3);
        execute.keys = {Key{0, 0, {}}};
        execute.bools = {1};
        execute.instanceId = instance.id;
        layout.executeTracks.push_back(execute);
    }
    // The start rests in flow 3; the opening (4) and closing (5) last a
    // frame and lead there.
    State rest;
    rest.transitionKind = 2;
    State step;
    step.transitionKind = 1;
    step.transitionOperand = 1;
    step.next = 1;
    layout.flows = {Flow{1, 0, "start", 1}, Flow{3, 2, "show", 0}, Flow{4, 2, "open", 1}, Flow{5, 2, "close", 2}};
    layout.states = {rest, step, step};
    return layout;
}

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


std::vector<std::pair<std::string, std::vector<uint8_t>>> artViewPictures(uint16_t texVersion) {
    std::vector<std::string> paths;
    for (int group = 0; group < View::GROUP_NUM; ++group) {
        char path[View::PATH_LIMIT + 1];
        for (const bool cleared : {false, true}) {
            if (cleared && group != 7) continue;
            if (View::picturePathOf(path, group, 0, false, cleared, cleared)) paths.push_back(path);
        }
    }
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
    for (uint32_t n = 0; n < paths.size(); ++n) pictures.push_back({paths[n], edgedPicture(artViewPictureColour(n), texVersion)});
    return pictures;
}

}  // namespace nSampleData
