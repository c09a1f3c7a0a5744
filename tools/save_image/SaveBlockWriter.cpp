#include "tools/save_image/SaveBlockWriter.h"

#include <cstdlib>
#include <cstring>

namespace nSaveBlock {
namespace writer {
namespace {

// A field: its name, where it starts, its width (1, 2, 4 or 8 bytes) and how
// many it holds when indexed.
struct Field {
    const char* mName;
    u32 mOffset;
    u32 mWidth;
    u32 mCount;
};

// In file order: "SBAG", "GBAG", "CIBS", "CIBG".
constexpr u32 kVersion = 0x1343F07;
constexpr u32 kSystemSignature = 0x47414253;
constexpr u32 kGameSignature = 0x47414247;
constexpr u32 kSystemBodyTag = 0x53424943;
constexpr u32 kSummaryTag = 0x47424943;

constexpr Field kSystemFields[] = {
    {"signature", 4, 4, 1},          {"version", 0, 4, 1},          {"body-tag", 16, 4, 1},
    {"read-vx", 20, 4, 1775},        {"read-qk", 7128, 4, 2174},    {"art-new", 15856, 4, 3},
    {"achievement-unlocked", 15892, 4, 1}, {"saved-once", 15921, 1, 1}, {"completed-vx", 15922, 1, 1},
    {"counter-qk", 15923, 1, 1},     {"episode-vx", 15936, 1, 5},   {"episode-qk", 15988, 1, 5},
    {"option.skip-unread", 15932, 1, 1}, {"option.bgm", 16076, 1, 1}, {"option.se", 16077, 1, 1},
    {"option.voice", 16078, 1, 1},   {"option.vibration", 16096, 1, 1}, {"option.flash", 16097, 1, 1},
    {"option.subtitles", 16098, 1, 1}, {"option.page-time", 16100, 1, 1}, {"option.transparency", 16101, 1, 1},
    {"option.text-language", 16120, 1, 1}, {"option.voice-language", 16121, 1, 1},
    {"option.trump-card", 16128, 1, 1}, {"key", 16132, 1, 20},
};

constexpr Field kGameFields[] = {
    {"signature", 4, 4, 1},   {"version", 0, 4, 1},     {"tag", 16, 4, 1},       {"time", 24, 8, 1},
    {"year", 32, 4, 1},       {"month", 36, 4, 1},      {"day", 40, 4, 1},       {"hour", 44, 4, 1},
    {"minute", 48, 4, 1},     {"second", 52, 4, 1},     {"chapter", 56, 4, 1},   {"scene", 60, 4, 1},
    {"scenario", 64, 1, 1},   {"set", 65, 1, 1},        {"scene-mode", 66, 1, 1}, {"player", 67, 1, 1},
    {"caller", 68, 1, 1},     {"icon", 69, 1, 1},       {"flag-bits", 70, 1, 1}, {"label-kind", 71, 1, 1},
    {"flags-vx", 72, 4, 45},  {"flags-qk", 252, 4, 45}, {"flag-part", 432, 4, 1},
    // The scenario managers' records (the body starts 16 bytes into the block).
    {"vx-scenario", 448, 4, 1}, {"vx-chapter", 452, 4, 1}, {"vx-scene", 456, 4, 1}, {"vx-player", 488, 4, 1},
    {"vx-evidence", 1736, 4, 40}, {"vx-cast", 1896, 4, 40}, {"vx-life", 2064, 4, 1}, {"vx-visited", 2996, 4, 1},
    {"vx-top-view-icon", 3888, 2, 1},
    {"qk-scenario", 13040, 2, 1}, {"qk-chapter", 13042, 2, 1}, {"qk-scene", 13044, 2, 1}, {"qk-script", 13046, 2, 1},
    {"qk-player", 13052, 4, 1}, {"qk-statement-count", 13640, 2, 1}, {"qk-evidence", 14072, 4, 40},
    {"qk-cast", 14232, 4, 40}, {"qk-life", 14400, 4, 1}, {"qk-top-view-icon", 16608, 2, 1},
    {"pair-step", 34864, 1, 1}, {"scales", 40576, 1, 14},
};

// The sub-panel controller's record, field by field, from its start; each
// set's scenario block holds one ("qk-subpanel.NAME", "vx-subpanel.NAME").
constexpr Field kSubPanelFields[] = {
    {"event", 0, 4, 1},              {"state", 4, 4, 1},               {"state-next", 8, 4, 1},
    {"state-prev", 12, 4, 1},        {"state-proc", 16, 4, 1},         {"local-rno", 20, 4, 1},
    {"cfile-prev", 24, 4, 1},        {"detail-prev", 28, 4, 1},        {"proc-timer", 32, 4, 1},
    {"proc-in", 36, 1, 1},           {"proc-init", 37, 1, 1},          {"point-out-success", 38, 1, 1},
    {"move-back-hidden", 39, 1, 1},  {"court-open-list", 40, 4, 1},    {"court-open-index", 44, 4, 1},
    {"page-clear", 48, 1, 20},       {"buttons", 68, 1, 980},          {"choice", 1048, 1, 144},
    {"topic", 1192, 1, 212},         {"court-record", 1404, 1, 12},    {"evidence-thrust", 1416, 1, 28},
    {"exam-multi", 1444, 1, 24},     {"pursue", 1468, 1, 8},           {"look-around-cancel", 1476, 1, 1},
    {"jury-hit", 1477, 1, 1},        {"investigation", 1480, 1, 1320}, {"point-out", 2800, 1, 4},
    {"saved-chr-count", 2804, 4, 1}, {"saved-chr", 2808, 4, 2},        {"saved-chr-action", 2816, 4, 2},
    {"saved-chr-point", 2824, 4, 2}, {"saved-camera-state", 2832, 1, 1},
};
// Where each set's record starts in the game block (its body at 16).
struct SubPanelRecord {
    const char* mPrefix;
    u32 mStart;
};
constexpr SubPanelRecord kSubPanelRecords[] = {{"qk-subpanel.", 16 + 29956}, {"vx-subpanel.", 16 + 27120}};

// The scene bytes: where each episode's bytes start and how many it has room for.
struct Scenes {
    const char* mName;
    u32 mStart[5];
    u32 mRoom[5];
};
constexpr Scenes kScenes[] = {
    {"scene-vx", {15941, 15947, 15953, 15960, 15971}, {6, 6, 7, 11, 17}},
    {"scene-qk", {15993, 16003, 16023, 16046, 16062}, {10, 20, 23, 16, 14}},
};

void put(std::vector<u8>& block, u32 offset, u32 width, u64 value) {
    for (u32 i = 0; i < width; ++i) block[offset + i] = u8(value >> (8 * i));
}

bool number(const std::string& text, u64& value) {
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 0);
    return !text.empty() && end != nullptr && *end == '\0';
}

// "NAME", "NAME.I" or "NAME.I.J" split at the dots after the name.
bool indices(const std::string& rest, u64* first, u64* second) {
    if (rest.empty()) return first == nullptr;
    if (rest[0] != '.') return false;
    const size_t dot = rest.find('.', 1);
    if (second == nullptr) return first != nullptr && dot == std::string::npos && number(rest.substr(1), *first);
    return dot != std::string::npos && number(rest.substr(1, dot - 1), *first) && number(rest.substr(dot + 1), *second);
}

template <size_t N>
bool setField(const Field (&fields)[N], const std::string& key, u64 value, std::vector<u8>& block, u32 start = 0) {
    for (const Field& field : fields) {
        const size_t length = std::strlen(field.mName);
        if (key.compare(0, length, field.mName) != 0) continue;
        u64 index = 0;
        if (!indices(key.substr(length), field.mCount > 1 ? &index : nullptr, nullptr)) continue;
        if (index >= field.mCount) return false;
        put(block, start + field.mOffset + u32(index) * field.mWidth, field.mWidth, value);
        return true;
    }
    return false;
}

bool setSubPanel(const std::string& key, u64 value, std::vector<u8>& block) {
    for (const SubPanelRecord& record : kSubPanelRecords) {
        const size_t length = std::strlen(record.mPrefix);
        if (key.compare(0, length, record.mPrefix) == 0)
            return setField(kSubPanelFields, key.substr(length), value, block, record.mStart);
    }
    return false;
}

bool setScene(const std::string& key, u64 value, std::vector<u8>& block) {
    for (const Scenes& scenes : kScenes) {
        const size_t length = std::strlen(scenes.mName);
        u64 episode = 0, scene = 0;
        if (key.compare(0, length, scenes.mName) != 0 || !indices(key.substr(length), &episode, &scene)) continue;
        if (episode >= 5 || scene >= scenes.mRoom[episode]) return false;
        block[scenes.mStart[episode] + scene] = u8(value);
        return true;
    }
    return false;
}

template <size_t N>
bool apply(const Field (&fields)[N], bool scenes, const std::vector<std::string>& values, std::vector<u8>& block,
           std::string& error) {
    for (const std::string& text : values) {
        const size_t equals = text.find('=');
        u64 value = 0;
        const std::string key = text.substr(0, equals);
        if (equals == std::string::npos || !number(text.substr(equals + 1), value) ||
            !(setField(fields, key, value, block) || (scenes && setScene(key, value, block)) ||
              (!scenes && setSubPanel(key, value, block)))) {
            error = text;
            return false;
        }
    }
    return true;
}

}  // namespace

bool systemBlock(const std::vector<std::string>& values, std::vector<u8>& block, std::string& error) {
    block.assign(SYSTEM_BYTES, 0);
    put(block, 0, 4, kVersion);
    put(block, 4, 4, kSystemSignature);
    put(block, 16, 4, kSystemBodyTag);
    return apply(kSystemFields, true, values, block, error);
}

bool gameBlock(const std::vector<std::string>& values, std::vector<u8>& block, std::string& error) {
    block.assign(GAME_BYTES, 0);
    put(block, 0, 4, kVersion);
    put(block, 4, 4, kGameSignature);
    put(block, 16, 4, kSummaryTag);
    return apply(kGameFields, false, values, block, error);
}

}  // namespace writer
}  // namespace nSaveBlock
