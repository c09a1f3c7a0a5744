#include <gtest/gtest.h>

#include <memory>

#include "app/unit/cUnitRef.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/uEffect.h"

// A plain placed unit to link effects to.
class uLinkTestUnit : public uCoord {
    KX_DECLARE_CLASS(uLinkTestUnit)
};
KX_DEFINE_CLASS(uLinkTestUnit, uCoord, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

class uEffectLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpEffect->setBeFlag(cUnit::BE_ALIVE);
        mpLinked->setBeFlag(cUnit::BE_ALIVE);
        mpParent->setBeFlag(cUnit::BE_ALIVE);
    }
    Owned<uEffect> mpEffect{kxNew<uEffect>()};
    Owned<uLinkTestUnit> mpLinked{kxNew<uLinkTestUnit>()};
    Owned<uLinkTestUnit> mpParent{kxNew<uLinkTestUnit>()};
};

TEST_F(uEffectLinkTest, ALinkedUnitThatDiesEndsTheEffectEvenOnceItsReferenceIsCleared) {
    mpEffect->setLinkedUnit(mpLinked.get());
    mpEffect->update();
    EXPECT_EQ(mpEffect->getBeFlag(), cUnit::BE_ALIVE);
    EXPECT_EQ(mpEffect->getLinkedUnit(), mpLinked.get());
    // The reference list drops the dead unit before the effect's update runs.
    mpLinked->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    cUnitRefList::getInstance().update();
    EXPECT_EQ(mpEffect->getLinkedUnit(), nullptr);
    mpEffect->update();
    EXPECT_EQ(mpEffect->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_FALSE(mpEffect->isLinkedUnitLost());
}

TEST_F(uEffectLinkTest, CheckLinksDropsDeadParentAndLinkedUnitsAndAnswersFalse) {
    mpEffect->setParent(mpParent.get(), -1);
    mpEffect->setLinkedUnit(mpLinked.get());
    EXPECT_TRUE(mpEffect->checkLinks());
    EXPECT_EQ(mpEffect->getParent(), mpParent.get());
    mpParent->setBeFlag(cUnit::BE_GONE);
    EXPECT_FALSE(mpEffect->checkLinks());
    EXPECT_EQ(mpEffect->getParent(), nullptr);
    EXPECT_EQ(mpEffect->getLinkedUnit(), mpLinked.get());
    EXPECT_TRUE(mpEffect->checkLinks());
    mpLinked->setBeFlag(cUnit::BE_DELETING);
    EXPECT_FALSE(mpEffect->checkLinks());
    EXPECT_EQ(mpEffect->getLinkedUnit(), nullptr);
    // checkLinks only reports; ending is its caller's.
    EXPECT_EQ(mpEffect->getBeFlag(), cUnit::BE_ALIVE);
    EXPECT_TRUE(mpEffect->checkLinks());
}

}  // namespace
