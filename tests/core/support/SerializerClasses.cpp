#include "core/support/SerializerClasses.h"

#include "core/object/KxDefineClass.h"
#include "core/support/TrackedObjects.h"
#include "core/property/KxPropertyList.h"

#define SER_DEFINE_CLASS(Class, Parent, flags) \
    KX_DEFINE_CLASS_RECORD(Class, #Class, Parent, flags, &trackedCreate<Class>)

SER_DEFINE_CLASS(cSerLeaf, KxObject, 0);
SER_DEFINE_CLASS(cSerOther, KxObject, 0);
SER_DEFINE_CLASS(cSerNode, KxObject, 0);
SER_DEFINE_CLASS(cSerShifting, KxObject, 0);
SER_DEFINE_CLASS(cSerDerivedNode, cSerNode, 0);
SER_DEFINE_CLASS(cSerAbstract, KxObject, KxDTI::ABSTRACT);
SER_DEFINE_CLASS(cSerVersioned, KxObject, 0);
SER_DEFINE_CLASS(cSerAccessors, KxObject, 0);
SER_DEFINE_CLASS(cSerFields, KxObject, 0);
SER_DEFINE_CLASS(cSerCustom, KxObject, 0);
SER_DEFINE_CLASS(cSerDropping, KxObject, 0);

u32 trackedObjectCount() { return static_cast<u32>(trackedObjects().size()); }

cSerTracked::~cSerTracked() { untrack(this); }

void cSerLeaf::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "a", KX_PROP_TYPE_U32, &mA));
}

void cSerOther::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "abcd", KX_PROP_TYPE_U32, &mA));
}

void cSerNode::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "value", KX_PROP_TYPE_U32, &mValue));
    list.add(KxProperty::field(this, "scale", KX_PROP_TYPE_F32, &mScale));
    list.add(KxProperty::field(this, "flag", KX_PROP_TYPE_BOOL, &mFlag));
    list.add(KxProperty::field(this, "name", KX_PROP_TYPE_STRING, &mName));
    list.add(KxProperty::field(this, "pos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::fieldArray(this, "values", KX_PROP_TYPE_S32, mValues, 4));
    list.add(KxProperty::field(this, "next", KX_PROP_TYPE_CLASSREF, &mpNext));
    list.add(KxProperty::field(this, "ref", KX_PROP_TYPE_CLASSREF, &mpRef, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "any", KX_PROP_TYPE_CLASSREF, &mpAny));
    list.add(KxProperty::field(this, "embedded", KX_PROP_TYPE_CLASS, &mEmbedded));
}

void cSerAbstract::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "a", KX_PROP_TYPE_U32, &mA));
}

bool cSerShifting::sShifting = false;
u32 cSerShifting::sLists = 0;

void cSerShifting::buildPropertyList(KxPropertyList& list) {
    const bool shifted = sShifting && sLists++ % 2 == 1;
    if (shifted) {
        list.add(KxProperty::field(this, "second", KX_PROP_TYPE_U32, &mSecond));
    }
    list.add(KxProperty::field(this, "first", KX_PROP_TYPE_U32, &mFirst));
    if (!shifted) {
        list.add(KxProperty::field(this, "second", KX_PROP_TYPE_U32, &mSecond));
    }
    list.add(KxProperty::field(this, "next", KX_PROP_TYPE_CLASSREF, &mpNext));
    if (shifted) {
        list.add(KxProperty::field(this, "first", KX_PROP_TYPE_U32, &mLateFirst));
    }
}

s32 cSerVersioned::sVersion = 1;

void cSerVersioned::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "a", KX_PROP_TYPE_U32, &mA));
    if (sVersion == 1) {
        list.add(KxProperty::field(this, "b", KX_PROP_TYPE_U32, &mB));
        list.add(KxProperty::field(this, "gone", KX_PROP_TYPE_OSCILLATOR, &mGone));
        list.add(KxProperty::field(this, "m3", KX_PROP_TYPE_FLOAT3X3, mM3));
    } else {
        list.add(KxProperty::field(this, "d", KX_PROP_TYPE_U32, &mD));
        list.add(KxProperty::field(this, "b", KX_PROP_TYPE_F32, &mBf));
    }
    list.add(KxProperty::field(this, "c", KX_PROP_TYPE_STRING, &mC));
}

void cSerAccessors::buildPropertyList(KxPropertyList& list) {
    using C = cSerAccessors;
    list.add(KxProperty::accessor<&C::getCount, &C::setCount>(this, "Count", KX_PROP_TYPE_U32));
    list.add(KxProperty::arrayAccessor<&C::getItem, &C::setItem, &C::getItemCount, &C::resizeItems>(
        this, "Items", KX_PROP_TYPE_U32));
    list.add(KxProperty::arrayAccessor<&C::getFixed, &C::setFixed, &C::getFixedCount>(this, "Fixed",
                                                                                     KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&C::getTotal>(this, "Total", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&C::getPos, &C::setPos>(this, "Pos", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&C::getXf, &C::setXf>(this, "Xf", KX_PROP_TYPE_MATRIX33));
    list.add(KxProperty::accessor<&C::getOsc, &C::setOsc>(this, "Osc", KX_PROP_TYPE_OSCILLATOR));
    list.add(KxProperty::accessor<&C::getLabel, &C::setLabel>(this, "Label", KX_PROP_TYPE_STRING));
    list.add(KxProperty::accessor<&C::getChild, &C::setChild>(this, "Child", KX_PROP_TYPE_CLASSREF));
}

void cSerDropping::setDrop(u32 drop) {
    if (drop == 0) return;
    kxDelete(mpChild);
    mpChild = nullptr;
}

void cSerDropping::buildPropertyList(KxPropertyList& list) {
    using C = cSerDropping;
    list.add(KxProperty::field(this, "child", KX_PROP_TYPE_CLASSREF, &mpChild));
    list.add(KxProperty::accessor<&C::getDrop, &C::setDrop>(this, "drop", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "again", KX_PROP_TYPE_CLASSREF, &mpAgain));
}

void cSerFields::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "color", KX_PROP_TYPE_COLOR, &mColor));
    list.add(KxProperty::field(this, "f64", KX_PROP_TYPE_F64, &mF64));
    list.add(KxProperty::field(this, "u64", KX_PROP_TYPE_U64, &mU64));
    list.add(KxProperty::field(this, "s16", KX_PROP_TYPE_S16, &mS16));
    list.add(KxProperty::fieldArray(this, "bools", KX_PROP_TYPE_BOOL, mBools, 2));
    list.add(KxProperty::field(this, "m44", KX_PROP_TYPE_MATRIX44, &mM44));
    list.add(KxProperty::field(this, "m33", KX_PROP_TYPE_MATRIX33, mM33));
    list.add(KxProperty::field(this, "f3", KX_PROP_TYPE_FLOAT3, &mF3));
    list.add(KxProperty::field(this, "f2", KX_PROP_TYPE_FLOAT2, &mF2));
    list.add(KxProperty::field(this, "osc", KX_PROP_TYPE_OSCILLATOR, &mOsc));
    list.add(KxProperty::field(this, "text", KX_PROP_TYPE_CSTRING, &mText));
    list.add(KxProperty::field(this, "prop", KX_PROP_TYPE_PROPERTY, &mProp));
    list.add(KxProperty::field(this, "m3", KX_PROP_TYPE_FLOAT3X3, mM3));
}

void cSerCustom::buildPropertyList(KxPropertyList& list) {
    KxProperty descriptor;
    KxProperty::initCustom<&cSerCustom::getValue, &cSerCustom::setValue>(descriptor, this, "text", "sertext", 0);
    list.add(descriptor);
    list.add(KxProperty::field(this, "after", KX_PROP_TYPE_U32, &mAfter));
}

cSerTextHandler::cSerTextHandler() { kxRegisterCustomPropertyType(this); }

cSerTextHandler::~cSerTextHandler() { kxUnregisterCustomPropertyType(this); }

u32 cSerTextHandler::toText(const KxProperty& descriptor, KxPropertyTextPair* pairs) {
    const cSerCustom* owner = static_cast<const cSerCustom*>(descriptor.mOwner);
    const u32 count = owner->mTextCount < KX_PROPERTY_TEXT_PAIR_CAPACITY ? owner->mTextCount
                                                                          : KX_PROPERTY_TEXT_PAIR_CAPACITY;
    for (u32 i = 0; i < count; ++i) {
        pairs[i] = {"key", owner->mTexts[i].c_str()};
    }
    return count;
}

void cSerTextHandler::fromText(KxProperty& descriptor, const KxPropertyTextPair* pairs, u32 count) {
    cSerCustom* owner = static_cast<cSerCustom*>(descriptor.mOwner);
    owner->mReceived = count;
    for (u32 i = 0; i < count && i < cSerCustom::TEXT_SLOTS; ++i) {
        owner->mTexts[i] = pairs[i].mpValue;
    }
}
