#include "core/serial/KxObjectSerializer.h"

#include <gtest/gtest.h>

#include "core/io/KxBinaryWriter.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/support/SerializerClasses.h"
#include "core/support/SerializerFiles.h"
#include "core/support/TestStreams.h"

namespace {

class ObjectSerializerWrite : public ::testing::Test {
protected:
    void TearDown() override { deleteTrackedObjects(); }
};

// Properties under every selection flag, to see which ones each mode writes.
class cSerModes : public KxObject {
    KX_DECLARE_CLASS(cSerModes)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "plain", KX_PROP_TYPE_U32, &mValues[0]));
        list.add(KxProperty::field(this, "config", KX_PROP_TYPE_U32, &mValues[1], KX_PROP_CONFIG));
        list.add(KxProperty::field(this, "both", KX_PROP_TYPE_U32, &mValues[2],
                                   KX_PROP_CONFIG | KX_PROP_CONFIG_AND_NORMAL));
        list.add(KxProperty::field(this, "transient", KX_PROP_TYPE_U32, &mValues[3], KX_PROP_TRANSIENT));
        list.add(KxProperty::field(this, "nowrite", KX_PROP_TYPE_U32, &mValues[4], KX_PROP_NOWRITE | KX_PROP_CONFIG));
    }
    u32 mValues[5] = {1, 2, 3, 4, 5};
};

// Presents a property more when sExtra is set: objects of one class that disagree.
class cSerMoody : public KxObject {
    KX_DECLARE_CLASS(cSerMoody)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "next", KX_PROP_TYPE_CLASSREF, &mpNext));
        if (mExtra) {
            list.add(KxProperty::field(this, "extra", KX_PROP_TYPE_U32, &mValue));
        }
    }
    cSerMoody* mpNext = nullptr;
    bool mExtra = false;
    u32 mValue = 0;
};

// Three pointers, the first with KX_PROP_REFERENCE.
class cSerPair : public KxObject {
    KX_DECLARE_CLASS(cSerPair)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "ref", KX_PROP_TYPE_CLASSREF, &mpRef, KX_PROP_REFERENCE));
        list.add(KxProperty::field(this, "first", KX_PROP_TYPE_CLASSREF, &mpFirst));
        list.add(KxProperty::field(this, "second", KX_PROP_TYPE_CLASSREF, &mpSecond));
    }
    KxObject* mpRef = nullptr;
    KxObject* mpFirst = nullptr;
    KxObject* mpSecond = nullptr;
};

}  // namespace

KX_DEFINE_CLASS(cSerPair, KxObject, 0);
KX_DEFINE_CLASS(cSerModes, KxObject, 0);
KX_DEFINE_CLASS(cSerMoody, KxObject, 0);

namespace {

// The names in the pool of a file with one class table.
std::string poolOf(const std::string& bytes) {
    const u32 classCount = serU32(bytes, 16);
    const u32 tableSize = serU32(bytes, 20);
    u64 namesStart = tableSize;
    for (u32 i = 0; i < classCount; ++i) {
        const u64 entry = serU64(bytes, 24 + 8 * i);
        const u32 count = serU32(bytes, 24 + entry + 8);
        for (u32 p = 0; p < count; ++p) {
            namesStart = std::min<u64>(namesStart, serU64(bytes, 24 + entry + 16 + 48 * p));
        }
    }
    return bytes.substr(24 + namesStart, tableSize - namesStart);
}

TEST_F(ObjectSerializerWrite, OneObjectLaidOutByteForByte) {
    cSerLeaf leaf;
    const SerWritten file = serWrite(&leaf);
    ASSERT_TRUE(file.ok);
    SerBytes expected;
    expected.raw(std::string("KFS\0", 4)).raw(std::string("\x10\x00", 2));
    expected.s.append(reinterpret_cast<const char*>(&kSerType), 2);
    expected.u32v(1).u32v(0).u32v(1).u32v(76);
    expected.u64v(8).u64v(cSerLeaf::DTI.getId()).u32v(1).u32v(0);
    expected.u64v(72).u32v(serTypeWord(KX_PROP_TYPE_U32, 4)).u32v(0).raw(std::string(32, '\0'));
    expected.raw(std::string("a\0\0\0", 4));
    expected.u32v(serTag(0, 0, true)).u64v(16).u32v(1).u32v(5);
    EXPECT_EQ(expected.s, file.bytes);
}

TEST_F(ObjectSerializerWrite, NullRootIsAHeaderAndTheNullTag) {
    const SerWritten file = serWrite(nullptr);
    ASSERT_TRUE(file.ok);
    ASSERT_EQ(28u, file.bytes.size());
    EXPECT_EQ(0u, serU32(file.bytes, 8));   // objects
    EXPECT_EQ(0u, serU32(file.bytes, 16));  // classes
    EXPECT_EQ(0u, serU32(file.bytes, 20));  // table size
    EXPECT_EQ(0xFFFEu, serU32(file.bytes, 24));
}

TEST_F(ObjectSerializerWrite, SharedNamesAndPoolPadding) {
    cSerOther other;  // "abcd": a pool of 5 bytes
    EXPECT_EQ(std::string("abcd\0\0\0\0", 8), poolOf(serWrite(&other).bytes));

    cSerNode node;
    cSerAbstract abstract;  // "a", as cSerLeaf's embedded field: one pool entry
    node.mpAny = &abstract;
    const SerWritten file = serWrite(&node);
    ASSERT_TRUE(file.ok);
    const std::string pool = poolOf(file.bytes);
    EXPECT_EQ(std::string("value\0scale\0flag\0name\0pos\0values\0next\0ref\0any\0embedded\0a\0\0\0\0", 60), pool);
    // The table size is the bytes up to the first tag.
    EXPECT_EQ(serTag(0, 0, true), serU32(file.bytes, 24 + serU32(file.bytes, 20)));
}

TEST_F(ObjectSerializerWrite, SelectionByMode) {
    cSerModes object;
    const struct {
        s32 mode;
        std::string pool;
    } cases[] = {
        {0, std::string("plain\0both\0\0", 12)},
        {1, std::string("config\0both\0", 12)},
        {2, std::string("plain\0config\0both\0\0\0", 20)},
    };
    for (const auto& c : cases) {
        const SerWritten file = serWrite(&object, c.mode);
        ASSERT_TRUE(file.ok);
        EXPECT_EQ(c.pool, poolOf(file.bytes)) << c.mode;
    }
}

// The file of a cSerPair root holding leaves, as the writer must lay it out.
std::string pairFile(u32 objectCount, const std::string& body) {
    const SerClass pair{cSerPair::DTI.getId(),
                        {{"ref", serTypeWord(KX_PROP_TYPE_CLASSREF, 8) | 0x1000},
                         {"first", serTypeWord(KX_PROP_TYPE_CLASSREF, 8)},
                         {"second", serTypeWord(KX_PROP_TYPE_CLASSREF, 8)}}};
    const SerClass leaf{cSerLeaf::DTI.getId(), {{"a", serTypeWord(KX_PROP_TYPE_U32, 4)}}};
    return serCraft({pair, leaf}, objectCount, serRecord(serTag(0, 0, true), body));
}

std::string leafBody(u32 value) { return SerBytes().u32v(1).u32v(value).s; }

TEST_F(ObjectSerializerWrite, SharedObjectHasOneBodyAndOneIndex) {
    cSerPair pair;
    cSerLeaf leaf;
    pair.mpFirst = &leaf;
    pair.mpSecond = &leaf;
    const std::string body = SerBytes()
                                 .u32v(1).raw(serRecord(0xFFFE))
                                 .u32v(1).raw(serRecord(serTag(1, 1, true), leafBody(5)))
                                 .u32v(1).raw(serRecord(serTag(1, 1, false)))
                                 .s;
    const SerWritten file = serWrite(&pair);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(pairFile(2, body), file.bytes);
}

TEST_F(ObjectSerializerWrite, AReferenceBeforeTheBodyGivesTheIndex) {
    cSerPair pair;
    cSerLeaf first;
    cSerLeaf second;
    second.mA = 6;
    pair.mpRef = &second;
    pair.mpFirst = &first;
    pair.mpSecond = &second;
    const std::string body = SerBytes()
                                 .u32v(1).raw(serRecord(serTag(1, 1, false)))
                                 .u32v(1).raw(serRecord(serTag(2, 1, true), leafBody(5)))
                                 .u32v(1).raw(serRecord(serTag(1, 1, true), leafBody(6)))
                                 .s;
    const SerWritten file = serWrite(&pair);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(pairFile(3, body), file.bytes);
}

TEST_F(ObjectSerializerWrite, ACycleEndsInATagAlone) {
    cSerPair a;
    cSerPair b;
    a.mpFirst = &b;
    b.mpFirst = &a;
    const std::string inner = SerBytes()
                                  .u32v(1).raw(serRecord(0xFFFE))
                                  .u32v(1).raw(serRecord(serTag(0, 0, false)))
                                  .u32v(1).raw(serRecord(0xFFFE))
                                  .s;
    const std::string body = SerBytes()
                                 .u32v(1).raw(serRecord(0xFFFE))
                                 .u32v(1).raw(serRecord(serTag(1, 0, true), inner))
                                 .u32v(1).raw(serRecord(0xFFFE))
                                 .s;
    const SerWritten file = serWrite(&a);
    ASSERT_TRUE(file.ok);
    const SerClass pair{cSerPair::DTI.getId(),
                        {{"ref", serTypeWord(KX_PROP_TYPE_CLASSREF, 8) | 0x1000},
                         {"first", serTypeWord(KX_PROP_TYPE_CLASSREF, 8)},
                         {"second", serTypeWord(KX_PROP_TYPE_CLASSREF, 8)}}};
    EXPECT_EQ(serCraft({pair}, 2, serRecord(serTag(0, 0, true), body)), file.bytes);
}

TEST_F(ObjectSerializerWrite, ObjectsReachedOnlyByReferenceAreCountedAndTheirClassesListed) {
    cSerNode root;
    cSerOther other;
    cSerNode referenced;
    referenced.mpAny = &other;  // reached only through an object that is never expanded
    root.mpRef = &referenced;
    const SerWritten file = serWrite(&root);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(3u, serU32(file.bytes, 8));   // root, its leaf, the referenced node
    EXPECT_EQ(3u, serU32(file.bytes, 16));  // cSerNode, cSerLeaf, cSerOther
}

TEST_F(ObjectSerializerWrite, EmbeddedAtAnOffsetPatchesItsOwnHeader) {
    cSerLeaf leaf;
    KxMemoryStream stream;
    stream.write("prefix", 6);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    {
        KxBinaryWriter writer(&stream, 4096, 4096);
        ASSERT_TRUE(serializer.writeBinaryHeader(writer, kSerType, &leaf, 0, nullptr));
        writer.writeU32(0xDDCCBBAA);
        ASSERT_TRUE(writer.flush());
    }
    const std::string bytes(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
    ASSERT_EQ(6u + 120u + 4u, bytes.size());
    EXPECT_EQ("prefixKFS", bytes.substr(0, 9));
    EXPECT_EQ(1u, serU32(bytes, 6 + 8));
    EXPECT_EQ(0xDDCCBBAAu, serU32(bytes, 126));
}

TEST_F(ObjectSerializerWrite, FailuresOfTheStreamAreReported) {
    cSerLeaf leaf;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    TestSourceStream readOnly("");
    EXPECT_FALSE(serializer.writeBinary(&readOnly, kSerType, &leaf, 0, nullptr));
    TestSinkStream full(50);  // takes 50 bytes, and cannot seek back to the header
    EXPECT_FALSE(serializer.writeBinary(&full, kSerType, &leaf, 0, nullptr));
    TestSinkStream unseekable;
    EXPECT_FALSE(serializer.writeBinary(&unseekable, kSerType, &leaf, 0, nullptr));
    u8 small[100];
    KxMemoryStream tooSmall;
    tooSmall.attach(small, sizeof(small), KxMemoryStream::WRITABLE);
    EXPECT_FALSE(serializer.writeBinary(&tooSmall, kSerType, &leaf, 0, nullptr));
}

TEST_F(ObjectSerializerWrite, NestingBeyondTheFormFails) {
    // Bodies nest 63 deep at most.
    std::vector<cSerMoody> chain(70);
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        chain[i].mpNext = &chain[i + 1];
    }
    EXPECT_FALSE(serWrite(&chain[0]).ok);
    chain[62].mpNext = nullptr;
    EXPECT_TRUE(serWrite(&chain[0]).ok);
}

TEST_F(ObjectSerializerWrite, ObjectsOfOneClassMustAgreeOnTheirProperties) {
    cSerMoody a;
    cSerMoody b;
    a.mpNext = &b;
    b.mExtra = true;
    EXPECT_FALSE(serWrite(&a).ok);
    a.mExtra = true;
    EXPECT_TRUE(serWrite(&a).ok);
}

}  // namespace
