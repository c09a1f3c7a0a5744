#pragma once
// Writing and reading object files in memory for the serialiser tests, and
// a builder of files byte by byte for the cases a writer never produces.
#include "core/io/KxMemoryStream.h"
#include "core/serial/KxObjectSerializer.h"
#include "platform/types.h"

#include <cstring>
#include <string>
#include <vector>

inline constexpr u16 kSerType = 0x4C31;

struct SerWritten {
    std::string bytes;
    bool ok;
};

inline SerWritten serWrite(KxObject* root, s32 mode = 0, const KxDTI* rootClass = nullptr, u16 type = kSerType) {
    KxMemoryStream stream;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    const bool ok = serializer.writeBinary(&stream, type, root, mode, rootClass);
    return {std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell()), ok};
}

inline KxObject* serRead(const std::string& bytes, KxObject* root = nullptr, const KxDTI* expected = nullptr,
                         u16 type = kSerType) {
    KxMemoryStream stream;
    stream.attach(const_cast<char*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.readBinary(&stream, type, root, expected);
}

// The XML form of the same, as a scene document.
inline SerWritten serWriteXml(KxObject* root, s32 mode = 0) {
    KxMemoryStream stream;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    const bool ok = serializer.writeXml(&stream, KxObjectSerializer::XML_SCENE_DOCUMENT, root, mode, false);
    return {std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell()), ok};
}

inline KxObject* serReadXml(const std::string& text, KxObject* root = nullptr, s32 mode = 0) {
    KxMemoryStream stream;
    stream.attach(const_cast<char*>(text.data()), static_cast<u32>(text.size()), KxMemoryStream::READABLE);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.readXml(&stream, KxObjectSerializer::XML_SCENE_DOCUMENT, root, mode, false);
}

inline u32 serU32(const std::string& bytes, size_t offset) {
    u32 value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

inline u64 serU64(const std::string& bytes, size_t offset) {
    u64 value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

inline void serPutU32(std::string& bytes, size_t offset, u32 value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// Appends little-endian values and texts.
struct SerBytes {
    std::string s;
    SerBytes& u8v(u8 v) { s.push_back(static_cast<char>(v)); return *this; }
    SerBytes& u32v(u32 v) { s.append(reinterpret_cast<const char*>(&v), 4); return *this; }
    SerBytes& u64v(u64 v) { s.append(reinterpret_cast<const char*>(&v), 8); return *this; }
    SerBytes& f32v(f32 v) { s.append(reinterpret_cast<const char*>(&v), 4); return *this; }
    SerBytes& text(const std::string& t) { s.append(t); s.push_back('\0'); return *this; }
    SerBytes& raw(const std::string& t) { s.append(t); return *this; }
};

// An object record: the tag and, for a tag with bit 0, the body with its size.
inline std::string serRecord(u32 tag, const std::string& body = std::string()) {
    SerBytes out;
    out.u32v(tag);
    if ((tag & 1) != 0) {
        out.u64v(body.size() + 8).raw(body);
    }
    return out.s;
}

inline u32 serTag(u32 index, u32 classIndex, bool body) { return index << 16 | classIndex << 1 | (body ? 1 : 0); }

inline u32 serTypeWord(u16 type, u32 valueSize) { return type | valueSize << 16; }

struct SerClass {
    u32 id;
    std::vector<std::pair<std::string, u32>> properties;  // name, type word
};

// A whole file laid out as the writer lays it out.
inline std::string serCraft(const std::vector<SerClass>& classes, u32 objectCount, const std::string& objects,
                            u16 type = kSerType) {
    std::string pool;
    std::vector<std::vector<u32>> nameOffsets;
    for (const SerClass& c : classes) {
        nameOffsets.emplace_back();
        for (const auto& property : c.properties) {
            nameOffsets.back().push_back(static_cast<u32>(pool.size()));
            pool += property.first;
            pool.push_back('\0');
        }
    }
    while (pool.size() % 4 != 0) pool.push_back('\0');
    u64 entriesSize = 0;
    for (const SerClass& c : classes) entriesSize += 16 + 48 * c.properties.size();
    const u64 namesBase = 8 * classes.size() + entriesSize;
    SerBytes table;
    u64 offset = 8 * classes.size();
    for (const SerClass& c : classes) {
        table.u64v(offset);
        offset += 16 + 48 * c.properties.size();
    }
    for (size_t i = 0; i < classes.size(); ++i) {
        table.u64v(classes[i].id).u32v(static_cast<u32>(classes[i].properties.size())).u32v(0);
        for (size_t p = 0; p < classes[i].properties.size(); ++p) {
            table.u64v(namesBase + nameOffsets[i][p]).u32v(classes[i].properties[p].second).u32v(0);
            table.raw(std::string(32, '\0'));
        }
    }
    table.raw(pool);
    SerBytes file;
    file.raw(std::string("KFS\0", 4));
    file.s.append("\x10\x00", 2);
    file.s.append(reinterpret_cast<const char*>(&type), 2);
    file.u32v(objectCount).u32v(0).u32v(static_cast<u32>(classes.size())).u32v(static_cast<u32>(table.s.size()));
    return file.s + table.s + objects;
}
