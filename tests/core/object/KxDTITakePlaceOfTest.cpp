#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/KxDTI.h"
#include "core/object/KxObject.h"

namespace {

std::vector<std::string> childNames(const KxDTI& parent) {
    std::vector<std::string> names;
    for (const KxDTI* child = parent.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        names.emplace_back(child->getName());
    }
    return names;
}

KxObject* createNothing(const KxDTI&) { return nullptr; }

// A stand-in in the middle of its siblings and of its id chain, with children,
// is replaced by a record that has a child of its own already.
TEST(KxDTITakePlaceOf, TakesPositionChildrenAndIdChain) {
    static constinit KxDTI group{"tPlaceGroup", &KxObject::DTI, 16, 0, 0, 0};
    static constinit KxDTI before{"tPlaceBefore", &group, 16, 0x7100, 0, 0};
    static constinit KxDTI standIn{"tPlaceTaken", &group, 0, 0x7200, 0, 0};
    static constinit KxDTI after{"tPlaceAfter", &group, 16, 0x7300, 0, 0};
    static constinit KxDTI sameChainLater{"tPlaceLater", &group, 16, 0x7400, 0, 0};
    static constinit KxDTI adopted{"tPlaceAdopted", &standIn, 16, 0, 0, 0};
    static constinit KxDTI real{"tPlaceTaken", &group, 48, 0x7200, 0, 0, createNothing};
    static constinit KxDTI ownChild{"tPlaceOwnChild", &real, 16, 0, 0, 0};
    for (KxDTI* record : {&group, &before, &standIn, &after, &sameChainLater, &adopted, &ownChild}) {
        record->registerClass();
    }
    ASSERT_FALSE(standIn.canCreate());

    real.takePlaceOf(standIn);

    EXPECT_EQ(childNames(group), (std::vector<std::string>{"tPlaceBefore", "tPlaceTaken", "tPlaceAfter", "tPlaceLater"}));
    EXPECT_EQ(before.getNextSibling(), &real);
    EXPECT_EQ(real.getNextSibling(), &after);
    EXPECT_EQ(real.getParent(), &group);
    EXPECT_EQ(childNames(real), (std::vector<std::string>{"tPlaceAdopted", "tPlaceOwnChild"}));
    EXPECT_EQ(adopted.getParent(), &real);
    EXPECT_EQ(ownChild.getParent(), &real);
    EXPECT_TRUE(real.canCreate());

    EXPECT_EQ(KxDTI::findById(0x7200), &real);
    EXPECT_EQ(KxDTI::findById(0x7400), &sameChainLater);  // the chain behind it stays linked
    EXPECT_EQ(kxClassRoot.findByName("tPlaceTaken"), &real);

    EXPECT_EQ(standIn.getParent(), nullptr);
    EXPECT_EQ(standIn.getFirstChild(), nullptr);
    EXPECT_EQ(standIn.getNextSibling(), nullptr);
    EXPECT_EQ(standIn.getIdLink(), nullptr);
}

}  // namespace
