#pragma once
// Writer of the graph patch ("gpt", magic "GPT" and a zero byte, version
// 0x00090428), for tests, fuzz seeds and the sample data. Components are
// named by their class's short name ("Filter", "Add", ...); each record's
// image carries mEnable, mType, mObjectListID and the class's own value,
// every other byte zero.
#include <cstdint>
#include <string>
#include <vector>

namespace nTextureFixture {

struct GraphComponent {
    std::string kind;       // short class name; an unknown one is written with classId
    uint32_t classId = 0;   // used when nonzero, in place of the name's id
    uint32_t listId = 0;
    uint8_t enable = 1;
    uint32_t type = 0;      // 0: the class's own
    std::vector<uint8_t> value;  // the own property's bytes, at byte 64
    uint32_t imageLength = 0;    // 0: the class's own
};

// The consumer's list id and input port, the producer's list id and output
// port, ports by full name ("mInputColor").
struct GraphLink {
    uint32_t consumer = 0;
    std::string consumerPort;
    uint32_t producer = 0;
    std::string producerPort;
};

struct GraphPatch {
    uint32_t magic = 0x00545047;
    uint32_t version = 0x00090428;
    int componentCount = -1;  // written as N; components.size() when negative
    int edgeCount = -1;       // written as E; the Edge records when negative
    std::vector<GraphComponent> components;
    std::vector<GraphLink> links;
};

uint32_t graphClassId(const std::string& kind);
uint32_t graphPortId(const std::string& fullName);
uint32_t graphImageLength(const std::string& kind);

// Own values.
std::vector<uint8_t> graphVariable(uint32_t kind, uint32_t bits);
std::vector<uint8_t> graphFloat(float value);
std::vector<uint8_t> graphColor(uint32_t rgba);
// A sine of amplitude 1 over 60 ticks unless changed.
struct GraphOscillator {
    int32_t waveform = 3;
    float defaultValue = 0, value = 0, amplitude = 1, wave = 0, period = 60, frequency = 1, time = 0;
    uint8_t enable = 1, envMode = 0, triggerMode = 0, finished = 0;
    float envTime = 1, envelopeTime = 0;
};
std::vector<uint8_t> graphOscillator(const GraphOscillator& oscillator);

// Appends a component (and, for "Edge", one link record of `link`).
GraphComponent& addGraphComponent(GraphPatch& patch, const std::string& kind, uint32_t listId,
                                  std::vector<uint8_t> value = {});
void addGraphEdge(GraphPatch& patch, uint32_t listId, const GraphLink& link);

std::vector<uint8_t> writeGraphPatch(const GraphPatch& patch);

}  // namespace nTextureFixture
