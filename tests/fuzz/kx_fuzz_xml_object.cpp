// Feeds arbitrary bytes to KxObjectSerializer::readXml over classes that hold
// a property of every kind the XML form reads: field and accessor values,
// fixed and resizable arrays, embedded objects, pointers, descriptors,
// oscillators, times and a custom type. The first byte picks the mode, raw
// text or not, whether a root is given and whether the stream can tell its
// size; whatever was read is written out again. Objects made by the read
// are tracked and deleted after each input (reading never deletes them).
// The object table is small, so that ids past its end are easy to reach.
#include "core/object/KxDefineClass.h"
#include "core/math/KxMatrix44.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/math/KxOscillator.h"
#include "core/property/KxPropertyList.h"
#include "core/property/KxPropertyTypeHandler.h"
#include "core/text/KxString.h"
#include "core/system/KxTime.h"
#include "core/math/KxVector.h"
#include "core/support/TestStreams.h"
#include "core/support/TrackedObjects.h"

#include <set>
#include <string>


class cFuzzBase : public KxObject {
    KX_DECLARE_CLASS(cFuzzBase)
public:
    ~cFuzzBase() override { untrack(this); }
};

class cFuzzLeaf : public cFuzzBase {
    KX_DECLARE_CLASS(cFuzzLeaf)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "a", KX_PROP_TYPE_U32, &mA));
        list.add(KxProperty::field(this, "back", KX_PROP_TYPE_CLASSREF, &mpBack, KX_PROP_REFERENCE));
        list.add(KxProperty::field(this, "name", KX_PROP_TYPE_STRING, &mName));
    }
    u32 mA = 0;
    KxObject* mpBack = nullptr;
    KxString mName;
};

class cFuzzNode : public cFuzzBase {
    KX_DECLARE_CLASS(cFuzzNode)
public:
    static constexpr u32 ITEM_CAPACITY = 16;
    void buildPropertyList(KxPropertyList& list) override;

    u32 getItem(u32 index) const { return index < mItemCount ? mItems[index] : 0; }
    void setItem(u32 value, u32 index) {
        if (index < mItemCount) {
            mItems[index] = value;
        }
    }
    u32 getItemCount() const { return mItemCount; }
    void resizeItems(u32 count) { mItemCount = count < ITEM_CAPACITY ? count : ITEM_CAPACITY; }
    KxObject* getChild(u32 index) const { return index < 2 ? mpChildren[index] : nullptr; }
    void setChild(KxObject* child, u32 index) {
        if (index < 2) {
            mpChildren[index] = child;
        }
    }
    u32 getChildCount() const { return 2; }
    KxObject* getInner() const { return mpInner; }
    KxOscillator getOsc() const { return mOsc; }
    void setOsc(KxOscillator value) { mOsc = value; }
    const char* getLabel() const { return mLabel.c_str(); }
    void setLabel(const char* label) { mLabel = label; }
    KxMatrix44 getXf() const { return mXf; }
    void setXf(KxMatrix44 value) { mXf = value; }
    u32 getTotal() const { return 7; }
    u64 getPath() const { return 0; }
    void setPath(u64) {}

    bool mFlag = false;
    s8 mS8 = 0;
    u32 mU32 = 0;
    u64 mU64 = 0;
    f32 mF32 = 0.0f;
    f64 mF64 = 0.0;
    u32 mColor = 0;
    KxString mText;
    KxString mTexts[2];
    KxVector3 mPos{};
    f32 mM33[12] = {};
    KxMatrix44 mM44 = KxMatrix44::identity();
    KxMatrix44 mXf = KxMatrix44::identity();
    KxTime mTime;
    u8 mVariable[8] = {};
    u8 mCollision[160] = {};
    u8 mRect3dXZ[48] = {};
    f32 mPlaneXZ = 0.0f;
    u8 mLine[32] = {};
    KxOscillator mOsc;
    KxOscillator mOscField;
    u32 mFixed[3] = {};
    u32 mItems[ITEM_CAPACITY] = {};
    u32 mItemCount = 0;
    cFuzzLeaf mEmbedded;
    cFuzzLeaf mEmbeddedPair[2];
    cFuzzNode* mpNext = nullptr;
    KxObject* mpAny = nullptr;
    KxObject* mpRefs[3] = {};
    KxObject* mpChildren[2] = {};
    KxObject* mpInner = nullptr;
    KxProperty mProperty;
    KxPropertyList mPropertyList;
    std::string mLabel;
    std::string mPathTexts;
};

void cFuzzNode::buildPropertyList(KxPropertyList& list) {
    using N = cFuzzNode;
    list.add(KxProperty::field(this, "flag", KX_PROP_TYPE_BOOL, &mFlag));
    list.add(KxProperty::field(this, "s8", KX_PROP_TYPE_S8, &mS8, KX_PROP_CONFIG));
    list.add(KxProperty::field(this, "u32", KX_PROP_TYPE_U32, &mU32, KX_PROP_CONFIG | KX_PROP_CONFIG_AND_NORMAL));
    list.add(KxProperty::field(this, "u64", KX_PROP_TYPE_U64, &mU64));
    list.add(KxProperty::field(this, "f32", KX_PROP_TYPE_F32, &mF32));
    list.add(KxProperty::field(this, "f64", KX_PROP_TYPE_F64, &mF64));
    list.add(KxProperty::field(this, "color", KX_PROP_TYPE_COLOR, &mColor));
    list.add(KxProperty::field(this, "text", KX_PROP_TYPE_STRING, &mText));
    list.add(KxProperty::fieldArray(this, "texts", KX_PROP_TYPE_STRING, mTexts, 2));
    list.add(KxProperty::field(this, "pos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::field(this, "m33", KX_PROP_TYPE_MATRIX33, mM33));
    list.add(KxProperty::field(this, "m44", KX_PROP_TYPE_MATRIX44, &mM44));
    list.add(KxProperty::field(this, "time", KX_PROP_TYPE_TIME, &mTime));
    list.add(KxProperty::field(this, "variable", KX_PROP_TYPE_VARIABLE, mVariable));
    list.add(KxProperty::field(this, "collision", KX_PROP_TYPE_RECT3D_COLLISION, mCollision));
    list.add(KxProperty::field(this, "xz", KX_PROP_TYPE_RECT3D_XZ, mRect3dXZ));
    list.add(KxProperty::field(this, "planexz", KX_PROP_TYPE_PLANE_XZ, &mPlaneXZ));
    list.add(KxProperty::field(this, "line", KX_PROP_TYPE_LINE, mLine));
    list.add(KxProperty::field(this, "oscfield", KX_PROP_TYPE_OSCILLATOR, &mOscField));
    list.add(KxProperty::accessor<&N::getOsc, &N::setOsc>(this, "osc", KX_PROP_TYPE_OSCILLATOR));
    list.add(KxProperty::accessor<&N::getLabel, &N::setLabel>(this, "label", KX_PROP_TYPE_CSTRING));
    list.add(KxProperty::accessor<&N::getXf, &N::setXf>(this, "xf", KX_PROP_TYPE_MATRIX44));
    list.add(KxProperty::accessor<&N::getTotal>(this, "total", KX_PROP_TYPE_U32));
    list.add(KxProperty::fieldArray(this, "fixed", KX_PROP_TYPE_U32, mFixed, 3));
    list.add(KxProperty::arrayAccessor<&N::getItem, &N::setItem, &N::getItemCount, &N::resizeItems>(
        this, "items", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "embedded", KX_PROP_TYPE_CLASS, &mEmbedded));
    list.add(KxProperty::fieldArray(this, "pair", KX_PROP_TYPE_CLASS, mEmbeddedPair, 2));
    list.add(KxProperty::field(this, "next", KX_PROP_TYPE_CLASSREF, &mpNext));
    list.add(KxProperty::field(this, "any", KX_PROP_TYPE_CLASSREF, &mpAny));
    list.add(KxProperty::fieldArray(this, "refs", KX_PROP_TYPE_CLASSREF, mpRefs, 3));
    list.add(KxProperty::arrayAccessor<&N::getChild, &N::setChild, &N::getChildCount>(this, "children",
                                                                                     KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&N::getInner>(this, "inner", KX_PROP_TYPE_CLASS));
    list.add(KxProperty::accessor<&N::getInner>(this, "innerref", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::field(this, "prop", KX_PROP_TYPE_PROPERTY, &mProperty));
    list.add(KxProperty::field(this, "plist", KX_PROP_TYPE_PROPERTYLIST, &mPropertyList));
    KxProperty path;
    list.add(KxProperty::initCustom<&N::getPath, &N::setPath>(path, this, "path", "fuzzpath", 0));
    list.add(KxProperty::marker(this, "group", KX_PROP_TYPE_GROUP));
}

KX_DEFINE_CLASS_RECORD(cFuzzBase, "cFuzzBase", KxObject, 0, &trackedCreate<cFuzzBase>);
KX_DEFINE_CLASS_RECORD(cFuzzLeaf, "cFuzzLeaf", cFuzzBase, 0, &trackedCreate<cFuzzLeaf>);
KX_DEFINE_CLASS_RECORD(cFuzzNode, "cFuzzNode", cFuzzBase, 0, &trackedCreate<cFuzzNode>);

namespace {

// Keeps the texts it is given on the owner.
class PathHandler : public KxPropertyTypeHandler {
public:
    const char* getName() const override { return "fuzzpath"; }
    u32 toText(const KxProperty& descriptor, KxPropertyTextPair* pairs) override {
        const cFuzzNode* node = static_cast<const cFuzzNode*>(descriptor.mOwner);
        pairs[0] = {"rtype", "rFuzz"};
        pairs[1] = {"path", node->mPathTexts.c_str()};
        return 2;
    }
    void fromText(KxProperty& descriptor, const KxPropertyTextPair* pairs, u32 count) override {
        cFuzzNode* node = static_cast<cFuzzNode*>(descriptor.mOwner);
        node->mPathTexts.clear();
        for (u32 i = 0; i < count; ++i) {
            node->mPathTexts += pairs[i].mpValue;
        }
    }
};

class SeekableSource : public TestSourceStream {
public:
    SeekableSource(std::string bytes, u32 chunk) : TestSourceStream(bytes, chunk), mSize(u32(bytes.size())) {}
    bool canSeek() const override { return true; }
    u32 getSize() const override { return mSize; }

private:
    u32 mSize;
};

// Small: each input runs fast.
constexpr s32 kTableCapacity = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static PathHandler handler;
    static const bool registered = kxRegisterCustomPropertyType(&handler);
    if (size == 0 || !registered) {
        return 0;
    }
    const u8 control = data[0];
    const s32 mode = control & 1;
    const bool raw = (control & 2) != 0;
    const bool givenRoot = (control & 4) != 0;
    const u32 chunk = (control & 8) != 0 ? 1 + (control >> 4) : 4096;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        static const KxDTI* const allowed[] = {&cFuzzBase::DTI};
        KxObjectSerializer serializer;
        serializer.setAllowedClasses(allowed, 1);
        serializer.init(kTableCapacity);
        cFuzzNode root;
        KxObject* result = nullptr;
        if ((control & 16) != 0) {
            SeekableSource source(bytes, chunk);
            result = serializer.readXml(&source, "fuzz", givenRoot ? &root : nullptr, mode, raw);
        } else {
            TestSourceStream source(bytes, chunk);
            result = serializer.readXml(&source, "fuzz", givenRoot ? &root : nullptr, mode, raw);
        }
        if (result != nullptr) {
            TestSinkStream sink;
            serializer.init(kTableCapacity);
            serializer.writeXml(&sink, KxObjectSerializer::XML_SCENE_DOCUMENT, result, mode, raw);
        }
    }
    deleteTrackedObjects();
    return 0;
}
