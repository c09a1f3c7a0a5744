// The constraint resource base and its two loader forms, on the
// scale-normalise resource: the tagged header and body read whole or not at
// all, the serialised form with the kind's type value and root class; the
// fixture's files of the other tagged kinds.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/serial/KxObjectSerializer.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/uCnsLookAtEyeball.h"
#include "physics/constraint/uCnsScaleNormalize.h"

namespace {

struct Loaded {
    bool ok;
    u32 id, pri, jointNo;
};

Loaded loadInto(rCnsScaleNormalize& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    const bool ok = resource.load(stream);
    return {ok, resource.mID, resource.mPri, resource.mJointNo};
}

std::vector<u8> saveSerialized(rConstraint& resource, u16 type, const KxDTI* kind) {
    std::vector<u8> bytes(4096);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::WRITABLE);
    if (!resource.saveSerialized(stream, type, kind)) return {};
    bytes.resize(stream.tell());
    return bytes;
}

bool loadSerialized(rConstraint& resource, std::vector<u8> bytes, u16 type, const KxDTI* kind) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.loadSerialized(stream, type, kind);
}

}  // namespace

TEST(rConstraintTest, ANewResourceHasTheDefaultsAndTakesPriorityAndIdFromAUnitWhereTheKindCopies) {
    Owned<rCnsScaleNormalize> resource(kxNew<rCnsScaleNormalize>());
    EXPECT_EQ(resource->mPri, 1000u);
    EXPECT_EQ(resource->mID, 0u);
    EXPECT_EQ(resource->getAttr(), cResource::ATTR_NATIVE);
    EXPECT_STREQ(resource->getExtension(), "scl");
    EXPECT_EQ(rCnsScaleNormalize::TAG, 0x004C4353u);
    EXPECT_EQ(rConstraint::DTI.newInstance(), nullptr);
    uLogConstraint unit;
    unit.setPriority(300);
    unit.mID = 5;
    // Scale normalisation keeps its own values.
    resource->copyFromUnit(&unit);
    EXPECT_EQ(resource->mPri, 1000u);
    resource->rConstraint::copyFromUnit(&unit);
    EXPECT_EQ(resource->mPri, 300u);
    EXPECT_EQ(resource->mID, 5u);
}

TEST(rConstraintTest, TheTaggedFormIsReadWholeOrNotAtAll) {
    using nModelFixture::TaggedConstraint;
    const std::vector<u8> good = nModelFixture::sclFile(7, 20, 3);
    ASSERT_EQ(good.size(), 20u);
    struct Case {
        const char* name;
        std::vector<u8> bytes;
    };
    std::vector<u8> headerOnly = good;
    headerOnly.resize(16);
    std::vector<u8> cut = good;
    cut.resize(19);
    TaggedConstraint version;
    version.version = 1;
    version.body = {3, 0, 0, 0};
    TaggedConstraint other;
    other.tag[0] = 'P';
    other.tag[1] = 'A';
    other.tag[2] = 'N';
    other.body = {3, 0, 0, 0};
    const std::vector<Case> refused = {{"header only", headerOnly},
                                       {"body cut", cut},
                                       {"version 1", nModelFixture::writeTaggedConstraint(version)},
                                       {"tag PAN", nModelFixture::writeTaggedConstraint(other)},
                                       {"empty", {}}};
    for (const Case& c : refused) {
        Owned<rCnsScaleNormalize> resource(kxNew<rCnsScaleNormalize>());
        resource->mID = 1;
        resource->mPri = 2;
        resource->mJointNo = 9;
        const Loaded loaded = loadInto(*resource, c.bytes);
        EXPECT_FALSE(loaded.ok) << c.name;
        EXPECT_EQ(loaded.id, 1u) << c.name;
        EXPECT_EQ(loaded.pri, 2u) << c.name;
        EXPECT_EQ(loaded.jointNo, 9u) << c.name;
    }
    Owned<rCnsScaleNormalize> resource(kxNew<rCnsScaleNormalize>());
    const Loaded loaded = loadInto(*resource, good);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.id, 7u);
    EXPECT_EQ(loaded.pri, 20u);
    EXPECT_EQ(loaded.jointNo, 3u);
    // Trailing bytes are left to the stream.
    std::vector<u8> longer = good;
    longer.resize(64, 0xAB);
    EXPECT_TRUE(loadInto(*resource, longer).ok);
    // No writer for the tagged form.
    KxMemoryStream out;
    EXPECT_FALSE(resource->save(out));
}

TEST(rConstraintTest, TheSerialisedFormTakesTheKindsTypeAndRefusesAnotherRoot) {
    Owned<rCnsScaleNormalize> source(kxNew<rCnsScaleNormalize>());
    source->mID = 11;
    source->mPri = 12;
    source->mJointNo = 13;
    const std::vector<u8> image = saveSerialized(*source, 0, &rCnsScaleNormalize::DTI);
    ASSERT_FALSE(image.empty());
    Owned<rCnsScaleNormalize> copy(kxNew<rCnsScaleNormalize>());
    EXPECT_FALSE(loadSerialized(*copy, image, 4, &rCnsScaleNormalize::DTI));
    EXPECT_EQ(copy->mJointNo, 0u);
    ASSERT_TRUE(loadSerialized(*copy, image, 0, &rCnsScaleNormalize::DTI));
    EXPECT_EQ(copy->mID, 11u);
    EXPECT_EQ(copy->mPri, 12u);
    EXPECT_EQ(copy->mJointNo, 13u);
    // A resource that is not of the named kind is neither read nor written.
    EXPECT_FALSE(loadSerialized(*copy, image, 0, &rModel::DTI));
    EXPECT_TRUE(saveSerialized(*copy, 0, &rModel::DTI).empty());
    // An image whose root is another class.
    Owned<uModel::Joint> joint(kxNew<uModel::Joint>());
    std::vector<u8> bytes(4096);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::WRITABLE);
    KxObjectSerializer serializer;
    serializer.init(rConstraint::SERIALIZER_CAPACITY);
    ASSERT_TRUE(serializer.writeBinary(&stream, 0, joint.get(), 0, &uModel::Joint::DTI));
    bytes.resize(stream.tell());
    EXPECT_FALSE(loadSerialized(*copy, bytes, 0, &rCnsScaleNormalize::DTI));
}

TEST(rConstraintTaggedKindsTest, EveryWrittenLimLatEyeFileLoadsAndEveryBrokenOneIsRefused) {
    const auto loads = [](const nModelFixture::Named& file) {
        const KxDTI* kind = file.name == "lim"   ? &rCnsRotateLimit::DTI
                            : file.name == "lat" ? &rCnsLookAt::DTI
                                                 : &rCnsLookAtEyeball::DTI;
        auto* resource = static_cast<rConstraint*>(const_cast<KxDTI*>(kind)->newInstance());
        std::vector<u8> bytes = file.bytes;
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        const bool ok = resource->load(stream);
        EXPECT_STREQ(resource->getExtension(), file.name.c_str());
        kxDelete(resource);
        return ok;
    };
    const size_t sizes[] = {44, 32, 56};
    u32 valid = 0;
    for (const nModelFixture::Named& file : nModelFixture::validTaggedConstraints()) {
        if (file.name != "lim" && file.name != "lat" && file.name != "eye") continue;
        ++valid;
        EXPECT_TRUE(loads(file)) << file.name;
        EXPECT_EQ(file.bytes.size(), sizes[file.name == "lim" ? 0 : file.name == "lat" ? 1 : 2]) << file.name;
    }
    EXPECT_GE(valid, 9u);
    const std::vector<nModelFixture::Named> broken = nModelFixture::brokenLimLatEyeFiles();
    EXPECT_GE(broken.size(), 15u);
    for (const nModelFixture::Named& file : broken) EXPECT_FALSE(loads(file)) << file.name << " " << file.bytes.size();
}
