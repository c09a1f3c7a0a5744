#pragma once
// Classes for the object serialiser tests. Objects made through their class
// records are tracked, so a test can see what a read created and delete what
// it left behind (deleteTrackedObjects); none of them owns the objects its
// pointers hold.
#include "core/object/KxObject.h"
#include "core/math/KxOscillator.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyTypeHandler.h"
#include "core/text/KxString.h"
#include "core/math/KxVector.h"
#include "core/math/KxMatrix44.h"

#include <string>

#include "core/support/TrackedObjects.h"

u32 trackedObjectCount();

class cSerTracked : public KxObject {
public:
    ~cSerTracked() override;
};

class cSerLeaf : public cSerTracked {
    KX_DECLARE_CLASS(cSerLeaf)
public:
    void buildPropertyList(KxPropertyList& list) override;
    u32 mA = 5;
};

// A leaf class of its own with a differently named field ("abcd").
class cSerOther : public cSerTracked {
    KX_DECLARE_CLASS(cSerOther)
public:
    void buildPropertyList(KxPropertyList& list) override;
    u32 mA = 9;
};

class cSerNode : public cSerTracked {
    KX_DECLARE_CLASS(cSerNode)
public:
    void buildPropertyList(KxPropertyList& list) override;
    u32 mValue = 0;
    f32 mScale = 1.0f;
    bool mFlag = false;
    KxString mName;
    KxVector3 mPos{};
    s32 mValues[4] = {};
    cSerNode* mpNext = nullptr;   // "next", classref
    cSerNode* mpRef = nullptr;    // "ref", classref with KX_PROP_REFERENCE
    KxObject* mpAny = nullptr;    // "any", classref
    cSerLeaf mEmbedded;           // "embedded", class
};

// A chain whose lists change from object to object while sShifting is set:
// every second list registers "second" before "first" and then a second
// "first" (the newest, so the one a read fills) on mLateFirst.
class cSerShifting : public cSerTracked {
    KX_DECLARE_CLASS(cSerShifting)
public:
    void buildPropertyList(KxPropertyList& list) override;
    static bool sShifting;
    static u32 sLists;
    u32 mFirst = 0;
    u32 mSecond = 0;
    u32 mLateFirst = 0;
    cSerShifting* mpNext = nullptr;  // "next", classref: each body inside the one before
};

// A node whose class differs only in name: stored under cSerNode's record
// it reads back as a cSerNode.
class cSerDerivedNode : public cSerNode {
    KX_DECLARE_CLASS(cSerDerivedNode)
};

// Registered abstract: never created from data.
class cSerAbstract : public cSerTracked {
    KX_DECLARE_CLASS(cSerAbstract)
public:
    void buildPropertyList(KxPropertyList& list) override;
    u32 mA = 1;
};

// Its properties depend on sVersion, as a class that changed between the
// writing and the reading of a file:
//   1: a u32, b u32, gone oscillator, m3 float3x3, c string
//   2: a u32, d u32, b f32, c string
class cSerVersioned : public cSerTracked {
    KX_DECLARE_CLASS(cSerVersioned)
public:
    void buildPropertyList(KxPropertyList& list) override;
    static s32 sVersion;
    u32 mA = 0;
    u32 mB = 0;
    f32 mBf = 2.5f;
    u32 mD = 77;
    KxOscillator mGone;
    f32 mM3[9] = {};
    KxString mC;
};

// A "matrix33" value as it is held: rows (a, b, 0), (c, d, 0), (tx, ty, 1) at a 16-byte stride.
struct cSerRows {
    f32 v[12] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
};

// Values behind member functions.
class cSerAccessors : public cSerTracked {
    KX_DECLARE_CLASS(cSerAccessors)
public:
    static constexpr u32 ITEM_CAPACITY = 8;
    void buildPropertyList(KxPropertyList& list) override;

    u32 getCount() const { return mCount; }
    void setCount(u32 value) { mCount = value; }
    u32 getItem(u32 index) const { return index < mItemCount ? mItems[index] : 0; }
    void setItem(u32 value, u32 index) {
        if (index < mItemCount) mItems[index] = value;
    }
    u32 getItemCount() const { return mItemCount; }
    // Takes at most ITEM_CAPACITY elements.
    void resizeItems(u32 count) { mItemCount = count < ITEM_CAPACITY ? count : ITEM_CAPACITY; }
    u32 getFixed(u32 index) const { return index < 3 ? mFixed[index] : 0; }
    void setFixed(u32 value, u32 index) {
        if (index < 3) mFixed[index] = value;
    }
    u32 getFixedCount() const { return 3; }
    u32 getTotal() const { return 1234; }
    KxVector3 getPos() const { return mPos; }
    void setPos(KxVector3 value) { mPos = value; }
    cSerRows getXf() const { return mXf; }
    void setXf(cSerRows value) { mXf = value; }
    KxOscillator getOsc() const { return mOsc; }
    void setOsc(KxOscillator value) { mOsc = value; }
    const char* getLabel() const { return mLabel.text(); }
    void setLabel(const KxString& value) { mLabel = value; }
    KxObject* getChild() const { return mpChild; }
    void setChild(KxObject* value) { mpChild = value; }

    u32 mCount = 0;
    u32 mItems[ITEM_CAPACITY] = {};
    u32 mItemCount = 0;
    u32 mFixed[3] = {};
    KxVector3 mPos{};
    cSerRows mXf;
    KxOscillator mOsc;
    KxString mLabel;
    KxObject* mpChild = nullptr;
};

// Its "drop" setter deletes the child the read has just made, as an owning
// container that a file shrinks; "again" then names the deleted child.
class cSerDropping : public cSerTracked {
    KX_DECLARE_CLASS(cSerDropping)
public:
    void buildPropertyList(KxPropertyList& list) override;
    u32 getDrop() const { return 1; }
    void setDrop(u32 drop);
    KxObject* mpChild = nullptr;  // "child", classref
    KxObject* mpAgain = nullptr;  // "again", classref
};

// Fields of the fixed-size types and of the odd ones.
class cSerFields : public cSerTracked {
    KX_DECLARE_CLASS(cSerFields)
public:
    void buildPropertyList(KxPropertyList& list) override;
    u32 mColor = 0;
    f64 mF64 = 0.0;
    u64 mU64 = 0;
    s16 mS16 = 0;
    bool mBools[2] = {};
    KxMatrix44 mM44 = KxMatrix44::identity();
    f32 mM33[12] = {};
    KxFloat3 mF3{};
    KxVector2 mF2{};
    KxOscillator mOsc;
    const char* mText = "fixed";  // "cstring" field: read-only
    KxProperty mProp;             // "property" field
    f32 mM3[9] = {};              // "float3x3" field: no form of its own
};

// A value of the custom type "sertext": the texts are the owner's.
class cSerCustom : public cSerTracked {
    KX_DECLARE_CLASS(cSerCustom)
public:
    static constexpr u32 TEXT_SLOTS = 6;
    void buildPropertyList(KxPropertyList& list) override;
    u64 getValue() const { return 0; }
    void setValue(u64) {}
    std::string mTexts[TEXT_SLOTS];
    u32 mTextCount = 2;  // how many texts toText gives
    u32 mReceived = 0;   // how many fromText got
    u32 mAfter = 0;      // "after": a u32 behind the custom value
};

// The handler of "sertext"; registered while a test holds it.
class cSerTextHandler : public KxPropertyTypeHandler {
public:
    cSerTextHandler();
    ~cSerTextHandler() override;
    const char* getName() const override { return "sertext"; }
    u32 toText(const KxProperty& descriptor, KxPropertyTextPair* pairs) override;
    void fromText(KxProperty& descriptor, const KxPropertyTextPair* pairs, u32 count) override;
};
