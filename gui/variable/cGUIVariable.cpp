#include "gui/variable/cGUIVariable.h"

#include <type_traits>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/system/GUINumber.h"

KX_DEFINE_CLASS_NO_CREATE(cGUIVariable, KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(cGUIVarInt, cGUIVariable, 0);
KX_DEFINE_CLASS(cGUIVarFloat, cGUIVariable, 0);

namespace {

// "Increase the current value by one" and "decrease ..." in Shift-JIS.
constexpr char kIncrementCaption[] =
    "\x8C\xBB\x8D\xDD\x82\xCC\x92\x6C\x82\xF0\x81\x7B\x82\x50\x82\xB7\x82\xE9";
constexpr char kDecrementCaption[] =
    "\x8C\xBB\x8D\xDD\x82\xCC\x92\x6C\x82\xF0\x81\x7C\x82\x50\x82\xB7\x82\xE9";
const char* const kCaptions[2] = {kIncrementCaption, kDecrementCaption};

constexpr u32 kEventFlags = 0xA0000;

}  // namespace

void cGUIVariable::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "Id", KX_PROP_TYPE_U32, &mId, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&cGUIVariable::getLoopValue, &cGUIVariable::setLoopValue>(this, "LoopValue",
                                                                                            KX_PROP_TYPE_BOOL));
}

void cGUIVariable::buildEventList(KxPropertyList&) {}

const char* const* cGUIVariable::getEventCaptions() const { return nullptr; }

template <class T>
T cGUIVarValue<T>::applyRange(T value) const {
    if (!getLoopValue()) return value < MinValue ? MinValue : (value > MaxValue ? MaxValue : value);
    // Integers wrap in 64 bits, so a range as wide as the type cannot overflow.
    using Wide = std::conditional_t<std::is_integral_v<T>, s64, T>;
    const Wide width = Wide{MaxValue} - Wide{MinValue} + 1;
    if (value < MinValue) return static_cast<T>(Wide{value} + width);
    if (value > MaxValue) return static_cast<T>(Wide{value} - width);
    return value;
}

template <class T>
bool cGUIVarValue<T>::change(T value, bool force) {
    // A NaN candidate counts as different.
    if (!(value != Value) && !force) return false;
    OldValue = Value;
    Value = value;
    return true;
}

template <class T>
void cGUIVarValue<T>::setValue(T value, bool force) {
    if (change(applyRange(value), force)) mFlags |= FLAG_CHANGED;
}

template <class T>
void cGUIVarValue<T>::setValueProperty(T value) {
    change(applyRange(value), false);
}

template <class T>
void cGUIVarValue<T>::addValueProperties(KxPropertyList& list, u16 type) {
    using Self = cGUIVarValue<T>;
    cGUIVariable::buildPropertyList(list);
    list.add(KxProperty::accessor<&Self::getMinValue, &Self::setMinValue>(this, "MinValue", type));
    list.add(KxProperty::accessor<&Self::getMaxValue, &Self::setMaxValue>(this, "MaxValue", type));
    list.add(KxProperty::accessor<&Self::getValue, &Self::setValueProperty>(this, "Value", type));
    list.add(KxProperty::accessor<&Self::getOldValue>(this, "OldValue", type, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&Self::getInitValue, &Self::setInitValue>(this, "InitValue", type));
}

template class cGUIVarValue<s32>;
template class cGUIVarValue<f32>;

void cGUIVarInt::buildPropertyList(KxPropertyList& list) { addValueProperties(list, KX_PROP_TYPE_S32); }

void cGUIVarInt::buildEventList(KxPropertyList& list) {
    KxProperty increment = KxProperty::event<&cGUIVarInt::increment>(this, "increment");
    KxProperty decrement = KxProperty::event<&cGUIVarInt::decrement>(this, "decrement");
    increment.mAttr |= kEventFlags;
    decrement.mAttr |= kEventFlags;
    list.add(increment);
    list.add(decrement);
}

const char* const* cGUIVarInt::getEventCaptions() const { return kCaptions; }

void cGUIVarInt::increment() { setValue(static_cast<s32>(static_cast<u32>(Value) + 1), false); }

void cGUIVarInt::decrement() { setValue(static_cast<s32>(static_cast<u32>(Value) - 1), false); }

void cGUIVarFloat::buildPropertyList(KxPropertyList& list) { addValueProperties(list, KX_PROP_TYPE_F32); }

s32 cGUIVarFloat::getIntegerValue() const { return nGUI::truncateToS32(Value); }
