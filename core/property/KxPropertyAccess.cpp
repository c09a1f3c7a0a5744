// Typed access to the element of a descriptor: layouts, scalars,
// descriptors, objects, element counts and events.
#include <cstddef>
#include <cstring>

#include "core/object/KxObject.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/math/KxVector.h"

namespace {

// One member of a layout: bytes copied as they are, or a KxVector3 whose
// fourth word is written as 0.
struct Member {
    u8 mOffset;
    u8 mSize;
    bool mVector3;
};

constexpr u32 MAX_MEMBERS = 10;
constexpr u32 MAX_ELEMENT_SIZE = 160;

struct LayoutInfo {
    u32 mSize;
    u32 mMemberCount;
    Member mMembers[MAX_MEMBERS];
};

constexpr Member bytes(u8 offset, u8 size) { return {offset, size, false}; }
constexpr Member vector3(u8 offset) { return {offset, 16, true}; }

constexpr LayoutInfo whole(u8 size) { return {size, 1, {bytes(0, size)}}; }

// Indexed by KxProperty::Layout.
constexpr LayoutInfo kLayouts[KxProperty::KX_LAYOUT_COUNT] = {
    whole(1),
    whole(2),
    whole(4),
    whole(8),
    whole(12),
    whole(16),
    whole(32),
    whole(36),
    whole(48),
    whole(56),
    whole(64),
    whole(80),
    whole(96),
    {16, 1, {vector3(0)}},
    {32, 2, {vector3(0), vector3(16)}},
    {48, 3, {vector3(0), vector3(16), bytes(32, 4)}},
    {80, 2, {bytes(0, 64), vector3(64)}},
    {48, 3, {vector3(0), vector3(16), vector3(32)}},
    {48, 3, {bytes(0, 12), bytes(16, 12), bytes(32, 12)}},
    {48, 1, {bytes(0, 36)}},
    // Four corners, the plane as it is, two edges, two lengths, 8 bytes left
    // alone, two directions.
    {160, 10, {vector3(0), vector3(16), vector3(32), vector3(48), bytes(64, 16), vector3(80), vector3(96),
               bytes(112, 8), vector3(128), vector3(144)}},
};

constexpr bool layoutsMatchTheirSizes() {
    for (u32 layout = 0; layout < KxProperty::KX_LAYOUT_COUNT; ++layout) {
        const LayoutInfo& info = kLayouts[layout];
        if (info.mSize != KxProperty::layoutSize(static_cast<KxProperty::Layout>(layout)) ||
            info.mSize > MAX_ELEMENT_SIZE || info.mMemberCount > MAX_MEMBERS) {
            return false;
        }
        for (u32 i = 0; i < info.mMemberCount; ++i) {
            if (info.mMembers[i].mOffset + info.mMembers[i].mSize > info.mSize) {
                return false;
            }
        }
    }
    return true;
}
static_assert(layoutsMatchTheirSizes());

// memcpy with the common element sizes spelled out, so that they compile
// to plain moves instead of a call.
void copyBytes(void* to, const void* from, std::size_t size) {
    switch (size) {
        case 1:
            std::memcpy(to, from, 1);
            return;
        case 2:
            std::memcpy(to, from, 2);
            return;
        case 4:
            std::memcpy(to, from, 4);
            return;
        case 8:
            std::memcpy(to, from, 8);
            return;
        case 16:
            std::memcpy(to, from, 16);
            return;
        default:
            std::memcpy(to, from, size);
            return;
    }
}

// Copies the layout's members from one element image to another.
void copyMembers(const LayoutInfo& info, void* to, const void* from) {
    u8* target = static_cast<u8*>(to);
    const u8* source = static_cast<const u8*>(from);
    for (u32 i = 0; i < info.mMemberCount; ++i) {
        const Member& member = info.mMembers[i];
        if (member.mVector3) {
            std::memcpy(target + member.mOffset, source + member.mOffset, 12);
            std::memset(target + member.mOffset + 12, 0, 4);
        } else {
            copyBytes(target + member.mOffset, source + member.mOffset, member.mSize);
        }
    }
}

// Whether the layout copies its element whole, as one run of bytes.
constexpr bool copiesWhole(const LayoutInfo& info) {
    return info.mMemberCount == 1 && !info.mMembers[0].mVector3 && info.mMembers[0].mSize == info.mSize;
}

}  // namespace

u8* KxProperty::fieldElement(u32 elementSize) const {
    if (mTarget == nullptr || (isArray() && mIndex >= static_cast<u32>(mCount))) {
        return nullptr;
    }
    return static_cast<u8*>(mTarget) + static_cast<std::size_t>(mIndex) * elementSize;
}

bool KxProperty::hasCountedElements() const { return mCountGetter != nullptr && mCountGetter(mOwner) != 0; }

void KxProperty::readLayout(Layout layout, void* out) const {
    const LayoutInfo& info = kLayouts[layout];
    if (!isAccessor() && copiesWhole(info)) {
        const u8* field = fieldElement(info.mSize);
        if (field != nullptr) {
            copyBytes(out, field, info.mSize);
        } else {
            std::memset(out, 0, info.mSize);
        }
        return;
    }
    alignas(16) u8 element[MAX_ELEMENT_SIZE] = {};
    if (isAccessor()) {
        if (mGetter != nullptr) {
            callGetter(element, info.mSize);
        }
    } else if (const u8* field = fieldElement(info.mSize)) {
        std::memcpy(element, field, info.mSize);
    }
    copyMembers(info, out, element);
}

void KxProperty::writeLayout(Layout layout, const void* in) {
    const LayoutInfo& info = kLayouts[layout];
    if (!isAccessor() && copiesWhole(info)) {
        if (u8* field = fieldElement(info.mSize)) {
            copyBytes(field, in, info.mSize);
        }
        return;
    }
    if (isAccessor()) {
        if (mSetter != nullptr) {
            callSetter(in, info.mSize);
        }
    } else if (u8* field = fieldElement(info.mSize)) {
        copyMembers(info, field, in);
    }
}

bool KxProperty::writeFieldElements(Layout layout, const void* in, u32 count) {
    const LayoutInfo& info = kLayouts[layout];
    const u64 available = isArray() ? (mIndex < static_cast<u32>(mCount) ? static_cast<u32>(mCount) - mIndex : 0) : 1;
    u8* field = isAccessor() || count > available ? nullptr : fieldElement(info.mSize);
    if (field == nullptr) {
        return false;
    }
    if (copiesWhole(info)) {
        copyBytes(field, in, static_cast<std::size_t>(count) * info.mSize);
        return true;
    }
    const u8* from = static_cast<const u8*>(in);
    for (u32 i = 0; i < count; ++i) {
        copyMembers(info, field + static_cast<std::size_t>(i) * info.mSize, from + static_cast<std::size_t>(i) * info.mSize);
    }
    return true;
}

u8 KxProperty::getU8() const {
    u8 value = 0;
    readLayout(KX_LAYOUT_BYTES1, &value);
    return value;
}

void KxProperty::setU8(u8 value) { writeLayout(KX_LAYOUT_BYTES1, &value); }

u16 KxProperty::getU16() const {
    u16 value = 0;
    readLayout(KX_LAYOUT_BYTES2, &value);
    return value;
}

void KxProperty::setU16(u16 value) { writeLayout(KX_LAYOUT_BYTES2, &value); }

u32 KxProperty::getU32() const {
    u32 value = 0;
    readLayout(KX_LAYOUT_BYTES4, &value);
    return value;
}

void KxProperty::setU32(u32 value) { writeLayout(KX_LAYOUT_BYTES4, &value); }

u64 KxProperty::getU64() const {
    u64 value = 0;
    readLayout(KX_LAYOUT_BYTES8, &value);
    return value;
}

void KxProperty::setU64(u64 value) {
    if (!isAccessor() && getType() == KX_PROP_TYPE_CLASS) {
        return;
    }
    writeLayout(KX_LAYOUT_BYTES8, &value);
}

f32 KxProperty::getF32() const {
    if (isAccessor() && isArray() && !hasCountedElements()) {
        return 0.0f;
    }
    return getF32Direct();
}

f32 KxProperty::getF32Direct() const {
    f32 value = 0.0f;
    readLayout(KX_LAYOUT_BYTES4, &value);
    return value;
}

void KxProperty::setF32(f32 value) { writeLayout(KX_LAYOUT_BYTES4, &value); }

f64 KxProperty::getF64() const {
    f64 value = 0.0;
    readLayout(KX_LAYOUT_BYTES8, &value);
    return value;
}

void KxProperty::setF64(f64 value) { writeLayout(KX_LAYOUT_BYTES8, &value); }

u32 KxProperty::getColor() const { return getU32(); }

void KxProperty::setColor(u32 value) { setU32(value); }

void KxProperty::getVector3(KxVector3& out) const { readLayout(KX_LAYOUT_VECTOR3, &out); }

void KxProperty::setVector3(const KxVector3& in) { writeLayout(KX_LAYOUT_VECTOR3, &in); }

void KxProperty::getFloat3(KxFloat3& out) const { readLayout(KX_LAYOUT_BYTES12, &out); }

void KxProperty::setFloat3(const KxFloat3& in) { writeLayout(KX_LAYOUT_BYTES12, &in); }

void KxProperty::getVector4(KxVector4& out) const { readLayout(KX_LAYOUT_BYTES16, &out); }

void KxProperty::getProperty(KxProperty& out) const {
    if (isAccessor() || getType() != KX_PROP_TYPE_PROPERTYLIST) {
        readLayout(KX_LAYOUT_BYTES80, &out);
        return;
    }
    const KxPropertyList* list = static_cast<const KxPropertyList*>(mTarget);
    const KxProperty* entry = list != nullptr && mIndex < list->count() ? list->get(static_cast<s32>(mIndex)) : nullptr;
    out = entry != nullptr ? *entry : KxProperty();
}

void KxProperty::setProperty(const KxProperty& in) {
    if (isAccessor() || getType() != KX_PROP_TYPE_PROPERTYLIST) {
        writeLayout(KX_LAYOUT_BYTES80, &in);
        return;
    }
    KxPropertyList* list = static_cast<KxPropertyList*>(mTarget);
    if (list == nullptr) {
        return;
    }
    if (mIndex >= list->count()) {
        list->add(in);
        return;
    }
    KxProperty* entry = list->get(static_cast<s32>(mIndex));
    KxProperty* next = entry->mNext;
    KxProperty* prev = entry->mPrev;
    *entry = in;
    entry->mNext = next;
    entry->mPrev = prev;
}

KxObject* KxProperty::getObject() const {
    KxObject* object = nullptr;
    if (isAccessor()) {
        if (!isArray() || hasCountedElements()) {
            readLayout(KX_LAYOUT_BYTES8, &object);
        }
        return object;
    }
    if (getType() != KX_PROP_TYPE_CLASS) {
        readLayout(KX_LAYOUT_BYTES8, &object);
        return object;
    }
    u8* field = static_cast<u8*>(mTarget);
    if (field == nullptr || !isArray()) {
        return reinterpret_cast<KxObject*>(field);
    }
    if (mIndex >= static_cast<u32>(mCount)) {
        return nullptr;
    }
    // Embedded objects of one class: their stride is that class's instance size.
    const u32 stride = reinterpret_cast<KxObject*>(field)->getDTI()->getSize();
    return reinterpret_cast<KxObject*>(field + static_cast<std::size_t>(mIndex) * stride);
}

u32 KxProperty::getArrayCount() const {
    if (isAccessor()) {
        return mCountGetter != nullptr ? mCountGetter(mOwner) : 0;
    }
    return static_cast<u32>(mCount);
}

namespace {

bool isEventType(u16 type) {
    return type == KX_PROP_TYPE_EVENT || type == KX_PROP_TYPE_EVENT32 || type == KX_PROP_TYPE_EVENT64;
}

}  // namespace

void KxProperty::setArrayCount(u32 count) {
    if (isAccessor()) {
        if (mResize != nullptr) {
            mResize(mOwner, count);
        }
    } else if (isEventType(getType()) || count <= static_cast<u32>(mCount)) {
        mCount = count;
    }
}

void KxProperty::fireEvent() const {
    const u16 type = getType();
    if (!isEventType(type) || mEvent == nullptr) {
        return;
    }
    u64 argument = 0;
    if (type == KX_PROP_TYPE_EVENT32) {
        argument = mCount & 0xFFFFFFFFu;
    } else if (type == KX_PROP_TYPE_EVENT64) {
        argument = mCount;
    }
    mEvent(mOwner, argument);
}
