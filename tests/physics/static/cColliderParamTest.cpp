// The collision parameter objects: defaults, their property lists as the
// data files and editors see them, the group writers and what a geo2 file
// stores of them.
#include "physics/static/cColliderParam.h"

#include <string>

#include "core/io/KxMemoryStream.h"
#include "core/serial/KxObjectSerializer.h"
#include "physics/static/GeometryUnitSupport.h"
#include "core/object/KxObject.h"
#include "physics/static/nScrGeometryParam.h"

namespace {

using namespace nGeometryUnitTest;

struct Entry {
    const char* name;
    u16 type;
    bool stored;
};

void expectList(KxObject& object, const std::vector<Entry>& expected) {
    KxPropertyList list;
    object.buildPropertyList(list);
    ASSERT_EQ(list.count(), expected.size());
    for (u32 i = 0; i < expected.size(); ++i) {
        const KxProperty& p = *list.get(s32(i));
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(std::string(p.mName), expected[i].name);
        EXPECT_EQ(p.getType(), expected[i].type);
        EXPECT_EQ((p.mAttr & KX_PROP_TRANSIENT) == 0, expected[i].stored);
    }
}

std::string xmlOf(KxObject& object) {
    KxMemoryStream stream;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    EXPECT_TRUE(serializer.writeXml(&stream, KxObjectSerializer::XML_SCENE_DOCUMENT, &object,
                                    KxObjectSerializer::MODE_NORMAL, true));
    return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
}

}  // namespace

TEST(cColliderParam, DefaultsAndTheListsOfBothColliderParameters) {
    Held<cColliderNodeParam> node = make<cColliderNodeParam>();
    EXPECT_TRUE(node->isUsePassive()) << "a new node parameter is passive only";
    EXPECT_FALSE(node->isUseActive());
    EXPECT_FALSE(node->isUsePush());
    EXPECT_EQ(node->mColliderType, 0xFFFFFFFFu);
    EXPECT_EQ(node->mGroup, 0xFFFFFFFFu);
    EXPECT_EQ(node->mAttribute, 0xFFFFFFFFu);
    EXPECT_EQ(node->mActiveUseFunctionID, 1u);
    EXPECT_TRUE(node->isKindOf(&nCollision::cAllocaterIntermediate::DTI));
    const u16 U32 = KX_PROP_TYPE_U32, BOOL = KX_PROP_TYPE_BOOL;
    expectList(*node, {{"ver", KX_PROP_TYPE_U16, false},
                       {"ColliderType", U32, false},
                       {"mColliderType", U32, true},
                       {"mFlgUseActive", BOOL, true},
                       {"mFlgUsePassive", BOOL, true},
                       {"mActiveUseFunctionID", U32, true},
                       {"mFlgUsePush", BOOL, true},
                       {"Attribute", U32, false},
                       {"mGroup", U32, true},
                       {"mAttribute", U32, true},
                       {"mpUserDataPtr", KX_PROP_TYPE_CLASSREF, false},
                       {"mFlgAutoDeleteUserDataPtr", BOOL, false},
                       {"ColliderType", U32, false},
                       {"ColliderActive", BOOL, false},
                       {"ColliderPassive", BOOL, false},
                       {"ColliderPush", BOOL, false},
                       {"Group    ", U32, false},
                       {"Attribute", U32, false},
                       {"ActiveFunc", U32, false}});
    Properties nodeList(*node);
    EXPECT_EQ(nodeList["ver"].getU16(), 1u);
    nodeList["ver"].setU16(7);
    EXPECT_EQ(nodeList["ver"].getU16(), 1u) << "writing the version does nothing";
    EXPECT_EQ(nodeList["ver"].mAttr & 0xFFFF0000u, 0x820000u);

    // What the serialiser writes: the m-named entries 3-7, 9 and 10 only.
    const std::string xml = xmlOf(*node);
    for (const char* kept : {"mColliderType", "mFlgUseActive", "mFlgUsePassive", "mActiveUseFunctionID",
                             "mFlgUsePush", "mGroup", "mAttribute"}) {
        EXPECT_NE(xml.find(std::string("\"") + kept + "\""), std::string::npos) << kept;
    }
    for (const char* dropped : {"ver", "ColliderType", "Attribute", "mpUserDataPtr", "mFlgAutoDeleteUserDataPtr",
                                "ColliderActive", "Group    ", "ActiveFunc"}) {
        EXPECT_EQ(xml.find(std::string("\"") + dropped + "\""), std::string::npos) << dropped;
    }

    Held<cColliderGeometryParam> shape = make<cColliderGeometryParam>();
    EXPECT_EQ(shape->mAttribute, 0xFFFFFFFFu);
    expectList(*shape, {{"ver", KX_PROP_TYPE_U16, false},
                        {"Attribute", U32, false},
                        {"mAttribute", U32, true},
                        {"Attribute", U32, false}});
}

TEST(cColliderParam, AnOwnedUserObjectGoesWithTheNodeParameter) {
    // The sanitiser's leak check holds the owned case.
    Held<cColliderNodeParam> owning = make<cColliderNodeParam>();
    owning->mpUserDataPtr = kxNew<cColliderGeometryParam>();
    owning->mFlgAutoDeleteUserDataPtr = true;
    owning.reset();
    Held<cColliderGeometryParam> kept = make<cColliderGeometryParam>();
    Held<cColliderNodeParam> borrowing = make<cColliderNodeParam>();
    borrowing->mpUserDataPtr = kept.get();
    borrowing.reset();
    EXPECT_EQ(kept->mAttribute, 0xFFFFFFFFu);
}

TEST(nScrGeometryParam, TheAttributeBlockAndItsJapaneseLabels) {
    Held<nCollision::cScrGeometryParam> element = make<nCollision::cScrGeometryParam>();
    const u32* block = element->getAttributeBlock();
    EXPECT_EQ(block[0], 0x3FFFFFFFu);
    for (u32 i = 1; i < nCollision::cScrGeometryParam::BLOCK_WORDS; ++i) EXPECT_EQ(block[i], 0u) << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    const u16 U32 = KX_PROP_TYPE_U32;
    expectList(*element, {{"属性       ", U32, true},
                          {"ユーザ属性0", U32, true},
                          {"ユーザ属性1", U32, true},
                          {"ユーザ属性2", U32, true},
                          {"ユーザ属性3", U32, true}});
    Properties words(*element);
    words["ユーザ属性3"].setU32(9);
    EXPECT_EQ(element->mAttributeBlock[4], 9u);
}

TEST(nScrGeometryParam, TheGroupWritersKeepMaskAndIndexInStep) {
    Held<nCollision::cScrGeometryGroupParam> group = make<nCollision::cScrGeometryGroupParam>();
    EXPECT_EQ(u32(group->mFilter.mScrType), 0xFFFFFFFFu);
    EXPECT_EQ(group->mFilter.getScrGroup(), 1u);
    EXPECT_EQ(group->mFilter.getScrGroupIndex(), 0u);
    expectList(*group, {{"属性", KX_PROP_TYPE_U32, true},
                        {"グループ", KX_PROP_TYPE_U32, true},
                        {"グループインデックス", KX_PROP_TYPE_U8, true}});
    struct Case {
        const char* label;
        u32 written;
        u32 mask;
        u32 index;
    };
    const Case cases[] = {{"グループ", 0, 1, 0},
                          {"グループ", 12, 4, 2},
                          {"グループ", 0x80000000u, 0x80000000u, 31},
                          {"グループインデックス", 33, 1, 33},
                          {"グループインデックス", 32, 1, 32},
                          {"グループインデックス", 5, 32, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.written));
        Properties list(*group);
        KxProperty& entry = list[c.label];
        EXPECT_EQ(entry.mAttr & 0xFFFF0000u, 0x810000u);
        if (entry.getType() == KX_PROP_TYPE_U8) {
            entry.setU8(u8(c.written));
        } else {
            entry.setU32(c.written);
        }
        EXPECT_EQ(list["グループ"].getU32(), c.mask);
        EXPECT_EQ(list["グループインデックス"].getU8(), c.index);
    }
}

TEST(cColliderParam, AGeo2FileKeepsTheParametersOfItsNodeAndShapes) {
    auto* nodeParam = kxNew<cColliderNodeParam>();
    nodeParam->mGroup = 5;
    nodeParam->mFlgUseActive = true;
    nodeParam->mColliderType = 4;
    auto* shapeParam = kxNew<cColliderGeometryParam>();
    shapeParam->mAttribute = 0x30;
    auto* scrParam = kxNew<nCollision::cScrGeometryParam>();
    scrParam->mAttributeBlock[1] = 77;
    Held<rGeometry2> source =
        geo2({{vec(0, 0, 0), 1.0f, 3, 0, shapeParam}, {vec(1, 0, 0), 1.0f, 3, 0, scrParam}}, nodeParam);
    KxMemoryStream stream;
    ASSERT_TRUE(source->save(stream));
    std::vector<u8> bytes(stream.getBuffer(), stream.getBuffer() + stream.tell());
    KxMemoryStream in;
    in.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    Held<rGeometry2> read = make<rGeometry2>();
    ASSERT_TRUE(read->load(in));
    auto* node = kxCast<cColliderNodeParam>(read->getGeometryArray()->getAddonObject());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mGroup, 5u);
    EXPECT_TRUE(node->isUseActive());
    EXPECT_EQ(node->mColliderType, 4u);
    auto* shape = kxCast<cColliderGeometryParam>(read->getGeometryArray()->getAddonObject(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->mAttribute, 0x30u);
    auto* element = kxCast<nCollision::cScrGeometryParam>(read->getGeometryArray()->getAddonObject(1));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->mAttributeBlock[1], 77u);
}
