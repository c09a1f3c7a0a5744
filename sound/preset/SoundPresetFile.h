#pragma once
// The file form shared by the reverb and EQ presets: magic, u16 version,
// u16 record count, a u32 word, then fixed-size records. A file is read whole;
// it fails when empty, short, of another magic or version, or when its
// records do not fit after the 12-byte header.
#include <vector>

#include "core/object/KxObject.h"
#include "platform/types.h"

class KxStream;

struct SoundPresetFile {
    static constexpr u32 HEADER_SIZE = 12;

    u8 header[8] = {}; // magic, version and count as the file holds them
    u32 word = 0;      // the header's word at offset 8
    u32 count = 0;
    std::vector<u8> bytes;

    bool read(KxStream& stream, u32 magic, u16 version, u32 recordSize);
    const u8* record(u32 index, u32 recordSize) const { return bytes.data() + HEADER_SIZE + index * recordSize; }
};

// A little-endian value at any alignment.
template <class T>
T kxSoundPresetValue(const u8* at);

// The number-to-index table of preset ids: one 16-bit slot per id up to the
// largest (0xFFFF for none); ids of -1 get no slot. False when an id would
// make the table larger than 65,536 slots.
bool kxBuildSoundPresetTable(const std::vector<u32>& ids, std::vector<u16>& table);
// The index of `id` through the table, or by search when it is empty; -1
// when no preset has it.
s32 kxFindSoundPreset(const std::vector<u16>& table, const std::vector<u32>& ids, u32 id);

// The presets of a loaded file, owned, with their id table.
template <class Data>
class SoundPresetList {
public:
    ~SoundPresetList() { clear(); }

    void clear() {
        for (Data* preset : mPresets) kxDelete(preset);
        mPresets.clear();
        mIds.clear();
        mTable.clear();
    }
    // One preset per record, filled by `set`(preset, record); false when a
    // preset cannot be made (nothing kept).
    template <class Set>
    bool fill(const SoundPresetFile& file, u32 recordSize, Set set) {
        clear();
        for (u32 i = 0; i < file.count; ++i) {
            Data* preset = kxNew<Data>();
            if (preset == nullptr) {
                clear();
                return false;
            }
            set(*preset, file.record(i, recordSize));
            mPresets.push_back(preset);
            mIds.push_back(preset->mId);
        }
        return true;
    }
    bool buildTable() { return kxBuildSoundPresetTable(mIds, mTable); }
    void dropTable() { mTable.clear(); }
    Data* find(u32 id) const {
        const s32 index = kxFindSoundPreset(mTable, mIds, id);
        return index < 0 ? nullptr : mPresets[index];
    }
    u32 count() const { return static_cast<u32>(mPresets.size()); }
    // In file order; null past the end.
    Data* at(u32 index) const { return index < mPresets.size() ? mPresets[index] : nullptr; }

private:
    std::vector<Data*> mPresets;
    std::vector<u32> mIds;
    std::vector<u16> mTable;
};
