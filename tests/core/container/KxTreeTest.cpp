#include "core/container/KxTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

namespace {

std::vector<std::string> gDeleted;

class cTestPayload : public KxObject {
    KX_DECLARE_CLASS(cTestPayload)

public:
    ~cTestPayload() override { gDeleted.push_back(mName); }
    std::string mName;
};

}  // namespace

KX_DEFINE_CLASS(cTestPayload, KxObject, 0);

namespace {

using Names = std::vector<std::string>;

KxTree::Node* node(const char* name) {
    KxTree::Node* made = kxNew<KxTree::Node>();
    auto* payload = kxNew<cTestPayload>();
    payload->mName = name;
    made->mpObject = payload;
    return made;
}

void linkSibling(KxTree::Node* before, KxTree::Node* after) {
    before->mpNext = after;
    after->mpBack = before;
    after->mpParent = before->mpParent;
}

void linkChild(KxTree::Node* parent, KxTree::Node* child) {
    parent->mpChild = child;
    child->mpParent = parent;
}

//  a - b - c
//  |   |
//  a1  b1 - b2
KxTree::Node* sampleChain() {
    KxTree::Node* a = node("a");
    KxTree::Node* b = node("b");
    KxTree::Node* c = node("c");
    KxTree::Node* b1 = node("b1");
    KxTree::Node* b2 = node("b2");
    linkChild(a, node("a1"));
    linkSibling(a, b);
    linkSibling(b, c);
    linkChild(b, b1);
    linkSibling(b1, b2);
    return a;
}

class KxTreeTest : public ::testing::Test {
protected:
    KxTreeTest() { gDeleted.clear(); }
};

}  // namespace

TEST_F(KxTreeTest, DeletingANodeDeletesItsPayloadSiblingsAfterItAndDescendants) {
    KxTree::Node* a = sampleChain();
    KxTree::Node* b = a->mpNext;
    // Cut a off: deleting b takes b, its children and c.
    a->mpNext = nullptr;
    delete b;
    EXPECT_EQ(gDeleted, (Names{"b", "c", "b1", "b2"}));
    gDeleted.clear();
    delete a;
    EXPECT_EQ(gDeleted, (Names{"a", "a1"}));
}

TEST_F(KxTreeTest, ClearedFlagsKeepWhatTheyGuard) {
    KxTree::Node* a = sampleChain();
    KxTree::Node* b = a->mpNext;
    KxObject* payloadOfA = a->mpObject;
    a->mOwnsObject = false;
    a->mOwnsChild = false;
    b->mOwnsNext = false;
    KxTree::Node* c = b->mpNext;
    KxTree::Node* a1 = a->mpChild;
    delete a;
    EXPECT_EQ(gDeleted, (Names{"b", "b1", "b2"}));
    gDeleted.clear();
    delete payloadOfA;
    delete a1;
    delete c;
    EXPECT_EQ(gDeleted, (Names{"a", "a1", "c"}));
}

TEST_F(KxTreeTest, TheTreeDeletesItsRootOnlyWhenItOwnsIt) {
    KxTree* tree = kxNew<KxTree>();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->mOwnsRoot);
    tree->mpRoot = sampleChain();
    delete tree;
    EXPECT_EQ(gDeleted.size(), 6u);

    gDeleted.clear();
    KxTree::Node* root = sampleChain();
    {
        KxTree embedded;
        embedded.mpRoot = root;
        embedded.mOwnsRoot = false;
    }
    EXPECT_TRUE(gDeleted.empty());
    delete root;
    EXPECT_EQ(gDeleted.size(), 6u);
}

TEST_F(KxTreeTest, NodesStartEmptyAndOwning) {
    KxTree::Node fresh;
    EXPECT_EQ(fresh.mpObject, nullptr);
    EXPECT_EQ(fresh.mpNext, nullptr);
    EXPECT_EQ(fresh.mpBack, nullptr);
    EXPECT_EQ(fresh.mpParent, nullptr);
    EXPECT_EQ(fresh.mpChild, nullptr);
    EXPECT_TRUE(fresh.mOwnsObject && fresh.mOwnsChild && fresh.mOwnsNext);
    EXPECT_STREQ(KxTree::Node::DTI.getName(), "KxTree::Node");
    EXPECT_EQ(fresh.getDTI(), &KxTree::Node::DTI);
}

TEST_F(KxTreeTest, PropertiesDescribeTheLinks) {
    KxTree::Node n;
    KxPropertyList list;
    n.buildPropertyList(list);
    struct Expected {
        const char* name;
        void* field;
        u32 flags;
    };
    const Expected expected[] = {
        {"mpObject", &n.mpObject, 0x40000},
        {"mpParent", &n.mpParent, KX_PROP_REFERENCE},
        {"mpChild", &n.mpChild, 0},
        {"mpBack", &n.mpBack, KX_PROP_REFERENCE},
        {"mpNext", &n.mpNext, 0},
    };
    ASSERT_EQ(list.count(), 5u);
    const KxProperty* entry = list.first();
    for (const Expected& e : expected) {
        EXPECT_STREQ(entry->mName, e.name);
        EXPECT_EQ(entry->getType(), KX_PROP_TYPE_CLASSREF);
        EXPECT_EQ(entry->mAttr & ~KX_PROP_TYPE_MASK, e.flags) << e.name;
        EXPECT_EQ(entry->mTarget, e.field) << e.name;
        entry = entry->mNext;
    }

    KxTree tree;
    KxPropertyList treeList;
    tree.buildPropertyList(treeList);
    ASSERT_EQ(treeList.count(), 1u);
    EXPECT_STREQ(treeList.first()->mName, "mpRoot");
    EXPECT_EQ(treeList.first()->mTarget, &tree.mpRoot);
    EXPECT_EQ(treeList.first()->mAttr, u32{KX_PROP_TYPE_CLASSREF});
}
