#include "PackageWriter.h"

#include <cstring>
#include <map>

#include "core/math/KxCrc32.h"

namespace nShaderPackage {

uint32_t nameHash(const std::string& name) { return kxCrc32(name.c_str(), 0xFFFFFFFFu) & 0xFFFFF; }

namespace {

uint32_t crcBytes(uint32_t crc, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) crc = kxCrc32Table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Node sizes and where each child's offset goes.
std::vector<uint32_t> childPlaces(const Node& node) {
    std::vector<uint32_t> places;
    switch (node.kind) {
    case 1:
        for (size_t i = 0; i < node.children.size(); ++i) places.push_back(8 + 8 * static_cast<uint32_t>(i));
        break;
    case 2:
    case 11: places = {0x08}; break;
    case 5:
    case 7:
    case 8: places = {0x08, 0x10}; break;
    case 4: places = {0x08, 0x10, 0x18}; break;
    case 6:
        places = {0x08, 0x10};
        for (size_t i = 2; i < node.children.size(); ++i) places.push_back(0x18 + 8 * static_cast<uint32_t>(i - 2));
        break;
    default: break;
    }
    return places;
}

class Builder {
public:
    explicit Builder(const Package& package) : mPackage(package) {}

    std::vector<uint8_t> build() {
        const uint32_t n = mPackage.count;
        alloc(HEADER_SIZE + 8ull * n);
        writeU32(mOut, 0, MAGIC);
        put16(4, VERSION);
        put16(6, SECOND_VERSION);
        writeU32(mOut, 8, mPackage.id);
        writeU32(mOut, 12, n);
        for (const Object& object : mPackage.objects) {
            if (object.slot == 0 || object.slot >= n) continue;
            writeU64(mOut, HEADER_SIZE + 8ull * object.slot, writeObject(object));
        }
        const size_t table = alloc(mStrings.size());
        std::memcpy(mOut.data() + table, mStrings.data(), mStrings.size());
        writeU64(mOut, 16, table);
        return std::move(mOut);
    }

private:
    size_t alloc(size_t size) {
        const size_t at = (mOut.size() + 15) & ~size_t{15};
        mOut.resize(at + size);
        return at;
    }
    void put16(size_t at, uint16_t value) { std::memcpy(mOut.data() + at, &value, 2); }
    void putText(size_t at, const std::string& text) { writeU64(mOut, at, stringOffset(text)); }

    uint64_t stringOffset(const std::string& text) {
        if (text.empty()) return 0;
        auto found = mStringAt.find(text);
        if (found != mStringAt.end()) return found->second;
        const uint64_t at = mStrings.size();
        mStrings.append(text).push_back('\0');
        mStringAt.emplace(text, at);
        return at;
    }

    uint64_t writeRecords(const std::vector<Variable>& records) {
        if (records.empty()) return 0;
        const size_t at = alloc(RECORD_SIZE * records.size());
        for (size_t i = 0; i < records.size(); ++i) writeRecord(at + RECORD_SIZE * i, records[i]);
        return at;
    }

    void writeRecord(size_t at, const Variable& v) {
        putText(at, v.name);
        writeU32(mOut, at + 0x08, (v.classCode & 7) << 19 | (v.sizeWords & 0x3FF) << 22);
        writeU32(mOut, at + 0x0c, v.typeWord);
        putText(at + 0x10, v.second);
        writeU32(mOut, at + 0x18, (v.memberOffset & 0x3FF) << 8 | static_cast<uint32_t>(v.members.size() & 0xFF) << 24);
        const uint64_t members = writeRecords(v.members);
        writeU64(mOut, at + 0x20, members);
        writeU64(mOut, at + 0x28, writeValue(v));
    }

    uint64_t writeValue(const Variable& v) {
        if (!v.texts.empty()) {
            const size_t at = alloc(8 * v.texts.size());
            for (size_t i = 0; i < v.texts.size(); ++i) writeU64(mOut, at + 8 * i, stringOffset(v.texts[i]));
            return at;
        }
        if (v.value.empty()) return 0;
        const size_t at = alloc(v.value.size());
        std::memcpy(mOut.data() + at, v.value.data(), v.value.size());
        return at;
    }

    uint64_t writeNode(const Node& node) {
        const std::vector<uint32_t> places = childPlaces(node);
        uint32_t size = 8;
        for (uint32_t place : places) size = place + 8 > size ? place + 8 : size;
        const size_t at = alloc(size);
        uint32_t word = node.kind & 0xF;
        if (node.kind == 1) word |= static_cast<uint32_t>(node.children.size() & 0xFFFF) << 16;
        if (node.kind == 6 && node.children.size() > 2) word |= static_cast<uint32_t>((node.children.size() - 2) & 0xFF) << 16;
        writeU32(mOut, at, word);
        for (size_t i = 0; i < places.size() && i < node.children.size(); ++i) {
            const uint64_t child = writeNode(node.children[i]);
            writeU64(mOut, at + places[i], child);
        }
        return at;
    }

    uint64_t writeSlots(const std::vector<uint16_t>& slots) {
        if (slots.empty()) return 0;
        const size_t at = alloc(2 * slots.size());
        for (size_t i = 0; i < slots.size(); ++i) put16(at + 2 * i, slots[i]);
        return at;
    }

    static size_t fixedSize(const Object& object) {
        switch (object.kind) {
        case KIND_FUNCTION: return 0x90;
        case KIND_SAMPLER:
        case KIND_SAMPLER2: return 0x60;
        case KIND_TECHNIQUE: return 0x30 + RECORD_SIZE * object.passes.size();
        case KIND_INPUT_LAYOUT: return 0x38 + 16 * object.elements.size();
        default: return 0x40;
        }
    }

    uint64_t writeObject(const Object& object) {
        const size_t at = alloc(fixedSize(object));
        putText(at, object.name);
        putText(at + 0x08, object.second);
        writeU32(mOut, at + 0x10, (object.kind & 0x3F) | static_cast<uint32_t>(object.annotations.size() & 0x3FF) << 22);
        put16(at + 0x16, object.group);
        writeU32(mOut, at + 0x18, object.stamp != 0 ? object.stamp : contentStamp(object));
        writeU64(mOut, at + 0x20, writeRecords(object.annotations));
        switch (object.kind) {
        case KIND_CBUFFER:
        case KIND_CBUFFER_DESC: writeConstantBuffer(at, object); break;
        case KIND_PARAMETER:
            for (size_t i = 0; i < 4; ++i) writeU32(mOut, at + 0x28 + 4 * i, object.parameter[i]);
            break;
        case KIND_FUNCTION: writeFunction(at, object); break;
        case KIND_SAMPLER:
        case KIND_SAMPLER2:
        case KIND_BLEND:
        case KIND_DEPTH_STENCIL:
        case KIND_RASTERIZER: {
            const size_t room = fixedSize(object) - 0x28;
            std::memcpy(mOut.data() + at + 0x28, object.key.data(), object.key.size() < room ? object.key.size() : room);
            break;
        }
        case KIND_TECHNIQUE: writeTechnique(at, object); break;
        case KIND_STRUCT:
            writeU32(mOut, at + 0x28, static_cast<uint32_t>(object.structMembers.size() & 0xFFF) << 10);
            writeU64(mOut, at + 0x30, writeRecords(object.structMembers));
            break;
        case KIND_INPUT_LAYOUT:
            put16(at + 0x28, static_cast<uint16_t>(object.elements.size()));
            for (size_t i = 0; i < object.elements.size(); ++i) {
                const size_t e = at + 0x38 + 16 * i;
                putText(e, object.elements[i].name);
                writeU32(mOut, e + 8, object.elements[i].word);
                writeU32(mOut, e + 12, object.elements[i].reserved);
            }
            break;
        default: break;
        }
        return at;
    }

    void writeConstantBuffer(size_t at, const Object& object) {
        put16(at + 0x28, object.sizeWords);
        put16(at + 0x2a, static_cast<uint16_t>(object.members.size()));
        writeU64(mOut, at + 0x30, writeRecords(object.members));
        // Even an empty buffer gets a place for its data, so its default
        // value points somewhere inside the image.
        const size_t bytes = 4ull * object.sizeWords;
        const size_t data = alloc(bytes != 0 ? bytes : 16);
        for (size_t i = 0; i < object.defaults.size() && i < object.sizeWords; ++i) {
            writeU32(mOut, data + 4 * i, object.defaults[i]);
        }
        writeU64(mOut, at + 0x38, data);
    }

    void writeFunction(size_t at, const Object& object) {
        writeU32(mOut, at + 0x28, static_cast<uint32_t>(object.variables.size() & 0xFFF) << 8);
        writeU32(mOut, at + 0x2c, static_cast<uint32_t>(object.dependencies.size() & 0x3FF) |
                                      static_cast<uint32_t>(object.children.size() & 0x1FF) << 10);
        writeU64(mOut, at + 0x38, writeRecords(object.variables));
        if (object.hasExpression) writeU64(mOut, at + 0x48, writeNode(object.expression));
        writeU64(mOut, at + 0x50, writeSlots(object.dependencies));
        writeU64(mOut, at + 0x58, writeSlots(object.children));
        Variable own;
        own.name = object.name;
        own.members = object.ownAnnotations;
        writeRecord(at + 0x60, own);
    }

    void writeTechnique(size_t at, const Object& object) {
        writeU32(mOut, at + 0x28, static_cast<uint32_t>(object.passes.size() & 0xFFFF) | (object.areaBit ? 1u << 16 : 0));
        for (size_t i = 0; i < object.passes.size(); ++i) {
            const Pass& pass = object.passes[i];
            const size_t p = at + 0x30 + RECORD_SIZE * i;
            for (size_t s = 0; s < 6; ++s) writeU32(mOut, p + 4 * s, pass.stages[s]);
            writeU32(mOut, p + 0x18, pass.stateWord);
            put16(p + 0x1e, static_cast<uint16_t>(pass.annotations.size()));
            putText(p + 0x20, pass.name);
            writeU64(mOut, p + 0x28, writeRecords(pass.annotations));
        }
    }

    const Package& mPackage;
    std::vector<uint8_t> mOut;
    std::string mStrings = std::string(1, '\0');
    std::map<std::string, uint64_t> mStringAt;
};

}  // namespace

Variable Variable::stringAnnotation(const std::string& name, const std::string& text) {
    Variable v;
    v.name = name;
    v.classCode = 2;
    v.sizeWords = 2;
    v.typeWord = 7 | 1u << 20;
    v.texts = {text};
    return v;
}

Element Element::make(const std::string& name, uint32_t type, uint32_t count, uint32_t offset, bool instanced) {
    Element e;
    e.name = name;
    e.word = (type & 0x1F) << 6 | (count & 0x7F) << 11 | (offset & 0x1FF) << 22 | (instanced ? 1u << 31 : 0);
    return e;
}

uint32_t contentStamp(const Object& object) {
    uint32_t crc = kxCrc32(object.name.c_str(), 0xFFFFFFFFu);
    crc = crcBytes(crc, &object.kind, 4);
    crc = crcBytes(crc, object.key.data(), object.key.size());
    crc = crcBytes(crc, object.defaults.data(), 4 * object.defaults.size());
    crc = crcBytes(crc, object.children.data(), 2 * object.children.size());
    crc = crcBytes(crc, object.dependencies.data(), 2 * object.dependencies.size());
    for (const Pass& pass : object.passes) crc = crcBytes(crc, pass.stages.data(), 4 * pass.stages.size());
    return crc;
}

std::vector<uint8_t> writePackage(const Package& package) { return Builder(package).build(); }

uint32_t readU32(const std::vector<uint8_t>& image, size_t at) {
    uint32_t value = 0;
    if (at + 4 <= image.size()) std::memcpy(&value, image.data() + at, 4);
    return value;
}

uint64_t readU64(const std::vector<uint8_t>& image, size_t at) {
    uint64_t value = 0;
    if (at + 8 <= image.size()) std::memcpy(&value, image.data() + at, 8);
    return value;
}

void writeU32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
    if (at + 4 <= image.size()) std::memcpy(image.data() + at, &value, 4);
}

void writeU64(std::vector<uint8_t>& image, size_t at, uint64_t value) {
    if (at + 8 <= image.size()) std::memcpy(image.data() + at, &value, 8);
}

}  // namespace nShaderPackage
