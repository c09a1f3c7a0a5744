#include "render/shader/ShaderImage.h"

#include <cstring>

#include "core/memory/KxTemporaryMemory.h"
#include "render/shader/ShaderObject.h"

namespace nShader {

namespace {

constexpr u32 MAX_RECORD_DEPTH = 16;
constexpr u32 MAX_VALUE_DEPTH = 8;
constexpr u32 MAX_NODE_DEPTH = 256;
constexpr u64 MAX_STEPS = u64{1} << 24;
constexpr u32 RECORD = 48;

// A structure type's member list, as the file gave it.
struct StructInfo {
    u64 mMembers;
    u32 mCount;
    bool mIsStruct;
};

// Bytes of the fixed part of an object of `kind`, given its count at 0x28.
u64 fixedSize(u32 kind, u32 count) {
    switch (kind) {
    case KIND_CONSTANT_BUFFER:
    case KIND_CONSTANT_BUFFER_DESC:
    case KIND_STRUCT: return 0x40;
    case KIND_PARAMETER:
    case KIND_BLEND:
    case KIND_RASTERIZER: return 0x38;
    case KIND_FUNCTION: return 0x90;
    case KIND_SAMPLER:
    case KIND_SAMPLER2: return 0x60;
    case KIND_DEPTH_STENCIL: return 0x30;
    case KIND_TECHNIQUE: return 0x30 + u64{RECORD} * count;
    case KIND_INPUT_LAYOUT: return 0x38 + u64{16} * count;
    default: return 0x28;
    }
}

// One walk over the image: checking (claims bytes, converts nothing) or
// converting (checks again, which cannot fail on a checked image).
class Walker {
public:
    Walker(u8* image, u64 size, bool convert) : mpImage(image), mSize(size), mConvert(convert) {}
    ~Walker() {
        kxTemporaryFree(mpClaims);
        kxTemporaryFree(mpFields);
        kxTemporaryFree(mpStructs);
    }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    bool run() {
        if (!hasImageHeader(mpImage, mSize)) return false;
        mCount = read32(12);
        const u64 tableEnd = IMAGE_HEADER_SIZE + u64{8} * mCount;
        mStrings = read64(16);
        if (mCount < 1 || mCount > MAX_OBJECTS || tableEnd > mSize) return false;
        if (mStrings < tableEnd || mStrings >= mSize) return false;
        mLastNul = 0;  // no text ends inside the table until a NUL is found
        for (u64 at = mSize; at > mStrings; --at) {
            if (mpImage[at - 1] == 0) {
                mLastNul = at - 1;
                break;
            }
        }
        if (!allocateMaps() || !claim(0, tableEnd, 8)) return false;
        scanStructs();
        if (mConvert) writePointer(16, mpImage + mStrings);
        for (u32 slot = 1; slot < mCount; ++slot) {
            if (!object(slot)) return false;
        }
        return true;
    }

private:
    u16 read16(u64 at) const { return readAs<u16>(at); }
    u32 read32(u64 at) const { return readAs<u32>(at); }
    u64 read64(u64 at) const { return readAs<u64>(at); }
    template <class T>
    T readAs(u64 at) const {
        T value;
        std::memcpy(&value, mpImage + at, sizeof(T));
        return value;
    }
    void writePointer(u64 at, const void* pointer) { std::memcpy(mpImage + at, &pointer, sizeof(pointer)); }

    bool inImage(u64 at, u64 bytes) const { return at <= mSize && bytes <= mSize - at; }
    bool step() { return ++mSteps <= MAX_STEPS; }

    bool allocateMaps() {
        mpStructs = static_cast<StructInfo*>(kxTemporaryAlloc(sizeof(StructInfo) * mCount, 16));
        if (mpStructs == nullptr) return false;
        std::memset(mpStructs, 0, sizeof(StructInfo) * mCount);
        if (mConvert) return true;
        const u64 mapBytes = ((mSize + 3) / 4 + 7) / 8;
        mpClaims = static_cast<u8*>(kxTemporaryAlloc(mapBytes, 16));
        mpFields = static_cast<u8*>(kxTemporaryAlloc(mapBytes, 16));
        if (mpClaims == nullptr || mpFields == nullptr) return false;
        std::memset(mpClaims, 0, mapBytes);
        std::memset(mpFields, 0, mapBytes);
        return true;
    }

    // Takes [at, at + bytes) for one record: aligned, inside the image and
    // before the string table, and shared with no record claimed before.
    bool claim(u64 at, u64 bytes, u32 alignment) {
        if (at % alignment != 0 || !inImage(at, bytes) || at + bytes > mStrings) return false;
        if (mConvert || bytes == 0) return true;
        for (u64 unit = at / 4; unit < (at + bytes + 3) / 4; ++unit) {
            u8& byte = mpClaims[unit / 8];
            const u8 bit = static_cast<u8>(1u << (unit % 8));
            if ((byte & bit) != 0) return false;
            byte |= bit;
        }
        return true;
    }

    // A string field: 0, or an offset into the string table whose text ends
    // inside it.
    bool string(u64 at) {
        const u64 offset = read64(at);
        if (offset != 0 && (offset >= mSize - mStrings || mStrings + offset > mLastNul)) return false;
        if (mConvert) writePointer(at, offset != 0 ? mpImage + mStrings + offset : nullptr);
        return true;
    }

    // An offset field; `target` is what it held.
    bool offset(u64 at, u64& target) {
        target = read64(at);
        if (target >= mSize) return false;
        if (mConvert) writePointer(at, target != 0 ? mpImage + target : nullptr);
        return true;
    }

    // Records the member list of every structure type before anything is
    // converted, since values of any slot may name any structure.
    void scanStructs() {
        for (u32 slot = 1; slot < mCount; ++slot) {
            const u64 at = read64(IMAGE_HEADER_SIZE + u64{8} * slot);
            if (at == 0 || at % 8 != 0 || !inImage(at, 0x40)) continue;
            if ((read32(at + 0x10) & 0x3F) != KIND_STRUCT) continue;
            mpStructs[slot] = {read64(at + 0x30), read32(at + 0x28) >> 10 & 0xFFF, true};
        }
    }

    bool records(u64 at, u32 count, u32 depth) {
        if (count == 0) return true;
        if (at == 0 || depth > MAX_RECORD_DEPTH || !claim(at, u64{RECORD} * count, 8)) return false;
        for (u32 i = 0; i < count; ++i) {
            if (!record(at + u64{RECORD} * i, depth)) return false;
        }
        return true;
    }

    // One variable record: texts, member and value offsets, the strings in
    // its value, then its members.
    bool record(u64 at, u32 depth) {
        if (!step() || !string(at) || !string(at + 0x10)) return false;
        u64 members = 0;
        u64 value = 0;
        if (!offset(at + 0x20, members) || !offset(at + 0x28, value)) return false;
        if (value != 0) {
            const u64 bytes = u64{4} * (read32(at + 0x08) >> 22);
            if (!claim(value, bytes, 4) || !valueStrings(at, value, value, value + bytes, 0)) return false;
        }
        return records(members, mpImage[at + 0x1b], depth + 1);
    }

    // The string fields inside the value at `at` that record `r` describes,
    // all within [low, high).
    bool valueStrings(u64 r, u64 at, u64 low, u64 high, u32 depth) {
        const u32 typeWord = read32(r + 0x0c);
        const u32 elements = typeWord >> 20;
        if (elements == 0) return true;
        if (depth > MAX_VALUE_DEPTH) return false;
        const u32 classCode = read32(r + 0x08) >> 19 & 7;
        const u64 stride = (read32(r + 0x08) >> 22) / elements;
        const u64 inner = u64{4} * (read32(r + 0x18) >> 8 & 0x3FF);
        for (u32 i = 0; i < elements; ++i) {
            if (!step()) return false;
            const u64 e = at + 4 * stride * i + inner;
            if (holdsConvertedStrings(classCode, typeWord & 0xF)) {
                for (u64 k = 0; k < stride / 2; ++k) {
                    if (!valueString(e + 8 * k, low, high)) return false;
                }
            } else if (classCode == 5) {
                const u32 slot = typeWord & 0xFFF;
                if (slot == 0 || slot >= mCount) return false;
                const StructInfo& type = mpStructs[slot];
                if (!type.mIsStruct) return false;
                if (type.mCount != 0 && (type.mMembers % 8 != 0 || !inImage(type.mMembers, u64{RECORD} * type.mCount))) {
                    return false;
                }
                for (u32 m = 0; m < type.mCount; ++m) {
                    if (!valueStrings(type.mMembers + u64{RECORD} * m, e, low, high, depth + 1)) return false;
                }
            }
        }
        return true;
    }

    bool valueString(u64 at, u64 low, u64 high) {
        if (at < low || at + 8 > high) return false;
        if (!mConvert) {
            u8& byte = mpFields[at / 4 / 8];
            const u8 bit = static_cast<u8>(1u << (at / 4 % 8));
            if ((byte & bit) != 0) return false;
            byte |= bit;
        }
        return string(at);
    }

    // An expression node and its children, laid out by node kind.
    bool node(u64 at, u32 depth) {
        if (at == 0) return true;
        if (depth > MAX_NODE_DEPTH || !step() || !inImage(at, 8)) return false;
        const u32 kind = read32(at) & 0xF;
        u64 places[3] = {0, 0, 0};
        u32 fixed = 0;
        u64 listAt = 0;
        u32 listed = 0;
        switch (kind) {
        case 1:
            listAt = 8;
            listed = read16(at + 2);
            break;
        case 2:
        case 11: places[0] = 0x08, fixed = 1; break;
        case 5:
        case 7:
        case 8: places[0] = 0x10, places[1] = 0x08, fixed = 2; break;
        case 4: places[0] = 0x10, places[1] = 0x18, places[2] = 0x08, fixed = 3; break;
        case 6:
            places[0] = 0x10, places[1] = 0x08, fixed = 2;
            listAt = 0x18;
            listed = u32{mpImage[at + 2]} + mpImage[at + 3];
            break;
        default: break;
        }
        u64 bytes = 8;
        for (u32 i = 0; i < fixed; ++i) bytes = places[i] + 8 > bytes ? places[i] + 8 : bytes;
        if (listAt != 0 && listAt + u64{8} * listed > bytes) bytes = listAt + u64{8} * listed;
        if (!claim(at, bytes, 8)) return false;
        for (u32 i = 0; i < fixed + listed; ++i) {
            u64 child = 0;
            if (!offset(at + (i < fixed ? places[i] : listAt + u64{8} * (i - fixed)), child) || !node(child, depth + 1)) {
                return false;
            }
        }
        return true;
    }

    bool slotList(u64 at, u32 count) {
        if (count == 0) return true;
        return at != 0 && claim(at, u64{2} * count, 2);
    }

    bool object(u32 slot) {
        const u64 entry = IMAGE_HEADER_SIZE + u64{8} * slot;
        const u64 at = read64(entry);
        if (at == 0) return true;
        if (at % 8 != 0 || !inImage(at, 0x30)) return false;
        const u32 kind = read32(at + 0x10) & 0x3F;
        if (!claim(at, fixedSize(kind, read16(at + 0x28)), 8)) return false;
        if (mConvert) writePointer(entry, mpImage + at);
        u64 annotations = 0;
        if (!string(at) || !string(at + 0x08) || !offset(at + 0x20, annotations)) return false;
        if (!records(annotations, read32(at + 0x10) >> 22, 0)) return false;
        switch (kind) {
        case KIND_CONSTANT_BUFFER:
        case KIND_CONSTANT_BUFFER_DESC: return constantBuffer(at);
        case KIND_FUNCTION: return function(at);
        case KIND_TECHNIQUE: return technique(at);
        case KIND_STRUCT: {
            u64 members = 0;
            return offset(at + 0x30, members) && records(members, read32(at + 0x28) >> 10 & 0xFFF, 0);
        }
        case KIND_INPUT_LAYOUT:
            for (u32 i = 0; i < read16(at + 0x28); ++i) {
                if (!string(at + 0x38 + u64{16} * i)) return false;
            }
            return true;
        default: return true;
        }
    }

    bool constantBuffer(u64 at) {
        u64 members = 0;
        u64 data = 0;
        const u64 bytes = u64{4} * read16(at + 0x28);
        if (!offset(at + 0x30, members) || !offset(at + 0x38, data)) return false;
        if (!records(members, read16(at + 0x2a), 0)) return false;
        if (data == 0) return bytes == 0;
        return claim(data, bytes, 4);
    }

    bool function(u64 at) {
        u64 variables = 0, further = 0, expression = 0, dependencies = 0, children = 0;
        const u32 lists = read32(at + 0x2c);
        if (!offset(at + 0x38, variables) || !records(variables, read32(at + 0x28) >> 8 & 0xFFF, 0)) return false;
        if (!offset(at + 0x40, further) || !offset(at + 0x48, expression) || !node(expression, 0)) return false;
        if (!offset(at + 0x50, dependencies) || !slotList(dependencies, lists & 0x3FF)) return false;
        if (!offset(at + 0x58, children) || !slotList(children, lists >> 10 & 0x1FF)) return false;
        return record(at + 0x60, 0);
    }

    bool technique(u64 at) {
        const u32 passes = read16(at + 0x28);
        for (u32 i = 0; i < passes; ++i) {
            const u64 pass = at + 0x30 + u64{RECORD} * i;
            u64 annotations = 0;
            if (!string(pass + 0x20) || !offset(pass + 0x28, annotations)) return false;
            if (!records(annotations, read16(pass + 0x1e), 0)) return false;
        }
        return true;
    }

    u8* mpImage;
    u64 mSize;
    bool mConvert;
    u32 mCount = 0;
    u64 mStrings = 0;
    u64 mLastNul = 0;
    u64 mSteps = 0;
    u8* mpClaims = nullptr;
    u8* mpFields = nullptr;
    StructInfo* mpStructs = nullptr;
};

}  // namespace

bool hasImageHeader(const u8* image, u64 size) {
    if (image == nullptr || size < IMAGE_HEADER_SIZE) return false;
    u32 magic = 0;
    u16 versions[2] = {};
    std::memcpy(&magic, image, 4);
    std::memcpy(versions, image + 4, 4);
    return magic == IMAGE_MAGIC && versions[0] == IMAGE_VERSION && versions[1] == IMAGE_SECOND_VERSION;
}

bool checkImage(u8* image, u64 size) { return Walker(image, size, false).run(); }

void convertImage(u8* image, u64 size) { Walker(image, size, true).run(); }

}  // namespace nShader
