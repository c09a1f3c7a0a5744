// The VX set's stage resources: the character, the camera positions, the
// layout parameters and the 2D hit regions, read from files the stage
// writer builds, and their lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/setvx/stage/rCameraPosition.h"
#include "game/setvx/stage/rCharacter.h"
#include "game/setvx/stage/rHit2D.h"
#include "game/setvx/stage/rLayoutParameter.h"
#include "tools/stage_writer/StageWriter.h"

namespace {

using nStageWriter::Object;
using nStageWriter::Value;

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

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
Owned<Resource> loaded(const Object& description) {
    Owned<Resource> resource(kxNew<Resource>());
    EXPECT_TRUE(loadInto(*resource, bytesOf(Resource::FILE_TYPE, description)));
    return resource;
}

Object record(const char* className, std::vector<Value> values) { return Object{className, std::move(values), {}, {}}; }

Object coordinate(s32 place, s32 position, s32 mask, f32 x) {
    return record("nVX::rCharacter::cCoordinateByPosition", {{"mPlaceId", std::to_string(place)},
                                                             {"mPosition", std::to_string(position)},
                                                             {"mCameraPosition", std::to_string(mask)},
                                                             {"mCoordinate", std::to_string(x) + " 0 0"}});
}

Object character(std::vector<nStageWriter::List> lists, std::vector<nStageWriter::Embedded> embedded = {}) {
    Object description{"nVX::rCharacter", {{"\x8E\xF1\x8A\xD6\x90\xDF\x94\xD4\x8D\x86", "3"}}, {}, {}};
    description.lists = std::move(lists);
    description.embedded = std::move(embedded);
    return description;
}

// ---- Character ----

TEST(VXCharacterTest, ANewResourceShowsEveryPartAndUsesNoConstraint) {
    Owned<nVX::rCharacter> fresh(kxNew<nVX::rCharacter>());
    EXPECT_STREQ(fresh->getExtension(), "chr");
    EXPECT_EQ(fresh->getAttr(), nVX::rCharacter::ATTR);
    for (u32 part = 0; part < nVX::rCharacter::PARTS_NUM; ++part) EXPECT_TRUE(fresh->getPartsDisp(part)) << part;
    for (const auto& constraint : fresh->mRotConstraints) {
        EXPECT_EQ(constraint.mBaseNo, 255);
        EXPECT_EQ(constraint.mNo, 255);
        EXPECT_EQ(constraint.getBaseNo(), -1) << "255 names no joint";
        EXPECT_FLOAT_EQ(constraint.mUpperLimit[1], 90.0f);
    }
    EXPECT_EQ(fresh->mRotOrder, 1u);
    EXPECT_EQ(fresh->mInterpolation, 3u);
    EXPECT_EQ(fresh->getLeftPartsNo(), -1);
}

// Registration order of the set's own table, Japanese names as Shift-JIS.
TEST(VXCharacterTest, PropertiesRegisterInTheirOrder) {
    Owned<nVX::rCharacter> resource(kxNew<nVX::rCharacter>());
    KxPropertyList list;
    resource->buildPropertyList(list);
    const char* expected[] = {"mpModel", "mpBoxModel", "mpMotionList", "mMotion", "mScriptPartsDisp", "PartsDisp",
                              "On All", "Off All", "mRotConstraints", "mpFSM",
                              "\x8D\xB6\x89\x45\x83\x70\x81\x5B\x83\x63\x95\x5C\x8E\xA6\x8A\xEE\x8F\x80\x92\x6C",
                              "\x8D\xB6\x91\xA4\x95\x5C\x8E\xA6\x83\x70\x81\x5B\x83\x63",
                              "\x89\x45\x91\xA4\x95\x5C\x8E\xA6\x83\x70\x81\x5B\x83\x63",
                              "\x89\xF1\x93\x5D\x8F\x87\x8F\x98", "\x8E\xF1\x8A\xD6\x90\xDF\x94\xD4\x8D\x86"};
    const KxProperty* entry = list.first();
    for (const char* name : expected) {
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->mName, name);
        entry = entry->mNext;
    }
    const KxProperty* box = list.findByName("mBoxOffset");
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->mPrev->mName, "mReverseFlagNo");
    EXPECT_STREQ(list.findByName("mLeftEye")->mPrev->mName, "\x95\xE2\x8A\xD4\x95\xFB\x96\x40");  // 補間方法
    EXPECT_EQ(list.findByName("mShadowOffset"), nullptr) << "the QK set's shadow fields are not here";

    nVX::rCharacter::RotConstraint constraint;
    KxPropertyList constraintList;
    constraint.buildPropertyList(constraintList);
    EXPECT_EQ(constraintList.count(), 9u) << "two joints, the ratio and six limits";
}

TEST(VXCharacterTest, FindCoordinateByPlacePositionAndCameraBit) {
    auto chr = loaded<nVX::rCharacter>(character({{"mCoordinates",
                                                   {coordinate(1, 3, 0, 1.0f), coordinate(32, 4, 0, 2.0f),
                                                    coordinate(5, 6, 0, 3.0f), coordinate(5, 6, 1 << 3, 4.0f),
                                                    coordinate(5, 7, 0, 5.0f), coordinate(5, 7, 0, 6.0f)}}}));
    EXPECT_EQ(chr->getNeckJointNo(), 3);
    struct Case {
        s32 place, position;
        u32 camera;
        f32 x;  // 0: none
    } cases[] = {
        {1, 3, 0, 1.0f}, {7, 3, 0, 1.0f},  {23, 3, 0, 0.0f},  // only place 7 reads as 1
        {9, 4, 0, 2.0f}, {-1, 4, 0, 2.0f},                    // place 32 fits every place
        {5, 6, 3, 4.0f}, {5, 6, 2, 3.0f},  {5, 6, 35, 3.0f},  // the camera bit wins even second
        {5, 7, 3, 5.0f}, {5, 8, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const auto* found = chr->findCoordinate(c.place, c.position, c.camera);
        if (c.x == 0.0f) {
            EXPECT_EQ(found, nullptr) << c.place << " " << c.position;
        } else {
            ASSERT_NE(found, nullptr) << c.place << " " << c.position;
            EXPECT_EQ(found->mCoordinate.x, c.x) << c.place << " " << c.position << " " << c.camera;
        }
    }
}

TEST(VXCharacterTest, EyeOffsetsCountTwoHorizontalStepsTwice) {
    auto chr = loaded<nVX::rCharacter>(character(
        {}, {{"mLeftEye", 0, {{"mControlId", "7"}, {"mLeftOffset", "0.5"}, {"mRightOffset", "2"}, {"mUpOffset", "0.25"}, {"mDownOffset", "4"}}},
             {"mRightEye", 0, {{"mControlId", "7"}, {"mLeftOffset", "100"}}}}));
    struct Case {
        u32 control;
        s8 h, v;
        f32 x, y;
    } cases[] = {{7, -2, 3, 1.0f, 0.25f}, {7, -1, -1, 0.5f, 4.0f}, {7, 1, 0, 2.0f, 0.0f},
                 {7, 5, -9, 4.0f, 4.0f}, {7, 0, 0, 0.0f, 0.0f},    {9, -2, 3, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        f32 value[2] = {0.0f, 0.0f};
        chr->addEyeOffset(c.control, value, c.h, c.v);
        EXPECT_FLOAT_EQ(value[0], c.x) << int(c.h) << " " << int(c.v) << " (the left eye wins a shared id)";
        EXPECT_FLOAT_EQ(value[1], c.y) << int(c.v);
    }
}

TEST(VXCharacterTest, ConditionalPositionsNeedEveryFieldAndTheFlag) {
    Owned<sLauncher> launcher(kxNew<sLauncher>());
    Owned<sAppFlag> flags(kxNew<sAppFlag>());
    launcher->changeEpisodeSet(sLauncher::EPISODE_VX);
    auto rule = [](const char* place, const char* position, const char* type, const char* number, const char* result) {
        return record("nVX::rCharacter::ConditionalPosition", {{"mPlace", place},
                                                              {"mPosition", position},
                                                              {"mFlagType", type},
                                                              {"mFlagNo", number},
                                                              {"mResultPlace", result},
                                                              {"mResultPosition", "4"}});
    };
    auto chr = loaded<nVX::rCharacter>(character({{"mConditionalPositions",
                                                   {rule("2", "3", "0", "-1", "8"), rule("-1", "3", "0", "5", "8"),
                                                    rule("2", "3", "-1", "5", "8"), rule("2", "3", "12", "5", "9"),
                                                    rule("2", "3", "0", "5", "10")}}}));
    EXPECT_EQ(chr->findConditionalPosition(2, 3), nullptr) << "flag (0, 5) clear";
    flags->setFlag(0, 5);
    const auto* found = chr->findConditionalPosition(2, 3);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->mResultPlace, 10) << "fields of -1 and a type past the store never apply";
    EXPECT_EQ(found->mResultPosition, 4);
    EXPECT_EQ(chr->findConditionalPosition(2, 4), nullptr);
}

TEST(VXCharacterTest, LookDownCutsAndFacialMotions) {
    auto lookDown = [](const char* position, const char* action, const char* cut, const char* angle) {
        return record("nVX::cLookDownCutPosition",
                      {{"mPosition", position}, {"mAction", action}, {"mCut", cut}, {"mAngle", angle}});
    };
    auto chr = loaded<nVX::rCharacter>(character(
        {{"mLookDownCutPositions",
          {lookDown("16", "1", "-1", "1"), lookDown("16", "2", "-1", "2"), lookDown("17", "2", "5", "3")}},
         {"mFacialMotions", {record("nVX::rCharacter::FacialDescription", {{"mUpperTalkMotionNo", "6"}})}}}));
    EXPECT_EQ(chr->findLookDownCutPosition(16, 2, 0)->mAngle, 2.0f);
    EXPECT_EQ(chr->findLookDownCutPosition(16, 3, 0)->mAngle, 1.0f) << "no match: the position's first";
    EXPECT_EQ(chr->findLookDownCutPosition(17, 9, 5)->mAngle, 3.0f);
    EXPECT_EQ(chr->findLookDownCutPosition(18, 2, 5), nullptr);
    EXPECT_EQ(chr->getUpperTalkMotionNo(0), 6);
    EXPECT_EQ(chr->getUpperWaitMotionNo(0), -1);
    EXPECT_EQ(chr->getLowerTalkMotionNo(1), -1) << "past the list";
}

// A character file is type 19 rooted at the VX class: the QK twin's file,
// another type or a broken file leave the resource unread.
TEST(VXCharacterTest, AnotherTypeOrRootClassIsRefused) {
    const std::string good = bytesOf(nVX::rCharacter::FILE_TYPE, character({}));
    Owned<nVX::rCharacter> ok(kxNew<nVX::rCharacter>());
    ASSERT_TRUE(loadInto(*ok, good));
    std::string badMagic = good;
    badMagic[0] = 'X';
    const std::string cases[] = {badMagic, bytesOf(22, character({})),
                                 bytesOf(19, Object{"nQK::rCharacter", {}, {}, {}}), good.substr(0, good.size() / 2),
                                 ""};
    for (const std::string& bytes : cases) {
        Owned<nVX::rCharacter> chr(kxNew<nVX::rCharacter>());
        EXPECT_FALSE(loadInto(*chr, bytes)) << bytes.size();
    }
    Owned<nVX::rCharacter> saved(kxNew<nVX::rCharacter>());
    saved->setPartsDisp(false, 40);
    KxMemoryStream stream;
    ASSERT_TRUE(saved->save(stream));
    Owned<nVX::rCharacter> copy(kxNew<nVX::rCharacter>());
    ASSERT_TRUE(loadInto(*copy, std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell())));
    EXPECT_FALSE(copy->getPartsDisp(40));
    EXPECT_TRUE(copy->getPartsDisp(41));
}

// ---- Camera positions, layout parameters, hit regions ----

TEST(VXCameraPositionTest, CutsTransitionsAndTheirBounds) {
    Owned<nVX::rCameraPosition> fresh(kxNew<nVX::rCameraPosition>());
    EXPECT_EQ(fresh->mHammerOneCut, 30u);
    EXPECT_EQ(fresh->mHammerThreeCut, 31u);
    for (s32 position = 0; position < 32; ++position) EXPECT_EQ(fresh->getCut(position), -1);
    Object court{"nVX::rCameraPosition", {}, {{"mData", 3, {{"mCut", "2"}, {"05", "-7"}}}, {"mData", 5, {{"mCut", "9"}}}}, {}};
    auto table = loaded<nVX::rCameraPosition>(court);
    EXPECT_STREQ(table->getExtension(), "cpos");
    EXPECT_EQ(table->getTransition(3, 5), -7) << "cut 7 played backwards";
    EXPECT_EQ(table->getCut(5), 9);
    EXPECT_EQ(table->getTransition(3, 4), 0);
    EXPECT_EQ(table->getCut(32), -1);
    EXPECT_EQ(table->getCut(-1), -1);
    EXPECT_EQ(table->getTransition(0, 40), 0);
    EXPECT_EQ(table->getTransition(-3, 5), 0);
    Owned<nVX::rCameraPosition> wrongType(kxNew<nVX::rCameraPosition>());
    EXPECT_FALSE(loadInto(*wrongType, bytesOf(10, court)));
}

TEST(VXLayoutParameterTest, TablesAndTheirDefaultsPastTheEnd) {
    nVX::rLayoutParameter::cOrnamentInfo ornament;
    KxPropertyList ornamentList;
    ornament.buildPropertyList(ornamentList);
    EXPECT_EQ(ornamentList.count(), 96u);
    EXPECT_NE(ornamentList.findByName("95"), nullptr);
    nVX::rLayoutParameter::cPositionInfo position;
    KxPropertyList positionList;
    position.buildPropertyList(positionList);
    EXPECT_EQ(positionList.count(), 67u) << "the cut, the two events and 64 bools";
    EXPECT_STREQ(positionList.first()->mNext->mName, "\x91\x53\x82\xC4\x4F\x4E");

    Object place{"nVX::rLayoutParameter", {}, {}, {}};
    place.lists.push_back({"mOrnamentList", {record("nVX::rLayoutParameter::cOrnamentInfo", {{"05", "0"}})}});
    place.lists.push_back({"mPositionList", {record("nVX::rLayoutParameter::cPositionInfo",
                                                    {{"mCutNo", "4"}, {"\x91\x53\x82\xC4\x4F\x46\x46", ""}, {"07", "1"}})}});
    place.lists.push_back({"mHitList", {record("nVX::rLayoutParameter::cHitInfo", {{"31", "0"}})}});
    place.lists.push_back({"mTalkableList", {record("nVX::rLayoutParameter::cTalkableInfo", {}),
                                             record("nVX::rLayoutParameter::cTalkableInfo", {{"mId", "3"}})}});
    auto layout = loaded<nVX::rLayoutParameter>(place);
    ASSERT_EQ(layout->getOrnamentNum(), 1u);
    EXPECT_FALSE(layout->getOrnamentInfo(0)->isVisible(5));
    EXPECT_TRUE(layout->getOrnamentInfo(0)->isVisible(6));
    EXPECT_TRUE(layout->getOrnamentInfo(0)->isVisible(100));
    ASSERT_EQ(layout->getPositionNum(), 1u);
    EXPECT_EQ(layout->getPositionInfo(0)->mCutNo, 4u);
    EXPECT_TRUE(layout->getPositionInfo(0)->isVisible(7));
    EXPECT_FALSE(layout->getPositionInfo(0)->isVisible(8)) << "all off, then 07 on";
    EXPECT_TRUE(layout->getPositionInfo(0)->isVisible(64));
    EXPECT_FALSE(layout->getHitInfo(0)->isOn(31));
    EXPECT_TRUE(layout->isTalkable(3));
    EXPECT_FALSE(layout->isTalkable(-1)) << "the default -1 entry matches nothing";
    layout->clear();
    EXPECT_EQ(layout->getOrnamentNum(), 0u);
    EXPECT_EQ(layout->getHitNum(), 0u);
    EXPECT_TRUE(layout->isTalkable(3)) << "clear keeps the talkable list";
    Owned<nVX::rLayoutParameter> qkType(kxNew<nVX::rLayoutParameter>());
    EXPECT_FALSE(loadInto(*qkType, bytesOf(11, place)));
}

TEST(VXHit2DTest, RegionsLoadAndTheValidCountIsCutTo16) {
    constexpr const char kHits[] = "\x83\x41\x83\x5E\x83\x8A";
    constexpr const char kHitFlag[] = "\x83\x41\x83\x5E\x83\x8A\x83\x74\x83\x89\x83\x4F";
    Object picture{"nVX::rHit2D",
                   {{"\x83\x74\x83\x89\x83\x4F\x8E\xED\x97\xDE", "3"},
                    {"\x97\x4C\x8C\xF8\x83\x41\x83\x5E\x83\x8A\x90\x94", "4000000000"}},
                   {{kHits, 0, {{"\x83\x41\x83\x5E\x83\x8A\x97\xCC\x88\xE6", "1 2 30 40"}, {kHitFlag, "8"}}},
                    {kHits, 15, {{kHitFlag, "99"}}}},
                   {}};
    auto hits = loaded<nVX::rHit2D>(picture);
    EXPECT_STREQ(hits->getExtension(), "h2d");
    EXPECT_EQ(hits->getAttr(), nVX::rHit2D::ATTR);
    EXPECT_EQ(hits->getFlagType(), 3u);
    EXPECT_EQ(hits->getValidHitCount(), 16u);
    EXPECT_EQ(hits->getHitFlag(0), 8);
    EXPECT_EQ(hits->getHitRect(0).right, 30);
    EXPECT_EQ(hits->getHitFlag(15), 99);
    EXPECT_EQ(hits->getHitFlag(16), -1);
    EXPECT_EQ(hits->getHitRect(16).right, 0);
}

}  // namespace
