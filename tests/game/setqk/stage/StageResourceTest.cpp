// The QK set's stage resources: the camera positions, the character, the 2D
// hit regions and the layout parameters, from files the stage writer makes,
// read directly and through the resource manager, and their lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "core/support/FileTestSupport.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/setqk/stage/rCameraPosition.h"
#include "game/setqk/stage/rCharacter.h"
#include "game/setqk/stage/rHit2D.h"
#include "game/setqk/stage/rLayoutParameter.h"
#include "platform/ScratchDir.h"
#include "tools/stage_writer/StageWriter.h"

namespace {

using nStageWriter::Object;
using nStageWriter::Value;

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

constexpr const char kHitNum[] = "\x97\x4C\x8C\xF8\x83\x41\x83\x5E\x83\x8A\x90\x94";  // 有効アタリ数
constexpr const char kAllOff[] = "\x91\x53\x82\xC4\x4F\x46\x46";                       // 全てOFF

std::string bytesOf(u16 type, const Object& description) {
    std::string error;
    KxObject* root = nStageWriter::build(description, error);
    EXPECT_NE(root, nullptr) << error;
    std::string bytes;
    if (root != nullptr) {
        EXPECT_TRUE(nStageWriter::fileBytes(root, type, bytes));
    }
    kxDelete(root);
    return bytes;
}

template <class Resource>
bool loadInto(Resource& resource, const std::string& bytes) {
    KxMemoryStream stream;
    stream.attach(const_cast<char*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

template <class Resource>
Owned<Resource> loaded(u16 type, const Object& description) {
    Owned<Resource> resource(kxNew<Resource>());
    EXPECT_TRUE(loadInto(*resource, bytesOf(type, description)));
    return resource;
}

Object record(const char* className, std::vector<Value> values) { return Object{className, std::move(values), {}, {}}; }

// ---- Camera positions ----

TEST(StageCameraPositionTest, ANewTableAnswersNoCutAndNoTransitionAnywhere) {
    Owned<nQK::rCameraPosition> table(kxNew<nQK::rCameraPosition>());
    EXPECT_STREQ(table->getExtension(), "cpos");
    EXPECT_EQ(table->getAttr(), nQK::rCameraPosition::ATTR);
    for (s32 position = -1; position <= 40; ++position) {
        EXPECT_EQ(table->getCut(position), -1) << position;
        for (s32 to : {-1, 0, 5, 31, 32, 40}) EXPECT_EQ(table->getTransition(position, to), 0);
    }
    EXPECT_EQ(table->mHammerOneCut, 30u);
    EXPECT_EQ(table->mHammerThreeCut, 31u);
}

TEST(StageCameraPositionTest, CutsAndSignedTransitionsComeFromTheFile) {
    Object court = nStageWriter::sampleCameraPosition();
    court.embedded.push_back({"mData", 2, {{"mCut", "9"}, {"05", "-7"}}});
    court.embedded.push_back({"mData", 31, {{"mCut", "4"}, {"31", "127"}}});
    auto table = loaded<nQK::rCameraPosition>(nStageWriter::TYPE_CAMERA_POSITION, court);
    EXPECT_EQ(table->getCut(0), 0);
    EXPECT_EQ(table->getCut(1), 1);
    EXPECT_EQ(table->getTransition(0, 1), 2);
    EXPECT_EQ(table->getTransition(1, 0), -2);
    EXPECT_EQ(table->getTransition(2, 5), -7) << "cut 7 played backwards";
    EXPECT_EQ(table->getTransition(31, 31), 127);
    EXPECT_EQ(table->getCut(31), 4);
    EXPECT_EQ(table->getCut(32), -1);
    EXPECT_EQ(table->getCut(-1), -1);
    EXPECT_EQ(table->getTransition(3, 40), 0);
    EXPECT_EQ(table->getTransition(40, 3), 0);
}

TEST(StageCameraPositionTest, ElementNamesRunFromTwoDigits) {
    Owned<nQK::rCameraPosition> table(kxNew<nQK::rCameraPosition>());
    KxPropertyList list;
    table->mData[0].buildPropertyList(list);
    ASSERT_EQ(list.count(), 33u);
    EXPECT_STREQ(list.first()->mName, "mCut");
    EXPECT_STREQ(list.first()->mNext->mName, "00");
    EXPECT_NE(list.findByName("31"), nullptr);
    EXPECT_EQ(list.findByName("32"), nullptr);
}

// ---- Wrong files: nothing is read ----

// Every stage file of another type, and a broken one, is refused and leaves
// the resource as new.
TEST(StageFileTest, AnotherTypeOrABrokenFileLeavesTheResourceUnread) {
    const std::string cpos = bytesOf(nStageWriter::TYPE_CAMERA_POSITION, nStageWriter::sampleCameraPosition());
    const std::string chr = bytesOf(nStageWriter::TYPE_CHARACTER, nStageWriter::sampleCharacter());
    std::string badMagic = cpos;
    badMagic[0] = 'X';
    std::string badVersion = cpos;
    badVersion[4] = char(badVersion[4] + 1);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"magic", badMagic},
                 {"version", badVersion},
                 {"type", bytesOf(nStageWriter::TYPE_LAYOUT_PARAMETER, nStageWriter::sampleCameraPosition())},
                 {"root class", chr},
                 {"cut short", cpos.substr(0, cpos.size() / 2)},
                 {"empty", ""}};
    for (const Case& c : cases) {
        Owned<nQK::rCameraPosition> table(kxNew<nQK::rCameraPosition>());
        EXPECT_FALSE(loadInto(*table, c.bytes)) << c.name;
        if (std::strcmp(c.name, "cut short") != 0) {
            EXPECT_EQ(table->getCut(0), -1) << c.name;
        }
    }
    Owned<nQK::rCharacter> character(kxNew<nQK::rCharacter>());
    EXPECT_FALSE(loadInto(*character, cpos));
    EXPECT_EQ(character->getNeckJointNo(), -1);
}

// A file saved from a live resource holds the resource base's properties
// too; they stay the manager's (key, count, size, attributes, state).
TEST(StageFileTest, TheResourceBaseKeepsItsOwnStateWhateverTheFileHolds) {
    Object court = nStageWriter::sampleCameraPosition();
    court.values.push_back({"mID", "12345"});
    court.values.push_back({"mRefCount", "9"});
    court.values.push_back({"mAttr", "0"});
    court.values.push_back({"mState", "8"});
    Owned<nQK::rCameraPosition> table(kxNew<nQK::rCameraPosition>());
    const u32 state = table->getState();
    ASSERT_TRUE(loadInto(*table, bytesOf(nStageWriter::TYPE_CAMERA_POSITION, court)));
    EXPECT_EQ(table->getCut(1), 1) << "the table itself is read";
    EXPECT_EQ(table->getId(), 0u);
    EXPECT_EQ(table->getRefCount(), 1);
    EXPECT_EQ(table->getAttr(), nQK::rCameraPosition::ATTR);
    EXPECT_EQ(table->getState(), state);
}

// A class id without a record in the class table stops the read.
TEST(StageFileTest, AClassIdWithoutARecordIsRefused) {
    std::string bytes = bytesOf(nStageWriter::TYPE_LAYOUT_PARAMETER, nStageWriter::sampleLayoutParameter());
    const u32 id = nQK::rLayoutParameter::cTalkableInfo::DTI.getId();
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&id), 4));
    ASSERT_NE(at, std::string::npos);
    const u32 unknown = 0x7FFFFFFE;
    bytes.replace(at, 4, reinterpret_cast<const char*>(&unknown), 4);
    Owned<nQK::rLayoutParameter> layout(kxNew<nQK::rLayoutParameter>());
    EXPECT_FALSE(loadInto(*layout, bytes));
    EXPECT_FALSE(layout->isTalkable(1));
}

// ---- Hit regions ----

TEST(StageHit2DTest, RegionsLoadAndTheAccessorsStopAtTheValidCount) {
    auto hits = loaded<nQK::rHit2D>(nStageWriter::TYPE_HIT_2D, nStageWriter::sampleHit2D());
    EXPECT_STREQ(hits->getExtension(), "h2d");
    EXPECT_EQ(hits->getAttr(), nQK::rHit2D::ATTR);
    EXPECT_EQ(hits->getFlagType(), 3u);
    ASSERT_EQ(hits->getHitNum(), 2u);
    EXPECT_EQ(hits->getHitRect(0).left, 10);
    EXPECT_EQ(hits->getHitRect(0).bottom, 120);
    EXPECT_EQ(hits->getHitFlag(1), 11);
    EXPECT_EQ(hits->getHitFlag(2), -1) << "past the valid regions";
    EXPECT_EQ(hits->getHitRect(2).right, 0);
    Owned<nQK::rHit2D> fresh(kxNew<nQK::rHit2D>());
    EXPECT_EQ(fresh->getHitNum(), 0u);
    EXPECT_EQ(fresh->getHitFlag(0), -1);
}

TEST(StageHit2DTest, AValidCountAbove16IsCutTo16) {
    Object picture = nStageWriter::sampleHit2D();
    picture.values.push_back({kHitNum, "4000000000"});
    picture.embedded.push_back({"\x83\x41\x83\x5E\x83\x8A", 15, {{"\x83\x41\x83\x5E\x83\x8A\x83\x74\x83\x89\x83\x4F", "99"}}});
    auto hits = loaded<nQK::rHit2D>(nStageWriter::TYPE_HIT_2D, picture);
    EXPECT_EQ(hits->getHitNum(), 16u);
    EXPECT_EQ(hits->getHitFlag(15), 99);
    EXPECT_EQ(hits->getHitFlag(16), -1);
}

// ---- Layout parameters ----

TEST(StageLayoutParameterTest, RecordNamesAndDefaults) {
    nQK::rLayoutParameter::cOrnamentInfo ornament;
    KxPropertyList ornamentList;
    ornament.buildPropertyList(ornamentList);
    ASSERT_EQ(ornamentList.count(), 128u);
    const KxProperty* entry = ornamentList.findByName("99");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->mNext, nullptr);
    EXPECT_STREQ(entry->mNext->mName, "100");
    EXPECT_STREQ(ornamentList.findByName("98")->mNext->mName, "99");
    for (s32 cut : {0, 127, 128, 200, -1}) EXPECT_TRUE(ornament.isVisible(cut)) << cut;

    nQK::rLayoutParameter::cPositionInfo position;
    KxPropertyList positionList;
    position.buildPropertyList(positionList);
    EXPECT_NE(positionList.findByName("63"), nullptr);
    EXPECT_EQ(positionList.findByName("64"), nullptr);
    EXPECT_EQ(position.mCutNo, 0xFFFFFFFFu);

    nQK::rLayoutParameter::cHitInfo hit;
    KxPropertyList hitList;
    hit.buildPropertyList(hitList);
    EXPECT_NE(hitList.findByName("31"), nullptr);
    EXPECT_EQ(hitList.findByName("32"), nullptr);
}

TEST(StageLayoutParameterTest, AllOffHidesTheTableButNotPositionsPastIt) {
    nQK::rLayoutParameter::cPositionInfo position;
    KxPropertyList list;
    position.buildPropertyList(list);
    KxProperty* allOff = list.findByName(kAllOff);
    ASSERT_NE(allOff, nullptr);
    EXPECT_EQ(allOff->getType(), KX_PROP_TYPE_EVENT32);
    allOff->fireEvent();
    for (s32 p = 0; p < 64; ++p) EXPECT_FALSE(position.isVisible(p)) << p;
    EXPECT_TRUE(position.isVisible(64));
    EXPECT_TRUE(position.isVisible(-1));
}

TEST(StageLayoutParameterTest, ListsLoadAndAnswerTheirLookups) {
    Object place = nStageWriter::sampleLayoutParameter();
    // The sample's hit list gives way to one of the test's own.
    std::erase_if(place.lists, [](const nStageWriter::List& list) { return list.property == "mHitList"; });
    place.lists.push_back({"mOrnamentList", {record("nQK::rLayoutParameter::cOrnamentInfo", {{"05", "0"}, {"100", "0"}})}});
    place.lists.push_back({"mHitList", {record("nQK::rLayoutParameter::cHitInfo", {{"03", "0"}})}});
    place.lists.push_back({"mAngleList", {record("nQK::rLayoutParameter::cAngleInfo", {{"mAngle", "-90"}})}});
    place.lists[1].elements.push_back(record("nQK::rLayoutParameter::cTalkableInfo", {}));
    place.lists.push_back({"mPositionList", {record("nQK::rLayoutParameter::cPositionInfo", {{"mCutNo", "4"}, {kAllOff, ""}, {"07", "1"}})}});
    auto layout = loaded<nQK::rLayoutParameter>(nStageWriter::TYPE_LAYOUT_PARAMETER, place);
    EXPECT_STREQ(layout->getExtension(), "lpm");
    ASSERT_EQ(layout->getOrnamentNum(), 1u);
    EXPECT_FALSE(layout->getOrnament(0)->isVisible(5));
    EXPECT_FALSE(layout->getOrnament(0)->isVisible(100));
    EXPECT_TRUE(layout->getOrnament(0)->isVisible(99));
    EXPECT_EQ(layout->getOrnament(1), nullptr);
    ASSERT_EQ(layout->getPositionNum(), 2u);
    EXPECT_TRUE(layout->getPositionInfo(0)->isVisible(3)) << "the general rule shows everything";
    EXPECT_EQ(layout->getPositionInfo(1)->mCutNo, 4u);
    EXPECT_FALSE(layout->getPositionInfo(1)->isVisible(3));
    EXPECT_TRUE(layout->getPositionInfo(1)->isVisible(7));
    ASSERT_EQ(layout->getHitNum(), 1u);
    EXPECT_FALSE(layout->getHit(0)->isActive(3));
    for (s32 cut : {32, 40, -1}) EXPECT_TRUE(layout->getHit(0)->isActive(cut)) << "a cut outside 0-31 counts as active";
    EXPECT_TRUE(layout->isTalkable(1));
    EXPECT_TRUE(layout->isTalkable(2));
    EXPECT_FALSE(layout->isTalkable(3));
    EXPECT_FALSE(layout->isTalkable(-1)) << "the default id -1 matches nothing";
    EXPECT_EQ(layout->getTalkableNum(), 3u);

    layout->clear();
    EXPECT_EQ(layout->getOrnamentNum(), 0u);
    EXPECT_EQ(layout->getPositionNum(), 0u);
    EXPECT_EQ(layout->getHitNum(), 0u);
    EXPECT_EQ(layout->getAngleNum(), 0u);
    EXPECT_EQ(layout->getTalkableNum(), 3u);
    EXPECT_TRUE(layout->isTalkable(2));
}

// A file may name list elements of another list's class, or point two
// elements at one record: each list still owns distinct records of its own
// kind (a fault a literal reading would turn into a double delete).
TEST(StageLayoutParameterTest, ForeignAndSharedElementsAreReplacedByFreshRecords) {
    Owned<nQK::rLayoutParameter> source(kxNew<nQK::rLayoutParameter>());
    auto* talkable = kxNew<nQK::rLayoutParameter::cTalkableInfo>();
    talkable->mId = 5;
    source->mTalkableList.push(talkable);
    source->mTalkableList.push(talkable);  // shared
    source->mOrnamentList.push(talkable);  // of another kind
    KxMemoryStream stream;
    ASSERT_TRUE(source->save(stream));
    source->mTalkableList.setAutoDelete(false);
    source->mOrnamentList.setAutoDelete(false);
    source->mTalkableList.resize(0);
    source->mOrnamentList.resize(0);
    kxDelete(talkable);

    Owned<nQK::rLayoutParameter> layout(kxNew<nQK::rLayoutParameter>());
    ASSERT_TRUE(loadInto(*layout, std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell())));
    ASSERT_EQ(layout->getTalkableNum(), 2u);
    ASSERT_EQ(layout->getOrnamentNum(), 1u);
    EXPECT_NE(layout->mTalkableList.get(0), layout->mTalkableList.get(1));
    EXPECT_TRUE(layout->isTalkable(5));
    ASSERT_NE(layout->getOrnament(0), nullptr);
    EXPECT_TRUE(layout->getOrnament(0)->isKindOf(&nQK::rLayoutParameter::cOrnamentInfo::DTI));
    EXPECT_TRUE(layout->getOrnament(0)->isVisible(3));
}

// ---- Character ----

// The coordinates of the sample character's table cases.
Object coordinate(s32 place, s32 position, s32 mask, f32 x) {
    return record("nQK::rCharacter::cCoordinateByPosition",
                  {{"mPlaceId", std::to_string(place)},
                   {"mPosition", std::to_string(position)},
                   {"mCameraPosition", std::to_string(mask)},
                   {"mCoordinate", std::to_string(x) + " 0 0"}});
}

Object lookDown(s32 position, s32 action, s32 cut, f32 angle) {
    return record("nQK::cLookDownCutPosition", {{"mPosition", std::to_string(position)},
                                                {"mAction", std::to_string(action)},
                                                {"mCut", std::to_string(cut)},
                                                {"mAngle", std::to_string(angle)}});
}

class StageCharacterTest : public ::testing::Test {
protected:
    Owned<nQK::rCharacter> loadCharacter(std::vector<nStageWriter::List> lists,
                                         std::vector<nStageWriter::Embedded> embedded = {}) {
        Object character = nStageWriter::sampleCharacter();
        for (auto& list : lists) character.lists.push_back(std::move(list));
        for (auto& record : embedded) character.embedded.push_back(std::move(record));
        return loaded<nQK::rCharacter>(nStageWriter::TYPE_CHARACTER, character);
    }
};

TEST_F(StageCharacterTest, TheSampleLoadsWithItsValues) {
    auto character = loadCharacter({});
    EXPECT_STREQ(character->getExtension(), "chr");
    EXPECT_EQ(character->getAttr(), nQK::rCharacter::ATTR);
    EXPECT_EQ(character->getNeckJointNo(), 1);
    EXPECT_FLOAT_EQ(character->mNeckLeftOffset, 30.0f);
    EXPECT_FLOAT_EQ(character->mBodyRightOffset, -15.0f);
    EXPECT_FALSE(character->mUseShadow);
    ASSERT_EQ(character->getMotionNum(), 3u);
    EXPECT_TRUE(character->getMotion(0)->mLoop);
    EXPECT_FALSE(character->getMotion(1)->mLoop);
    EXPECT_EQ(character->getMotion(0)->getScheduler(), nullptr);
    EXPECT_EQ(character->getLowerWaitMotionNo(0), 1);
    EXPECT_EQ(character->getLowerTalkMotionNo(0), 2);
    EXPECT_EQ(character->getUpperWaitMotionNo(0), -1);
    EXPECT_EQ(character->getLowerTalkMotionNo(1), -1) << "past the list";
    EXPECT_EQ(character->getLeftEyeControlId(), 0xFFFFFFFFu);
    EXPECT_EQ(character->getModel(), nullptr);
    EXPECT_EQ(character->mShadowOffset.y, 2.0f);
    EXPECT_EQ(character->mInterpolation, 3u);
    EXPECT_EQ(character->mRotOrder, 1u);
}

// The property list in registration order, Japanese names as Shift-JIS bytes.
TEST_F(StageCharacterTest, PropertiesRegisterInOrderWithShiftJisNames) {
    Owned<nQK::rCharacter> character(kxNew<nQK::rCharacter>());
    KxPropertyList list;
    character->buildPropertyList(list);
    const char* expected[] = {"mpModel", "mpBoxModel", "mBoxOffset", "mShadowOffset", "mShadowParent", "mUseShadow",
                              "mpMotionList", "PartsDisp", "On All", "Off All", "mMotion", "mRotConstraints",
                              "\x8E\xF1\x8A\xD6\x90\xDF\x94\xD4\x8D\x86"};
    const KxProperty* entry = list.first();
    for (const char* name : expected) {
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->mName, name);
        entry = entry->mNext;
    }
    const KxProperty* order = list.findByName("\x89\xF1\x93\x5D\x8F\x87\x8F\x98");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->getType(), KX_PROP_TYPE_U32);
    EXPECT_NE(list.findByName("\x8D\xB6\x91\xA4\x95\x5C\x8E\xA6\x83\x70\x81\x5B\x83\x63"), nullptr);  // 左側表示パーツ
    const KxProperty* reverse = list.findByName("mReverseFlagNo");
    ASSERT_NE(reverse, nullptr);
    EXPECT_STREQ(reverse->mPrev->mName, "mReverseFlagType");
    EXPECT_EQ(list.findByName("On All")->getType(), KX_PROP_TYPE_EVENT32);

    nQK::rCharacter::RotConstraint constraint;
    KxPropertyList constraintList;
    constraint.buildPropertyList(constraintList);
    EXPECT_STREQ(constraintList.first()->mName, "mBaseNo");
    EXPECT_NE(constraintList.findByName("\x5A\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0"), nullptr);  // Z軸回転下限
    EXPECT_EQ(constraint.mBaseNo, 255);
    EXPECT_FLOAT_EQ(constraint.mLowerLimit[2], -90.0f);
}

TEST_F(StageCharacterTest, PartsDisplayOnAllAndOffAllAreNotSaved) {
    Owned<nQK::rCharacter> character(kxNew<nQK::rCharacter>());
    for (u32 part : {0u, 31u, 32u, 127u}) EXPECT_TRUE(character->getPartsDisp(part));
    EXPECT_FALSE(character->getPartsDisp(128));
    KxPropertyList list;
    character->buildPropertyList(list);
    list.findByName("Off All")->fireEvent();
    for (u32 word = 0; word < 4; ++word) EXPECT_EQ(character->getPartsDispWords()[word], 0u);
    KxProperty* parts = list.findByName("PartsDisp");
    EXPECT_EQ(parts->getArrayCount(), 128u);
    parts->mIndex = 33;
    parts->setU8(1);
    EXPECT_EQ(character->getPartsDispWords()[1], 2u);
    character->setPartsDisp(true, 500);  // past the parts: nothing
    KxMemoryStream stream;
    ASSERT_TRUE(character->save(stream));
    Owned<nQK::rCharacter> copy(kxNew<nQK::rCharacter>());
    ASSERT_TRUE(loadInto(*copy, std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell())));
    EXPECT_EQ(copy->getPartsDispWords()[0], 0u) << "an event is transient: the bits are what the file holds";
    EXPECT_EQ(copy->getPartsDispWords()[1], 2u);
    EXPECT_EQ(copy->getPartsDispWords()[3], 0u);
}

TEST_F(StageCharacterTest, FindCoordinateByPlacePositionAndCameraBit) {
    auto character = loadCharacter({{"mCoordinates",
                                     {coordinate(1, 3, 0, 1.0f), coordinate(61, 4, 0, 2.0f), coordinate(5, 6, 0, 3.0f),
                                      coordinate(5, 6, 1 << 3, 4.0f), coordinate(5, 7, 0, 5.0f),
                                      coordinate(5, 7, 0, 6.0f)}}});
    struct Case {
        s32 place, position;
        u32 camera;
        f32 x;  // 0: none
    } cases[] = {
        {1, 3, 0, 1.0f},  {7, 3, 0, 1.0f},  {23, 3, 9, 1.0f}, {2, 3, 0, 0.0f},   // court places read as 1
        {9, 4, 0, 2.0f},  {61, 4, 0, 2.0f}, {1, 4, 0, 2.0f},                      // 61 fits every place
        {5, 6, 3, 4.0f},  {5, 6, 35, 4.0f}, {5, 6, 2, 3.0f},                      // the camera bit wins when second
        {5, 7, 0, 5.0f},  {5, 8, 0, 0.0f},  {-1, 3, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const auto* found = character->findCoordinate(c.place, c.position, c.camera);
        if (c.x == 0.0f) {
            EXPECT_EQ(found, nullptr) << c.place << " " << c.position;
        } else {
            ASSERT_NE(found, nullptr) << c.place << " " << c.position;
            EXPECT_EQ(found->mCoordinate.x, c.x) << c.place << " " << c.position << " " << c.camera;
        }
    }
}

TEST_F(StageCharacterTest, FindLookDownCutPositionKeepsTheLastActionOrCutMatch) {
    auto character = loadCharacter({{"mLookDownCutPositions",
                                     {lookDown(3, 5, -1, 1.0f), lookDown(3, -1, 12, 2.0f), lookDown(3, -1, -1, 3.0f),
                                      lookDown(4, -1, -1, 4.0f)}}});
    struct Case {
        s16 position, action, cut;
        f32 angle;  // 0: none
    } cases[] = {{3, 5, 12, 2.0f}, {3, 7, 99, 1.0f}, {3, 5, 99, 1.0f}, {4, 5, 12, 4.0f}, {-1, 5, 12, 0.0f},
                 {16, -1, -1, 0.0f}};
    for (const Case& c : cases) {
        const auto* found = character->findLookDownCutPosition(c.position, c.action, c.cut);
        if (c.angle == 0.0f) {
            EXPECT_EQ(found, nullptr) << c.position;
        } else {
            ASSERT_NE(found, nullptr) << c.position << " " << c.action << " " << c.cut;
            EXPECT_EQ(found->mAngle, c.angle) << c.position << " " << c.action << " " << c.cut;
        }
    }
}

TEST_F(StageCharacterTest, CameraOffsetsAndConditionalPositions) {
    Owned<sLauncher> launcher(kxNew<sLauncher>());
    Owned<sAppFlag> flags(kxNew<sAppFlag>());
    launcher->changeEpisodeSet(sLauncher::EPISODE_QK);
    auto character = loadCharacter(
        {{"mCameraOffsets",
          {record("nQK::rCharacter::cCameraOffsetByPosition", {{"mPosition", "3"}, {"mFrame", "5"}}),
           record("nQK::rCharacter::cCameraOffsetByPosition", {{"mPosition", "3"}, {"mFrame", "6"}})}},
         {"mConditionalPositions",
          {record("nQK::rCharacter::ConditionalPosition",
                  {{"mPlace", "2"}, {"mPosition", "3"}, {"mFlagType", "0"}, {"mFlagNo", "-1"}, {"mResultPlace", "8"}}),
           record("nQK::rCharacter::ConditionalPosition",
                  {{"mPlace", "2"}, {"mPosition", "3"}, {"mFlagType", "12"}, {"mFlagNo", "5"}, {"mResultPlace", "9"}}),
           record("nQK::rCharacter::ConditionalPosition", {{"mPlace", "2"},
                                                           {"mPosition", "3"},
                                                           {"mFlagType", "0"},
                                                           {"mFlagNo", "5"},
                                                           {"mResultPlace", "10"},
                                                           {"mResultPosition", "11"}})}}});
    ASSERT_NE(character->findCameraOffset(3), nullptr);
    EXPECT_EQ(character->findCameraOffset(3)->mFrame, 5.0f);
    EXPECT_EQ(character->findCameraOffset(4), nullptr);

    EXPECT_EQ(character->findConditionalPosition(2, 3), nullptr) << "flag (0, 5) clear";
    flags->setFlag(0, 5);
    const auto* remap = character->findConditionalPosition(2, 3);
    ASSERT_NE(remap, nullptr) << "the -1 flag and the flag type past the store never match";
    EXPECT_EQ(remap->mResultPlace, 10);
    EXPECT_EQ(remap->mResultPosition, 11);
    EXPECT_EQ(character->findConditionalPosition(2, 4), nullptr);
}

TEST_F(StageCharacterTest, EyeOffsetsAddTwoStepsTwiceAndVerticalOnce) {
    auto character = loadCharacter({}, {{"mLeftEye", 0,
                                         {{"mControlId", "7"},
                                          {"mLeftOffset", "0.5"},
                                          {"mRightOffset", "2"},
                                          {"mUpOffset", "0.25"},
                                          {"mDownOffset", "4"}}},
                                        {"mRightEye", 0, {{"mControlId", "8"}, {"mRightOffset", "1"}}}});
    struct Case {
        u32 control;
        s8 h, v;
        f32 weight;
        s32 result;
        f32 x, y;
    } cases[] = {{7, -2, 2, 1.0f, 1, 1.0f, 0.25f}, {7, -1, -1, 1.0f, 1, 0.5f, 4.0f}, {7, 3, 0, 2.0f, 1, 8.0f, 0.0f},
                 {8, 1, 5, 1.0f, 2, 1.0f, 0.0f},   {9, -2, 2, 1.0f, 0, 0.0f, 0.0f},   {7, 0, 0, 1.0f, 1, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        f32 gaze[2] = {};
        EXPECT_EQ(character->applyEyeOffset(c.control, gaze, c.h, c.v, c.weight), c.result);
        EXPECT_FLOAT_EQ(gaze[0], c.x) << int(c.h);
        EXPECT_FLOAT_EQ(gaze[1], c.y) << int(c.v);
    }
}

TEST_F(StageCharacterTest, JointAndPartNumbersOutsideTheirRangesNameNothing) {
    Owned<nQK::rCharacter> character(kxNew<nQK::rCharacter>());
    struct Case {
        s32 value, joint, part;
    } cases[] = {{0, 0, 0}, {127, 127, 127}, {128, 128, -1}, {254, 254, -1}, {255, -1, -1}, {-1, -1, -1}, {1000, -1, -1}};
    for (const Case& c : cases) {
        character->mNeckJointNo = c.value;
        character->mShadowParent = c.value;
        character->mLeftPartsNo = c.value;
        character->mRightPartsNo = c.value;
        EXPECT_EQ(character->getNeckJointNo(), c.joint) << c.value;
        EXPECT_EQ(character->getShadowParentJointNo(), c.joint) << c.value;
        EXPECT_EQ(character->getLeftPartsNo(), c.part) << c.value;
        EXPECT_EQ(character->getRightPartsNo(), c.part) << c.value;
    }
    nQK::rCharacter::ScriptPartsDisp rule;
    EXPECT_TRUE(rule.isInert());
    rule.mFlagType = 0;
    rule.mFlagNo = 1;
    rule.mPartsNo = 200;
    rule.mAnotherPartsNo = 5;
    EXPECT_FALSE(rule.isInert());
    EXPECT_EQ(rule.getPartsNo(), -1);
    EXPECT_EQ(rule.getAnotherPartsNo(), 5);
}

// ---- Through the resource manager ----

class StageResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mScope = std::make_unique<cCurrentDirectoryScope>();
        std::filesystem::create_directories(mDir.host("nativeDX11x64"));
        std::filesystem::create_directories(mDir.host("resource"));
        ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str()));
        mpManager = kxNew<sResource>();
        ASSERT_NE(mpManager, nullptr);
        std::string error;
        ASSERT_TRUE(nStageWriter::writeSamples(mDir.host("nativeDX11x64/QK/stage"), error)) << error;
    }
    void TearDown() override {
        for (cResource* resource : mHeld) mpManager->release(resource);
        kxDelete(mpManager);
        mScope.reset();
    }
    template <class Resource>
    Resource* request(const char* path) {
        cResource* resource = mpManager->getResource(&Resource::DTI, path, sResource::OPTION_SYNC);
        if (resource != nullptr) mHeld.push_back(resource);
        return resource != nullptr && resource->isLoaded() ? static_cast<Resource*>(resource) : nullptr;
    }

    ScratchDir mDir;
    std::unique_ptr<cCurrentDirectoryScope> mScope;
    sResource* mpManager = nullptr;
    std::vector<cResource*> mHeld;
};

TEST_F(StageResourceManagerTest, TheGeneratedFilesLoadAndAnswerTheirLookups) {
    const auto* court = request<nQK::rCameraPosition>("QK\\stage\\court");
    ASSERT_NE(court, nullptr);
    EXPECT_EQ(court->getCut(1), 1);
    EXPECT_EQ(court->getTransition(1, 0), -2);
    const auto* place = request<nQK::rLayoutParameter>("QK\\stage\\place02_lpm");
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->isTalkable(2));
    EXPECT_EQ(place->getPositionNum(), 1u);
    const auto* character = request<nQK::rCharacter>("QK\\stage\\c001");
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->getNeckJointNo(), 1);
    EXPECT_EQ(character->getLowerTalkMotionNo(0), 2);
    const auto* hits = request<nQK::rHit2D>("QK\\stage\\point00");
    ASSERT_NE(hits, nullptr);
    EXPECT_EQ(hits->getHitFlag(0), 10);
    // A camera-position file under the hit-region extension: both have
    // header type 2, but the root class differs, so it does not load.
    std::filesystem::copy_file(mDir.host("nativeDX11x64/QK/stage/court.cpos"),
                               mDir.host("nativeDX11x64/QK/stage/wrong.h2d"));
    EXPECT_EQ(request<nQK::rHit2D>("QK\\stage\\wrong"), nullptr);
}

// A resource reference written by the stage writer names its class and
// path; loading the file requests that resource. Any resource class serves
// the character's state-machine slot: a generated hit-region file stands in.
TEST_F(StageResourceManagerTest, AResourceReferenceIsWrittenAndRequestedWithTheFile) {
    Object character = nStageWriter::sampleCharacter();
    character.values.push_back({"mpFSM", "nQK::rHit2D QK\\stage\\point00"});
    character.values.push_back({"mpModel", "null"});
    std::string error;
    ASSERT_TRUE(nStageWriter::writeStageFile(mDir.host("nativeDX11x64/QK/stage/c002.chr"), nStageWriter::TYPE_CHARACTER,
                                             character, error))
        << error;
    EXPECT_EQ(mpManager->getResource(&nQK::rHit2D::DTI, "QK\\stage\\point00", sResource::OPTION_FIND_ONLY), nullptr)
        << "the writer's entry went with the written objects";
    const auto* loaded = request<nQK::rCharacter>("QK\\stage\\c002");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getModel(), nullptr);
    const cResource* fsm = loaded->getFSM();
    ASSERT_NE(fsm, nullptr);
    ASSERT_TRUE(fsm->isKindOf(&nQK::rHit2D::DTI));
    EXPECT_STREQ(fsm->getPath(), "QK\\stage\\point00");
    EXPECT_TRUE(fsm->isLoaded());
    EXPECT_EQ(static_cast<const nQK::rHit2D*>(fsm)->getHitFlag(0), 10);
}

TEST_F(StageResourceManagerTest, AResourceReferenceNeedsAResourceClassAndAPath) {
    for (const char* text : {"nQK::rHit2D", "rNoSuchClass QK\\stage\\point00", "nQK::rCharacter::Motion x"}) {
        Object character = nStageWriter::sampleCharacter();
        character.values.push_back({"mpFSM", text});
        std::string error;
        EXPECT_EQ(nStageWriter::build(character, error), nullptr) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
}

TEST(StageWriterTest, AResourceReferenceNeedsTheResourceManager) {
    ASSERT_EQ(sResource::getInstance(), nullptr);
    Object character = nStageWriter::sampleCharacter();
    character.values.push_back({"mpFSM", "nQK::rHit2D QK\\stage\\point00"});
    std::string error;
    EXPECT_EQ(nStageWriter::build(character, error), nullptr);
    EXPECT_NE(error.find("resource manager"), std::string::npos) << error;
}

}  // namespace
