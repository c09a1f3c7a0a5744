#include "sampledata/TopViewSamples.h"

#include "sampledata/LayoutParts.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

constexpr uint32_t kTopViewIconSequence = 1000000;

Animation topViewIconAnimation() {
    Animation icon = animationOf(1, "demo_icon", {kTopViewIconSequence}, 30);
    Object picture = objectOf(1, "icon", "cGUIObjTexture", 1);
    picture.statics = {vectorParam("Size", {kTopViewIconSize, kTopViewIconSize, 0, 0}), wordParam("Texture", 0),
                       floatParam("PosX", -kTopViewIconSize * 0.5f), floatParam("PosY", -kTopViewIconSize * 0.5f)};
    icon.objects = {objectOf(0, "root", "cGUIObjRoot", 1), picture};
    linkUnderRoot(icon.objects);
    return icon;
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

}  // namespace nSampleData
