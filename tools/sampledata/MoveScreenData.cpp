// The move screen's sample data that its layouts do not hold: the faces'
// colours, the destinations with their pictures, explanations and arrival
// scripts. Apart from the layouts so that the whole-program tests, which
// compute the screen's pictures from these, link without the layout writers.
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>

#include "sampledata/MoveScreenSamples.h"

namespace nSampleData {

namespace {

template <size_t N>
std::vector<uint32_t> sequenceList(const uint32_t (&sequences)[N]) {
    return {std::begin(sequences), std::end(sequences)};
}

}  // namespace

uint32_t moveFaceColour(uint32_t part, uint32_t sequence) {
    const std::vector<uint32_t> lists[] = {sequenceList(kMoveBackdropSequences), sequenceList(kMovePanelSequences),
                                           sequenceList(kMoveArrowSequences),    sequenceList(kMoveBackdropSequences),
                                           sequenceList(kMoveIndicatorSequences), sequenceList(kIndexPanelSequences)};
    if (part >= std::size(lists)) return 0;
    const std::vector<uint32_t>& list = lists[part];
    uint32_t index = 0;
    while (index < list.size() && list[index] != sequence) ++index;
    if (index == list.size() || sequence == 10012) return 0;
    return 0xFF000000u | (0x30u + 0x24u * part) << 16 | (0x50u + 0x10u * index) << 8 | (0xD0u - 0x12u * index);
}

// Places with entries of their own in their set's map and none of the main
// screen's always-shown exceptions: set nVX places 2, 4 and 12 (entries 0,
// 1, 5), set nQK places 9, 13 and 14 of scenario 1 (entries 4, 5, 3).
std::vector<MovePlace> movePlaces(bool qk) {
    const uint32_t places[2][kMovePlaceCount] = {{2, 4, 12}, {9, 13, 14}};
    const char* const folder = qk ? "13_dtc_QK\\tex\\" : "";
    std::vector<MovePlace> list;
    for (uint32_t k = 0; k < kMovePlaceCount; ++k) {
        const uint32_t place = places[qk ? 1 : 0][k];
        char picture[96], colourPicture[96];
        std::snprintf(picture, sizeof picture, "%sdtc_move_pic%02u_BM_NOMIP_HQ", folder, place);
        std::snprintf(colourPicture, sizeof colourPicture, "%sdtc_move_pic_color%02u_BM_NOMIP_HQ", folder, place);
        const uint32_t red = 0x60u + 0x30u * k, green = qk ? 0x70u : 0xA0u, blue = 0x90u - 0x20u * k;
        const uint32_t colour = 0xFF000000u | blue << 16 | green << 8 | red;
        const uint32_t current = 0xFF000000u | (blue + 0x40u) << 16 | (green + 0x40u) << 8 | (red + 0x40u);
        // Set nVX's list opens on the talk's place, entry 0, set nQK's on its
        // first entry in use, 3: the travel one down reaches entry 1 or 4.
        const bool plain = k == (qk ? 0u : 1u);
        list.push_back({place, k + 1, k + 1, picture, colourPicture, colour, current, plain});
    }
    return list;
}

std::string movePicturePath(bool qk, const std::string& text) {
    return (qk ? "UI\\1_ig\\" : "UI\\1_ig\\13_dtc\\tex\\") + text;
}

std::vector<std::pair<std::string, uint32_t>> moveDefaultPictures() {
    return {{"UI\\1_ig\\13_dtc\\tex\\dtc_move_pic00_BM_NOMIP_HQ", 0xFF606060u},
            {"UI\\1_ig\\13_dtc\\tex\\dtc_move_chr_icon00_BM_NOMIP_HQ", 0xFF40A0E0u},
            {"UI\\1_ig\\13_dtc\\tex\\dtc_move_chr_icon01_BM_NOMIP_HQ", 0xFFE0A040u}};
}

namespace {

// What the destination with content number k + 1 is called.
std::string destinationName(uint32_t k, bool japanese) {
    const char* const names[3][2] = {{"いし", "stone"}, {"はし", "bridge"}, {"つき", "moon"}};
    return k < 3 ? names[k][japanese ? 0 : 1] : "";
}

}  // namespace

std::vector<std::pair<uint32_t, std::string>> moveExplainMessages(bool support, const std::string& language) {
    const bool japanese = language == "jpn";
    std::vector<std::pair<uint32_t, std::string>> messages = {{0, japanese ? "なし。" : "There is nothing."}};
    for (uint32_t k = 0; k < 3; ++k) {
        const std::string name = destinationName(k, japanese);
        if (japanese) messages.push_back({k + 1, name + (support ? "のつづき。" : "のはなし。")});
        else messages.push_back({k + 1, (support ? "More of the " : "About the ") + name + "."});
    }
    return messages;
}

std::string moveArrivalScript(bool qk, const MovePlace& place) {
    char name[32];
    std::snprintf(name, sizeof name, "move_%s_arrival_%02u", qk ? "qk" : "vx", place.content);
    return name;
}

namespace {

std::string command(uint32_t id, std::initializer_list<uint32_t> args) {
    char code[8];
    std::snprintf(code, sizeof code, "<S%03u", id);
    std::string text = code;
    for (const uint32_t arg : args) text.append(" ").append(std::to_string(arg));
    return text + ">";
}

// The showcase arrivals' pages: a thumbnail shown, cross-faded and hidden
// as the player reads on (the lines use glyphs the chapters already take).
std::string showcasePages(const std::string& arrived, bool japanese) {
    return command(60, {0, kShowcaseEvidence, kArrivalThumbnailSlot, 0}) + "<S041 1 1>" + arrived + "<S196><PAGE>" +
           command(64, {1, kShowcaseProfile, kArrivalThumbnailSlot, kShowcaseFadeRow}) + "<S041 1 1>" +
           (japanese ? "もういちど。" : "Once more.") + "<S196><PAGE>" + command(61, {0});
}

}  // namespace

// The master fader, faded out by the travel, comes back over 8 frames and is
// waited for before the window opens for speaker 1. Set nQK's detective
// chapter stands at scenario 1, chapter 0, scene 0, where the lower panel's
// message state, entered under a shown window, keeps its page-clear panel
// idle, and with it the in-game menu's button: its arrivals first close
// the window at once (under the travel's black) and bring the lower panel
// back to the message state, so that the speaker line opens the window
// with the page-clear panel and the menu opens while the pages wait, as in
// set nVX.
std::string moveArrivalText(bool qk, const MovePlace& place, const std::string& language) {
    const bool japanese = language == "jpn";
    const std::string name = destinationName(place.content - 1, japanese);
    const std::string arrived = japanese ? name + "についた。" : "At the " + name + ".";
    const std::string pages = !place.plainArrival ? showcasePages(arrived, japanese)
                                   : command(60, {0, kArrivalEvidence, kArrivalThumbnailSlot, 1}) + "<S041 1 1>" + arrived +
                                         "<S196><PAGE>" + command(61, {1});
    const std::string lowerPanel = qk ? command(616, {}) + command(685, {}) : std::string();
    return lowerPanel + "<S070 0 1 1><S071>" + pages + command(398, {kArrivalResult}) + command(371, {});
}

}  // namespace nSampleData
