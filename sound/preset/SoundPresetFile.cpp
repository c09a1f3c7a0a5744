#include "sound/preset/SoundPresetFile.h"

#include <cstring>

#include "core/io/KxStream.h"

template <class T>
T kxSoundPresetValue(const u8* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

template u32 kxSoundPresetValue<u32>(const u8*);
template s32 kxSoundPresetValue<s32>(const u8*);
template u16 kxSoundPresetValue<u16>(const u8*);
template f32 kxSoundPresetValue<f32>(const u8*);

bool SoundPresetFile::read(KxStream& stream, u32 magic, u16 version, u32 recordSize) {
    const u32 size = stream.getSize();
    if (size == 0) return false;
    bytes.assign(size, 0);
    for (u32 got = 0; got < size;) {
        const u32 n = stream.read(bytes.data() + got, size - got);
        if (n == 0) return false;
        got += n;
    }
    if (size < HEADER_SIZE) return false;
    if (kxSoundPresetValue<u32>(bytes.data()) != magic || kxSoundPresetValue<u16>(bytes.data() + 4) != version) {
        return false;
    }
    count = kxSoundPresetValue<u16>(bytes.data() + 6);
    if (static_cast<u64>(count) * recordSize > size - HEADER_SIZE) return false;
    std::memcpy(header, bytes.data(), sizeof(header));
    word = kxSoundPresetValue<u32>(bytes.data() + 8);
    return true;
}

bool kxBuildSoundPresetTable(const std::vector<u32>& ids, std::vector<u16>& table) {
    table.clear();
    u32 largest = 0;
    bool any = false;
    for (u32 id : ids) {
        if (id == 0xFFFFFFFFu) continue;
        if (id > 0xFFFFu) return false;
        largest = any && largest > id ? largest : id;
        any = true;
    }
    if (!any) return true;
    table.assign(largest + 1, 0xFFFF);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] != 0xFFFFFFFFu && table[ids[i]] == 0xFFFF) table[ids[i]] = static_cast<u16>(i);
    }
    return true;
}

s32 kxFindSoundPreset(const std::vector<u16>& table, const std::vector<u32>& ids, u32 id) {
    if (table.empty()) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == id && id != 0xFFFFFFFFu) return static_cast<s32>(i);
        }
        return -1;
    }
    if (id >= table.size() || table[id] == 0xFFFF || table[id] >= ids.size()) return -1;
    return table[id];
}
