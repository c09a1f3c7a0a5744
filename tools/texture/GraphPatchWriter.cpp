#include "GraphPatchWriter.h"

#include <cstring>

#include "core/math/KxCrc32.h"

namespace nTextureFixture {

namespace {

struct GraphKind {
    const char* name;
    uint32_t length;
    uint32_t type;
};

constexpr GraphKind kGraphKinds[] = {
    {"Edge", 104, 5}, {"Filter", 152, 2}, {"Color", 272, 1}, {"Variable", 112, 4}, {"Add", 192, 3},
    {"Sub", 192, 3},  {"Mul", 192, 3},    {"Div", 192, 3},   {"Oscillator", 160, 4}, {"BaseMap", 152, 6},
};

const GraphKind* findGraphKind(const std::string& kind) {
    for (const GraphKind& k : kGraphKinds) {
        if (kind == k.name) return &k;
    }
    return nullptr;
}

void putWord(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    if (out.size() < at + 4) out.resize(at + 4);
    std::memcpy(out.data() + at, &value, 4);
}

void appendWord(std::vector<uint8_t>& out, uint32_t value) { putWord(out, out.size(), value); }

template <class T>
void appendValue(std::vector<uint8_t>& out, const T& value) {
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

}  // namespace

uint32_t graphClassId(const std::string& kind) {
    return kxCrc32(("nGraphComponent::" + kind).c_str(), 0xFFFFFFFFu) & 0x7FFFFFFFu;
}

uint32_t graphPortId(const std::string& fullName) { return kxCrc32(fullName.c_str(), 0xFFFFFFFFu); }

uint32_t graphImageLength(const std::string& kind) {
    const GraphKind* k = findGraphKind(kind);
    return k != nullptr ? k->length : 0;
}

std::vector<uint8_t> graphVariable(uint32_t kind, uint32_t bits) {
    std::vector<uint8_t> out;
    appendWord(out, kind);
    appendWord(out, bits);
    return out;
}

std::vector<uint8_t> graphFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return graphVariable(2, bits);
}

std::vector<uint8_t> graphColor(uint32_t rgba) {
    std::vector<uint8_t> out;
    appendWord(out, rgba);
    return out;
}

std::vector<uint8_t> graphOscillator(const GraphOscillator& o) {
    std::vector<uint8_t> out;
    appendValue(out, o.waveform);
    for (float f : {o.defaultValue, o.value, o.amplitude, o.wave, o.period, o.frequency, o.time}) appendValue(out, f);
    for (uint8_t b : {o.enable, o.envMode, o.triggerMode, o.finished}) out.push_back(b);
    appendValue(out, o.envTime);
    appendValue(out, o.envelopeTime);
    out.resize(56);  // padding and the waveform routine, never read
    return out;
}

GraphComponent& addGraphComponent(GraphPatch& patch, const std::string& kind, uint32_t listId,
                                  std::vector<uint8_t> value) {
    GraphComponent& c = patch.components.emplace_back();
    c.kind = kind;
    c.listId = listId;
    c.value = std::move(value);
    return c;
}

void addGraphEdge(GraphPatch& patch, uint32_t listId, const GraphLink& link) {
    addGraphComponent(patch, "Edge", listId);
    patch.links.push_back(link);
}

std::vector<uint8_t> writeGraphPatch(const GraphPatch& patch) {
    std::vector<uint8_t> out;
    uint32_t edges = 0;
    for (const GraphComponent& c : patch.components) edges += c.kind == "Edge" ? 1 : 0;
    appendWord(out, patch.magic);
    appendWord(out, patch.version);
    appendWord(out, patch.componentCount < 0 ? uint32_t(patch.components.size()) : uint32_t(patch.componentCount));
    appendWord(out, patch.edgeCount < 0 ? edges : uint32_t(patch.edgeCount));
    for (const GraphComponent& c : patch.components) {
        const GraphKind* k = findGraphKind(c.kind);
        appendWord(out, c.classId != 0 ? c.classId : graphClassId(c.kind));
        const uint32_t length = c.imageLength != 0 ? c.imageLength : (k != nullptr ? k->length : 64);
        std::vector<uint8_t> image(length > 64 ? length : 64, 0);
        image[8] = c.enable;
        putWord(image, 12, c.type != 0 ? c.type : (k != nullptr ? k->type : 0));
        putWord(image, 56, c.listId);
        for (size_t i = 0; i < c.value.size() && 64 + i < image.size(); ++i) image[64 + i] = c.value[i];
        image.resize(length);
        out.insert(out.end(), image.begin(), image.end());
    }
    for (const GraphLink& l : patch.links) {
        appendWord(out, l.consumer);
        appendWord(out, l.consumerPort.empty() ? 0 : graphPortId(l.consumerPort));
        appendWord(out, l.producer);
        appendWord(out, l.producerPort.empty() ? 0 : graphPortId(l.producerPort));
    }
    return out;
}

}  // namespace nTextureFixture
