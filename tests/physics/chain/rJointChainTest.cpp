// The chain and chain-collision files: the fixture's valid files load with a
// fresh change stamp, every broken one is refused before anything is read in
// place.
#include <gtest/gtest.h>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/ChainWriter.h"
#include "physics/chain/rChainCollision.h"
#include "physics/chain/rJointChain.h"

namespace {

template <class R>
bool loads(R& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

bool loadsNamed(const nModelFixture::Named& file) {
    if (file.name == "jch") {
        rJointChain* chain = kxNew<rJointChain>();
        const bool ok = loads(*chain, file.bytes);
        kxDelete(chain);
        return ok;
    }
    rChainCollision* shapes = kxNew<rChainCollision>();
    const bool ok = loads(*shapes, file.bytes);
    kxDelete(shapes);
    return ok;
}

}  // namespace

TEST(ChainFileTest, ValidFilesLoadAndBrokenOnesAreRefused) {
    const auto valid = nModelFixture::validChainFiles();
    for (size_t i = 0; i < valid.size(); ++i) EXPECT_TRUE(loadsNamed(valid[i])) << valid[i].name << " " << i;
    const auto broken = nModelFixture::brokenChainFiles();
    for (size_t i = 0; i < broken.size(); ++i) EXPECT_FALSE(loadsNamed(broken[i])) << broken[i].name << " " << i;
}

TEST(ChainFileTest, RecordsReadInPlaceAndEveryLoadBumpsTheStamp) {
    nModelFixture::ChainSpec limb = nModelFixture::limbChainSpec(3);
    limb.nodes[2].links = {1, 0};
    limb.nodes[2].radius = 0.25f;
    limb.gravity = 0.5f;
    nModelFixture::ChainSpec second = nModelFixture::limbChainSpec(2);
    second.kind = 2;
    const std::vector<u8> bytes = nModelFixture::jchFile({limb, second});
    rJointChain* chain = kxNew<rJointChain>();
    ASSERT_TRUE(loads(*chain, bytes));
    const u32 stamp = chain->getChangeStamp();
    ASSERT_EQ(chain->getChainNum(), 2);
    EXPECT_EQ(chain->getNodeTotal(), 5u);
    EXPECT_EQ(chain->getChain(0).mGravity, 0.5f);
    EXPECT_EQ(chain->getChain(1).mKind, 2);
    const rJointChain::Node& node = chain->getChain(0).nodes()[2];
    EXPECT_EQ(node.mJointNo, 2);
    EXPECT_EQ(node.mLinkNum, 2);
    EXPECT_EQ(node.mLink[1], 0);
    EXPECT_EQ(node.mRadius, 0.25f);
    EXPECT_EQ(chain->getChain(1).nodes()[1].mLink[0], 0);
    ASSERT_TRUE(loads(*chain, bytes));
    EXPECT_NE(chain->getChangeStamp(), stamp);
    // A refused load leaves nothing to read.
    EXPECT_FALSE(loads(*chain, nModelFixture::brokenChainFiles()[0].bytes));
    EXPECT_EQ(chain->getChainNum(), 0);
    EXPECT_EQ(chain->getChains(), nullptr);
    kxDelete(chain);

    nModelFixture::ChainShapeSpec capsule;
    capsule.kind = 1;
    capsule.jointNo = 4;
    capsule.jointNo2 = 0xFFFF;  // low twelve bits set: no second joint
    capsule.radius = 1.5f;
    rChainCollision* shapes = kxNew<rChainCollision>();
    ASSERT_TRUE(loads(*shapes, nModelFixture::chcFile({capsule})));
    ASSERT_EQ(shapes->getShapeNum(), 1u);
    EXPECT_FALSE(shapes->getShapes()[0].hasSecondJoint());
    EXPECT_EQ(shapes->getShapes()[0].mRadius, 1.5f);
    kxDelete(shapes);
}
