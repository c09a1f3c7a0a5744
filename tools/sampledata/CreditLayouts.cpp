#include "sampledata/CreditLayouts.h"

#include "game/gui/front/uCreditGUIs.h"
#include "game/gui/front/uSpecialContentsCreditGUI.h"
#include "sampledata/LayoutParts.h"
#include "sampledata/SampleData.h"
#include "sampledata/ScreenArt.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;
using PortCredit = uSpecialContentsCreditGUI;

constexpr const char* kCreditFont = "UI\\0_system\\00_font\\font00_jpn";
// Pictures are drawn at 1.5 times their texels on the design screen, so
// they show one texel a pixel on the 1280 x 720 one.
constexpr float kTexelToDesign = 1.5f;
// A stage's opening and closing take this long; the rest hold.
constexpr uint32_t kStageFrames = kCreditStageFrames;

// The port credits' own pictures beside the list's texture ids.
enum PortTexture : uint32_t {
    TEX_TITLE1 = 40,
    TEX_TITLE1_ENG = 41,
    TEX_TITLE2 = 42,
    TEX_TITLE2_ENG = 43,
    TEX_MAKER = 44,
    TEX_CHARA = 45,
};
// The nQK second part's Japanese layer plates, from this id on.
constexpr uint32_t kRollTextureBase = 100;
constexpr uint32_t kRollPlates = 14;
// The layer's last stop; each plate k stands where the layer's PosX of
// k x kRollPitch brings it to the screen's middle.
constexpr float kRollPitch = kQKRollPitch;
constexpr float kRollLastStop = 38575.0f;

struct PictureSpec {
    uint32_t texture;
    uint32_t width, height;  // texels
    uint32_t colour;         // the plate's top shade
};

PanelStyle plateStyle(uint32_t colour) { return {colour, 0xFF202020u, 0xFFE0E0E0u, 10, 3}; }

Param textureParam(uint32_t texture) { return wordParam("Texture", texture); }

// A texture object of `width` x `height` texels drawn at the design scale.
Object pictureOf(uint32_t id, const std::string& name, uint32_t texture, uint32_t width, uint32_t height, float x, float y,
                 size_t sets) {
    Object object = objectOf(id, name, "cGUIObjTexture", sets);
    object.statics = {vectorParam("Size", {float(width) * kTexelToDesign, float(height) * kTexelToDesign, 0, 0}),
                      textureParam(texture), wordParam("SamplerState", 2), floatParam("PosX", x), floatParam("PosY", y),
                      vectorParam("mTextureRect", {0, 0, float(width), float(height)})};
    return object;
}

// Shown only in the sequences `shown` accepts.
template <class Shown>
void showIn(Object& object, const Animation& animation, Shown shown) {
    for (size_t i = 0; i < object.sets.size(); ++i) object.sets[i].statics.push_back(visibleParam(shown(animation.sequences[i].id)));
}

Animation animationWith(uint32_t id, const std::string& name, const std::vector<std::pair<uint32_t, uint32_t>>& sequences) {
    Animation animation;
    animation.id = id;
    animation.name = name;
    for (const auto& [sequence, frames] : sequences)
        animation.sequences.push_back({sequence, frames, std::string("s").append(std::to_string(sequence))});
    return animation;
}

// A stage part: opens (2), holds (1) and closes (3), out of sight while it
// closes; `objects` after the root.
Animation stageAnimation(uint32_t id, const std::string& name, std::vector<Object> objects) {
    Animation animation = animationWith(id, name, {{1, 60}, {2, kStageFrames}, {3, kStageFrames}});
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 3)};
    for (Object& object : objects) {
        showIn(object, animation, [](uint32_t sequence) { return sequence != 3; });
        animation.objects.push_back(std::move(object));
    }
    linkUnderRoot(animation.objects);
    return animation;
}

Instance instanceOf(const std::string& name, uint32_t animation, float x = 0, float y = 0) {
    std::vector<Param> start = {floatParam("PosX", x), floatParam("PosY", y)};
    if (animation == 0) return Instance{0, name, "cGUIInstNull", NONE, NONE, start, {}};
    start.insert(start.begin(), {wordParam("AnimationId", animation), wordParam("SequenceId", 1)});
    return Instance{0, name, "cGUIInstAnimation", NONE, NONE, start, {}};
}

// The instances (parents before their children; the others become
// siblings at the layout's top), each active from the start in a resting
// flow, the whole under the design-to-screen scale.
Layout screenLayout(std::vector<Animation> animations, std::vector<Instance> instances, const std::vector<PictureSpec>& pictures,
                    const std::string& folder) {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.animations = std::move(animations);
    layout.instances = std::move(instances);
    for (size_t i = 0; i + 1 < layout.instances.size(); ++i)
        if (layout.instances[i].next == NONE && layout.instances[i].child == NONE) layout.instances[i].next = uint32_t(i + 1);
    layout.rootFirstChild = 0;
    // Instance ids start at 2, as the layout tools number them.
    uint32_t nextId = 2;
    for (Instance& instance : layout.instances) {
        instance.id = nextId++;
        Param execute = typedParam("Execute", 3);
        execute.keys = {Key{0, 0, {}}};
        execute.bools = {1};
        execute.instanceId = instance.id;
        layout.executeTracks.push_back(execute);
    }
    layout.nextInstanceId = nextId;
    layout.fonts = {{0, kCreditFont}};
    for (const PictureSpec& picture : pictures)
        layout.textures.push_back(Texture{picture.texture, 0, float(picture.width), float(picture.height),
                                          folder + "\\tex\\credit_picture" + std::to_string(picture.texture), {}});
    State rest;
    rest.transitionKind = 2;
    layout.flows = {Flow{1, 0, "start", 1}, Flow{3, 2, "show", 0}};
    layout.states = {rest};
    return underScreenScale(std::move(layout));
}

// ---- The port credits ----

constexpr const char* kPortFolder = "UI\\4_menu\\48_credit_MP";
const PictureSpec kPortLogo = {0, 320, 80, 0};
const PictureSpec kPortSlide = {0, 320, 240, 0};

std::vector<PictureSpec> portPictures() {
    std::vector<PictureSpec> pictures = {{TEX_TITLE1, 480, 120, 0xFF2040A0u}, {TEX_TITLE1_ENG, 480, 120, 0xFF2040A0u},
                                         {TEX_TITLE2, 480, 120, 0xFF208040u}, {TEX_TITLE2_ENG, 480, 120, 0xFF208040u},
                                         {TEX_MAKER, 360, 90, 0xFF606060u},  {TEX_CHARA, 160, 200, 0xFF4080C0u}};
    for (s32 k = 0; k < PortCredit::TEXTURE_NUM; ++k) {
        PictureSpec picture = k < 2 ? kPortLogo : kPortSlide;
        picture.texture = uint32_t(PortCredit::TEXTURES[k]);
        picture.colour = portCreditPlateColour(uint32_t(k));
        pictures.push_back(picture);
    }
    return pictures;
}

enum PortAnimation : uint32_t {
    ANIM_TITLE1 = 1, ANIM_TITLE1_ENG, ANIM_TITLE2, ANIM_TITLE2_ENG, ANIM_MAKER, ANIM_CAPTION, ANIM_PICTURE, ANIM_LIST,
    ANIM_COMPANY, ANIM_BLOCK, ANIM_BACKGROUND, ANIM_LOGO, ANIM_CHARA,
};

Animation titleAnimation(uint32_t id, const std::string& name, uint32_t texture) {
    return stageAnimation(id, name, {pictureOf(2, "t_logo", texture, 480, 120, kPortTitleX, kPortTitleY, 3)});
}

// The maker logo stands at PosY -125 when the scroll is over: its picture
// sits so that it is then in the screen's middle.
Animation makerAnimation() {
    const float height = 90 * kTexelToDesign;
    return stageAnimation(ANIM_MAKER, "credit_maker",
                          {pictureOf(2, "t_maker", TEX_MAKER, 360, 90, 960 - 270, 540 - height / 2 - PortCredit::MAKER_OFFSET, 3)});
}

Animation captionAnimation() {
    return stageAnimation(ANIM_CAPTION, "credit_caption",
                          {messageOf(2, "text1", kPortCaptionX, kPortCaptionY, 1000, 64, kPortCaptionFontSize, 3)});
}

// The slideshow: pic0 shows in its opening and holding, the change-over
// shows the next picture (pic1), the closing shows neither.
Animation pictureAnimation() {
    Animation animation = animationWith(ANIM_PICTURE, "credit_picture",
                                        {{1, 60}, {2, kStageFrames}, {3, kStageFrames}, {PortCredit::SEQ_CHANGE, kStageFrames}});
    Object pic0 = pictureOf(2, "pic0", uint32_t(PortCredit::TEXTURES[2]), 320, 240, kPortPictureX, kPortPictureY, 4);
    Object pic1 = pictureOf(3, "pic1", uint32_t(PortCredit::TEXTURES[3]), 320, 240, kPortPictureX, kPortPictureY, 4);
    showIn(pic1, animation, [](uint32_t sequence) { return sequence == PortCredit::SEQ_CHANGE; });
    showIn(pic0, animation, [](uint32_t sequence) { return sequence != PortCredit::SEQ_CHANGE && sequence != PortCredit::SEQ_CLOSE; });
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 4), pic0, pic1};
    linkUnderRoot(animation.objects);
    return animation;
}

// The two columns; their texts run as long as the list.
Animation listAnimation() {
    Animation animation = animationWith(ANIM_LIST, "credit_list", {{1, 60}});
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         messageOf(2, "staffName", kPortJobColumnX, 0, 640, 16000, kPortListFontSize, 1),
                         messageOf(3, "staffName_1", kPortNameColumnX, 0, 640, 16000, kPortListFontSize, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// A company name, larger than the names unless the list gives it theirs.
Animation companyAnimation() {
    Animation animation = animationWith(ANIM_COMPANY, "credit_corporate", {{1, 60}});
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         messageOf(2, "corporateName", kPortNameColumnX, 0, 900, 60, 44, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The opening (and, cloned, the closing) block: a title over its names.
Animation blockAnimation() {
    Animation animation = animationWith(ANIM_BLOCK, "credit_DP", {{1, 60}});
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), messageOf(2, "text_DP", 660, 0, 900, 60, 44, 1),
                         messageOf(3, "text_DP_name", 660, 44, 900, 400, kPortListFontSize, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation logoAnimation() {
    Animation animation = animationWith(ANIM_LOGO, "credit_corporate_logo", {{1, 60}});
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1),
                         pictureOf(2, "t_corporateLogo", uint32_t(PortCredit::TEXTURES[0]), 320, 80, kPortNameColumnX, 0, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// The backdrop carries the screen's marker, in its place on the screen.
Animation backgroundAnimation() {
    const ScreenMarker* marker = screenMarker(kPortCreditLayout);
    const float size = 32.0f / kDesignToScreen;
    Animation animation = animationWith(ANIM_BACKGROUND, "credit_BG", {{1, 60}});
    Object quad = polygonOf(2, "pg_marker", size, size, float(marker->x) / kDesignToScreen, float(marker->y) / kDesignToScreen, 1);
    quad.statics.push_back(colourParam(marker->color));
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), quad};
    linkUnderRoot(animation.objects);
    return animation;
}

Animation charaAnimation() {
    Animation animation = animationWith(ANIM_CHARA, "credit_chara", {{1, 60}});
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", 1), pictureOf(2, "t_chara", TEX_CHARA, 160, 200, 1560, 640, 1)};
    linkUnderRoot(animation.objects);
    return animation;
}

// ---- The nQK ending credits ----

constexpr const char* kQKFirstFolder = "UI\\4_menu\\45_credit_QK";
constexpr const char* kQKSecondFolder = "UI\\4_menu\\47_credit_text_QK";

// Card n (1-12) shows picture n; sequence 10012 (card 0) shows nothing.
std::vector<PictureSpec> qkCardPictures() {
    std::vector<PictureSpec> pictures;
    for (uint32_t card = 1; card < uQKCreditFirstGUI::CARD_NUM; ++card) pictures.push_back({card, 480, 120, 0xFF603080u + card * 0x00081000u});
    return pictures;
}

std::vector<PictureSpec> qkPagePictures() {
    std::vector<PictureSpec> pictures;
    for (s32 group = 0; group < uQKCreditSecondGUI::GROUP_NUM; ++group)
        for (s32 index = 0; index < uQKCreditSecondGUI::PAGES_PER_GROUP; ++index)
            if (const s32 texture = uQKCreditSecondGUI::pageTexture(group, index); texture >= 0)
                pictures.push_back({uint32_t(texture), 480, 160, 0xFF305070u + uint32_t(group) * 0x00101008u});
    return pictures;
}

std::vector<PictureSpec> qkRollPictures() {
    std::vector<PictureSpec> pictures;
    for (uint32_t k = 0; k < kRollPlates; ++k) pictures.push_back({kRollTextureBase + k, 480, 80, 0xFF704030u + k * 0x00060804u});
    return pictures;
}

// Where the layer's PosX brings plate k to the screen's middle; the last
// plate waits at the layer's last stop.
float rollStop(uint32_t k) { return k + 1 < kRollPlates ? kRollPitch * float(k) : kRollLastStop; }

// ---- The nVX ending credits and the shared background ----

constexpr const char* kVXFirstFolder = "UI\\4_menu\\45_credit";
constexpr const char* kVXSecondFolder = "UI\\4_menu\\47_credit_text";
constexpr const char* kBackgroundFolder = "UI\\4_menu\\46_credit_local";
// The Japanese layer's plates stand kVXRollPitch apart along the layer;
// plate k comes to the screen's middle at the layer's PosX of k x pitch.
constexpr uint32_t kVXRollPlates = 12;
constexpr float kVXRollPitch = 4000.0f;
// The background's strips, one every kBackgroundPitch units of its scroll.
constexpr uint32_t kBackgroundStrips = 6;

// Page n (1-12) of the first part shows picture n.
std::vector<PictureSpec> vxPagePictures() {
    std::vector<PictureSpec> pictures;
    for (uint32_t page = 1; page <= uCreditFirstGUI::PAGE_NUM; ++page)
        pictures.push_back({page, 480, 120, 0xFF306080u + page * 0x00080810u});
    return pictures;
}

std::vector<PictureSpec> vxStaffPictures() {
    std::vector<PictureSpec> pictures;
    for (u32 group = 0; group < uCreditSecondGUI::GROUP_NUM; ++group)
        for (u32 page = 0; page < uCreditSecondGUI::GROUP_PAGES; ++page)
            if (const s32 texture = uCreditSecondGUI::PAGE_TEXTURES[group][page]; texture >= 0)
                pictures.push_back({uint32_t(texture), 480, 160, 0xFF507030u + group * 0x00100810u});
    for (uint32_t k = 0; k < kVXRollPlates; ++k) pictures.push_back({kRollTextureBase + k, 480, 80, 0xFF304070u + k * 0x00060408u});
    return pictures;
}

std::vector<PictureSpec> backgroundPictures() {
    std::vector<PictureSpec> pictures;
    for (uint32_t k = 0; k < kBackgroundStrips; ++k) pictures.push_back({1 + k, 320, 480, 0xFF402818u + k * 0x00080A0Cu});
    return pictures;
}

}  // namespace

// Logos brown, pictures blue-grey, each a little lighter than the one before.
uint32_t portCreditPlateColour(uint32_t k) { return (k < 2 ? 0xFF805020u : 0xFF406080u) + k * 0x00040608u; }

std::string portCreditPictureName(uint32_t texture) {
    switch (texture) {
    case TEX_TITLE1: return "Port Title Logo 1";
    case TEX_TITLE1_ENG: return "Port Title Logo 1 (English)";
    case TEX_TITLE2: return "Port Title Logo 2";
    case TEX_TITLE2_ENG: return "Port Title Logo 2 (English)";
    case TEX_MAKER: return "Sample Maker";
    case TEX_CHARA: return "Chara";
    default: break;
    }
    for (s32 k = 0; k < PortCredit::TEXTURE_NUM; ++k) {
        if (uint32_t(PortCredit::TEXTURES[k]) != texture) continue;
        if (k < 2) return k == 0 ? "Company Logo A" : "Company Logo B";
        return "Credit Picture " + std::to_string(k - 1);
    }
    return {};
}

std::string qkCreditPictureName(bool second, uint32_t texture) {
    if (!second) return texture >= 1 && texture < uQKCreditFirstGUI::CARD_NUM ? "QK Credit Card " + std::to_string(texture) : "";
    if (texture >= kRollTextureBase && texture < kRollTextureBase + kRollPlates)
        return "QK Staff Roll " + std::to_string(texture - kRollTextureBase + 1);
    for (s32 group = 0; group < uQKCreditSecondGUI::GROUP_NUM; ++group)
        for (s32 index = 0; index < uQKCreditSecondGUI::PAGES_PER_GROUP; ++index)
            if (uQKCreditSecondGUI::pageTexture(group, index) == s32(texture))
                return "QK Staff Page " + std::to_string(group) + "-" + std::to_string(index);
    return {};
}

Layout portCreditLayout() {
    std::vector<Animation> animations = {
        titleAnimation(ANIM_TITLE1, "credit_title1", TEX_TITLE1), titleAnimation(ANIM_TITLE1_ENG, "credit_title1_eng", TEX_TITLE1_ENG),
        titleAnimation(ANIM_TITLE2, "credit_title2", TEX_TITLE2), titleAnimation(ANIM_TITLE2_ENG, "credit_title2_eng", TEX_TITLE2_ENG),
        makerAnimation(), captionAnimation(), pictureAnimation(), listAnimation(), companyAnimation(), blockAnimation(),
        backgroundAnimation(), logoAnimation(), charaAnimation()};
    // Drawn in this order: the backdrop first, the list's parts over it.
    std::vector<Instance> instances = {
        instanceOf("i_BG", ANIM_BACKGROUND),
        instanceOf("i_chraAnime", ANIM_CHARA),
        instanceOf("i_picture", ANIM_PICTURE),
        instanceOf("i_titlelogo1", ANIM_TITLE1),
        instanceOf("i_titlelogo1_eng", ANIM_TITLE1_ENG),
        instanceOf("i_titlelogo2", ANIM_TITLE2),
        instanceOf("i_titlelogo2_eng", ANIM_TITLE2_ENG),
        instanceOf("i_crecit1", ANIM_CAPTION),
        instanceOf("i_crecit_DP", ANIM_BLOCK, 0, PortCredit::SCROLL_START),
        instanceOf("i_credit", ANIM_LIST, 0, PortCredit::SCROLL_START),
        instanceOf("i_credit_corporate", ANIM_COMPANY, 0, PortCredit::SCROLL_START),
        instanceOf("i_corporateLogo", ANIM_LOGO, 0, PortCredit::SCROLL_START),
        instanceOf("i_juxlogo", ANIM_MAKER, 0, PortCredit::SCROLL_START),
    };
    return screenLayout(std::move(animations), std::move(instances), portPictures(), kPortFolder);
}

Layout qkCreditFirstLayout() {
    std::vector<std::pair<uint32_t, uint32_t>> sequences;
    // Each card shows 3 seconds at the base rate; the hidden one a frame.
    for (uint32_t card = 0; card < uQKCreditFirstGUI::CARD_NUM; ++card)
        sequences.push_back({uQKCreditFirstGUI::CARD_SEQUENCES[card], card == 0 ? 1u : 90u});
    Animation animation = animationWith(1, "credit_card", sequences);
    const size_t sets = sequences.size();
    Object card = pictureOf(2, "t_card", 1, 480, 120, kQKCardX, kQKCardY, sets);
    for (size_t i = 0; i < sets; ++i) {
        card.sets[i].statics = {visibleParam(i != 0)};
        if (i != 0) card.sets[i].statics.push_back(textureParam(uint32_t(i)));
    }
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), card};
    linkUnderRoot(animation.objects);
    Instance credit = instanceOf("i_credit", 1);
    credit.start[1] = wordParam("SequenceId", uQKCreditFirstGUI::SEQ_HIDDEN);
    return screenLayout({animation}, {credit}, qkCardPictures(), kQKFirstFolder);
}

Layout qkCreditSecondLayout(bool japanese) {
    if (japanese) {
        // The layer moves right as its PosX grows: plate k waits at
        // -rollStop(k) to come to the middle at that position.
        std::vector<std::pair<uint32_t, uint32_t>> sequences;
        for (uint32_t k = 0; k < kRollPlates; ++k) sequences.push_back({k + 1, 60});
        Animation plate = animationWith(1, "credit_roll_plate", sequences);
        Object picture = pictureOf(2, "t_roll", kRollTextureBase, 480, 80, kQKRollX, kQKRollY, kRollPlates);
        for (uint32_t k = 0; k < kRollPlates; ++k) picture.sets[k].statics = {textureParam(kRollTextureBase + k)};
        plate.objects = {objectOf(1, "root", "cGUIObjRoot", kRollPlates), picture};
        linkUnderRoot(plate.objects);
        std::vector<Instance> instances = {instanceOf("Null0", 0)};
        for (uint32_t k = 0; k < kRollPlates; ++k) {
            Instance instance = instanceOf("i_roll" + std::to_string(k), 1, -rollStop(k), 0);
            instance.start[1] = wordParam("SequenceId", k + 1);
            if (k + 1 < kRollPlates) instance.next = k + 2;
            instances.push_back(instance);
        }
        instances[0].child = 1;
        return screenLayout({plate}, std::move(instances), qkRollPictures(), kQKSecondFolder);
    }
    using Second = uQKCreditSecondGUI;
    Animation staff = animationWith(1, "credit_staff", {{Second::SEQ_STAFF_HOLD, 60}, {Second::SEQ_STAFF_IN, 10},
                                                        {Second::SEQ_STAFF_OUT, 10}, {Second::SEQ_STAFF_HIDDEN, 1}});
    Object page = pictureOf(2, "text00", uint32_t(Second::pageTexture(0, 0)), 480, 160, 960 - 360, 540 - 120, 4);
    showIn(page, staff, [](uint32_t sequence) { return sequence != Second::SEQ_STAFF_HIDDEN; });
    staff.objects = {objectOf(1, "root", "cGUIObjRoot", 4), page};
    linkUnderRoot(staff.objects);
    std::vector<Instance> instances = {instanceOf("Null", 0), instanceOf("i_staff", 1)};
    instances[0].child = 1;
    return screenLayout({staff}, std::move(instances), qkPagePictures(), kQKSecondFolder);
}

std::string vxCreditPictureName(uint32_t part, uint32_t texture) {
    if (part == 0) return texture >= 1 && texture <= uCreditFirstGUI::PAGE_NUM ? "Credit Page " + std::to_string(texture) : "";
    if (part == 2) return texture >= 1 && texture <= kBackgroundStrips ? "Credit Background " + std::to_string(texture) : "";
    if (texture >= kRollTextureBase && texture < kRollTextureBase + kVXRollPlates)
        return "Staff Roll " + std::to_string(texture - kRollTextureBase + 1);
    for (u32 group = 0; group < uCreditSecondGUI::GROUP_NUM; ++group)
        for (u32 page = 0; page < uCreditSecondGUI::GROUP_PAGES; ++page)
            if (uCreditSecondGUI::PAGE_TEXTURES[group][page] == s32(texture))
                return "Staff Page " + std::to_string(group) + "-" + std::to_string(page);
    return {};
}

Layout vxCreditFirstLayout() {
    std::vector<std::pair<uint32_t, uint32_t>> sequences = {{nTitleGUI::SEQ_HIDDEN, 1}};
    // Each page shows 3 seconds at the base rate, then hides itself.
    for (uint32_t page = 0; page < uCreditFirstGUI::PAGE_NUM; ++page) sequences.push_back({uCreditFirstGUI::PAGE_SEQUENCES[page], 90});
    Animation animation = animationWith(1, "credit_page", sequences);
    const size_t sets = sequences.size();
    Object picture = pictureOf(2, "t_page", 1, 480, 120, kVXPageX, kVXPageY, sets);
    for (size_t i = 0; i < sets; ++i) {
        picture.sets[i].statics = {visibleParam(i != 0)};
        if (i != 0) picture.sets[i].statics.push_back(textureParam(uint32_t(i)));
    }
    animation.objects = {objectOf(1, "root", "cGUIObjRoot", sets), picture};
    linkUnderRoot(animation.objects);
    Instance credit = instanceOf("i_credit", 1);
    credit.start[1] = wordParam("SequenceId", nTitleGUI::SEQ_HIDDEN);
    return screenLayout({animation}, {credit}, vxPagePictures(), kVXFirstFolder);
}

Layout vxCreditSecondLayout(bool japanese) {
    if (japanese) {
        std::vector<std::pair<uint32_t, uint32_t>> sequences;
        for (uint32_t k = 0; k < kVXRollPlates; ++k) sequences.push_back({k + 1, 60});
        Animation plate = animationWith(1, "credit_roll_plate", sequences);
        Object picture = pictureOf(2, "t_roll", kRollTextureBase, 480, 80, 960 - 360, 540 - 60, kVXRollPlates);
        for (uint32_t k = 0; k < kVXRollPlates; ++k) picture.sets[k].statics = {textureParam(kRollTextureBase + k)};
        plate.objects = {objectOf(1, "root", "cGUIObjRoot", kVXRollPlates), picture};
        linkUnderRoot(plate.objects);
        std::vector<Instance> instances = {instanceOf("Null0", 0)};
        for (uint32_t k = 0; k < kVXRollPlates; ++k) {
            Instance instance = instanceOf("i_roll" + std::to_string(k), 1, -kVXRollPitch * float(k), 0);
            instance.start[1] = wordParam("SequenceId", k + 1);
            if (k + 1 < kVXRollPlates) instance.next = k + 2;
            instances.push_back(instance);
        }
        instances[0].child = 1;
        return screenLayout({plate}, std::move(instances), vxStaffPictures(), kVXSecondFolder);
    }
    Animation staff = animationWith(1, "credit_staff", {{nTitleGUI::SEQ_NORMAL, 60}, {nTitleGUI::SEQ_ENTRANCE, 10},
                                                        {nTitleGUI::SEQ_LEAVE, 10}, {nTitleGUI::SEQ_HIDDEN, 1}});
    Object page = pictureOf(2, "text00", uint32_t(uCreditSecondGUI::PAGE_TEXTURES[0][0]), 480, 160, 960 - 360, 540 - 120, 4);
    showIn(page, staff, [](uint32_t sequence) { return sequence != nTitleGUI::SEQ_HIDDEN; });
    staff.objects = {objectOf(1, "root", "cGUIObjRoot", 4), page};
    linkUnderRoot(staff.objects);
    std::vector<Instance> instances = {instanceOf("Null", 0), instanceOf("i_staff", 1)};
    instances[0].child = 1;
    return screenLayout({staff}, std::move(instances), vxStaffPictures(), kVXSecondFolder);
}

Layout creditBackgroundLayout() {
    // The strips stand side by side to the left of the screen, so that the
    // layer's growing PosX carries them in from the left.
    Animation strip = animationWith(1, "credit_background_strip", {{1, 60}});
    Object picture = pictureOf(2, "t_strip", 1, 320, 480, 0, kBackgroundY, 1);
    strip.objects = {objectOf(1, "root", "cGUIObjRoot", 1), picture};
    linkUnderRoot(strip.objects);
    std::vector<Animation> animations = {strip};
    std::vector<Instance> instances = {instanceOf("Null0", 0)};
    for (uint32_t k = 0; k < kBackgroundStrips; ++k) {
        Animation own = strip;
        own.id = 1 + k;
        own.objects[1].statics.push_back(textureParam(1 + k));
        if (k > 0) animations.push_back(own);
        else animations[0] = own;
        Instance instance = instanceOf("i_strip" + std::to_string(k), 1 + k, -kBackgroundPitch * float(k + 1), 0);
        if (k + 1 < kBackgroundStrips) instance.next = k + 2;
        instances.push_back(instance);
    }
    instances[0].child = 1;
    return screenLayout(std::move(animations), std::move(instances), backgroundPictures(), kBackgroundFolder);
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> creditPictures(uint16_t texVersion) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    auto add = [&](const std::vector<PictureSpec>& pictures, const std::string& folder, auto nameOf) {
        for (const PictureSpec& picture : pictures)
            files.push_back({folder + "\\tex\\credit_picture" + std::to_string(picture.texture),
                             textureOf(namedPlate(picture.width, picture.height, plateStyle(picture.colour), nameOf(picture.texture)),
                                       texVersion)});
    };
    add(portPictures(), kPortFolder, portCreditPictureName);
    add(qkCardPictures(), kQKFirstFolder, [](uint32_t texture) { return qkCreditPictureName(false, texture); });
    std::vector<PictureSpec> second = qkPagePictures();
    for (const PictureSpec& picture : qkRollPictures()) second.push_back(picture);
    add(second, kQKSecondFolder, [](uint32_t texture) { return qkCreditPictureName(true, texture); });
    add(vxPagePictures(), kVXFirstFolder, [](uint32_t texture) { return vxCreditPictureName(0, texture); });
    add(vxStaffPictures(), kVXSecondFolder, [](uint32_t texture) { return vxCreditPictureName(1, texture); });
    add(backgroundPictures(), kBackgroundFolder, [](uint32_t texture) { return vxCreditPictureName(2, texture); });
    return files;
}

}  // namespace nSampleData
