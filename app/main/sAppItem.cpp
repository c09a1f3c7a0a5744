#include "app/main/sAppItem.h"

#include <cstdint>
#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/text/KxNumberText.h"
#include "core/text/KxString.h"

KX_DEFINE_CLASS(sApp::Item, KxObject, 0);

namespace {

struct GroupPlace {
    sApp::Item::Group mGroup;
    const char* mpSection;
};

constexpr GroupPlace kGroupOrder[sApp::Item::GROUP_COUNT] = {
    {sApp::Item::GROUP_GAME, "GAME"},       {sApp::Item::GROUP_GRAPHICS, "GRAPHICS"},
    {sApp::Item::GROUP_DISPLAY, "DISPLAY"}, {sApp::Item::GROUP_ETC, "ETC"},
    {sApp::Item::GROUP_DEVELOP, "DEVELOP"}, {sApp::Item::GROUP_SOUNDS, "SOUNDS"},
    {sApp::Item::GROUP_CPU, "CPU"},         {sApp::Item::GROUP_JOYPAD, "JOYPAD"},
};

constexpr const char* kUnknown = "Unknown";

// As atoi reads it, held to the 32-bit range, so a huge number stays out of
// every item's range instead of wrapping into it.
s32 integerFromText(const char* text) {
    const s64 value = kxParseInteger(text);
    return static_cast<s32>(value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : value));
}

}  // namespace

sApp::Item::Group sApp::Item::groupAt(u32 order) { return kGroupOrder[order % GROUP_COUNT].mGroup; }

const char* sApp::Item::sectionAt(u32 order) { return kGroupOrder[order % GROUP_COUNT].mpSection; }

u32 sApp::Item::orderOf(u16 groupBit) {
    for (u32 i = 0; i < GROUP_COUNT; ++i) {
        if (kGroupOrder[i].mGroup == groupBit) return i;
    }
    return GROUP_COUNT;
}

bool sApp::Item::isAllowedEnumValue(s32 value) const {
    const u32 allowed = mpAllowed != nullptr ? mpAllowed(mProperty.mOwner) : ~0u;
    for (const ValueName* entry = mpValueNames; entry != nullptr && entry->mpName != nullptr; ++entry) {
        if (entry->mValue == value && (allowed & (1u << (static_cast<u32>(entry->mValue) & 31))) != 0) {
            return true;
        }
    }
    return false;
}

void sApp::Item::setEnum(s32 value) {
    if (!accepts(value)) return;
    switch (mType) {
    case TYPE_ENUM:
        if (!isAllowedEnumValue(value)) return;
        break;
    case TYPE_INT:
        if (value < mMinimum || value > mMaximum) return;
        break;
    case TYPE_BOOL:
        break;
    default:
        return;
    }
    mProperty.setFromInteger(value);
}

void sApp::Item::setFloat(f32 value) {
    if (mType != TYPE_FLOAT || mProperty.getType() != KX_PROP_TYPE_F32) return;
    if (!accepts(value)) return;
    if (!(mMinimumF <= value && value <= mMaximumF)) return;
    mProperty.setF32(value);
}

void sApp::Item::setBool(bool value) {
    if (!accepts(value ? 1.0 : 0.0)) return;
    mProperty.setU8(value ? 1 : 0);
}

void sApp::Item::setFromText(const char* text) {
    if (text == nullptr) text = "";
    switch (mType) {
    case TYPE_ENUM:
        for (const ValueName* entry = mpValueNames; entry != nullptr && entry->mpName != nullptr; ++entry) {
            if (kxEqualsNoCase(entry->mpName, text)) {
                setEnum(entry->mValue);
                return;
            }
        }
        return;
    case TYPE_FLOAT:
        setFloat(static_cast<f32>(kxParseReal(text)));
        return;
    case TYPE_INT:
        setEnum(integerFromText(text));
        return;
    case TYPE_BOOL:
        setBool(kxParseBool(text));
        return;
    default:
        return;
    }
}

const char* sApp::Item::getCurrentValueName() const {
    const s32 current = mProperty.getAsInteger();
    for (const ValueName* entry = mpValueNames; entry != nullptr && entry->mpName != nullptr; ++entry) {
        if (entry->mValue == current) return entry->mpName;
    }
    return kUnknown;
}

void sApp::Item::toText(char* buffer, u32 size) const {
    if (buffer == nullptr || size == 0) return;
    switch (mType) {
    case TYPE_ENUM:
        std::snprintf(buffer, size, "%s", getCurrentValueName());
        return;
    case TYPE_FLOAT:
        std::snprintf(buffer, size, "%s", kxFormatFixed(static_cast<f64>(mProperty.getF32()), 6).c_str());
        return;
    case TYPE_INT:
        std::snprintf(buffer, size, "%d", mProperty.getAsInteger());
        return;
    case TYPE_BOOL:
        std::snprintf(buffer, size, "%s", mProperty.getU8() != 0 ? "ON" : "OFF");
        return;
    default:
        buffer[0] = '\0';
        return;
    }
}

const char* sApp::Item::getValueName(u32 n) const { return n < getValueNameCount() ? mpValueNames[n].mpName : nullptr; }

u32 sApp::Item::getValueNameCount() const {
    u32 count = 0;
    while (mpValueNames != nullptr && mpValueNames[count].mpName != nullptr) ++count;
    return count;
}

void sApp::Item::buildPropertyList(KxPropertyList& list) { list.add(mProperty); }

void sApp::Item::addToPropertyList(KxPropertyList& list) {
    const char* key = getName();
    switch (mType) {
    case TYPE_FLOAT:
        list.add(KxProperty::accessor<&Item::getFloatValue, &Item::setFloat>(this, key, KX_PROP_TYPE_F32,
                                                                              KX_PROP_TRANSIENT));
        return;
    case TYPE_BOOL:
        list.add(KxProperty::accessor<&Item::getBoolValue, &Item::setBool>(this, key, KX_PROP_TYPE_BOOL,
                                                                            KX_PROP_TRANSIENT));
        return;
    default:
        list.add(KxProperty::accessor<&Item::getIntegerValue, &Item::setEnum>(this, key, KX_PROP_TYPE_S32,
                                                                               KX_PROP_TRANSIENT));
        return;
    }
}

void sApp::Item::buildDebugMenu(KxPropertyList& list) {
    if (mType != TYPE_ENUM) {
        addToPropertyList(list);
        return;
    }
    list.add(KxProperty::accessor<&Item::getCurrentValueName>(this, getName(), KX_PROP_TYPE_CSTRING,
                                                              KX_PROP_READONLY | KX_PROP_TRANSIENT));
    for (const ValueName* entry = mpValueNames; entry != nullptr && entry->mpName != nullptr; ++entry) {
        list.add(KxProperty::event<&Item::setEnum>(this, entry->mpName,
                                                   static_cast<u64>(static_cast<u32>(entry->mValue))));
    }
}
