#include "core/serial/KxXmlPropertyValue.h"

#include "core/text/KxNumberText.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyTypeHandler.h"
#include "core/text/KxString.h"
#include "core/system/KxTimeFromDate.h"
#include "core/serial/KxXmlHandler.h"
#include "core/serial/KxXmlValueForm.h"
#include "core/serial/KxXmlWriter.h"

#include <cstring>

namespace {

constexpr const char* kDateNames[] = {"year", "month", "day", "hour", "minute", "second"};

// The layout in which the value table exchanges a type's values.
bool tableLayout(u16 type, KxProperty::Layout& layout) {
    if (type == KX_PROP_TYPE_MATRIX44) {
        layout = KxProperty::KX_LAYOUT_BYTES64;
        return true;
    }
    if (type == KX_PROP_TYPE_MATRIX33) {
        layout = KxProperty::KX_LAYOUT_MATRIX33;
        return true;
    }
    return kxPropertyValueLayout(type, layout);
}

bool isObjectOrDescriptor(u16 type) {
    return type == KX_PROP_TYPE_CLASS || type == KX_PROP_TYPE_CLASSREF || type == KX_PROP_TYPE_PROPERTY ||
           type == KX_PROP_TYPE_PROPERTYLIST;
}

bool isText(u16 type) { return type == KX_PROP_TYPE_STRING || type == KX_PROP_TYPE_CSTRING; }

const char* propertyAttribute(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    return KxXmlHandler::findAttribute(pName, pAttributes, count);
}

bool readFlag(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    return std::strcmp(propertyAttribute(pName, pAttributes, count), "true") == 0;
}

f32 readReal(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    return f32(kxParseReal(propertyAttribute(pName, pAttributes, count)));
}

void addFlag(KxXmlWriter& writer, const char* pName, bool value) {
    writer.addAttribute(pName, value ? "true" : "false");
}

void addFixed20(KxXmlWriter& writer, const char* pName, f32 value) {
    writer.addAttribute(pName, kxFormatFixed(value, 20).c_str());
}

void writeCustom(KxXmlWriter& writer, const KxProperty& descriptor) {
    KxPropertyTypeHandler* handler = kxCustomPropertyType(descriptor.getType());
    if (handler == nullptr) {
        return;
    }
    writer.addAttribute("ctype", handler->getName());
    KxPropertyTextPair pairs[KX_PROPERTY_TEXT_PAIR_CAPACITY] = {};
    u32 count = handler->toText(descriptor, pairs);
    if (count > KX_PROPERTY_TEXT_PAIR_CAPACITY) {
        count = KX_PROPERTY_TEXT_PAIR_CAPACITY;
    }
    for (u32 i = 0; i < count; ++i) {
        writer.addAttribute(pairs[i].mpKey != nullptr ? pairs[i].mpKey : "",
                            pairs[i].mpValue != nullptr ? pairs[i].mpValue : "");
    }
}

// The registered custom type "resource" is the one custom form in use: its
// handler takes the two texts it writes.
void readCustom(KxProperty& descriptor, const KxXmlAttribute* pAttributes, u32 count) {
    KxPropertyTypeHandler* handler = kxCustomPropertyType(descriptor.getType());
    if (handler == nullptr || std::strcmp(handler->getName(), propertyAttribute("ctype", pAttributes, count)) != 0) {
        return;
    }
    const KxPropertyTextPair pairs[2] = {{"rtype", propertyAttribute("rtype", pAttributes, count)},
                                         {"path", propertyAttribute("path", pAttributes, count)}};
    handler->fromText(descriptor, pairs, 2);
}

void readTime(KxProperty& descriptor, const KxXmlAttribute* pAttributes, u32 count) {
    s32 fields[6];
    for (u32 i = 0; i < 6; ++i) {
        fields[i] = s32(kxParseInteger(propertyAttribute(kDateNames[i], pAttributes, count)));
    }
    descriptor.setTime(kxTimeFromDate(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]));
}

bool isKnownKind(s64 kind) { return kind >= KxOscillator::KIND_SAW && kind <= KxOscillator::KIND_RANDOM; }

}  // namespace

bool kxXmlHasPropertyForm(u16 type) {
    if (type >= KX_PROP_TYPE_CUSTOM) {
        return kxCustomPropertyType(type) != nullptr;
    }
    return isObjectOrDescriptor(type) || isText(type) || type == KX_PROP_TYPE_OSCILLATOR || kxXmlCanWriteValue(type);
}

void kxXmlWritePropertyValue(KxXmlWriter& writer, const KxProperty& descriptor) {
    const u16 type = descriptor.getType();
    KxProperty::Layout layout;
    if (type >= KX_PROP_TYPE_CUSTOM) {
        writeCustom(writer, descriptor);
    } else if (isText(type)) {
        writer.addAttribute("value", descriptor.getText());
    } else if (type == KX_PROP_TYPE_OSCILLATOR) {
        KxOscillator oscillator;
        descriptor.getOscillator(oscillator);
        kxXmlWriteOscillator(writer, oscillator);
    } else if (kxXmlCanWriteValue(type) && tableLayout(type, layout)) {
        alignas(16) u8 value[KxProperty::layoutSize(KxProperty::KX_LAYOUT_RECT3D_COLLISION)] = {};
        descriptor.readLayout(layout, value);
        kxXmlWriteValue(writer, type, value);
    }
}

void kxXmlReadPropertyValue(KxProperty& descriptor, const KxXmlAttribute* pAttributes, u32 count) {
    if (descriptor.isAccessor() && descriptor.mSetter == nullptr) {
        return;
    }
    const u16 type = descriptor.getType();
    KxProperty::Layout layout;
    if (type >= KX_PROP_TYPE_CUSTOM) {
        readCustom(descriptor, pAttributes, count);
    } else if (type == KX_PROP_TYPE_STRING) {
        descriptor.setString(KxString(propertyAttribute("value", pAttributes, count)));
    } else if (type == KX_PROP_TYPE_CSTRING) {
        descriptor.setCString(KxString(propertyAttribute("value", pAttributes, count)));
    } else if (type == KX_PROP_TYPE_TIME) {
        readTime(descriptor, pAttributes, count);
    } else if (type == KX_PROP_TYPE_OSCILLATOR) {
        descriptor.setOscillator(kxXmlReadOscillator(pAttributes, count));
    } else if (kxXmlCanReadValue(type) && tableLayout(type, layout)) {
        alignas(16) u8 value[KxProperty::layoutSize(KxProperty::KX_LAYOUT_RECT3D_COLLISION)] = {};
        kxXmlReadValue(type, pAttributes, count, value);
        descriptor.writeLayout(layout, value);
    }
}

void kxXmlWriteOscillator(KxXmlWriter& writer, const KxOscillator& oscillator) {
    writer.addAttribute("type", kxFormatSigned(oscillator.mKind).c_str());
    addFixed20(writer, "default_value", oscillator.mDefaultValue);
    addFixed20(writer, "amplitude", oscillator.mAmplitude);
    addFixed20(writer, "frequency", oscillator.mFrequency);
    addFlag(writer, "enable", oscillator.mEnable != 0);
    addFlag(writer, "env_mode", oscillator.mEnvMode != 0);
    addFlag(writer, "trigger_mode", oscillator.mTriggerMode != 0);
    addFixed20(writer, "env_time", oscillator.mEnvTime);
}

KxOscillator kxXmlReadOscillator(const KxXmlAttribute* pAttributes, u32 count) {
    const s64 kind = kxParseInteger(propertyAttribute("type", pAttributes, count));
    KxOscillator oscillator;
    oscillator.mKind = KxOscillator::KIND_NONE;
    oscillator.mDefaultValue = readReal("default_value", pAttributes, count);
    oscillator.mCurrentValue = oscillator.mDefaultValue;
    oscillator.mAmplitude = readReal("amplitude", pAttributes, count);
    oscillator.mFrequency = readReal("frequency", pAttributes, count);
    oscillator.mpWave = nullptr;
    if (isKnownKind(kind)) {
        oscillator.mKind = s32(kind);
        oscillator.selectWave();
        oscillator.mTime = oscillator.mPeriodBase / oscillator.mFrequency;
        oscillator.step(0.0f);
    }
    oscillator.mEnable = readFlag("enable", pAttributes, count) ? 1 : 0;
    oscillator.mEnvMode = readFlag("env_mode", pAttributes, count) ? 1 : 0;
    oscillator.mTriggerMode = readFlag("trigger_mode", pAttributes, count) ? 1 : 0;
    oscillator.mFinished = 0;
    if (oscillator.mTriggerMode != 0) {
        oscillator.mTime = oscillator.mPeriodBase / oscillator.mFrequency;
        oscillator.mCurrentValue = oscillator.mDefaultValue;
        oscillator.step(0.0f);
        oscillator.mFinished = 1;
    }
    oscillator.mEnvTime = readReal("env_time", pAttributes, count);
    return oscillator;
}
