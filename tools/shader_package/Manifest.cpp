#include "Manifest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "TextFields.h"
#include "core/math/KxCrc32.h"
#include "render/scene/SceneLightKeys.h"

namespace nShaderPackage {

namespace {

const std::map<std::string, uint32_t> kKinds = {
    {"cbuffer", KIND_CBUFFER},   {"parameter", KIND_PARAMETER},      {"function", KIND_FUNCTION},
    {"sampler", KIND_SAMPLER},   {"blend", KIND_BLEND},              {"depthstencil", KIND_DEPTH_STENCIL},
    {"rasterizer", KIND_RASTERIZER}, {"technique", KIND_TECHNIQUE},  {"struct", KIND_STRUCT},
    {"layout", KIND_INPUT_LAYOUT}, {"sampler2", KIND_SAMPLER2},      {"cbdesc", KIND_CBUFFER_DESC},
};

// Key sizes in bytes by state kind.
size_t keyBytes(uint32_t kind) {
    switch (kind) {
    case KIND_SAMPLER:
    case KIND_SAMPLER2: return 56;
    case KIND_DEPTH_STENCIL: return 8;
    default: return 16;
    }
}

// A default word: 0x words as they stand, anything else a float.
bool word(const std::string& text, uint32_t& out) {
    if (text.rfind("0x", 0) == 0) return number(text, out);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0') return false;
    std::memcpy(&out, &value, 4);
    return true;
}

bool numberList(const std::string& text, std::vector<uint32_t>& out, bool words) {
    for (const std::string& part : split(text, ',')) {
        uint32_t value = 0;
        if (!(words ? word(part, value) : number(part, value))) return false;
        out.push_back(value);
    }
    return true;
}

// Slot numbers 1 to MAX_OBJECTS - 1; with `allowNone` also 0 (a stage
// without a function).
bool slotList(const std::string& text, std::vector<uint16_t>& out, bool allowNone = false) {
    std::vector<uint32_t> values;
    if (!numberList(text, values, false)) return false;
    for (uint32_t v : values) {
        if ((v == 0 && !allowNone) || v >= MAX_OBJECTS) return false;
        out.push_back(static_cast<uint16_t>(v));
    }
    return true;
}

bool parseElements(const std::string& text, std::vector<Element>& out) {
    for (const std::string& part : split(text, ',')) {
        const std::vector<std::string> f = split(part, ':');
        uint32_t type = 0, count = 0, offset = 0;
        if (f.size() < 4 || f.size() > 5 || !number(f[1], type) || !number(f[2], count) || !number(f[3], offset)) {
            return false;
        }
        out.push_back(Element::make(f[0], type, count, offset, f.size() == 5 && f[4] == "i"));
    }
    return true;
}

bool applyAttribute(ManifestObject& entry, const std::string& key, const std::string& value) {
    Object& o = entry.object;
    uint32_t n = 0;
    if (key == "name") {
        entry.fixedName = value;
        return !value.empty();
    }
    if (key == "size") {
        if (!number(value, n) || n > 0xFFFF) return false;
        o.sizeWords = static_cast<uint16_t>(n);
        return true;
    }
    if (key == "defaults") return numberList(value, o.defaults, true);
    if (key == "key") {
        std::vector<uint32_t> words;
        if (!numberList(value, words, false) || words.size() * 4 > keyBytes(o.kind)) return false;
        o.key.assign(keyBytes(o.kind), 0);
        std::memcpy(o.key.data(), words.data(), 4 * words.size());
        return true;
    }
    if (key == "elements") return parseElements(value, o.elements);
    if (key == "passes") {
        if (!number(value, n) || n > 0xFFFF) return false;
        o.passes.resize(n);
        return true;
    }
    if (key == "state") {
        if (!number(value, n)) return false;
        for (Pass& pass : o.passes) pass.stateWord = n;
        return true;
    }
    if (key.rfind("state", 0) == 0 && key.size() > 5) {
        // One pass's own state word, after the technique's "state".
        uint32_t pass = 0;
        if (!number(key.substr(5), pass) || pass >= o.passes.size() || !number(value, n)) return false;
        o.passes[pass].stateWord = n;
        return true;
    }
    if (key == "area") return (o.areaBit = value == "1") || value == "0";
    if (key == "stages") {
        std::vector<uint16_t> slots;
        if (!slotList(value, slots, true) || slots.size() > entry.stageSlots.size()) return false;
        std::copy(slots.begin(), slots.end(), entry.stageSlots.begin());
        return true;
    }
    if (key.rfind("pass", 0) == 0 && key.size() > 4 && key != "passes") {
        std::vector<uint16_t> slots;
        if (!number(key.substr(4), n) || !slotList(value, slots, true) || slots.size() > entry.stageSlots.size()) {
            return false;
        }
        std::array<uint32_t, 6>& own = entry.passStageSlots[n];
        own = {};
        std::copy(slots.begin(), slots.end(), own.begin());
        return true;
    }
    if (key == "children") return slotList(value, o.children);
    if (key == "deps") return slotList(value, o.dependencies);
    if (key == "ref") {
        o.ownAnnotations.push_back(Variable::stringAnnotation("ReferenceTarget", value));
        return true;
    }
    if (key == "param") {
        std::vector<uint32_t> words;
        if (!numberList(value, words, false) || words.size() != 4) return false;
        for (size_t i = 0; i < 4; ++i) o.parameter[i] = words[i];
        return true;
    }
    if (key == "group") {
        if (!number(value, n) || n > 0xFFFF) return false;
        o.group = static_cast<uint16_t>(n);
        return true;
    }
    if (key == "stamp") return number(value, o.stamp);
    return false;
}

// Parses "KIND BASE ATTR..." into `entry` for `slot`.
bool parseObject(const std::vector<std::string>& words, size_t from, uint32_t slot, int line, ManifestObject& entry,
                 std::string& error) {
    auto kind = kKinds.find(words[from]);
    if (kind == kKinds.end()) {
        error = "line " + std::to_string(line) + ": unknown kind \"" + words[from] + "\"";
        return false;
    }
    entry.object.slot = slot;
    entry.object.kind = kind->second;
    entry.base = words[from + 1];
    entry.line = line;
    if (kind->second >= KIND_SAMPLER && kind->second <= KIND_RASTERIZER) entry.object.key.assign(keyBytes(kind->second), 0);
    if (kind->second == KIND_SAMPLER2) entry.object.key.assign(keyBytes(kind->second), 0);
    for (size_t i = from + 2; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos || !applyAttribute(entry, words[i].substr(0, eq), words[i].substr(eq + 1))) {
            error = "line " + std::to_string(line) + ": bad attribute \"" + words[i] + "\"";
            return false;
        }
    }
    return true;
}

// A function object of class `base` for every light-function key the light
// units and the scene use, its identity fixed by the key.
bool addLightKeys(Manifest& manifest, const std::string& base, int line, std::string& error) {
    for (uint32_t group = 0; group < nSceneLightKeys::GROUP_NUM; ++group) {
        for (uint32_t v = 0; v < nSceneLightKeys::VARIANT_COUNT[group]; ++v) {
            const uint32_t key = nSceneLightKeys::KEYS[group][v];
            const uint32_t slot = key & 0xFFF;
            if (manifest.objects.count(slot)) {
                error = "line " + std::to_string(line) + ": light key slot " + std::to_string(slot) + " given twice";
                return false;
            }
            if (!parseObject({"object", std::to_string(slot), "function", base}, 2, slot, line, manifest.objects[slot],
                             error)) {
                return false;
            }
            char text[16];
            std::snprintf(text, sizeof(text), "0x%08X", key);
            manifest.constraints.push_back(
                {Constraint::HASH, slot, 0, key >> 12, "line " + std::to_string(line) + " (light key " + text + ")"});
        }
    }
    return true;
}

}  // namespace

bool parseManifest(const std::string& text, Manifest& manifest, std::string& error) {
    manifest = Manifest{};
    manifest.id = kxCrc32(text.c_str(), 0xFFFFFFFFu);
    std::vector<std::pair<std::vector<std::string>, int>> ranges;
    std::stringstream in(text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        const size_t hash = raw.find('#');
        const std::vector<std::string> words = tokens(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (words.empty()) continue;
        const std::string at = "line " + std::to_string(line);
        const std::string& verb = words[0];
        uint32_t a = 0, b = 0;
        if (verb == "count" && words.size() == 2 && number(words[1], a) && a >= 1 && a <= MAX_OBJECTS) {
            manifest.count = a;
        } else if (verb == "object" && words.size() >= 4 && number(words[1], a) && a >= 1 && a < MAX_OBJECTS) {
            if (manifest.objects.count(a)) {
                error = at + ": slot " + words[1] + " given twice";
                return false;
            }
            if (!parseObject(words, 2, a, line, manifest.objects[a], error)) return false;
        } else if (verb == "range" && words.size() >= 5 && number(words[1], a) && number(words[2], b) && a >= 1 &&
                   a <= b && b < MAX_OBJECTS) {
            ranges.emplace_back(words, line);
        } else if (verb == "identity" && words.size() == 2 && number(words[1], a)) {
            manifest.constraints.push_back({Constraint::HASH, a & 0xFFF, 0, a >> 12, at + " (" + words[1] + ")"});
        } else if (verb == "hash" && words.size() == 3 && number(words[1], a) && number(words[2], b) && b <= 0xFFFFF) {
            manifest.constraints.push_back({Constraint::HASH, a, 0, b, at + " (" + words[2] + ")"});
        } else if (verb == "lightkeys" && words.size() == 2) {
            if (!addLightKeys(manifest, words[1], line, error)) return false;
        } else if (verb == "minsize" && words.size() == 3 && number(words[1], a) && number(words[2], b)) {
            manifest.minimumSizes[a] = b;
        } else if (verb == "bind" && words.size() == 3 && number(words[1], a) && number(words[2], b)) {
            manifest.constraints.push_back({Constraint::BIND, a, b & 0xFFF, b >> 12, at + " (" + words[2] + ")"});
        } else {
            error = at + ": cannot read \"" + raw + "\"";
            return false;
        }
    }
    for (const auto& [words, rangeLine] : ranges) {
        uint32_t first = 0, last = 0;
        number(words[1], first);
        number(words[2], last);
        for (uint32_t slot = first; slot <= last; ++slot) {
            if (manifest.objects.count(slot)) continue;
            if (!parseObject(words, 3, slot, rangeLine, manifest.objects[slot], error)) return false;
        }
    }
    if (manifest.count == 0) {
        error = "the manifest gives no count";
        return false;
    }
    for (const auto& [slot, entry] : manifest.objects) {
        if (slot >= manifest.count) {
            error = "line " + std::to_string(entry.line) + ": slot " + std::to_string(slot) + " is not below the count";
            return false;
        }
        if (!entry.fixedName.empty()) {
            manifest.constraints.push_back({Constraint::HASH, slot, 0, nameHash(entry.fixedName),
                                            "the name \"" + entry.fixedName + "\""});
        }
    }
    for (const Constraint& c : manifest.constraints) {
        for (uint32_t slot : {c.slot, c.type == Constraint::BIND ? c.other : c.slot}) {
            if (!manifest.objects.count(slot)) {
                error = c.source + ": slot " + std::to_string(slot) + " has no object";
                return false;
            }
        }
    }
    return true;
}

bool parseNames(const std::string& text, std::map<uint32_t, std::string>& names, std::string& error) {
    std::stringstream in(text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        if (raw.empty() || raw[0] == '#') continue;
        const std::vector<std::string> words = tokens(raw);
        uint32_t slot = 0;
        if (words.size() != 2 || !number(words[0], slot)) {
            error = "names line " + std::to_string(line) + ": cannot read \"" + raw + "\"";
            return false;
        }
        names[slot] = words[1];
    }
    return true;
}

std::string formatNames(const std::map<uint32_t, std::string>& names) {
    std::string out = "# kx_shader_package solve: the solved object names, one \"SLOT NAME\" a line\n";
    for (const auto& [slot, name] : names) out += std::to_string(slot) + " " + name + "\n";
    return out;
}

bool solveNames(const Manifest& manifest, const std::map<uint32_t, std::string>& kept,
                std::map<uint32_t, std::string>& names, std::string& error) {
    IdentitySolver solver;
    for (const Constraint& c : manifest.constraints) solver.add(c);
    if (!solver.solve(error)) return false;
    const std::map<uint32_t, uint32_t>& hashes = solver.hashes();
    names.clear();
    std::map<uint32_t, uint32_t> taken;  // hash -> slot
    auto fits = [&](uint32_t slot, const std::string& name) {
        if (name.rfind(manifest.objects.at(slot).base, 0) != 0) return false;
        auto want = hashes.find(slot);
        return want == hashes.end() || want->second == nameHash(name);
    };
    // Constrained slots first, so that plain names step aside for them.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [slot, entry] : manifest.objects) {
            const bool constrained = hashes.count(slot) != 0;
            if (constrained != (pass == 0)) continue;
            std::string name = entry.fixedName;
            auto old = kept.find(slot);
            if (name.empty() && old != kept.end() && fits(slot, old->second) && !taken.count(nameHash(old->second))) {
                name = old->second;
            }
            if (name.empty() && constrained) name = nameWithHash(entry.base, hashes.at(slot));
            if (name.empty()) {
                name = entry.base + std::to_string(slot);
                for (uint32_t k = 2; taken.count(nameHash(name)); ++k) {
                    name = entry.base + std::to_string(slot) + "_" + std::to_string(k);
                }
            }
            taken.emplace(nameHash(name), slot);
            names[slot] = name;
        }
    }
    return verifyNames(names, manifest.constraints, error);
}

bool buildPackage(const Manifest& manifest, const std::map<uint32_t, std::string>& names, Package& package,
                  std::string& error) {
    for (const auto& [slot, entry] : manifest.objects) {
        if (!names.count(slot)) {
            error = "slot " + std::to_string(slot) + " (" + entry.base + ") has no name: run kx_shader_package solve";
            return false;
        }
    }
    for (const auto& [slot, words] : manifest.minimumSizes) {
        auto found = manifest.objects.find(slot);
        if (found == manifest.objects.end() || found->second.object.kind != KIND_CBUFFER ||
            found->second.object.sizeWords < words) {
            error = "slot " + std::to_string(slot) + " must be a constant buffer of at least " + std::to_string(words) +
                    " words";
            return false;
        }
    }
    std::map<uint32_t, std::string> used;
    for (const auto& [slot, entry] : manifest.objects) used[slot] = names.at(slot);
    if (!verifyNames(used, manifest.constraints, error)) return false;
    package = Package{};
    package.id = manifest.id;
    package.count = manifest.count;
    for (const auto& [slot, entry] : manifest.objects) {
        Object object = entry.object;
        object.name = used.at(slot);
        for (size_t p = 0; p < object.passes.size(); ++p) {
            auto own = entry.passStageSlots.find(uint32_t(p));
            const std::array<uint32_t, 6>& slots = own != entry.passStageSlots.end() ? own->second : entry.stageSlots;
            for (size_t stage = 0; stage < slots.size(); ++stage) {
                const uint32_t function = slots[stage];
                if (function == 0) continue;
                auto found = manifest.objects.find(function);
                if (found == manifest.objects.end() || found->second.object.kind != KIND_FUNCTION) {
                    error = "line " + std::to_string(entry.line) + ": stage slot " + std::to_string(function) +
                            " is not a function";
                    return false;
                }
                object.passes[p].stages[stage] = identityOf(used.at(function), function);
            }
        }
        package.objects.push_back(std::move(object));
    }
    return true;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}  // namespace nShaderPackage
