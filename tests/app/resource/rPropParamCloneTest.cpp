// The object copy that property-parameter resources clone with. Its test
// classes live here, with the application's tests, whose executable does not
// check test classes against the class tree.
#include <gtest/gtest.h>

#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxObjectClone.h"
#include "core/property/KxPropertyList.h"
#include "core/text/KxString.h"

class cCloneLeaf : public KxObject {
    KX_DECLARE_CLASS(cCloneLeaf)

public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "mWeight", KX_PROP_TYPE_F32, &mWeight));
        list.add(KxProperty::field(this, "mLabel", KX_PROP_TYPE_STRING, &mLabel));
    }
    f32 mWeight = 0.0f;
    KxString mLabel;
};

// An embedded leaf, a resizable array of owned leaves and a plain array.
class cCloneTree : public KxObject {
    KX_DECLARE_CLASS(cCloneTree)

public:
    ~cCloneTree() override {
        for (cCloneLeaf* leaf : mLeaves) kxDelete(leaf);
    }
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_U32, &mId));
        list.add(KxProperty::field(this, "mRoot", KX_PROP_TYPE_CLASS, &mRoot));
        list.add(KxProperty::arrayAccessor<&cCloneTree::getLeaf, &cCloneTree::setLeaf, &cCloneTree::getLeafCount,
                                           &cCloneTree::resizeLeaves>(this, "Leaves", KX_PROP_TYPE_CLASS));
        list.add(KxProperty::fieldArray(this, "mCodes", KX_PROP_TYPE_S16, mCodes, 4));
        list.add(KxProperty::field(this, "mLink", KX_PROP_TYPE_CLASSREF, &mLink));
    }
    KxObject* getLeaf(u32 index) const { return index < mLeaves.size() ? mLeaves[index] : nullptr; }
    void setLeaf(KxObject* const& leaf, u32 index) {
        if (index >= mLeaves.size() || leaf == mLeaves[index]) return;
        kxDelete(mLeaves[index]);
        mLeaves[index] = static_cast<cCloneLeaf*>(leaf);
    }
    u32 getLeafCount() const { return static_cast<u32>(mLeaves.size()); }
    void resizeLeaves(u32 count) {
        while (mLeaves.size() > count) {
            kxDelete(mLeaves.back());
            mLeaves.pop_back();
        }
        mLeaves.resize(count, nullptr);
    }

    u32 mId = 0;
    cCloneLeaf mRoot;
    std::vector<cCloneLeaf*> mLeaves;
    s16 mCodes[4] = {};
    KxObject* mLink = nullptr;
};

KX_DEFINE_CLASS(cCloneLeaf, KxObject, 0);
KX_DEFINE_CLASS(cCloneTree, KxObject, 0);

namespace {

cCloneLeaf* leafOf(f32 weight, const char* label) {
    cCloneLeaf* leaf = kxNew<cCloneLeaf>();
    leaf->mWeight = weight;
    leaf->mLabel = label;
    return leaf;
}

}  // namespace

TEST(KxObjectCloneTest, CopiesValuesArraysAndObjectsWithinThem) {
    cCloneTree source;
    source.mId = 7;
    source.mRoot.mWeight = 1.5f;
    source.mRoot.mLabel = "root";
    source.mLeaves = {leafOf(2.0f, "first"), nullptr, leafOf(3.0f, "third")};
    source.mCodes[3] = -4;
    source.mLink = &source.mRoot;

    KxObject* made = kxCloneObject(&source, 0, 3);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->isKindOf(&cCloneTree::DTI));
    auto* clone = static_cast<cCloneTree*>(made);
    EXPECT_EQ(clone->mId, 7u);
    EXPECT_EQ(clone->mRoot.mWeight, 1.5f);
    EXPECT_STREQ(clone->mRoot.mLabel.text(), "root");
    ASSERT_EQ(clone->mLeaves.size(), 3u);
    // Missing elements are made through the source element's class record.
    ASSERT_NE(clone->mLeaves[0], nullptr);
    EXPECT_NE(clone->mLeaves[0], source.mLeaves[0]);
    EXPECT_STREQ(clone->mLeaves[0]->mLabel.text(), "first");
    EXPECT_EQ(clone->mLeaves[1], nullptr);
    ASSERT_NE(clone->mLeaves[2], nullptr);
    EXPECT_EQ(clone->mLeaves[2]->mWeight, 3.0f);
    EXPECT_EQ(clone->mCodes[3], -4);
    EXPECT_EQ(clone->mLink, nullptr);  // references are not copied
    kxDelete(made);
    EXPECT_STREQ(source.mLeaves[2]->mLabel.text(), "third");

    // Copying into a larger object shrinks its resizable arrays to the source's.
    cCloneTree target;
    target.mLeaves = {leafOf(0.0f, "a"), leafOf(0.0f, "b"), leafOf(0.0f, "c"), leafOf(0.0f, "d")};
    kxCopyObject(&source, &target, 0, 3);
    ASSERT_EQ(target.mLeaves.size(), 3u);
    EXPECT_STREQ(target.mLeaves[0]->mLabel.text(), "first");
}

TEST(KxObjectCloneTest, LeavesObjectsOfAnotherClassAlone) {
    cCloneLeaf leaf;
    leaf.mWeight = 5.0f;
    cCloneTree tree;
    tree.mRoot.mWeight = 1.0f;
    kxCopyObject(&leaf, &tree, 0, 3);
    EXPECT_EQ(tree.mRoot.mWeight, 1.0f);
    kxCopyObject(&leaf, &tree.mRoot, 0, 3);
    EXPECT_EQ(tree.mRoot.mWeight, 5.0f);
    EXPECT_EQ(kxCloneObject(nullptr, 0, 3), nullptr);
}
