#include "gui/style/rGUIStyle.h"

#include <cstring>

#include "core/io/KxStream.h"
#include "core/math/KxCrc32.h"
#include "core/object/KxDefineClass.h"
#include "gui/system/GUIResourceBlock.h"

KX_DEFINE_CLASS(rGUIStyle, cResource, 0);

namespace {

constexpr u32 kAttrDefault = 16;

u32 read32(const u8* at) {
    u32 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

u64 read64(const u8* at) {
    u64 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

}  // namespace

rGUIStyle::rGUIStyle() { mAttr = kAttrDefault; }

rGUIStyle::~rGUIStyle() { releaseData(); }

void rGUIStyle::releaseData() {
    nGUI::freeClassBlock(rGUIStyle::DTI, mpImage);
    mpImage = nullptr;
    mpStyles = nullptr;
    mStyleCount = 0;
    mKey = 0;
}

bool rGUIStyle::load(KxStream& stream) {
    releaseData();
    const u32 size = stream.getSize();
    u8* image = static_cast<u8*>(nGUI::allocClassBlock(rGUIStyle::DTI, size));
    if (image == nullptr) return false;
    std::memset(image, 0, size);
    mpImage = image;
    if (stream.read(image, size) != size || !relocate(size)) {
        releaseData();
        return false;
    }
    return true;
}

bool rGUIStyle::loadImage(const void* data, u32 size) {
    releaseData();
    u8* image = static_cast<u8*>(nGUI::allocClassBlock(rGUIStyle::DTI, size));
    if (image == nullptr) return false;
    std::memcpy(image, data, size);
    mpImage = image;
    if (!relocate(size)) {
        releaseData();
        return false;
    }
    return true;
}

bool rGUIStyle::relocate(u32 size) {
    u8* image = mpImage;
    if (size < HEADER_SIZE || read32(image) != MAGIC || read32(image + 4) != VERSION) return false;
    const u32 count = read32(image + 0x1C);
    const u64 tableOffset = read64(image + 0x20);
    const u64 poolOffset = read64(image + 0x28);
    // The table must hold every record inside the file, at an 8-byte boundary
    // (its name fields become pointers); the pool must start inside the file.
    if (tableOffset != 0 && (tableOffset % 8 != 0 || tableOffset > size || (size - tableOffset) / 24 < count)) {
        return false;
    }
    if (poolOffset != 0 && poolOffset >= size) return false;
    Style* styles = tableOffset != 0 ? reinterpret_cast<Style*>(image + tableOffset) : nullptr;
    const u64 tableEnd = tableOffset + u64{count} * 24;
    // Every name must end inside the file, outside the table (whose name
    // fields become pointers); a name without a pool is refused.
    for (u32 i = 0; styles != nullptr && i < count; ++i) {
        const u64 name = read64(image + tableOffset + u64{i} * 24 + 0x10);
        if (name == NO_NAME) continue;
        if (poolOffset == 0 || name >= size - poolOffset) return false;
        const u64 start = poolOffset + name;
        const void* end = std::memchr(image + start, 0, size - start);
        if (end == nullptr) return false;
        const u64 last = u64(static_cast<const u8*>(end) - image);
        if (last >= tableOffset && start < tableEnd) return false;
    }
    mFlags = read32(image + 0x0C);
    mKey = read64(image + 0x10);
    for (u32 i = 0; styles != nullptr && i < count; ++i) {
        const u64 name = read64(image + tableOffset + u64{i} * 24 + 0x10);
        styles[i].mpName = name == NO_NAME ? nullptr : reinterpret_cast<const char*>(image + poolOffset + name);
    }
    mStyleCount = count;
    mpStyles = styles;
    return true;
}

const rGUIStyle::Style* rGUIStyle::findStyle(u32 id) const {
    if (id == 0 || id > MAX_ID || mpStyles == nullptr) return nullptr;
    for (u32 i = 0; i < mStyleCount; ++i) {
        if (mpStyles[i].mId == id) return &mpStyles[i];
    }
    return nullptr;
}

const rGUIStyle::Style* rGUIStyle::findStyleByName(const char* name) const {
    if (name == nullptr || *name == '\0' || mpStyles == nullptr || mStyleCount == 0) return nullptr;
    const u32 hash = kxCrc32(name, 0xFFFFFFFFu);
    for (u32 i = 0; i < mStyleCount; ++i) {
        if (mpStyles[i].mNameHash == hash) return &mpStyles[i];
    }
    return nullptr;
}
