#include "sampledata/CourtRecordSamples.h"

#include <cstdio>
#include <string>
#include <vector>

#include "sampledata/LayoutParts.h"

namespace nSampleData {

namespace {

using namespace nLayoutParts;

constexpr const char* kCourtRecordFont = "UI\\0_system\\00_font\\font00_jpn";
constexpr uint32_t kThumbnailSlots = 18;
// The texture entries the strip's slots show (slot order) and the plates'.
constexpr uint32_t kSlotEntries[kThumbnailSlots] = {13, 12, 11, 10, 9, 14, 15, 18, 17, 20, 19, 16, 29, 32, 33, 34, 35, 36};
constexpr uint32_t kPlateEntry = 7, kDemoPlateEntry = 29;
// The on-screen thumbnails' entries: slots 0-4 and the cross-fade spare.
constexpr uint32_t kThumbnailEntries[] = {6, 14, 13, 12, 11};

Object textureOf(uint32_t id, const std::string& name, uint32_t entry, float size, float x, float y, size_t sets) {
    Object object = objectOf(id, name, "cGUIObjTexture", sets);
    object.statics = {vectorParam("Size", {size, size, 0, 0}), wordParam("Texture", entry), floatParam("PosX", x),
                      floatParam("PosY", y)};
    for (ParamSet& set : object.sets) set.statics = {vectorParam("mTextureRect", {0, 0, 16, 16})};
    return object;
}

Object colouredPolygon(uint32_t id, const std::string& name, float width, float height, float x, float y, uint32_t colour,
                       size_t sets) {
    Object polygon = polygonOf(id, name, width, height, x, y, sets);
    polygon.statics.push_back(colourParam(colour));
    return polygon;
}

// The object is shown only in the sequences whose index `shown` accepts.
template <class Shown>
void showIn(Object& object, Shown shown) {
    for (size_t i = 0; i < object.sets.size(); ++i) object.sets[i].statics.push_back(visibleParam(shown(i)));
}

Instance animationInstance(uint32_t id, const std::string& name, uint32_t animation, uint32_t next, uint32_t sequence,
                           float x, float y) {
    return Instance{id, name, "cGUIInstAnimation", next, NONE,
                    {wordParam("AnimationId", animation), wordParam("SequenceId", sequence), floatParam("PosX", x),
                     floatParam("PosY", y)},
                    {}};
}

// Every instance active from the start; a resting state after it.
Layout screenOf(std::vector<Animation> animations, std::vector<Instance> instances, std::vector<uint32_t> entries) {
    Layout layout;
    for (const Instance& instance : instances) {
        Param execute = typedParam("Execute", 3);
        execute.keys = {Key{0, 0, {}}};
        execute.bools = {1};
        execute.instanceId = instance.id;
        layout.executeTracks.push_back(execute);
    }
    layout.width = 1920;
    layout.height = 1080;
    layout.animations = std::move(animations);
    layout.instances = std::move(instances);
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.fonts = {{0, kCourtRecordFont}};
    for (uint32_t entry : entries) layout.textures.push_back(Texture{entry, 0, 16.0f, 16.0f, std::nullopt, {}});
    State rest;
    rest.transitionKind = 2;
    layout.flows = {Flow{1, 0, "start", 1}, Flow{3, 2, "show", 0}};
    layout.states = {rest};
    return layout;
}

// The plate of both layouts: base, picture (hidden while the plate is),
// name, the two captions and the loupe, kPlateY below the instance's
// origin (the record moves the instance to follow the name tag).
Animation plateAnimation(const std::vector<uint32_t>& sequences, uint32_t hidden, uint32_t entry, const char* loupeClass) {
    Animation plate = animationOf(1, "plate", sequences, kCourtRecordSequenceFrames);
    const size_t sets = sequences.size();
    Object root = objectOf(0, "root", "cGUIObjRoot", sets);
    showIn(root, [&](size_t i) { return sequences[i] != hidden; });
    Object loupe = objectOf(7, "t_loupe", loupeClass, sets);
    loupe.statics = {vectorParam("Size", {48, 48, 0, 0}), floatParam("PosX", 320), floatParam("PosY", kPlateY + 90),
                     colourParam(0xFF20C0E0)};
    plate.objects = {root,
                     colouredPolygon(2, "evi_base", kPlateBaseWidth, kPlateBaseHeight, kPlateBaseX, kPlateY + kPlateBaseY, kPlateBaseColour, sets),
                     textureOf(3, "pg_evi", entry, kPlatePictureSize, kPlatePictureX, kPlateY + kPlatePictureY, sets),
                     messageOf(4, "m_name", kPlateTextX, kPlateY - 120, 480, 40, 24, sets),
                     messageOf(5, "m_ex_jpn", kPlateTextX, kPlateY - 60, 480, 160, 20, sets),
                     messageOf(6, "m_ex_eng", kPlateTextX, kPlateY - 60, 480, 160, 20, sets),
                     loupe};
    linkUnderRoot(plate.objects);
    return plate;
}

// One strip slot: its picture (hidden when empty) over a frame that shows
// only while selected, and the hit polygon.
Animation thumbnailChildAnimation() {
    const std::vector<uint32_t> sequences = {1, 5, 7};
    Animation child = animationOf(2, "thumbnail_child", sequences, 1);
    const size_t sets = sequences.size();
    Object frame = colouredPolygon(1, "pg_frame", kThumbnailFrameSize, kThumbnailFrameSize, -kThumbnailFrameSize / 2,
                                   -kThumbnailFrameSize / 2, kThumbnailFrameColour, sets);
    showIn(frame, [&](size_t i) { return sequences[i] == 5; });
    Object picture = textureOf(2, "pg_image", kSlotEntries[0], kThumbnailSize, -kThumbnailSize / 2, -kThumbnailSize / 2, sets);
    showIn(picture, [&](size_t i) { return sequences[i] != 7; });
    Object hit = colouredPolygon(3, "pg_hit", kThumbnailSize, kThumbnailSize, -kThumbnailSize / 2, -kThumbnailSize / 2,
                                 0x00000000, sets);
    child.objects = {objectOf(0, "root", "cGUIObjRoot", sets), frame, picture, hit};
    linkUnderRoot(child.objects);
    return child;
}

// The strip: "base" under the root, then "Null" holding the 18 slots; the
// slots 10-17 wait off the screen's right for a page turn.
Animation stripAnimation() {
    const std::vector<uint32_t> sequences = {1, 2, 3, 1000013, 1000014};
    Animation strip = animationOf(3, "thumbnail", sequences, kCourtRecordSequenceFrames);
    const size_t sets = sequences.size();
    Object root = objectOf(0, "root", "cGUIObjRoot", sets);
    Object base = colouredPolygon(1, "base", kStripBaseWidth, kStripBaseHeight, -kStripBaseWidth / 2, -kStripBaseHeight / 2,
                                  kStripBaseColour, sets);
    Object null = objectOf(2, "Null", "cGUIObjNull", sets);
    root.child = 1;
    base.next = 2;
    null.child = 3;
    strip.objects = {root, base, null};
    for (uint32_t k = 0; k < kThumbnailSlots; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "a_child_thumbnail%02u", k);
        Object slot = objectOf(10 + k, name, "cGUIObjChildAnimationRoot", sets);
        const float x = k < 10 ? (float(k) - 1.0f) * kStripStep - 3.5f * kStripStep : 1200.0f + float(k - 10) * kStripStep;
        slot.statics = {floatParam("PosX", x), floatParam("PosY", 0)};
        slot.extra = childRootExtra(-1, 2);
        slot.next = k + 1 < kThumbnailSlots ? uint32_t(strip.objects.size() + 1) : NONE;
        strip.objects.push_back(slot);
    }
    return strip;
}

Animation arrowAnimation() {
    const std::vector<uint32_t> sequences = {1, 7, 10009};
    Animation arrow = animationOf(4, "cursor", sequences, kCourtRecordSequenceFrames);
    const size_t sets = sequences.size();
    // The face hides, not the root: a layout root's own visibility does not
    // keep its tree from the draw list.
    Object face = colouredPolygon(1, "pg_face", kArrowWidth, kArrowHeight, -kArrowWidth / 2, -kArrowHeight / 2, kArrowColour, sets);
    showIn(face, [&](size_t i) { return sequences[i] != 7; });
    arrow.objects = {objectOf(0, "root", "cGUIObjRoot", sets), face};
    linkUnderRoot(arrow.objects);
    return arrow;
}

// The page indicator: dots 5-8, one per page.
Animation indicatorAnimation() {
    const std::vector<uint32_t> sequences = {1, 1000004, 1000005, 1000006};
    Animation indicator = animationOf(5, "testimony", sequences, 4);
    const size_t sets = sequences.size();
    indicator.objects = {objectOf(0, "root", "cGUIObjRoot", sets)};
    for (uint32_t dot = 0; dot < 4; ++dot)
        indicator.objects.push_back(colouredPolygon(5 + dot, "pg_page" + std::to_string(dot), 16, 16, float(dot) * 24.0f, 0,
                                                    0xFFA0A0A0, sets));
    linkUnderRoot(indicator.objects);
    return indicator;
}

// The record's flow: opening (16) for a sequence's length, shown (15) until
// the record moves it on, closing (14) for a sequence's length, then closed
// (17) until an opening or a tab switch starts 16 again.
void useRecordFlow(Layout& layout) {
    State opening;
    opening.endTime = kCourtRecordSequenceFrames;
    opening.next = 2;
    State shown;
    shown.transitionKind = 2;
    shown.next = 3;
    State closing = opening;
    closing.next = 4;
    State closed;
    closed.transitionKind = 2;
    layout.flows = {Flow{1, 0, "start", 1}, Flow{16, 2, "open", 0}, Flow{15, 2, "shown", 1}, Flow{14, 2, "close", 2},
                    Flow{17, 2, "closed", 3}};
    layout.states = {opening, shown, closing, closed};
}

}  // namespace

Layout courtRecordLayout() {
    const std::vector<uint32_t> plateSequences = {1, 2, 3, 10012, 1000023, 1000024, 1000025, 1000026};
    std::vector<uint32_t> entries(std::begin(kSlotEntries), std::end(kSlotEntries));
    entries.push_back(kPlateEntry);
    // Instance table: "Null_alpha" over the plate, the strip, the arrows and
    // the indicator.
    Layout layout = screenOf({plateAnimation(plateSequences, 10012, kPlateEntry, "cGUIObjPolygon"), thumbnailChildAnimation(),
                     stripAnimation(), arrowAnimation(), indicatorAnimation()},
                    {Instance{2, "Null_alpha", "cGUIInstNull", NONE, 1, {}, {}},
                     animationInstance(3, "i_plate", 1, 2, 1, kPlateX, 0),
                     animationInstance(4, "i_thumbnail", 3, 3, 1, kStripX, kStripY),
                     animationInstance(5, "i_cursor_L", 4, 4, 1, kArrowLeftX, kStripY),
                     animationInstance(6, "i_cursor_R", 4, 5, 1, kArrowRightX, kStripY),
                     animationInstance(7, "a_testimony", 5, NONE, 1, 1400, 120)},
                    entries);
    useRecordFlow(layout);
    return layout;
}

Layout thumbnailLayout() {
    const std::vector<uint32_t> sequences = {1000006, 1000007, 1000008, 1000009, 1000010, 1000011, 1000044, 1000045,
                                             1000046, 1000047, 1000048, 1000049, 1000050, 1000051, 1000052};
    Animation picture = animationOf(1, "evidence", sequences, kCourtRecordSequenceFrames);
    const size_t sets = sequences.size();
    picture.objects = {objectOf(0, "root", "cGUIObjRoot", sets),
                       textureOf(1, "pg_image", kThumbnailEntries[0], kThumbnailPictureSize, -kThumbnailPictureSize / 2,
                                 -kThumbnailPictureSize / 2, sets)};
    linkUnderRoot(picture.objects);
    return screenOf({picture},
                    {Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                     animationInstance(3, "i_evidence", 1, NONE, 1000009, kThumbnailX, kThumbnailY)},
                    std::vector<uint32_t>(std::begin(kThumbnailEntries), std::end(kThumbnailEntries)));
}

namespace {

// One portrait: its picture on the side's texture entry, shown in every
// sequence but the hidden one, over a frame that shows while the portrait
// lights up or is lit as the speaker's.
Animation portraitAnimation(uint32_t id, const std::string& picture, uint32_t entry) {
    const std::vector<uint32_t> sequences = {1, 2, 3, 10012, 1000000, 1000001, 1000008, 1000009};
    Animation portrait = animationOf(id, picture, sequences, kTalkSequenceFrames);
    const size_t sets = sequences.size();
    Object root = objectOf(0, "root", "cGUIObjRoot", sets);
    showIn(root, [&](size_t i) { return sequences[i] != 10012; });
    Object frame = colouredPolygon(2, "pg_highlight", kTalkHighlightSize, kTalkHighlightSize, -kTalkHighlightSize / 2,
                                   -kTalkHighlightSize / 2, kTalkHighlightColour, sets);
    showIn(frame, [&](size_t i) { return sequences[i] == 1000000 || sequences[i] == 1000008; });
    // The root's look does not reach its children: the picture hides itself,
    // or it would draw once its entry holds a loaded texture.
    Object face = textureOf(1, picture, entry, kTalkPictureSize, -kTalkPictureSize / 2, -kTalkPictureSize / 2, sets);
    showIn(face, [&](size_t i) { return sequences[i] != 10012; });
    portrait.objects = {root, frame, face};
    linkUnderRoot(portrait.objects);
    return portrait;
}

}  // namespace

Layout talkLayout() {
    const std::vector<uint32_t> backgroundSequences = {1, 10012};
    Animation background = animationOf(3, "bg", backgroundSequences, kTalkSequenceFrames);
    Object backgroundRoot = objectOf(0, "root", "cGUIObjRoot", backgroundSequences.size());
    showIn(backgroundRoot, [&](size_t i) { return backgroundSequences[i] != 10012; });
    Object face = colouredPolygon(1, "pg_bg", 1920, 400, -960, -200, 0xFF202830, backgroundSequences.size());
    showIn(face, [&](size_t i) { return backgroundSequences[i] != 10012; });
    background.objects = {backgroundRoot, face};
    linkUnderRoot(background.objects);
    Layout layout = screenOf({portraitAnimation(1, "pg_chr_L", kTalkLeftEntry), portraitAnimation(2, "pg_chr_R", kTalkRightEntry),
                              background},
                             {Instance{2, "Null", "cGUIInstNull", NONE, 1, {}, {}},
                              animationInstance(3, "i_BG", 3, 2, 10012, 960, 880),
                              animationInstance(4, "i_L", 1, 3, 10012, kTalkLeftX, kTalkY),
                              animationInstance(5, "i_R", 2, NONE, 10012, kTalkRightX, kTalkY)},
                             {kTalkLeftEntry, kTalkRightEntry});
    // Both entries start on the default portrait: set nVX never changes the
    // left one, which shows the player's partner of the layout itself.
    for (Texture& entry : layout.textures) entry.path = kTalkDefaultPicture;
    return layout;
}

Layout demoPlateLayout() {
    const std::vector<uint32_t> sequences = {10012, 1000023, 1000024, 1000025, 1000026};
    Animation plate = plateAnimation(sequences, 10012, kDemoPlateEntry, "cGUIObjTexture");
    // The change raises the event that puts the new entry on the plate.
    Param event = typedParam("Event00", 15);
    event.keys = {Key{kCourtRecordEventFrame, 2, {}}};
    plate.objects[0].sets[4].keyed = {event};
    return screenOf({plate}, {animationInstance(2, "i_plate", 1, NONE, 10012, kPlateX, 0)}, {kDemoPlateEntry});
}

namespace {

// The sheet: its texts down the left, face and swatch on the right, the
// page-number anchor below.
Animation sampleSheetAnimation() {
    const std::vector<uint32_t> sequences = {1};
    Animation sheet = animationOf(1, "sample", sequences, kCourtRecordSequenceFrames);
    const size_t sets = sequences.size();
    Object face = objectOf(10, "a_face_icon", "cGUIObjChildAnimationRoot", sets);
    face.statics = {floatParam("PosX", 200), floatParam("PosY", -200)};
    face.extra = childRootExtra(-1, 2);
    Object colour = objectOf(11, "a_color", "cGUIObjChildAnimationRoot", sets);
    colour.statics = {floatParam("PosX", 200), floatParam("PosY", 0)};
    colour.extra = childRootExtra(-1, 2);
    Object pageNo = colouredPolygon(12, "a_page_no", 8, 8, kSamplePageNoX, kSamplePageNoY, 0xFFFFFFFF, sets);
    sheet.objects = {objectOf(0, "root", "cGUIObjRoot", sets),
                     colouredPolygon(1, "pg_base", 640, 760, -320, -380, 0xFF183040, sets),
                     messageOf(2, "m_name_header", -300, -340, 280, 32, 20, sets),
                     messageOf(3, "m_name", -300, -300, 280, 32, 20, sets),
                     messageOf(4, "m_place_header", -300, -240, 280, 32, 20, sets),
                     messageOf(5, "m_place", -300, -200, 280, 32, 20, sets),
                     messageOf(6, "m_color_header", -300, -140, 280, 32, 20, sets),
                     messageOf(7, "m_color", -300, -100, 280, 32, 20, sets),
                     face,
                     colour,
                     pageNo};
    linkUnderRoot(sheet.objects);
    return sheet;
}

// The face and swatch children: one flat square per sequence the rows use.
Animation sampleChildAnimation() {
    const std::vector<uint32_t> sequences = {1000000, 1000001, 1000005, 1000006, 1000007, 1000008, 1000009};
    Animation child = animationOf(2, "sample_child", sequences, 1);
    const size_t sets = sequences.size();
    Object square = polygonOf(1, "pg_face", 96, 96, -48, -48, sets);
    for (size_t i = 0; i < sets; ++i) square.sets[i].statics = {colourParam(sampleSequenceColour(sequences[i]))};
    child.objects = {objectOf(0, "root", "cGUIObjRoot", sets), square};
    linkUnderRoot(child.objects);
    return child;
}

// An arrow: hidden (10012), idle (1) and pressed (10009); object 22 is its
// button.
Animation sampleArrowAnimation() {
    const std::vector<uint32_t> sequences = {1, 10009, 10012};
    Animation arrow = animationOf(3, "sample_arrow", sequences, kCourtRecordSequenceFrames);
    const size_t sets = sequences.size();
    Object root = objectOf(0, "root", "cGUIObjRoot", sets);
    showIn(root, [&](size_t i) { return sequences[i] != 10012; });
    arrow.objects = {root, colouredPolygon(22, "pg_button", kSampleArrowSize, kSampleArrowSize, -kSampleArrowSize / 2,
                                           -kSampleArrowSize / 2, 0xFFE0E0E0, sets)};
    linkUnderRoot(arrow.objects);
    return arrow;
}

}  // namespace

uint32_t sampleSequenceColour(uint32_t sequence) {
    // Bytes R, G, B, A; distinct for every sequence of the rows.
    return 0xFF000000u | ((sequence % 1000000u) * 0x1F3A57u & 0x00FFFFFFu) | 0x00404040u;
}

Layout sampleSheetLayout() {
    return screenOf({sampleSheetAnimation(), sampleChildAnimation(), sampleArrowAnimation()},
                    {animationInstance(2, "i_sample", 1, 1, 1, kSampleSheetX, kSampleSheetY),
                     animationInstance(3, "i_arrow_L", 3, 2, 10012, kSampleArrowLeftX, kSampleArrowY),
                     animationInstance(4, "i_arrow_R", 3, NONE, 10012, kSampleArrowRightX, kSampleArrowY)},
                    {});
}

CourtRecordMessages bloodSampleMessages(const std::string& language) {
    return courtRecordMessages(language == "jpn" ? "Ketsueki " : "Blood sample ", 16);
}

}  // namespace nSampleData

namespace nSampleData {

uint32_t courtRecordMessageCount(const std::string& set, bool cast) {
    if (set == "QK") return cast ? 74 : 190;
    return cast ? 65 : 143;
}

CourtRecordMessages courtRecordMessages(const std::string& word, uint32_t count) {
    CourtRecordMessages messages;
    for (uint32_t n = 0; n < count; ++n) messages.push_back({n, word + std::to_string(n)});
    return messages;
}

std::string courtRecordNameWord(bool cast, const std::string& language) {
    const bool japanese = language == "jpn";
    if (cast) return japanese ? "Jinbutsu " : "Person ";
    return japanese ? "Shouko " : "Evidence ";
}

std::vector<CourtRecordFile> courtRecordCaptionFiles(const std::string& set, const std::string& language) {
    const bool japanese = language == "jpn";
    return {{set + "\\msg\\evidence_caption_" + language, "EVIDENCE_CAPTION",
             courtRecordMessages(japanese ? "Setsumei " : "About evidence ", courtRecordMessageCount(set, false))},
            {set + "\\msg\\cast_caption_" + language, "CAST_CAPTION",
             courtRecordMessages(japanese ? "Shoukai " : "About person ", courtRecordMessageCount(set, true))}};
}

std::vector<CourtRecordFile> courtRecordAddOnFiles(const std::string& contentId) {
    const std::string folder = "AddOnContents\\" + contentId + "\\00\\0002\\msg\\";
    return {{folder + "evidence_name_dlc_jpn", "EVIDENCE", courtRecordMessages("Tsuika shouko ", 32)},
            {folder + "evidence_caption_dlc_jpn", "EVIDENCE_CAPTION", courtRecordMessages("Tsuika setsumei ", 32)},
            {folder + "cast_name_dlc_jpn", "CAST", courtRecordMessages("Tsuika jinbutsu ", 32)},
            {folder + "cast_caption_dlc_jpn", "CAST_CAPTION", courtRecordMessages("Tsuika shoukai ", 32)}};
}

namespace {

// The picture path of a sample entry, as the tables' rows give it: set
// nQK's first items in the common folder (4 and 5 without picture), those
// from 9 in its own; "" for none.
std::string entryPicturePath(const std::string& set, uint32_t tab, uint32_t id) {
    char path[96];
    const bool qk = set == "QK";
    if (tab == 1)
        std::snprintf(path, sizeof path, qk ? "UI\\2_doc\\21_cast_QK\\tex\\chr%03u_00_BM_NOMIP_HQ" : "UI\\2_doc\\21_cast\\tex\\chr%03u_00_BM_NOMIP_HQ",
                      qk ? id - 1 : 29 + id);
    else if (!qk)
        std::snprintf(path, sizeof path, "UI\\2_doc\\20_evi\\tex\\item6_%02u_00_BM_NOMIP", id - 1);
    else if (id == 4 || id == 5)
        return "";
    else if (id <= 8)
        std::snprintf(path, sizeof path, "UI\\2_doc\\20_evi\\tex\\item0_%02u_00_BM_NOMIP", id);
    else
        std::snprintf(path, sizeof path, "UI\\2_doc\\20_evi_QK\\tex\\item1_%02u_01_BM_NOMIP", id - 8);
    return path;
}

}  // namespace

std::vector<CourtRecordPicture> courtRecordPictures(const std::string& set) {
    std::vector<std::string> paths = {"UI\\2_doc\\20_evi\\tex\\dummy0_BM_NOMIP"};
    for (uint32_t id = 1; id <= kCourtRecordSampleEvidence; ++id)
        if (std::string path = entryPicturePath(set, 0, id); !path.empty()) paths.push_back(path);
    for (uint32_t id = 1; id <= kCourtRecordSampleProfiles; ++id) paths.push_back(entryPicturePath(set, 1, id));
    paths.push_back(entryPicturePath(set, 0, kCourtRecordNoticeEvidence));
    std::vector<CourtRecordPicture> pictures;
    for (size_t k = 0; k < paths.size(); ++k) {
        // The placeholder, common to the sets, looks alike in both.
        const uint32_t r = 40 + uint32_t(k) * 17 % 200, g = 200 - uint32_t(k) * 23 % 160, b = k == 0 ? 130 : set == "QK" ? 90 : 170;
        pictures.push_back({paths[k], 0xFF000000u | b << 16 | g << 8 | r});
    }
    return pictures;
}

uint32_t courtRecordPictureColour(const std::string& set, uint32_t tab, uint32_t id) {
    const std::vector<CourtRecordPicture> pictures = courtRecordPictures(set);
    const std::string path = entryPicturePath(set, tab, id);
    for (const CourtRecordPicture& picture : pictures)
        if (picture.path == path) return picture.colour;
    return pictures.front().colour;
}

std::vector<TalkPortrait> talkPortraits(const std::string& set) {
    std::vector<TalkPortrait> portraits = {{false, 0, 0, {kTalkDefaultPicture, kTalkDefaultColour}}};
    const bool qk = set == "QK";
    const uint32_t blue = qk ? 0x40u : 0xC0u;
    for (bool right : {false, true}) {
        for (uint32_t row = 1; row <= 3; ++row) {
            // "UI\\" paths are common to the sets, so each set's portraits
            // lie in a folder of its own there.
            char path[96];
            std::snprintf(path, sizeof path, "UI\\1_ig\\%s\\tex\\dtc_chr%s%02u_00_BM_NOMIP_HQ", qk ? "13_dtc_QK" : "13_dtc",
                          right ? "R" : "L", row);
            const uint32_t red = right ? 0x30u + row * 0x40u : 0xE0u, green = right ? 0xC0u : 0x30u + row * 0x40u;
            portraits.push_back({right, row, (right ? 10 : 0) + row, {path, 0xFF000000u | blue << 16 | green << 8 | red}});
        }
    }
    return portraits;
}

}  // namespace nSampleData
