#include "core/serial/KxObjectSerializer.h"

#include "core/object/KxDefineClass.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxOscillator.h"
#include "core/property/KxPropertyList.h"
#include "core/property/KxPropertyTypeHandler.h"
#include "core/text/KxString.h"
#include "core/math/KxVector.h"
#include "core/serial/KxXmlObjectHandler.h"
#include "core/support/CommaLocale.h"
#include "core/support/TestStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The classes of the example document, named as it names them.
class cXmlB : public KxObject {
    KX_DECLARE_CLASS(cXmlB)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "b", KX_PROP_TYPE_BOOL, &mB));
    }
    bool mB = false;
};

class cXmlA : public KxObject {
    KX_DECLARE_CLASS(cXmlA)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "p", KX_PROP_TYPE_U32, &mP));
        list.add(KxProperty::field(this, "f", KX_PROP_TYPE_F32, &mF));
        list.add(KxProperty::field(this, "s", KX_PROP_TYPE_STRING, &mS));
        list.add(KxProperty::field(this, "v", KX_PROP_TYPE_VECTOR3, &mV));
        list.add(KxProperty::field(this, "c", KX_PROP_TYPE_CLASSREF, &mpC));
        list.add(KxProperty::field(this, "d", KX_PROP_TYPE_CLASSREF, &mpD));
        list.add(KxProperty::fieldArray(this, "n", KX_PROP_TYPE_S32, mN, mCount));
    }
    u32 mP = 0;
    f32 mF = 0.0f;
    KxString mS;
    KxVector3 mV{};
    cXmlB* mpC = nullptr;
    cXmlB* mpD = nullptr;
    s32 mN[2] = {};
    u32 mCount = 2;
};

// Properties of every selection rule, and values behind member functions.
class cXmlMixed : public KxObject {
    KX_DECLARE_CLASS(cXmlMixed)
public:
    static constexpr u32 ITEM_CAPACITY = 4;
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "level", KX_PROP_TYPE_U32, &mLevel, KX_PROP_CONFIG));
        list.add(KxProperty::field(this, "both", KX_PROP_TYPE_U32, &mBoth, KX_PROP_CONFIG | KX_PROP_CONFIG_AND_NORMAL));
        list.add(KxProperty::field(this, "plain", KX_PROP_TYPE_U32, &mPlain));
        list.add(KxProperty::field(this, "scratch", KX_PROP_TYPE_U32, &mScratch, KX_PROP_TRANSIENT));
        list.add(KxProperty::field(this, "kept", KX_PROP_TYPE_U32, &mKept, KX_PROP_NOWRITE));
        list.add(KxProperty::accessor<&cXmlMixed::getTotal>(this, "Total", KX_PROP_TYPE_U32));
        list.add(KxProperty::arrayAccessor<&cXmlMixed::getItem, &cXmlMixed::setItem, &cXmlMixed::getItemCount,
                                           &cXmlMixed::resizeItems>(this, "Items", KX_PROP_TYPE_U32));
        list.add(KxProperty::fieldArray(this, "fixed", KX_PROP_TYPE_U16, mFixed, 3));
        list.add(KxProperty::accessor<&cXmlMixed::getOsc, &cXmlMixed::setOsc>(this, "Osc", KX_PROP_TYPE_OSCILLATOR));
        list.add(KxProperty::accessor<&cXmlMixed::getMissing>(this, "missing", KX_PROP_TYPE_CLASS));
        list.add(KxProperty::field(this, "embedded", KX_PROP_TYPE_CLASS, &mEmbedded));
        list.add(KxProperty::field(this, "child", KX_PROP_TYPE_CLASSREF, &mpChild));
        list.add(KxProperty::field(this, "ref", KX_PROP_TYPE_CLASSREF, &mpRef, KX_PROP_REFERENCE));
        list.add(KxProperty::field(this, "prop", KX_PROP_TYPE_PROPERTY, &mProp));
        list.add(KxProperty::marker(this, "reload", KX_PROP_TYPE_EVENT));
    }
    u32 getTotal() const { return 1234; }
    u32 getItem(u32 index) const { return index < mItemCount ? mItems[index] : 0; }
    void setItem(u32 value, u32 index) {
        if (index < mItemCount) {
            mItems[index] = value;
        }
    }
    u32 getItemCount() const { return mItemCount; }
    void resizeItems(u32 count) {
        mRequested = count;
        mItemCount = count < ITEM_CAPACITY ? count : ITEM_CAPACITY;
    }
    KxOscillator getOsc() const { return mOsc; }
    void setOsc(KxOscillator value) { mOsc = value; }
    KxObject* getMissing() const { return nullptr; }

    u32 mLevel = 0, mBoth = 0, mPlain = 0, mScratch = 0, mKept = 0;
    u32 mItems[ITEM_CAPACITY] = {};
    u32 mItemCount = 0;
    u32 mRequested = 0;
    u16 mFixed[3] = {};
    KxOscillator mOsc;
    cXmlB mEmbedded;
    KxObject* mpChild = nullptr;
    KxObject* mpRef = nullptr;
    KxProperty mProp;
};

// A chain through "next".
class cXmlNode : public KxObject {
    KX_DECLARE_CLASS(cXmlNode)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "value", KX_PROP_TYPE_S32, &mValue));
        list.add(KxProperty::field(this, "next", KX_PROP_TYPE_CLASSREF, &mpNext));
    }
    s32 mValue = 0;
    cXmlNode* mpNext = nullptr;
};

KX_DEFINE_CLASS_NAMED(cXmlA, "A", KxObject, 0);
KX_DEFINE_CLASS_NAMED(cXmlB, "B", KxObject, 0);
KX_DEFINE_CLASS(cXmlMixed, KxObject, 0);
KX_DEFINE_CLASS(cXmlNode, KxObject, 0);

namespace {

constexpr const char* kScene = KxObjectSerializer::XML_SCENE_DOCUMENT;

struct Written {
    std::string text;
    bool ok;
};

Written writeDocument(KxObject* root, s32 mode = 0, const char* name = kScene, bool raw = false) {
    TestSinkStream sink;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    const bool ok = serializer.writeXml(&sink, name, root, mode, raw);
    return {sink.mBytes, ok};
}

KxObject* readDocument(const std::string& text, KxObject* root = nullptr, s32 mode = 0,
                       const KxDTI* expected = nullptr, bool raw = false) {
    TestSourceStream source(text);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.readXml(&source, kScene, root, mode, raw, expected);
}

std::string lines(std::initializer_list<const char*> list) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    for (const char* line : list) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// A document with one root element of `type` around `body`.
std::string document(const char* type, const std::string& body) {
    return std::string("<class name=\"x\" type=\"") + type + "\">" + body + "</class>";
}

struct Example {
    cXmlA* a = kxNew<cXmlA>();
    cXmlB* b = kxNew<cXmlB>();
    Example() {
        a->mP = 3;
        a->mF = 1.5f;
        a->mS = "abc";
        a->mV = {1.0f, 2.0f, 3.0f, 0.0f};
        a->mpC = b;
        a->mpD = b;
        a->mN[0] = 5;
        a->mN[1] = -1;
        b->mB = true;
    }
    ~Example() {
        kxDelete(a);
        kxDelete(b);
    }
};

void deleteGraph(cXmlA* a) {
    if (a != nullptr) {
        kxDelete(a->mpC);
        if (a->mpD != a->mpC) {
            kxDelete(a->mpD);
        }
        kxDelete(a);
    }
}

const std::string kExample = lines({
    "<class name=\"KvFramework Scene 1.0\" type=\"A\">",
    "\t<u32 name=\"p\" value=\"3\"/>",
    "\t<f32 name=\"f\" value=\"1.500000\"/>",
    "\t<string name=\"s\" value=\"abc\"/>",
    "\t<vector3 name=\"v\" x=\"1.000000\" y=\"2.000000\" z=\"3.000000\"/>",
    "\t<classref name=\"c\" type=\"B\" id=\"1\">",
    "\t\t<bool name=\"b\" value=\"true\"/>",
    "\t</classref>",
    "\t<classref name=\"d\" type=\"B\" id=\"1\"/>",
    "\t<array name=\"n\" type=\"s32\" count=\"2\">",
    "\t\t<s32 value=\"5\"/>",
    "\t\t<s32 value=\"-1\"/>",
    "\t</array>",
    "</class>",
});

} // namespace

TEST(KxObjectSerializerXml, WritesTheExampleDocument) {
    Example example;
    const Written written = writeDocument(example.a);
    EXPECT_TRUE(written.ok);
    EXPECT_EQ(written.text, kExample);
}

TEST(KxObjectSerializerXml, ReadsTheExampleBackWithTheSharedObjectShared) {
    cXmlA* a = static_cast<cXmlA*>(readDocument(kExample));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getDTI(), &cXmlA::DTI);
    EXPECT_EQ(a->mP, 3u);
    EXPECT_EQ(a->mF, 1.5f);
    EXPECT_STREQ(a->mS.text(), "abc");
    EXPECT_EQ(a->mV.z, 3.0f);
    ASSERT_NE(a->mpC, nullptr);
    EXPECT_EQ(a->mpC, a->mpD);
    EXPECT_TRUE(a->mpC->mB);
    EXPECT_EQ(a->mN[1], -1);
    EXPECT_EQ(writeDocument(a).text, kExample);
    deleteGraph(a);

    // Into a given root whose pointers hold objects of their own already: the
    // first occurrence fills c's object, the second shares it.
    Example given;
    cXmlB* other = kxNew<cXmlB>();
    given.a->mpD = other;
    given.b->mB = false;
    EXPECT_EQ(readDocument(kExample, given.a), given.a);
    EXPECT_EQ(given.a->mpD, given.b);
    EXPECT_TRUE(given.b->mB);
    kxDelete(other);
}

TEST(KxObjectSerializerXml, RootElementsMustNameAUsableClass) {
    const std::string body = "<u32 name=\"p\" value=\"8\"/>";
    // Not "class": the parse fails.
    EXPECT_EQ(readDocument("<u32 name=\"x\" type=\"A\"/>"), nullptr);
    // A given root of another class is left alone.
    cXmlB* b = kxNew<cXmlB>();
    EXPECT_EQ(readDocument(document("A", body), b), nullptr);
    // An ancestor class fits a given root; a second root element is a root again.
    cXmlA* a = kxNew<cXmlA>();
    EXPECT_EQ(readDocument(document("KxObject", body) + document("A", "<u32 name=\"p\" value=\"9\"/>"), a), a);
    EXPECT_EQ(a->mP, 9u);
    kxDelete(a);
    // Without a root: unknown and refused classes and those of another kind
    // than the caller expects create nothing.
    EXPECT_EQ(readDocument(document("NoSuchClass", body)), nullptr);
    EXPECT_EQ(readDocument(document("KxMemoryStream", body)), nullptr);
    EXPECT_EQ(readDocument(document("A", body), nullptr, 0, &cXmlB::DTI), nullptr);
    KxObject* expected = readDocument(document("B", ""), nullptr, 0, &cXmlB::DTI);
    EXPECT_NE(expected, nullptr);
    kxDelete(expected);
    kxDelete(b);
}

TEST(KxObjectSerializerXml, ModesSelectTheProperties) {
    cXmlMixed* mixed = kxNew<cXmlMixed>();
    mixed->mLevel = 1;
    mixed->mBoth = 2;
    mixed->mPlain = 3;
    mixed->mScratch = 4;
    mixed->mKept = 5;
    const std::string config = writeDocument(mixed, 1, KxObjectSerializer::XML_CONFIG_DOCUMENT).text;
    EXPECT_EQ(config, lines({"<class name=\"KvFramework Config 1.0\" type=\"cXmlMixed\">",
                             "\t<u32 name=\"level\" value=\"1\"/>", "\t<u32 name=\"both\" value=\"2\"/>", "</class>"}));
    const std::string scene = writeDocument(mixed, 0).text;
    EXPECT_EQ(scene.find("\"level\""), std::string::npos);
    EXPECT_EQ(scene.find("scratch"), std::string::npos);
    EXPECT_EQ(scene.find("reload"), std::string::npos);
    EXPECT_NE(scene.find("<u32 name=\"kept\" value=\"5\"/>"), std::string::npos);
    EXPECT_NE(scene.find("<u32 name=\"Total\" value=\"1234\"/>"), std::string::npos);

    // A scene read in mode 1 takes only the configuration properties.
    const std::string all = document("cXmlMixed",
                                     "<u32 name=\"level\" value=\"7\"/><u32 name=\"both\" value=\"8\"/>"
                                     "<u32 name=\"plain\" value=\"9\"/><u32 name=\"scratch\" value=\"6\"/>");
    cXmlMixed* target = kxNew<cXmlMixed>();
    EXPECT_EQ(readDocument(all, target, 1), target);
    EXPECT_EQ(target->mLevel, 7u);
    EXPECT_EQ(target->mBoth, 8u);
    EXPECT_EQ(target->mPlain, 0u);
    EXPECT_EQ(readDocument(all, target, 0), target);
    EXPECT_EQ(target->mLevel, 7u);
    EXPECT_EQ(target->mPlain, 9u);
    EXPECT_EQ(target->mScratch, 6u);  // reading does not look at the transient mark
    kxDelete(target);
    kxDelete(mixed);
}

TEST(KxObjectSerializerXml, ElementsThatMatchNothingAreSkipped) {
    // Each body leaves p at 0 and what it holds untouched; the u32 "p" after it is still read.
    const char* bodies[] = {
        "<u32 name=\"gone\" value=\"5\"/>",
        "<s32 name=\"p\" value=\"5\"/>",
        "<frobnicate name=\"p\" value=\"5\"/>",
        "<event name=\"p\"/>",
        "<classref name=\"gone\" type=\"B\"><u32 name=\"p\" value=\"5\"/></classref>",
        "<array name=\"p\" type=\"u32\" count=\"1\"><u32 value=\"5\"/></array>",
        "<array name=\"n\" type=\"s32\" count=\"1\"><u32 value=\"5\"/><class><u32 name=\"p\" value=\"5\"/></class></array>",
        "<u32 value=\"5\"/>",
        "<custom name=\"p\" ctype=\"nosuchtype\" path=\"x\"/>",
    };
    for (const char* body : bodies) {
        cXmlA* a = kxNew<cXmlA>();
        const std::string text = document("A", std::string(body) + "<f32 name=\"f\" value=\"2\"/>");
        ASSERT_EQ(readDocument(text, a), a) << body;
        EXPECT_EQ(a->mP, 0u) << body;
        EXPECT_EQ(a->mF, 2.0f) << body;
        EXPECT_EQ(a->mN[0], 0) << body;
        EXPECT_EQ(a->mpC, nullptr) << body;
        kxDelete(a);
    }

    // An object element for a property whose object is null skips its contents.
    cXmlMixed* mixed = kxNew<cXmlMixed>();
    ASSERT_EQ(readDocument(document("cXmlMixed", "<class name=\"missing\" type=\"B\"><u32 name=\"plain\" value=\"4\"/>"
                                                 "</class><u32 name=\"both\" value=\"3\"/>"),
                           mixed),
              mixed);
    EXPECT_EQ(mixed->mPlain, 0u);
    EXPECT_EQ(mixed->mBoth, 3u);
    kxDelete(mixed);
}

TEST(KxObjectSerializerXml, ObjectPropertiesRoundTrip) {
    cXmlMixed* mixed = kxNew<cXmlMixed>();
    cXmlNode* referenced = kxNew<cXmlNode>();
    mixed->mEmbedded.mB = true;
    mixed->mpRef = referenced;
    mixed->mpChild = nullptr;
    mixed->resizeItems(3);
    mixed->mItems[0] = 10;
    mixed->mItems[2] = 12;
    mixed->mFixed[1] = 7;
    mixed->mOsc.mKind = KxOscillator::KIND_SAW;
    mixed->mOsc.mFrequency = 2.0f;
    mixed->mOsc.mAmplitude = 0.5f;
    {
        KxPropertyList list;
        mixed->buildPropertyList(list);
        mixed->mProp = *list.find(KX_PROP_TYPE_U16, "fixed");
        mixed->mProp.mIndex = 2;
        mixed->mProp.mNext = mixed->mProp.mPrev = nullptr;
    }
    const Written written = writeDocument(mixed);
    ASSERT_TRUE(written.ok);
    EXPECT_NE(written.text.find("<classref name=\"child\" type=\"null\"/>"), std::string::npos);
    // Only referenced: named, never expanded.
    EXPECT_NE(written.text.find("<classref name=\"ref\" type=\"cXmlNode\"/>"), std::string::npos);
    // The root is referenced twice (the descriptor's owner), so it carries its id.
    EXPECT_NE(written.text.find("type=\"cXmlMixed\" id=\"0\""), std::string::npos);
    EXPECT_NE(written.text.find("<property name=\"prop\" classname=\"cXmlMixed\" classid=\"0\" ptype=\"5\" "
                                "pname=\"fixed\" index=\"2\"/>"),
              std::string::npos);

    cXmlMixed* back = static_cast<cXmlMixed*>(readDocument(written.text));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->mEmbedded.mB);
    EXPECT_EQ(back->mpChild, nullptr);
    ASSERT_NE(back->mpRef, nullptr);
    EXPECT_NE(back->mpRef, referenced);
    EXPECT_EQ(back->getItemCount(), 3u);
    EXPECT_EQ(back->mItems[2], 12u);
    EXPECT_EQ(back->mFixed[1], 7);
    EXPECT_EQ(back->mOsc.mKind, KxOscillator::KIND_SAW);
    EXPECT_EQ(back->mOsc.mpWave, &kxOscillatorSaw);
    EXPECT_EQ(back->mOsc.mFrequency, 2.0f);
    EXPECT_EQ(back->mProp.mOwner, back);
    EXPECT_EQ(back->mProp.mIndex, 2u);
    EXPECT_EQ(back->mProp.mTarget, back->mFixed);
    EXPECT_EQ(written.text, writeDocument(back).text);
    kxDelete(back->mpRef);
    kxDelete(back);
    kxDelete(referenced);
    kxDelete(mixed);
}

TEST(KxObjectSerializerXml, CustomValuesOfEverySlotRoundTrip) {
    class NameHandler : public KxPropertyTypeHandler {
    public:
        explicit NameHandler(const char* name) : mpName(name) {}
        const char* getName() const override { return mpName; }
        u32 toText(const KxProperty& descriptor, KxPropertyTextPair* pairs) override {
            pairs[0] = {"rtype", "rKind"};
            pairs[1] = {"path", static_cast<const KxString*>(descriptor.mTarget)->text()};
            return 2;
        }
        void fromText(KxProperty& descriptor, const KxPropertyTextPair* pairs, u32 count) override {
            if (count == 2 && std::string(pairs[0].mpValue) == "rKind") {
                *static_cast<KxString*>(descriptor.mTarget) = pairs[1].mpValue;
            }
        }

    private:
        const char* mpName;
    };
    NameHandler first("xmlFirst");
    NameHandler second("xmlSecond");
    ASSERT_TRUE(kxRegisterCustomPropertyType(&first));
    ASSERT_TRUE(kxRegisterCustomPropertyType(&second));
    ASSERT_GT(kxCustomPropertyTypeCode("xmlSecond"), KX_PROP_TYPE_CUSTOM);

    class cHolder : public KxObject {
    public:
        void buildPropertyList(KxPropertyList& list) override {
            KxProperty descriptor;
            list.add(KxProperty::initCustomField(descriptor, this, "path", "xmlSecond", &mPath, 0, 0));
        }
        KxString mPath;
    };
    cHolder holder;
    holder.mPath = "textures\\a.tex";
    const Written written = writeDocument(&holder);
    EXPECT_NE(written.text.find("<custom name=\"path\" ctype=\"xmlSecond\" rtype=\"rKind\" path=\"textures\\a.tex\"/>"),
              std::string::npos)
        << written.text;
    cHolder back;
    const std::string body = written.text.substr(written.text.find("<custom"));
    ASSERT_EQ(readDocument(document("KxObject", body.substr(0, body.find("/>") + 2)), &back), &back);
    EXPECT_STREQ(back.mPath.text(), "textures\\a.tex");
    // Another handler's name is not this property's type.
    cHolder other;
    readDocument(document("KxObject", "<custom name=\"path\" ctype=\"xmlFirst\" rtype=\"rKind\" path=\"p\"/>"), &other);
    EXPECT_TRUE(other.mPath.isEmpty());
    kxUnregisterCustomPropertyType(&second);
    kxUnregisterCustomPropertyType(&first);
}

TEST(KxObjectSerializerXml, DocumentInputStaysInsideTheTablesAndArrays) {
    // Ids outside the object table are ignored: nothing is stored or looked up.
    for (const char* id : {"65536", "-5", "99999999999", "4294967296"}) {
        const std::string text = document(
            "A", std::string("<classref name=\"c\" type=\"B\" id=\"") + id + "\"/><classref name=\"d\" type=\"B\" id=\"" +
                     id + "\"/>");
        cXmlA* a = static_cast<cXmlA*>(readDocument(text));
        ASSERT_NE(a, nullptr) << id;
        EXPECT_NE(a->mpC, nullptr) << id;
        EXPECT_NE(a->mpC, a->mpD) << id;
        deleteGraph(a);
    }
    // An array fills only the elements its property holds.
    cXmlA* a = kxNew<cXmlA>();
    a->mCount = 1;  // the field array shows one element of its two
    std::string elements;
    for (int i = 0; i < 20; ++i) {
        elements += "<s32 value=\"7\"/>";
    }
    ASSERT_EQ(readDocument(document("A", "<array name=\"n\" type=\"s32\" count=\"20\">" + elements + "</array>"), a), a);
    EXPECT_EQ(a->mN[0], 7);
    EXPECT_EQ(a->mN[1], 0);
    kxDelete(a);

    cXmlMixed* mixed = kxNew<cXmlMixed>();
    std::string items;
    for (int i = 0; i < 9; ++i) {
        items += "<u32 value=\"" + std::to_string(i + 1) + "\"/>";
    }
    ASSERT_EQ(readDocument(document("cXmlMixed", "<array name=\"Items\" type=\"u32\" count=\"9\">" + items +
                                                     "</array><array name=\"fixed\" type=\"u16\" count=\"-1\">"
                                                     "<u16 value=\"4\"/></array><u32 name=\"Total\" value=\"1\"/>"),
                           mixed),
              mixed);
    EXPECT_EQ(mixed->mItemCount, cXmlMixed::ITEM_CAPACITY);
    EXPECT_EQ(mixed->mItems[3], 4u);
    EXPECT_EQ(mixed->mFixed[0], 0);

    // A count that the document's bytes cannot hold is cut before the resize.
    std::string huge = document("cXmlMixed", "<array name=\"Items\" type=\"u32\" count=\"3000000000\"/>");
    KxMemoryStream stream;
    stream.attach(huge.data(), u32(huge.size()), KxMemoryStream::READABLE);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    EXPECT_EQ(serializer.readXml(&stream, kScene, mixed, 0, false), mixed);
    EXPECT_LE(mixed->mRequested, huge.size() / 4);

    // Descriptors: an owner id outside the table, or an index past the
    // owner's elements, are not taken.
    const std::string owner = "<class name=\"x\" type=\"cXmlMixed\" id=\"3\"><property name=\"prop\" "
                              "classname=\"cXmlMixed\" ptype=\"5\" pname=\"fixed\" ";
    readDocument(owner + "classid=\"70000\" index=\"1\"/></class>", mixed);
    EXPECT_EQ(mixed->mProp.mOwner, nullptr);
    readDocument(owner + "classid=\"3\" index=\"9\"/></class>", mixed);
    EXPECT_EQ(mixed->mProp.mOwner, mixed);
    EXPECT_EQ(mixed->mProp.mIndex, 0u);
    kxDelete(mixed);
}

TEST(KxObjectSerializerXml, NestingBeyondTheLevelsFailsTheParse) {
    auto nested = [](int levels) {
        std::string text = "<class name=\"x\" type=\"B\">";
        for (int i = 1; i < levels; ++i) {
            text += "<array name=\"none\" type=\"u32\" count=\"1\">";
        }
        for (int i = 1; i < levels; ++i) {
            text += "</array>";
        }
        return text + "</class>";
    };
    cXmlB root;
    EXPECT_EQ(readDocument(nested(KxXmlObjectHandler::MAX_LEVELS), &root), &root);
    EXPECT_EQ(readDocument(nested(KxXmlObjectHandler::MAX_LEVELS + 1), &root), nullptr);
}

TEST(KxObjectSerializerXml, WritingReportsWhatDidNotGoOut) {
    Example example;
    // A stream that cannot be written gets nothing.
    KxMemoryStream readOnly;
    char byte = 0;
    readOnly.attach(&byte, 1, KxMemoryStream::READABLE);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    EXPECT_FALSE(serializer.writeXml(&readOnly, kScene, example.a, 0, false));

    TestSinkStream full(100);
    EXPECT_FALSE(serializer.writeXml(&full, kScene, example.a, 0, false));

    // A chain as deep as a reader follows is written and read back; one more is refused.
    std::vector<cXmlNode*> nodes;
    for (s32 i = 0; i < KxXmlObjectHandler::MAX_LEVELS + 1; ++i) {
        nodes.push_back(kxNew<cXmlNode>());
        nodes.back()->mValue = i;
        if (i > 0) {
            nodes[i - 1]->mpNext = nodes[i];
        }
    }
    nodes[KxXmlObjectHandler::MAX_LEVELS - 2]->mpNext = nullptr;
    const Written deepest = writeDocument(nodes[0]);
    EXPECT_TRUE(deepest.ok);
    cXmlNode* back = static_cast<cXmlNode*>(readDocument(deepest.text));
    s32 count = 0;
    for (cXmlNode* node = back; node != nullptr; ++count) {
        cXmlNode* next = node->mpNext;
        EXPECT_EQ(node->mValue, count);
        kxDelete(node);
        node = next;
    }
    EXPECT_EQ(count, KxXmlObjectHandler::MAX_LEVELS - 1);
    nodes[KxXmlObjectHandler::MAX_LEVELS - 2]->mpNext = nodes[KxXmlObjectHandler::MAX_LEVELS - 1];
    nodes[KxXmlObjectHandler::MAX_LEVELS - 1]->mpNext = nullptr;
    EXPECT_FALSE(writeDocument(nodes[0]).ok);
    for (cXmlNode* node : nodes) {
        kxDelete(node);
    }
}

TEST(KxObjectSerializerXml, TextIsUtf8InTheFileAndNumbersIgnoreTheLocale) {
    CommaLocale comma;
    Example example;
    example.a->mS = "\x82\xA0";  // Shift-JIS
    example.a->mF = -0.25f;
    const std::string text = writeDocument(example.a).text;
    EXPECT_NE(text.find("value=\"\xE3\x81\x82\""), std::string::npos);
    EXPECT_NE(text.find("value=\"-0.250000\""), std::string::npos);
    EXPECT_NE(writeDocument(example.a, 0, kScene, true).text.find("value=\"\x82\xA0\""), std::string::npos);
    cXmlA* a = static_cast<cXmlA*>(readDocument(text));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->mS.text(), "\x82\xA0");
    EXPECT_EQ(a->mF, -0.25f);
    deleteGraph(a);
    a = static_cast<cXmlA*>(readDocument(text, nullptr, 0, nullptr, true));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->mS.text(), "\xE3\x81\x82");
    deleteGraph(a);
}
