#include "sampledata/GalleryMovieLayouts.h"

#include <algorithm>

#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "sampledata/ArtLayouts.h"
#include "sampledata/ExtrasLayoutParts.h"

namespace nSampleData {

namespace {

using namespace nExtrasLayout;
using Art = uSpecialContentsArtGUI;

// The player's render target over the whole screen, all of its texels.
Animation screenAnimation(uint32_t id) {
    Animation animation = animationOf(id, "movie_screen", {1}, 1);
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         pictureOf(2, Art::MOVIE_SCREEN_OBJECT, 1280, 720, 0, 0, Art::MOVIE_SCREEN_TEXTURE,
                                   float(kGalleryMovieTargetWidth), float(kGalleryMovieTargetHeight), 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

uint32_t indexOf(const Layout& layout, const std::string& name) {
    for (uint32_t i = 0; i < layout.instances.size(); ++i)
        if (layout.instances[i].name == name) return i;
    return NONE;
}

// The picture goes into the theater right after the curtain: the theater
// shows it while the curtain is up, and the windows draw over it.
void addMovieScreen(Layout& layout) {
    uint32_t last = 0;
    for (const Animation& animation : layout.animations) last = std::max(last, animation.id);
    layout.animations.push_back(screenAnimation(last + 1));
    const size_t first = layout.instances.size();
    InstanceList instances(layout);
    const uint32_t picture = instances.add(Art::MOVIE_SCREEN_INSTANCE, last + 1, 0, 0);
    instances.finish();
    const uint32_t curtain = indexOf(layout, "i_theater");
    if (curtain == NONE) {
        instances.appendTop({picture});
    } else {
        layout.instances[picture].next = layout.instances[curtain].next;
        layout.instances[curtain].next = picture;
    }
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
