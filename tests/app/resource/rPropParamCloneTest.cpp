// The object copy that property-parameter resources clone with. Its test
// classes live here, with the application's tests, whose executable does not
// check test classes against the class tree.
#include <gtest/gtest.h>

#include <vector>

#include "core/container/KxArray.h"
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

// Two objects that refer to each other, a flagged value and a version word.
class cCloneLoop : public KxObject {
    KX_DECLARE_CLASS(cCloneLoop)

public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "ver", mVersionAsU16 ? KX_PROP_TYPE_U16 : KX_PROP_TYPE_U32, &mVersion));
        list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_U32, &mValue));
        list.add(KxProperty::field(this, "mShown", KX_PROP_TYPE_U32, &mShown, KX_PROP_TRANSIENT));
        list.add(KxProperty::field(this, "mNext", KX_PROP_TYPE_CLASSREF, &mNext));
        list.add(KxProperty::field(this, "mOwner", KX_PROP_TYPE_CLASSREF, &mOwner, KX_PROP_REFERENCE));
    }
    bool mVersionAsU16 = true;
    u32 mVersion = 0;
    u32 mValue = 0;
    u32 mShown = 0;
    KxObject* mNext = nullptr;
    KxObject* mOwner = nullptr;
};

KX_DEFINE_CLASS(cCloneLeaf, KxObject, 0);
KX_DEFINE_CLASS(cCloneLoop, KxObject, 0);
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

    KxObject* made = nCollisionUtil::cloneObject(&source, false, 3);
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
    nCollisionUtil::copyObject(&source, &target, false, 3);
    ASSERT_EQ(target.mLeaves.size(), 3u);
    EXPECT_STREQ(target.mLeaves[0]->mLabel.text(), "first");
}

TEST(KxObjectCloneTest, LeavesObjectsOfAnotherClassAlone) {
    cCloneLeaf leaf;
    leaf.mWeight = 5.0f;
    cCloneTree tree;
    tree.mRoot.mWeight = 1.0f;
    nCollisionUtil::copyObject(&leaf, &tree, false, 3);
    EXPECT_EQ(tree.mRoot.mWeight, 1.0f);
    nCollisionUtil::copyObject(&leaf, &tree.mRoot, false, 3);
    EXPECT_EQ(tree.mRoot.mWeight, 5.0f);
    EXPECT_EQ(nCollisionUtil::cloneObject(nullptr, false, 3), nullptr);
}

TEST(KxObjectCloneTest, OwningArraysGiveTheirLengthAndElements) {
    KxArray source;
    source.setAutoDelete(true);
    source.push(leafOf(1.0f, "one"));
    source.push(nullptr);
    source.push(leafOf(3.0f, "three"));
    KxArray target;
    target.setAutoDelete(true);
    for (int i = 0; i < 5; ++i) target.push(leafOf(0.0f, "old"));
    KxObject* kept = target.get(0);
    EXPECT_EQ(nCollisionUtil::copyObject(&source, &target, true, 0), &target);
    ASSERT_EQ(target.getLength(), 3u);
    EXPECT_EQ(target.get(0), kept);  // an element of the same class is copied into
    EXPECT_STREQ(static_cast<cCloneLeaf*>(target.get(0))->mLabel.text(), "one");
    EXPECT_EQ(target.get(1), nullptr);
    EXPECT_STREQ(static_cast<cCloneLeaf*>(target.get(2))->mLabel.text(), "three");

    // A source that owns nothing lends its pointers.
    KxArray lender;
    lender.push(source.get(0));
    EXPECT_EQ(nCollisionUtil::copyObject(&lender, &target, true, 0), &target);
    ASSERT_EQ(target.getLength(), 1u);
    EXPECT_EQ(target.get(0), source.get(0));
    EXPECT_FALSE(target.isAutoDelete());
}

TEST(KxObjectCloneTest, MasksReferencesCyclesAndVersions) {
    cCloneLoop a, b, c, d;
    a.mValue = 1;
    a.mShown = 5;
    b.mValue = 2;
    a.mNext = &b;
    b.mNext = &a;
    a.mOwner = &d;
    c.mNext = &d;
    d.mNext = &c;
    // The cycle ends at the depth bound; the values arrive.
    EXPECT_EQ(nCollisionUtil::copyObject(&a, &c, false, KX_PROP_TRANSIENT >> 16), &c);
    EXPECT_EQ(c.mValue, 1u);
    EXPECT_EQ(d.mValue, 2u);
    EXPECT_EQ(c.mShown, 0u);       // transient, masked out
    EXPECT_EQ(c.mOwner, &d);       // a plain reference is copied as it is
    EXPECT_EQ(c.mNext, &d);        // the object it refers to was copied into

    // Another class: null, the destination untouched.
    cCloneLeaf leaf;
    EXPECT_EQ(nCollisionUtil::copyObject(&leaf, &c, false, 0), nullptr);
    EXPECT_EQ(c.mValue, 1u);

    a.mVersion = 4;
    EXPECT_EQ(nCollisionUtil::getVersion(&a), 4u);
    a.mVersionAsU16 = false;
    EXPECT_EQ(nCollisionUtil::getVersion(&a), 0u);
    EXPECT_EQ(nCollisionUtil::getVersion(nullptr), 0u);
}
