// The geo2 resource: its file and graph checks, the entries' attach modes on
// the generated figure, the motion-sequence switch and its guards, swept
// spheres, copies and the node stream with add-ons.
#include <cstring>
#include <vector>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "physics/collision/JointGeometryTestSupport.h"
#include "physics/collision/nCollisionImage.h"
#include "physics/collision/nCollisionMotionSequenceSupport.h"
#include "physics/static/rGeometry2.h"

namespace {

using namespace nJointGeometryTest;
using Entry = rGeometry2::cGeometry;
using Node = rGeometry2::cGeometryArray;

std::vector<u8> saved(rGeometry2& resource) {
    KxMemoryStream stream;
    EXPECT_TRUE(resource.save(stream));
    return std::vector<u8>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

bool loads(rGeometry2& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

void putWord(std::vector<u8>& bytes, u32 offset, u32 value) { std::memcpy(bytes.data() + offset, &value, 4); }

// A resource of a sphere (with an add-on) and a capsule in mode 1.
Held<rGeometry2> twoShapes() {
    Held<rGeometry2> resource = make<rGeometry2>();
    resource->setGeometryArray(kxNew<Node>());
    Node& node = *resource->getGeometryArray();
    Held<KxGeomSphere> ball = sphere(vec(1, 2, 3), 0.5f);
    Held<KxGeomCapsule> pill = capsule(vec(0, 0, 0), vec(0, 1, 0), 0.25f);
    node.registGeometry(ball.get(), true);
    node.registGeometry(pill.get(), true);
    auto* addon = kxNew<nCollision::cMotionSequenceSupport>();
    addon->mRule = 3;
    node.getEntry(0)->setAddonObject(addon);
    node.getEntry(1)->mAttachMode = 1;
    node.getEntry(1)->mJointNo0 = 2;
    node.mMotionListIndex = 1;
    node.mTargetSequenceBitIndex = 9;
    return resource;
}

}  // namespace

TEST(rGeometry2, FilesRoundTripAndWrongHeadersOrSharedShapesAreRefused) {
    Held<rGeometry2> source = twoShapes();
    const std::vector<u8> bytes = saved(*source);
    Held<rGeometry2> read = make<rGeometry2>();
    ASSERT_TRUE(loads(*read, bytes));
    ASSERT_EQ(read->getGeometryCount(), 2u);
    const Node& node = *read->getGeometryArray();
    EXPECT_EQ(node.mMotionListIndex, 1u);
    EXPECT_EQ(node.mTargetSequenceBitIndex, 9u);
    const Entry& ball = *node.getEntry(0);
    ASSERT_NE(ball.mpGeometry, nullptr);
    EXPECT_FLOAT_EQ(static_cast<KxGeomSphere*>(ball.mpGeometry)->mSphere.r, 0.5f);
    ASSERT_NE(ball.mpAttachGeometry, nullptr);
    EXPECT_EQ(ball.mpAttachGeometry->getDTI(), ball.mpGeometry->getDTI());
    ASSERT_NE(ball.mpAddonObject, nullptr);
    EXPECT_EQ(static_cast<nCollision::cMotionSequenceSupport*>(ball.mpAddonObject)->mRule, 3u);
    EXPECT_EQ(node.getEntry(1)->mAttachMode, 1u);
    EXPECT_EQ(node.getEntry(1)->mJointNo0, 2u);

    struct Case {
        const char* what;
        u32 offset;
        u32 value;
    };
    const Case cases[] = {{"version", 4, 201032101}, {"magic geo3", 0, 0x336f6567}, {"truncated", 0, 0}};
    for (const Case& c : cases) {
        std::vector<u8> broken = bytes;
        if (c.value == 0) {
            broken.resize(broken.size() / 2);
        } else {
            putWord(broken, c.offset, c.value);
        }
        ASSERT_TRUE(loads(*read, bytes));
        EXPECT_FALSE(loads(*read, broken)) << c.what;
        EXPECT_EQ(read->getGeometryArray(), nullptr) << c.what;
    }

    // Two entries that claim one shape: the graph is refused and every
    // object it made is freed once.
    Node& shared = *source->getGeometryArray();
    KxGeometry* own = shared.getEntry(1)->mpGeometry;
    shared.getEntry(1)->mpGeometry = shared.getEntry(0)->mpGeometry;
    const std::vector<u8> sharing = saved(*source);
    shared.getEntry(1)->mpGeometry = own;
    EXPECT_FALSE(loads(*read, sharing));
    EXPECT_EQ(read->getGeometryArray(), nullptr);
    Held<rGeometry2> empty = make<rGeometry2>();
    KxMemoryStream nothing;
    EXPECT_FALSE(empty->save(nothing));
    EXPECT_EQ(nothing.tell(), 0u);
}

TEST(rGeometry2, TheNodeStreamCarriesAddOnsAndRefusesUnknownClasses) {
    Held<rGeometry2> source = twoShapes();
    source->getGeometryArray()->setAddonObject(kxNew<nCollision::cMotionSequenceSupport>());
    KxMemoryStream stream;
    {
        KxBinaryWriter writer(&stream, 256, 16);
        ASSERT_TRUE(source->getGeometryArray()->save(writer, stream));
        writer.flush();
    }
    std::vector<u8> bytes(stream.getBuffer(), stream.getBuffer() + stream.tell());
    auto load = [](std::vector<u8> image) {
        Held<Node> node = make<Node>();
        KxMemoryStream in;
        in.attach(image.data(), u32(image.size()), KxMemoryStream::READABLE);
        KxBinaryReader reader(&in, 256);
        const bool read = node->load(reader, in);
        return std::make_pair(read, node->getGeometryNum() == 2 && node->getAddonObject(0) != nullptr &&
                                        node->getAddonObject() != nullptr);
    };
    EXPECT_EQ(load(bytes), std::make_pair(true, true));
    // The first entry's add-on id follows its base record and four bytes.
    const u32 addonId = nCollision::storedClassId(source->getGeometryArray()->getEntry(0)->mpAddonObject);
    u32 at = 0;
    for (u32 i = 0; i + 4 <= bytes.size(); ++i) {
        u32 word;
        std::memcpy(&word, bytes.data() + i, 4);
        if (word == addonId) {
            at = i;
            break;
        }
    }
    ASSERT_NE(at, 0u);
    std::vector<u8> unknown = bytes;
    putWord(unknown, at, 0x7FFFFFF3);
    EXPECT_FALSE(load(unknown).first);
    // A form cut short: the add-on made for it is freed again (the
    // sanitiser's leak check holds this).
    std::vector<u8> cut(bytes.begin(), bytes.begin() + at + 12);
    EXPECT_FALSE(load(cut).first);
}

class Geometry2Test : public JointGeometryTest {
protected:
    // A node holding an owned copy of `shape` in `mode`, following the figure.
    Entry& entryOf(KxGeometry& shape, u8 mode, u8 joint0 = 0, u8 joint1 = 1) {
        mpNode = make<Node>();
        mpNode->registGeometry(&shape, true);
        Entry& entry = *mpNode->getEntry(0);
        entry.mAttachMode = mode;
        entry.mJointNo0 = joint0;
        entry.mJointNo1 = joint1;
        mpNode->setAttachModel(mpUnit);
        return entry;
    }
    Held<Node> mpNode;
};

TEST_F(Geometry2Test, ModesPlaceTheShapesOnTheirJoints) {
    placeJoint(RIGHT_ARM, vec(1, 2, 3), quarterAboutZ());
    placeJoint(HEAD, vec(-4, 5, 6));
    Held<KxGeomCapsule> pill = capsule(vec(1, 0, 0), vec(0, 1, 0), 0.25f);
    Entry& byJoints = entryOf(*pill, 1, RIGHT_ARM, HEAD);
    KxCapsule world = byJoints.getWorldCapsule();
    // Mode 1 adds the joint positions only; the rotation is not used.
    EXPECT_TRUE(sameVector(world.p0, vec(2, 2, 3)));
    EXPECT_TRUE(sameVector(world.p1, vec(-4, 6, 6)));
    EXPECT_FLOAT_EQ(world.r, 0.25f);
    byJoints.mAttachMode = 2;
    EXPECT_TRUE(sameVector(byJoints.getWorldCapsule().p0, vec(1, 3, 3)));
    // Mode 3 and above keep the local values.
    byJoints.mAttachMode = 3;
    EXPECT_TRUE(sameVector(byJoints.getWorldCapsule().p0, vec(1, 0, 0)));

    Held<KxGeomCylinder> can = make<KxGeomCylinder>();
    can->mCylinder = {vec(0, 0, 0), vec(0, 1, 0), 0.5f};
    Entry& drum = entryOf(*can, 1, HEAD, RIGHT_ARM);
    const KxCylinder before = drum.getWorldCylinder();
    EXPECT_TRUE(sameVector(before.p1, vec(-4, 6, 6)));
    drum.mJointNo1 = SPINE;
    EXPECT_TRUE(sameVector(drum.getWorldCylinder().p1, before.p1));

    // A joint number the model does not have gives the identity.
    Held<KxGeomSphere> ball = sphere(vec(1, 2, 3), 0.5f);
    Entry& lost = entryOf(*ball, 2, 200);
    EXPECT_TRUE(sameMatrix(lost.getAttachMatrix(200), KxMatrix44::identity()));
    EXPECT_TRUE(sameVector(centreOf(lost.getWorldSphere()), vec(1, 2, 3)));
}

TEST_F(Geometry2Test, TheModelScaleScalesRadiiAndExtentsBothWays) {
    mpUnit->mScale = vec(1, 3, 2);
    Held<KxGeomSphere> ball = sphere(vec(0, 0, 0), 0.5f);
    Entry& round = entryOf(*ball, 3);
    EXPECT_FLOAT_EQ(round.getWorldSphere().r, 1.5f);
    round.setWorldSphere({{7, 7, 7}, 1.5f});
    const KxSphere& local = static_cast<KxGeomSphere*>(round.mpGeometry)->mSphere;
    EXPECT_FLOAT_EQ(local.r, 0.5f);
    // From mode 3 on only the radius is taken.
    EXPECT_FLOAT_EQ(local.pos.x, 0.0f);
    round.mScale = false;
    EXPECT_FLOAT_EQ(round.getWorldSphere().r, 0.5f);

    Held<KxGeomOBB> block = orientedBox(vec(0, 0, 0), vec(1, 1, 1), 0.0f);
    Entry& boxed = entryOf(*block, 0);
    EXPECT_TRUE(sameVector(boxed.getWorldOBB().extent, vec(1, 3, 2)));
}

TEST_F(Geometry2Test, SweptSpheresSweepFromTheLastEndAndResetToNoSweep) {
    placeJoint(LEFT_HAND, vec(0, 0, 0));
    Held<KxGeomLineSweptSphere> sweep = make<KxGeomLineSweptSphere>();
    sweep->mCapsule = {vec(0, 0, 0), vec(0, 0, 0), 0.5f};
    Entry& hand = entryOf(*sweep, 1, LEFT_HAND);
    mpNode->resetSweptSpheres();
    placeJoint(LEFT_HAND, vec(2, 0, 0));
    mpNode->update();
    const KxCapsule& world = static_cast<KxGeomCapsule*>(hand.mpAttachGeometry)->mCapsule;
    EXPECT_TRUE(sameVector(world.p0, vec(0, 0, 0)));
    EXPECT_TRUE(sameVector(world.p1, vec(2, 0, 0)));
    mpNode->resetSweptSpheres();
    EXPECT_TRUE(sameVector(world.p0, vec(2, 0, 0)));
    EXPECT_TRUE(sameVector(world.p1, vec(2, 0, 0)));

    // Switching the node on refreshes the world copy before anything else.
    mpNode->setActive(false);
    placeJoint(LEFT_HAND, vec(5, 0, 0));
    mpNode->setActive(true);
    EXPECT_TRUE(sameVector(world.p1, vec(5, 0, 0)));
}

TEST_F(Geometry2Test, CopiesTakeTheAttachFieldsTheWorldShapeAndTheAddOn) {
    Held<KxGeomSphere> ball = sphere(vec(1, 0, 0), 0.5f);
    Entry& from = entryOf(*ball, 2, HEAD);
    from.mScale = false;
    auto* addon = kxNew<nCollision::cMotionSequenceSupport>();
    addon->mMotionListNo = 6;
    from.setAddonObject(addon);
    mpNode->mFlgEnableSequence = true;
    mpNode->mLastFrame = 12;
    Held<Node> copy = make<Node>();
    copy->copy(mpNode.get(), false, true);
    ASSERT_EQ(copy->getGeometryNum(), 1u);
    const Entry& to = *copy->getEntry(0);
    EXPECT_EQ(to.mAttachMode, 2u);
    EXPECT_EQ(to.mJointNo0, HEAD);
    EXPECT_FALSE(to.mScale);
    EXPECT_EQ(to.mpAttachModel, mpUnit);
    ASSERT_NE(to.mpAttachGeometry, nullptr);
    ASSERT_NE(to.mpAddonObject, nullptr);
    EXPECT_NE(to.mpAddonObject, addon);
    EXPECT_EQ(static_cast<nCollision::cMotionSequenceSupport*>(to.mpAddonObject)->mMotionListNo, 6u);
    EXPECT_TRUE(copy->mFlgEnableSequence);
    EXPECT_EQ(copy->mLastFrame, 12);
}

class Geometry2SequenceTest : public Geometry2Test {
protected:
    static constexpr u32 SWITCH = 9;  // the motion appended to the figure's list

    void SetUp() override {
        Geometry2Test::SetUp();
        nModelFixture::MotionListSpec list = nModelFixture::figureMotions();
        nModelFixture::MotionSpec flags;
        flags.frames = 30;
        flags.pages = std::array<std::vector<nModelFixture::SpanSpec>, 4>{};
        (*flags.pages)[2] = {{0x1, 10}, {0x0, 10}, {0x4, 10}};
        while (list.motions.size() < SWITCH) list.motions.push_back(list.motions.back());
        list.motions.push_back(flags);
        const std::vector<uint8_t> bytes = nModelFixture::writeMotionList(list);
        writeHostFile(mDir.host("resource/motion/switch.lmt"), std::string(bytes.begin(), bytes.end()));
        mpSwitchList = static_cast<rMotionList*>(
            mpManager->getResource(&rMotionList::DTI, "motion\\switch", sResource::OPTION_SYNC));
        ASSERT_NE(mpSwitchList, nullptr);
        // Slot 8 holds a list too, so that only the layer count refuses index 8.
        mpUnit->setMotionList(mpSwitchList, 1);
        mpUnit->setMotionList(mpSwitchList, 8);
        mpBall = sphere(vec(0, 0, 0), 0.5f);
        entryOf(*mpBall, 0);
        mpNode->mFlgEnableSequence = true;
        mpNode->mMotionListIndex = 1;
        mpNode->mSequenceIndex = 2;
        mpNode->mTargetSequenceBitIndex = 2;
    }
    void TearDown() override {
        mpNode.reset();
        if (mpSwitchList != nullptr) mpManager->release(mpSwitchList);
        Geometry2Test::TearDown();
    }
    void playAt(f32 frame) {
        uModel::Motion& motion = layer(1);
        motion.mPosition = motion.mFrame = frame;
    }

    rMotionList* mpSwitchList = nullptr;
    Held<KxGeomSphere> mpBall;
};

TEST_F(Geometry2SequenceTest, TheSequenceBitSwitchesTheNodeAndBadIndicesSkipIt) {
    ASSERT_TRUE(mpUnit->playMotionLayer(1, (1u << 8) | SWITCH, 0.0f, 0.0f, 1.0f, 0));
    playAt(5.0f);
    mpNode->update();
    EXPECT_FALSE(mpNode->isActive());
    EXPECT_EQ(mpNode->mLastFrame, 5);
    playAt(22.0f);
    mpNode->update();
    EXPECT_TRUE(mpNode->isActive());
    // Staying on the frame reads the word the layer reports.
    mpNode->update();
    EXPECT_EQ(mpNode->isActive(), ((layer(1).mSequence[2] >> 2) & 1u) != 0);

    struct Guard {
        u8 motionList, sequence;
    };
    for (const Guard g : {Guard{8, 2}, Guard{16, 2}, Guard{1, 4}}) {
        mpNode->setActive(true);
        mpNode->mMotionListIndex = g.motionList;
        mpNode->mSequenceIndex = g.sequence;
        mpNode->mLastMotionNo = 0xffff;
        playAt(5.0f);
        mpNode->update();
        EXPECT_TRUE(mpNode->isActive()) << int(g.motionList) << " " << int(g.sequence);
    }
}

// A file being read can make an entry's add-on hold the entry itself, or an
// entry that holds it back: its property list is built once a chain, never
// for ever.
TEST(rGeometry2, AnAddOnThatHoldsItsHolderListsOnce) {
    Entry* plain = kxNew<Entry>();
    KxPropertyList alone;
    plain->buildPropertyList(alone);
    Entry* first = kxNew<Entry>();
    Entry* second = kxNew<Entry>();
    first->mpAddonObject = first;
    KxPropertyList self;
    first->buildPropertyList(self);
    EXPECT_GE(self.count(), alone.count());
    EXPECT_LE(self.count(), 2 * alone.count());
    first->mpAddonObject = second;
    second->mpAddonObject = first;
    KxPropertyList cycle;
    first->buildPropertyList(cycle);
    EXPECT_LE(cycle.count(), 3 * alone.count());
    first->mpAddonObject = nullptr;
    second->mpAddonObject = nullptr;
    kxDelete(plain);
    kxDelete(first);
    kxDelete(second);
}
