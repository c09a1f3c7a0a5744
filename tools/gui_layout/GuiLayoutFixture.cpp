#include "GuiLayoutFixture.h"

#include <zlib.h>

#include <cstring>
#include <map>

namespace nGuiLayoutFixture {

namespace {

// Record sizes by table; 0 for pools and the file-object table.
constexpr uint32_t kRecordSize[TABLE_NUM] = {32, 16, 56, 24, 32, 40, 56, 32, 48, 16, 16, 16, 24, 8, 12,
                                            24, 40, 64, 24, 0,  24, 24, 24, 56, 0,  16, 0,  0,  0,  0};
// Header offsets of the counts (0: none).
constexpr uint32_t kCountOffset[TABLE_NUM] = {0x028, 0x02C, 0x030, 0x034, 0x038, 0x03C, 0x044, 0x048,
                                             0x04C, 0x050, 0x054, 0x058, 0x05C, 0x060, 0,     0x064,
                                             0x06C, 0x070, 0x074, 0x078, 0x07C, 0x080, 0x084, 0x088,
                                             0,     0x040, 0,     0,     0,     0};

using Bytes = std::vector<uint8_t>;

void put32(Bytes& bytes, uint64_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void put64(Bytes& bytes, uint64_t at, uint64_t value) {
    put32(bytes, at, static_cast<uint32_t>(value));
    put32(bytes, at + 4, static_cast<uint32_t>(value >> 32));
}
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
void align(Bytes& bytes, size_t alignment) { bytes.resize((bytes.size() + alignment - 1) / alignment * alignment); }

class Writer {
public:
    Bytes tables[TABLE_NUM];
    uint32_t counts[TABLE_NUM] = {};

    // A new zeroed record; its offset within the table.
    uint64_t add(Table table) {
        const uint64_t at = tables[table].size();
        tables[table].resize(at + kRecordSize[table]);
        ++counts[table];
        return at;
    }
    Bytes& of(Table table) { return tables[table]; }

    uint32_t string(const std::string& text) {
        auto found = mStrings.find(text);
        if (found != mStrings.end()) return found->second;
        Bytes& pool = tables[STRINGS];
        const uint32_t at = static_cast<uint32_t>(pool.size());
        pool.insert(pool.end(), text.begin(), text.end());
        pool.push_back(0);
        mStrings.emplace(text, at);
        return at;
    }
    uint32_t optionalString(const std::optional<std::string>& text) { return text ? string(*text) : NONE; }

    uint32_t data(const void* bytes, size_t size) {
        Bytes& pool = tables[DATA];
        align(pool, 16);
        const uint32_t at = static_cast<uint32_t>(pool.size());
        pool.insert(pool.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
        return at;
    }

    // The value slot of a parameter with `count` values.
    uint64_t value(const Param& param, bool keyed) {
        const uint8_t type = param.type;
        if (type == 5 || type == 15 || type == 17 || type == 18) return param.inlineValue;
        if (type == 3) return append(BOOLS, param.bools.data(), param.bools.size(), 1);
        if (type == 4) return append(VECTORS, param.vectors.data(), param.vectors.size() * 16, 16);
        if (type == 6) {
            std::vector<uint64_t> offsets;
            for (const std::string& text : param.texts) offsets.push_back(string(text));
            if (!keyed) offsets.resize(1, 0);
            return append(VALUES, offsets.data(), offsets.size() * 8, 8);
        }
        return append(VALUES, param.words.data(), param.words.size() * 4, 4);
    }

    uint32_t staticParam(const Param& param) {
        const uint64_t at = add(STATIC);
        Bytes& table = of(STATIC);
        table[at + 8] = param.type;
        table[at + 9] = param.flags;
        put32(table, at + 0x10, string(param.name));
        put64(table, at + 0x18, value(param, false));
        return counts[STATIC] - 1;
    }

    uint32_t keyedParam(const Param& param) {
        const uint64_t at = add(KEYED);
        Bytes& table = of(KEYED);
        table[at + 8] = param.type;
        table[at + 9] = static_cast<uint8_t>(param.keys.size());
        put32(table, at + 0x0C, param.instanceId);
        put32(table, at + 0x10, string(param.name));
        put32(table, at + 0x18, counts[KEY]);
        for (const Key& key : param.keys) {
            const uint64_t k = add(KEY);
            put32(of(KEY), k, (key.frame & 0xFFFFFF) | uint32_t{key.kind} << 24);
            if (key.curve) put32(of(KEY), k + 8, data(key.curve->data(), 64));
        }
        put64(of(KEYED), at + 0x20, value(param, true));
        return counts[KEYED] - 1;
    }

    // The first index of a run of statics (or keyed), the table's count when empty.
    template <class Add>
    uint32_t run(const std::vector<Param>& params, Table table, Add add) {
        const uint32_t first = counts[table];
        for (const Param& param : params) add(param);
        return first;
    }

private:
    uint32_t append(Table pool, const void* bytes, size_t size, size_t alignment) {
        Bytes& out = tables[pool];
        align(out, alignment);
        const uint32_t at = static_cast<uint32_t>(out.size());
        out.insert(out.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
        return at;
    }

    std::map<std::string, uint32_t> mStrings;
};

uint32_t classOf(const std::string& name, uint32_t raw) { return name.empty() ? raw : classId(name); }

void writeAnimations(Writer& w, const Layout& layout) {
    for (const Animation& animation : layout.animations) {
        const uint64_t a = w.add(ANIMATION);
        const uint32_t firstObject = w.counts[OBJECT];
        const uint32_t firstSequence = w.counts[SEQUENCE];
        for (const Sequence& sequence : animation.sequences) {
            const uint64_t s = w.add(SEQUENCE);
            put32(w.of(SEQUENCE), s, sequence.id);
            put32(w.of(SEQUENCE), s + 4, sequence.frames);
            put32(w.of(SEQUENCE), s + 8, w.string(sequence.name));
        }
        uint32_t keyedSlots = 0;
        for (const Object& object : animation.objects) {
            const uint64_t o = w.add(OBJECT);
            put32(w.of(OBJECT), o, object.id);
            put32(w.of(OBJECT), o + 0x08, object.next);
            put32(w.of(OBJECT), o + 0x0C, object.child);
            put32(w.of(OBJECT), o + 0x10, w.string(object.name));
            put32(w.of(OBJECT), o + 0x18, classOf(object.className, object.rawClassId));
            const uint32_t firstStatic = w.run(object.statics, STATIC, [&w](const Param& p) { w.staticParam(p); });
            w.of(OBJECT)[o + 4] = static_cast<uint8_t>(object.statics.size());
            put32(w.of(OBJECT), o + 0x20, firstStatic);
            put32(w.of(OBJECT), o + 0x30, object.extra ? w.data(object.extra->data(), object.extra->size()) : NONE);
            // The sets first (consecutive), then their parameters.
            const uint32_t firstSet = w.counts[PARAM_SET];
            std::vector<uint64_t> sets;
            for (size_t i = 0; i < object.sets.size(); ++i) sets.push_back(w.add(PARAM_SET));
            put32(w.of(OBJECT), o + 0x28, firstSet);
            uint8_t keyedMax = 0;
            for (size_t i = 0; i < object.sets.size(); ++i) {
                const ParamSet& set = object.sets[i];
                const uint32_t statics = w.run(set.statics, STATIC, [&w](const Param& p) { w.staticParam(p); });
                const uint32_t keyed = w.run(set.keyed, KEYED, [&w](const Param& p) { w.keyedParam(p); });
                Bytes& table = w.of(PARAM_SET);
                const uint64_t s = sets[i];
                table[s] = static_cast<uint8_t>(set.loop);
                table[s + 2] = static_cast<uint8_t>(set.statics.size());
                table[s + 3] = static_cast<uint8_t>(set.keyed.size());
                table[s + 4] = static_cast<uint8_t>(set.loopStart);
                table[s + 5] = static_cast<uint8_t>(set.loopStart >> 8);
                table[s + 6] = static_cast<uint8_t>(set.loopEnd);
                table[s + 7] = static_cast<uint8_t>(set.loopEnd >> 8);
                put32(table, s + 0x08, statics);
                put32(table, s + 0x10, keyed);
                if (set.keyed.size() > keyedMax) keyedMax = static_cast<uint8_t>(set.keyed.size());
            }
            w.of(OBJECT)[o + 5] = keyedMax;
            keyedSlots += keyedMax;
        }
        Bytes& table = w.of(ANIMATION);
        put32(table, a, animation.id);
        put32(table, a + 4, static_cast<uint32_t>(animation.objects.size() | animation.sequences.size() << 16));
        put32(table, a + 8, static_cast<uint32_t>(animation.drawable | keyedSlots << 16));
        put32(table, a + 0x0C, firstObject);
        put32(table, a + 0x10, w.string(animation.name));
        put32(table, a + 0x18, firstSequence);
    }
}

void writeInstances(Writer& w, const Layout& layout) {
    for (const Instance& instance : layout.instances) {
        const uint64_t i = w.add(INSTANCE);
        const uint32_t first = w.run(instance.start, STATIC, [&w](const Param& p) { w.staticParam(p); });
        Bytes& table = w.of(INSTANCE);
        put32(table, i, instance.id);
        put32(table, i + 0x08, instance.next);
        put32(table, i + 0x0C, instance.child);
        put32(table, i + 0x10, static_cast<uint32_t>(instance.start.size()));
        put32(table, i + 0x18, w.string(instance.name));
        put32(table, i + 0x20, classId(instance.className));
        put32(table, i + 0x28, first);
        put32(w.of(INSTANCE), i + 0x30, instance.extra ? w.data(instance.extra->data(), instance.extra->size()) : NONE);
    }
}

void writeFlow(Writer& w, const Layout& layout) {
    for (const Flow& flow : layout.flows) {
        const uint64_t f = w.add(FLOW);
        put32(w.of(FLOW), f, flow.id);
        put32(w.of(FLOW), f + 4, flow.kind);
        put32(w.of(FLOW), f + 0x10, w.string(flow.name));
        put32(w.of(FLOW), f + 0x18, flow.operand);
    }
    for (const State& state : layout.states) {
        const uint64_t s = w.add(STATE);
        const uint32_t tracks = w.run(state.tracks, KEYED, [&w](const Param& p) { w.keyedParam(p); });
        const uint32_t actions = w.counts[ACTION];
        for (const Action& action : state.actions) {
            const uint64_t a = w.add(ACTION);
            put32(w.of(ACTION), a, action.kind);
            put32(w.of(ACTION), a + 4, action.id);
            put32(w.of(ACTION), a + 8, action.operand);
            put32(w.of(ACTION), a + 0x10, w.string(action.name));
        }
        Bytes& table = w.of(STATE);
        put32(table, s + 0x04, state.endTime);
        put32(table, s + 0x08, static_cast<uint32_t>(state.tracks.size()));
        put32(table, s + 0x0C, tracks);
        put32(table, s + 0x10, static_cast<uint32_t>(state.actions.size()));
        put32(table, s + 0x14, state.transitionKind);
        put32(table, s + 0x18, state.transitionOperand);
        put32(table, s + 0x20, state.next);
        put32(table, s + 0x28, actions);
    }
    for (const std::vector<uint32_t>& wait : layout.waits) {
        const uint64_t at = w.add(WAIT);
        put32(w.of(WAIT), at, static_cast<uint32_t>(wait.size()));
        put32(w.of(WAIT), at + 8, w.counts[WAIT_ENTRY]);
        for (uint32_t target : wait) put32(w.of(WAIT_ENTRY), w.add(WAIT_ENTRY), target);
    }
    for (const std::vector<BranchEntry>& branch : layout.branches) {
        const uint64_t at = w.add(BRANCH);
        put32(w.of(BRANCH), at, static_cast<uint32_t>(branch.size()));
        put32(w.of(BRANCH), at + 8, w.counts[BRANCH_ENTRY]);
        for (const BranchEntry& entry : branch) {
            const uint64_t e = w.add(BRANCH_ENTRY);
            put32(w.of(BRANCH_ENTRY), e, entry.kind);
            put32(w.of(BRANCH_ENTRY), e + 4, static_cast<uint32_t>(entry.conditions.size()));
            put32(w.of(BRANCH_ENTRY), e + 8, entry.target);
            put32(w.of(BRANCH_ENTRY), e + 0x10, entry.conditions.empty() ? NONE : w.counts[CONDITION]);
            for (const Condition& condition : entry.conditions) {
                const uint64_t c = w.add(CONDITION);
                put32(w.of(CONDITION), c, static_cast<uint32_t>(condition.value));
                put32(w.of(CONDITION), c + 4, condition.op);
                put32(w.of(CONDITION), c + 8, condition.id);
            }
        }
    }
    for (const Call& call : layout.calls) {
        const uint64_t c = w.add(CALL);
        put32(w.of(CALL), c, call.called);
        put32(w.of(CALL), c + 8, call.next);
    }
}

void writeResources(Writer& w, const Layout& layout) {
    for (const Variable& variable : layout.variables) {
        const uint64_t v = w.add(VARIABLE);
        Bytes& table = w.of(VARIABLE);
        put32(table, v, variable.id);
        put32(table, v + 0x08, w.string(variable.name));
        put32(table, v + 0x10, classId(variable.className));
        put32(table, v + 0x18, variable.init);
        put32(table, v + 0x1C, variable.min);
        put32(table, v + 0x20, variable.max);
    }
    for (const Texture& texture : layout.textures) {
        const uint64_t t = w.add(TEXTURE);
        Bytes& table = w.of(TEXTURE);
        put32(table, t, texture.id);
        put32(table, t + 4, texture.flags);
        // The stored texture block: the whole texture, and its inverse size.
        const float block[6] = {0, 0, 1, 1, texture.width != 0 ? 1 / texture.width : 0,
                                texture.height != 0 ? 1 / texture.height : 0};
        for (int i = 0; i < 6; ++i) put32(table, t + 8 + 4 * i, bitsOf(block[i]));
        put32(table, t + 0x20, bitsOf(texture.width));
        put32(table, t + 0x24, bitsOf(texture.height));
        put32(table, t + 0x30, w.optionalString(texture.path));
        put32(w.of(TEXTURE), t + 0x38, w.optionalString(texture.second));
    }
    auto records = [&w](const std::vector<ResourceRecord>& list, Table table) {
        for (const ResourceRecord& record : list) {
            const uint64_t r = w.add(table);
            put32(w.of(table), r + 8, record.id);
            put32(w.of(table), r + 0x10, w.optionalString(record.path));
        }
    };
    records(layout.fonts, FONT);
    records(layout.messages, MESSAGE);
    records(layout.layouts, LAYOUT);
    for (const ResourceReference& reference : layout.resources) {
        const uint64_t r = w.add(RESOURCE);
        put32(w.of(RESOURCE), r + 4, classId(reference.className));
        put32(w.of(RESOURCE), r + 0x10, w.optionalString(reference.path));
    }
    for (const std::optional<std::string>& extra : layout.extras) {
        const uint64_t e = w.add(EXTRA);
        put32(w.of(EXTRA), e + 0x30, w.optionalString(extra));
    }
    for (const FileObject& object : layout.fileObjects) {
        Bytes& table = w.of(FILE_OBJECT);
        ++w.counts[FILE_OBJECT];
        const uint64_t at = table.size();
        table.resize(at + 8);
        put32(table, at, object.className.empty() ? 0 : classId(object.className));
        put32(table, at + 4, object.objectId);
        for (const FileValue& value : object.values) {
            const uint64_t v = table.size();
            if (value.resourceClass) {
                table.resize(v + 8);
                put32(table, v, classId(*value.resourceClass));
                put32(table, v + 4, w.optionalString(value.resourcePath));
            } else {
                table.resize(v + 4);
                put32(table, v, value.word);
            }
        }
    }
}

}  // namespace

Param typedParam(const std::string& name, uint8_t type) {
    Param param;
    param.name = name;
    param.type = type;
    return param;
}

uint32_t classId(const std::string& className) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(className.data()), static_cast<uInt>(className.size()));
    return (static_cast<uint32_t>(crc) ^ 0xFFFFFFFFu) & 0x7FFFFFFFu;
}

Param intParam(const std::string& name, int32_t value) {
    Param param = typedParam(name, 1);
    param.words = {static_cast<uint32_t>(value)};
    return param;
}

Param floatParam(const std::string& name, float value) {
    Param param = typedParam(name, 2);
    param.words = {bitsOf(value)};
    return param;
}

Param vectorParam(const std::string& name, std::array<float, 4> value) {
    Param param = typedParam(name, 4);
    param.vectors = {value};
    return param;
}

Param textParam(const std::string& name, const std::string& text) {
    Param param = typedParam(name, 6);
    param.texts = {text};
    return param;
}

Param keyedInt(const std::string& name, const std::vector<std::pair<uint32_t, int32_t>>& keys, uint8_t kind) {
    Param param = typedParam(name, 1);
    for (const auto& [frame, value] : keys) {
        param.keys.push_back(Key{frame, kind, {}});
        param.words.push_back(static_cast<uint32_t>(value));
    }
    return param;
}

Param keyedFloat(const std::string& name, const std::vector<std::pair<uint32_t, float>>& keys, uint8_t kind) {
    Param param = typedParam(name, 2);
    for (const auto& [frame, value] : keys) {
        param.keys.push_back(Key{frame, kind, {}});
        param.words.push_back(bitsOf(value));
    }
    return param;
}

Param keyedVector(const std::string& name, const std::vector<std::pair<uint32_t, std::array<float, 4>>>& keys,
                  uint8_t kind) {
    Param param = typedParam(name, 4);
    for (const auto& [frame, value] : keys) {
        param.keys.push_back(Key{frame, kind, {}});
        param.vectors.push_back(value);
    }
    return param;
}

namespace {

void appendWord(std::string& out, uint32_t word) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(word >> (8 * i)));
}

void appendVertex(std::string& out, float x, float y, uint32_t colour, float u, float v) {
    for (float f : {x, y, 0.0f}) appendWord(out, bitsOf(f));
    appendWord(out, colour);
    appendWord(out, bitsOf(u));
    appendWord(out, bitsOf(v));
}

}  // namespace

std::string childRootExtra(int32_t layoutId, int32_t animationId) {
    std::string out;
    appendWord(out, static_cast<uint32_t>(layoutId));
    appendWord(out, static_cast<uint32_t>(animationId));
    return out;
}

std::string textureSetExtra(uint32_t firstVertex, const std::vector<std::array<float, 4>>& rects) {
    std::string out;
    appendWord(out, static_cast<uint32_t>(rects.size()));
    appendWord(out, firstVertex);
    for (const std::array<float, 4>& rect : rects) {
        for (float f : rect) appendWord(out, bitsOf(f));
    }
    return out;
}

std::string controlTableExtra(const std::vector<ControlEntry>& entries) {
    std::string out;
    appendWord(out, static_cast<uint32_t>(entries.size()));
    for (const ControlEntry& entry : entries) {
        appendWord(out, 0);
        appendWord(out, entry.flags);
        appendWord(out, static_cast<uint32_t>(entry.value));
        appendWord(out, entry.sequence ? *entry.sequence : bitsOf(entry.first));
        appendWord(out, bitsOf(entry.last));
    }
    return out;
}

std::string quadStrip(const std::vector<Quad>& quads) {
    std::string out;
    for (size_t k = 0; k < quads.size(); ++k) {
        const Quad& q = quads[k];
        const Vertex corners[4] = {{q.x0, q.y0, 0, q.colour, q.u0, q.v0}, {q.x1, q.y0, 0, q.colour, q.u1, q.v0},
                                   {q.x0, q.y1, 0, q.colour, q.u0, q.v1}, {q.x1, q.y1, 0, q.colour, q.u1, q.v1}};
        auto put = [&out](const Vertex& v) { appendVertex(out, v.x, v.y, v.colour, v.u, v.v); };
        if (k > 0) put(corners[0]);
        for (const Vertex& v : corners) put(v);
        if (k + 1 < quads.size()) put(corners[3]);
    }
    return out;
}

void Built::put32(uint64_t offset, uint32_t value) { nGuiLayoutFixture::put32(bytes, offset, value); }

uint32_t Built::get32(uint64_t offset) const {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

Built build(const Layout& layout) {
    Writer w;
    writeAnimations(w, layout);
    writeInstances(w, layout);
    writeFlow(w, layout);
    const uint32_t executeFirst = w.run(layout.executeTracks, KEYED, [&w](const Param& p) { w.keyedParam(p); });
    writeResources(w, layout);

    Built built;
    Bytes& out = built.bytes;
    out.assign(HEADER_SIZE, 0);
    put32(out, 0x000, 0x00495547);
    put32(out, 0x004, layout.version);
    put32(out, 0x00C, layout.flags);
    put64(out, 0x010, layout.layoutKey);
    put32(out, 0x018, layout.nextInstanceId);
    put32(out, 0x024, layout.rootFirstChild);
    for (uint32_t t = 0; t < TABLE_NUM; ++t) {
        if (kCountOffset[t] != 0) put32(out, kCountOffset[t], w.counts[t]);
        if (w.tables[t].empty()) continue;
        align(out, 16);
        built.tables[t] = static_cast<uint32_t>(out.size());
        put32(out, 0x0A8 + 8 * t, built.tables[t]);
        out.insert(out.end(), w.tables[t].begin(), w.tables[t].end());
    }
    put32(out, 0x08C, static_cast<uint32_t>(layout.executeTracks.size()));
    put32(out, 0x090, static_cast<uint32_t>(layout.vertexBlock.size()));
    put32(out, 0x094, layout.settings);
    put32(out, 0x098, layout.width);
    put32(out, 0x09C, layout.height);
    put32(out, 0x0A0, layout.startFlow);
    put32(out, 0x198, layout.executeTracks.empty() ? 0 : executeFirst);
    if (!layout.vertexBlock.empty()) {
        align(out, 16);
        put32(out, 0x1A0, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), layout.vertexBlock.begin(), layout.vertexBlock.end());
    }
    align(out, 16);
    return built;
}

}  // namespace nGuiLayoutFixture
