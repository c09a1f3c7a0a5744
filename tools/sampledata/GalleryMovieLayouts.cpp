#include "sampledata/GalleryMovieLayouts.h"

#include <algorithm>

#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "sampledata/ArtLayouts.h"
#include "sampledata/ExtrasLayoutParts.h"

namespace nSampleData {

namespace {

using namespace nExtrasLayout;
using Art = uSpecialContentsArtGUI;

constexpr float kWindowMargin = 12.0f;

Object textOf(uint32_t id, const std::string& name, const GalleryTextBox& box, size_t sets) {
    return messageOf(id, name, box.x, box.y, box.width, box.height, kGalleryTextSize, sets);
}

Object panelOf(uint32_t id, const std::string& name, const GalleryTextBox& box, size_t sets) {
    return plainQuad(id, name, box.width + 2 * kWindowMargin, box.height + 2 * kWindowMargin, box.x - kWindowMargin,
                     box.y - kWindowMargin, kGalleryWindowColour, sets);
}

// The player's render target over the whole screen, all of its texels.
Animation screenAnimation(uint32_t id) {
    Animation animation = animationOf(id, "movie_screen", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         pictureOf(2, Art::MOVIE_SCREEN_OBJECT, 1280, 720, 0, 0, Art::MOVIE_SCREEN_TEXTURE,
                                   float(kGalleryMovieTargetWidth), float(kGalleryMovieTargetHeight), 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The window, its line, and the name plate that only sequence 1 shows.
Animation subtitleAnimation(uint32_t id) {
    Animation animation = animationOf(id, "movie_subtitle", {Art::SEQ_SUBTITLE_NAME, Art::SEQ_SUBTITLE_PLAIN}, 1);
    const size_t sets = 2;
    std::vector<Object> objects = {objectOf(1, "root", "cGUIObjRoot", sets),
                                   panelOf(2, "pg_subtitle_window", kGallerySubtitleLine, sets),
                                   textOf(3, Art::SUBTITLE_TEXT_OBJECT, kGallerySubtitleLine, sets),
                                   objectOf(4, "Null_name", "cGUIObjNull", sets),
                                   panelOf(5, "pg_name_plate", kGalleryNamePlate, sets),
                                   textOf(6, Art::SUBTITLE_NAME_OBJECT, kGalleryNamePlate, sets)};
    objects[3].sets[0].statics = {visibleParam(true)};
    objects[3].sets[1].statics = {visibleParam(false)};
    linkChildren(objects, 0, {1, 2, 3});
    linkChildren(objects, 3, {4, 5});
    animation.objects = std::move(objects);
    return animation;
}

Animation specialAnimation(uint32_t id) {
    Animation animation = animationOf(id, "movie_special", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), panelOf(2, "pg_special_window", kGallerySpecialLine, 1),
                         textOf(3, Art::SPECIAL_TEXT_OBJECT, kGallerySpecialLine, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The movie screen's parts after the list's, so they draw over it.
void addMovieScreen(Layout& layout) {
    uint32_t last = 0;
    for (const Animation& animation : layout.animations) last = std::max(last, animation.id);
    const uint32_t screen = last + 1, subtitle = last + 2, special = last + 3;
    layout.animations.push_back(screenAnimation(screen));
    layout.animations.push_back(subtitleAnimation(subtitle));
    layout.animations.push_back(specialAnimation(special));
    const size_t first = layout.instances.size();
    // The picture first: the windows draw over it.
    InstanceList instances(layout);
    instances.appendTop({instances.add(Art::MOVIE_SCREEN_INSTANCE, screen, 0, 0),
                         instances.add(Art::SUBTITLE_INSTANCE, subtitle, 0, 0, Art::SEQ_SUBTITLE_NAME),
                         instances.add(Art::SPECIAL_INSTANCE, special, 0, 0)});
    instances.finish();
    activateAll(layout, first);
    // The entry is empty until the gallery puts the player's target in.
    layout.textures.push_back(Texture{Art::MOVIE_SCREEN_TEXTURE, 0, float(kGalleryMovieTargetWidth),
                                      float(kGalleryMovieTargetHeight), std::nullopt, {}});
}

}  // namespace

Layout galleryLayout() {
    Layout layout = artLayout();
    addMovieScreen(layout);
    return layout;
}

}  // namespace nSampleData
