#include "core/serial/KxObjectSerializer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "core/support/SerializerClasses.h"
#include "core/support/SerializerFiles.h"

namespace {

class ObjectSerializerRead : public ::testing::Test {
protected:
    void TearDown() override {
        cSerVersioned::sVersion = 1;
        cSerShifting::sShifting = false;
        deleteTrackedObjects();
    }
};

TEST_F(ObjectSerializerRead, GraphWithSharingAndACycleReadsBack) {
    cSerNode root;
    cSerNode second;
    cSerLeaf leaf;
    root.mValue = 42;
    root.mScale = -0.5f;
    root.mFlag = true;
    root.mName = "root";
    root.mPos = KxVector3{1.0f, 2.0f, 3.0f};
    root.mValues[3] = -9;
    root.mEmbedded.mA = 11;
    root.mpNext = &second;
    root.mpAny = &second;  // the same object twice
    second.mpNext = &root;  // and back: a cycle
    second.mpAny = &leaf;
    leaf.mA = 12;
    const SerWritten file = serWrite(&root);
    ASSERT_TRUE(file.ok);

    cSerNode* read = kxCast<cSerNode>(serRead(file.bytes));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(42u, read->mValue);
    EXPECT_EQ(-0.5f, read->mScale);
    EXPECT_TRUE(read->mFlag);
    EXPECT_STREQ("root", read->mName.text());
    EXPECT_EQ(3.0f, read->mPos.z);
    EXPECT_EQ(-9, read->mValues[3]);
    EXPECT_EQ(11u, read->mEmbedded.mA);
    ASSERT_NE(nullptr, read->mpNext);
    EXPECT_EQ(read->mpNext, read->mpAny);
    EXPECT_EQ(read, read->mpNext->mpNext);
    cSerLeaf* readLeaf = kxCast<cSerLeaf>(read->mpNext->mpAny);
    ASSERT_NE(nullptr, readLeaf);
    EXPECT_EQ(12u, readLeaf->mA);
    // root, second, leaf: the embedded leaves are parts of their nodes
    EXPECT_EQ(3u, trackedObjectCount());
}

TEST_F(ObjectSerializerRead, ReferencesMakeOrShareTheirObject) {
    cSerNode root;
    cSerNode target;
    target.mValue = 9;
    root.mpRef = &target;  // written nowhere else: a fresh instance
    cSerNode* read = kxCast<cSerNode>(serRead(serWrite(&root).bytes));
    ASSERT_NE(nullptr, read);
    ASSERT_NE(nullptr, read->mpRef);
    EXPECT_EQ(0u, read->mpRef->mValue);

    root.mpNext = &target;  // the reference comes first, the body later
    read = kxCast<cSerNode>(serRead(serWrite(&root).bytes));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(read->mpRef, read->mpNext);
    ASSERT_NE(nullptr, read->mpNext);
    EXPECT_EQ(9u, read->mpNext->mValue);
}

// A setter that deletes an object the read made leaves no reference to it:
// a later field naming that object reads none. One that deletes the root
// it was given deletes nothing.
TEST_F(ObjectSerializerRead, AnObjectASetterDeletedIsReferencedAsNone) {
    cSerDropping root;
    cSerLeaf child;
    root.mpChild = &child;
    root.mpAgain = &child;
    const SerWritten file = serWrite(&root);
    ASSERT_TRUE(file.ok);
    cSerDropping* read = kxCast<cSerDropping>(serRead(file.bytes));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(nullptr, read->mpChild);
    EXPECT_EQ(nullptr, read->mpAgain);
    EXPECT_EQ(1u, trackedObjectCount());

    // The root the read was given is not the setter's to delete: it
    // outlives the read.
    root.mpChild = &root;
    root.mpAgain = nullptr;
    cSerDropping given;
    ASSERT_EQ(&given, serRead(serWrite(&root).bytes, &given));
    EXPECT_EQ(nullptr, given.mpChild);
    EXPECT_EQ(1u, trackedObjectCount());
}

TEST_F(ObjectSerializerRead, BadHeadersGiveNullAndCreateNothing) {
    cSerNode root;
    const std::string good = serWrite(&root).bytes;
    ASSERT_NE(nullptr, serRead(good));
    deleteTrackedObjects();

    const struct {
        size_t offset;
        char value;
    } mutations[] = {
        {0, 'G'},   // magic
        {3, 1},     // magic's last byte
        {4, 15},    // version 15
        {6, 0x30},  // type code
        {24 + 8, 0x01},  // the class id of the only class entry
    };
    for (const auto& m : mutations) {
        std::string bad = good;
        bad[m.offset] = m.value;
        EXPECT_EQ(nullptr, serRead(bad)) << m.offset;
        EXPECT_EQ(0u, trackedObjectCount()) << m.offset;
    }
    EXPECT_EQ(nullptr, serRead(good, nullptr, nullptr, kSerType + 1));
    EXPECT_EQ(0u, trackedObjectCount());
    EXPECT_EQ(nullptr, serRead(serWrite(nullptr).bytes));
}

TEST_F(ObjectSerializerRead, ChangedClassesKeepWhatTheFileLacks) {
    cSerVersioned old;
    old.mA = 1;
    old.mB = 2;
    old.mGone.mKind = 0;
    old.mM3[8] = 5.0f;
    old.mC = "tail";
    const SerWritten file = serWrite(&old);
    ASSERT_TRUE(file.ok);

    cSerVersioned::sVersion = 2;
    cSerVersioned* read = kxCast<cSerVersioned>(serRead(file.bytes));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(1u, read->mA);
    EXPECT_EQ(77u, read->mD);    // gained: the constructor's value
    EXPECT_EQ(2.5f, read->mBf);  // retyped: passed over
    // The removed oscillator (56 bytes an element) and float3x3 were passed over exactly.
    EXPECT_STREQ("tail", read->mC.text());
}

// Objects of one class whose lists differ, each body read inside the one
// before: every object's values go where its own list puts their names.
TEST_F(ObjectSerializerRead, EachObjectIsMatchedByItsOwnList) {
    cSerShifting chain[5];
    for (u32 i = 0; i < 5; ++i) {
        chain[i].mFirst = i + 1;
        chain[i].mSecond = 100 + i;
        chain[i].mpNext = i + 1 < 5 ? &chain[i + 1] : nullptr;
    }
    const SerWritten file = serWrite(&chain[0]);
    ASSERT_TRUE(file.ok);

    cSerShifting::sShifting = true;
    cSerShifting::sLists = 0;
    const cSerShifting* read = kxCast<cSerShifting>(serRead(file.bytes));
    for (u32 i = 0; i < 5; ++i, read = read->mpNext) {
        ASSERT_NE(nullptr, read) << i;
        const bool shifted = i % 2 == 1;
        EXPECT_EQ(shifted ? 0u : i + 1, read->mFirst) << i;
        EXPECT_EQ(shifted ? i + 1 : 0u, read->mLateFirst) << i;
        EXPECT_EQ(100 + i, read->mSecond) << i;
    }
    EXPECT_EQ(nullptr, read);
}

TEST_F(ObjectSerializerRead, ObjectsThatCannotBeCreatedHereAreNullInTheirPlace) {
    cSerNode root;
    cSerAbstract abstract;
    root.mpAny = &abstract;
    root.mEmbedded.mA = 21;
    const std::string bytes = serWrite(&root).bytes;
    cSerNode* read = kxCast<cSerNode>(serRead(bytes));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(nullptr, read->mpAny);
    EXPECT_EQ(21u, read->mEmbedded.mA);  // the property after it
    EXPECT_EQ(1u, trackedObjectCount());

    // Only cSerNode's family may be created: the leaf is refused, what follows still reads.
    cSerLeaf leaf;
    root.mpAny = &leaf;
    const KxDTI* allowed[] = {&cSerNode::DTI};
    KxMemoryStream stream;
    const std::string withLeaf = serWrite(&root).bytes;
    stream.attach(const_cast<char*>(withLeaf.data()), static_cast<u32>(withLeaf.size()), KxMemoryStream::READABLE);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    serializer.setAllowedClasses(allowed, 1);
    read = kxCast<cSerNode>(serializer.readBinary(&stream, kSerType, nullptr));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(nullptr, read->mpAny);
    EXPECT_EQ(21u, read->mEmbedded.mA);
}

TEST_F(ObjectSerializerRead, RefusedFamiliesAreNeverCreated) {
    // A root of a stream class, and a node whose pointer names one.
    EXPECT_EQ(nullptr, serRead(serCraft({{KxMemoryStream::DTI.getId(), {}}}, 1, serRecord(serTag(0, 0, true)))));
    const SerClass node{cSerNode::DTI.getId(), {{"any", serTypeWord(KX_PROP_TYPE_CLASSREF, 8)},
                                                {"value", serTypeWord(KX_PROP_TYPE_U32, 4)}}};
    const SerClass stream{KxMemoryStream::DTI.getId(), {}};
    const std::string body = SerBytes().u32v(1).raw(serRecord(serTag(1, 1, true))).u32v(1).u32v(33).s;
    cSerNode* read = kxCast<cSerNode>(serRead(serCraft({node, stream}, 2, serRecord(serTag(0, 0, true), body))));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(nullptr, read->mpAny);
    EXPECT_EQ(33u, read->mValue);
    EXPECT_TRUE(kxIsSerializedClassRefused(&KxMemoryStream::DTI));
    EXPECT_FALSE(kxIsSerializedClassRefused(&cSerNode::DTI));
}

TEST_F(ObjectSerializerRead, TheRootIsOfTheKindTheCallerWants) {
    cSerDerivedNode derived;
    derived.mValue = 4;
    // Written under its base's record, it reads back as the base.
    const std::string asBase = serWrite(&derived, 0, &cSerNode::DTI).bytes;
    KxObject* read = serRead(asBase);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(&cSerNode::DTI, read->getDTI());
    EXPECT_EQ(4u, static_cast<cSerNode*>(read)->mValue);

    EXPECT_EQ(nullptr, serRead(asBase, nullptr, &cSerLeaf::DTI));
    EXPECT_NE(nullptr, serRead(asBase, nullptr, &cSerNode::DTI));

    // An offered root must be of the stored class or derive from it.
    cSerLeaf leaf;
    EXPECT_EQ(nullptr, serRead(asBase, &leaf));
    EXPECT_EQ(5u, leaf.mA);
    cSerDerivedNode target;
    EXPECT_EQ(&target, serRead(asBase, &target));
    EXPECT_EQ(4u, target.mValue);
}

TEST_F(ObjectSerializerRead, LongTextsAreCut) {
    cSerNode root;
    root.mName = std::string(600, 'x').c_str();
    cSerNode* read = kxCast<cSerNode>(serRead(serWrite(&root).bytes));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(std::string(511, 'x'), read->mName.text());
}

TEST_F(ObjectSerializerRead, AccessorsRoundTrip) {
    cSerAccessors source;
    cSerLeaf child;
    child.mA = 8;
    source.mCount = 3;
    source.resizeItems(5);
    for (u32 i = 0; i < 5; ++i) source.mItems[i] = 100 + i;
    source.mFixed[0] = 7;
    source.mFixed[2] = 9;
    source.mPos = KxVector3{4.0f, 5.0f, 6.0f};
    source.mXf.v[1] = 2.0f;
    source.mXf.v[8] = 5.0f;
    source.mXf.v[9] = 6.0f;
    source.mXf.v[10] = 0.0f;  // written as 1, whatever it holds
    source.mOsc.mKind = KxOscillator::KIND_SAW;
    source.mOsc.mAmplitude = 3.0f;
    source.mLabel = "label";
    source.mpChild = &child;
    const SerWritten file = serWrite(&source);
    ASSERT_TRUE(file.ok);

    cSerAccessors* read = kxCast<cSerAccessors>(serRead(file.bytes));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(3u, read->mCount);
    ASSERT_EQ(5u, read->mItemCount);
    EXPECT_EQ(104u, read->mItems[4]);
    EXPECT_EQ(9u, read->mFixed[2]);
    EXPECT_EQ(6.0f, read->mPos.z);
    EXPECT_EQ(2.0f, read->mXf.v[1]);
    EXPECT_EQ(6.0f, read->mXf.v[9]);
    EXPECT_EQ(1.0f, read->mXf.v[10]);
    EXPECT_EQ(3.0f, read->mOsc.mAmplitude);
    EXPECT_EQ(kxOscillatorSaw, read->mOsc.mpWave);
    EXPECT_STREQ("label", read->mLabel.text());
    cSerLeaf* readChild = kxCast<cSerLeaf>(read->mpChild);
    ASSERT_NE(nullptr, readChild);
    EXPECT_EQ(8u, readChild->mA);
}

TEST_F(ObjectSerializerRead, ElementsBeyondWhatTheObjectHoldsArePassedOver) {
    // 20 elements for an accessor array that takes 8 at most, then 10 for a
    // field array of 4; the properties after each still read.
    const u32 arrayAccessor = serTypeWord(KX_PROP_TYPE_U32, 4) | 0xA000;
    const SerClass accessors{cSerAccessors::DTI.getId(),
                             {{"Items", arrayAccessor}, {"Count", serTypeWord(KX_PROP_TYPE_U32, 4) | 0x8000}}};
    SerBytes body;
    body.u32v(20);
    for (u32 i = 0; i < 20; ++i) body.u32v(i);
    body.u32v(1).u32v(55);
    cSerAccessors* read = kxCast<cSerAccessors>(serRead(serCraft({accessors}, 1, serRecord(serTag(0, 0, true), body.s))));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(cSerAccessors::ITEM_CAPACITY, read->mItemCount);
    EXPECT_EQ(7u, read->mItems[7]);
    EXPECT_EQ(55u, read->mCount);

    const SerClass node{cSerNode::DTI.getId(),
                        {{"values", serTypeWord(KX_PROP_TYPE_S32, 4) | 0x2000}, {"value", serTypeWord(KX_PROP_TYPE_U32, 4)}}};
    SerBytes nodeBody;
    nodeBody.u32v(10);
    for (u32 i = 0; i < 10; ++i) nodeBody.u32v(i + 1);
    nodeBody.u32v(1).u32v(66);
    cSerNode* readNode = kxCast<cSerNode>(serRead(serCraft({node}, 1, serRecord(serTag(0, 0, true), nodeBody.s))));
    ASSERT_NE(nullptr, readNode);
    EXPECT_EQ(4, readNode->mValues[3]);
    EXPECT_EQ(66u, readNode->mValue);
}

TEST_F(ObjectSerializerRead, WhatABodyLeavesIsPassedOver) {
    // The first child's body carries four bytes more than its property.
    const SerClass node{cSerNode::DTI.getId(),
                        {{"next", serTypeWord(KX_PROP_TYPE_CLASSREF, 8)}, {"value", serTypeWord(KX_PROP_TYPE_U32, 4)}}};
    const std::string childBody = SerBytes().u32v(1).raw(serRecord(0xFFFE)).u32v(1).u32v(5).u32v(0xEEEEEEEE).s;
    const std::string body = SerBytes().u32v(1).raw(serRecord(serTag(1, 0, true), childBody)).u32v(1).u32v(6).s;
    cSerNode* read = kxCast<cSerNode>(serRead(serCraft({node}, 2, serRecord(serTag(0, 0, true), body))));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(6u, read->mValue);
    ASSERT_NE(nullptr, read->mpNext);
    EXPECT_EQ(5u, read->mpNext->mValue);
}

TEST_F(ObjectSerializerRead, FieldsOfEveryShapeRoundTrip) {
    cSerFields source;
    source.mColor = 0x11223344;
    source.mF64 = 1.0 / 3.0;
    source.mU64 = 0x0102030405060708ull;
    source.mS16 = -300;
    source.mBools[1] = true;
    source.mM44.m[2][3] = 7.0f;
    source.mM33[1] = 2.0f;   // b
    source.mM33[8] = 5.0f;   // translation x
    source.mF3 = KxFloat3{1.0f, 2.0f, 3.0f};
    source.mF2 = KxVector2{4.0f, 5.0f};
    source.mOsc.mKind = KxOscillator::KIND_SQUARE;
    source.mOsc.mFrequency = 2.0f;
    source.mText = "written";
    source.mProp = KxProperty::field(&source, "f64", KX_PROP_TYPE_F64, &source.mF64);
    source.mM3[4] = 9.0f;
    const SerWritten file = serWrite(&source);
    ASSERT_TRUE(file.ok);

    cSerFields* read = kxCast<cSerFields>(serRead(file.bytes));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0x11223344u, read->mColor);
    EXPECT_EQ(1.0 / 3.0, read->mF64);
    EXPECT_EQ(0x0102030405060708ull, read->mU64);
    EXPECT_EQ(-300, read->mS16);
    EXPECT_TRUE(read->mBools[1]);
    EXPECT_EQ(7.0f, read->mM44.m[2][3]);
    EXPECT_EQ(2.0f, read->mM33[1]);
    EXPECT_EQ(5.0f, read->mM33[8]);
    EXPECT_EQ(1.0f, read->mM33[10]);
    EXPECT_EQ(3.0f, read->mF3.z);
    EXPECT_EQ(5.0f, read->mF2.y);
    EXPECT_EQ(kxOscillatorSquare, read->mOsc.mpWave);
    EXPECT_EQ(2.0f, read->mOsc.mFrequency);
    EXPECT_STREQ("fixed", read->mText);  // a field-form cstring is read-only
    EXPECT_EQ(read, read->mProp.mOwner);  // the descriptor of the object read
    EXPECT_STREQ("f64", read->mProp.mName);
    EXPECT_EQ(&read->mF64, read->mProp.mTarget);
    EXPECT_EQ(nullptr, read->mProp.mNext);
    EXPECT_EQ(9.0f, read->mM3[4]);
}

TEST_F(ObjectSerializerRead, CustomValuesThroughTheirHandler) {
    cSerCustom source;
    source.mTexts[0] = std::string(200, 'r');
    source.mTexts[1] = "path";
    source.mAfter = 3;
    std::string bytes;
    {
        cSerTextHandler handler;
        bytes = serWrite(&source).bytes;
        cSerCustom* read = kxCast<cSerCustom>(serRead(bytes));
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(2u, read->mReceived);
        EXPECT_EQ(std::string(127, 'r'), read->mTexts[0]);
        EXPECT_EQ("path", read->mTexts[1]);
        EXPECT_EQ(3u, read->mAfter);

        // Six texts: four are handed over, the rest passed over.
        const u16 code = kxCustomPropertyTypeCode("sertext");
        const SerClass custom{cSerCustom::DTI.getId(),
                              {{"text", serTypeWord(code, 8) | 0x8000}, {"after", serTypeWord(KX_PROP_TYPE_U32, 4)}}};
        SerBytes body;
        body.u32v(1).u8v(6);
        for (int i = 0; i < 6; ++i) body.text(std::string(1, static_cast<char>('a' + i)));
        body.u32v(1).u32v(4);
        read = kxCast<cSerCustom>(serRead(serCraft({custom}, 1, serRecord(serTag(0, 0, true), body.s))));
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(4u, read->mReceived);
        EXPECT_EQ("d", read->mTexts[3]);
        EXPECT_EQ(4u, read->mAfter);
    }
    // Without its handler the value is passed over.
    cSerCustom* read = kxCast<cSerCustom>(serRead(bytes));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0u, read->mReceived);
    EXPECT_EQ(3u, read->mAfter);
}

TEST_F(ObjectSerializerRead, EmbeddedFormLeavesTheReaderAfterIt) {
    cSerLeaf leaf;
    leaf.mA = 31;
    const std::string bytes = "head" + serWrite(&leaf).bytes + "tail";
    KxMemoryStream stream;
    stream.attach(const_cast<char*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    KxBinaryReader reader(&stream, 4096);
    reader.skip(4);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    cSerLeaf* read = kxCast<cSerLeaf>(serializer.readBinaryHeader(reader, kSerType, nullptr));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(31u, read->mA);
    char tail[5] = {};
    reader.readBytes(tail, 4);
    EXPECT_STREQ("tail", tail);
}

// Files that break their own sizes, counts and indices.
TEST_F(ObjectSerializerRead, MalformedFilesGiveNull) {
    const SerClass leaf{cSerLeaf::DTI.getId(), {{"a", serTypeWord(KX_PROP_TYPE_U32, 4)}}};
    const SerClass node{cSerNode::DTI.getId(), {{"next", serTypeWord(KX_PROP_TYPE_CLASSREF, 8)}}};
    const std::string leafBody = SerBytes().u32v(1).u32v(5).s;
    ASSERT_NE(nullptr, serRead(serCraft({leaf}, 1, serRecord(serTag(0, 0, true), leafBody))));

    // Bodies nest 63 deep at most.
    std::string nested = serRecord(0xFFFE);
    for (int depth = 0; depth < 63; ++depth) {
        nested = serRecord(serTag(depth, 0, true), SerBytes().u32v(1).raw(nested).s);
    }
    EXPECT_NE(nullptr, serRead(serCraft({node}, 64, nested)));
    nested = serRecord(serTag(63, 0, true), SerBytes().u32v(1).raw(nested).s);
    std::string shortBody = serCraft({leaf}, 1, SerBytes().u32v(serTag(0, 0, true)).u64v(4).s);
    std::string longBody = serCraft({leaf}, 1, SerBytes().u32v(serTag(0, 0, true)).u64v(1000).raw(leafBody).s);
    std::string badOffset = serCraft({leaf}, 1, serRecord(serTag(0, 0, true), leafBody));
    serPutU32(badOffset, 24, 1000);
    std::string badName = serCraft({leaf}, 1, serRecord(serTag(0, 0, true), leafBody));
    serPutU32(badName, 24 + 8 + 16, 4000);
    std::string badTableSize = serCraft({leaf}, 1, serRecord(serTag(0, 0, true), leafBody));
    serPutU32(badTableSize, 20, 0x7FFFFFF0);
    std::string tooManyObjects = serCraft({leaf}, 1, serRecord(serTag(0, 0, true), leafBody));
    serPutU32(tooManyObjects, 8, 0x10001);
    std::string hugeCount = serCraft({leaf}, 1, serRecord(serTag(0, 0, true), SerBytes().u32v(0x40000000).u32v(5).s));

    const std::string cases[] = {
        serCraft({node}, 64, nested),                                              // bodies 64 deep
        shortBody,                                                                 // body size below 8
        longBody,                                                                  // body beyond the data
        badOffset,                                                                 // class entry outside the table
        badName,                                                                   // name outside the table
        badTableSize,                                                              // table beyond the data
        tooManyObjects,                                                            // more objects than a tag holds
        hugeCount,                                                                 // more elements than bytes
        serCraft({leaf}, 1, serRecord(serTag(1, 0, true), leafBody)),              // index past the object count
        serCraft({leaf}, 1, serRecord(serTag(0, 1, true), leafBody)),              // class index past the table
        serCraft({leaf}, 1, serRecord(serTag(0, 0, true), leafBody)).substr(0, 115),  // cut short
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_EQ(nullptr, serRead(cases[i])) << i;
    }
}

// Every cut and every byte changed in a file with every shape of value:
// the reader stays inside its buffers and objects (the sanitizers watch).
TEST_F(ObjectSerializerRead, DamagedFilesStayInBounds) {
    cSerTextHandler handler;
    cSerNode root;
    cSerNode second;
    cSerFields fields;
    cSerAccessors accessors;
    cSerCustom custom;
    cSerVersioned versioned;
    fields.mProp = KxProperty::field(&root, "value", KX_PROP_TYPE_U32, &root.mValue);
    accessors.resizeItems(3);
    accessors.mpChild = &custom;
    root.mName = "name";
    root.mpNext = &second;
    root.mpAny = &fields;
    root.mpRef = &second;
    second.mpAny = &accessors;
    second.mpNext = &root;
    second.mEmbedded.mA = 3;
    fields.mProp = KxProperty::field(&second, "value", KX_PROP_TYPE_U32, &second.mValue);
    custom.mTexts[0] = "text";
    accessors.mpChild = &versioned;
    const SerWritten file = serWrite(&root);
    ASSERT_TRUE(file.ok);
    ASSERT_NE(nullptr, serRead(file.bytes));
    deleteTrackedObjects();

    for (size_t length = 0; length < file.bytes.size(); ++length) {
        EXPECT_EQ(nullptr, serRead(file.bytes.substr(0, length))) << length;
        deleteTrackedObjects();
    }
    for (size_t at = 0; at < file.bytes.size(); ++at) {
        for (const u8 value : {u8{0x00}, u8{0xFF}, static_cast<u8>(file.bytes[at] ^ 0x01)}) {
            std::string damaged = file.bytes;
            damaged[at] = static_cast<char>(value);
            serRead(damaged);
            deleteTrackedObjects();
        }
    }
}

}  // namespace
