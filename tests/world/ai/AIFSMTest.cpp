// State machines built in memory and read from files: entering states and
// sub-clusters, transition order, restarts, pauses, rebinding after the
// containers change, and the reader's refusal of graphs that are no tree.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "world/ai/cAIFSM.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/rAIFSM.h"
#include "world/ai/sAI.h"

namespace {

// The parameter of the test processes: the tag they log.
class cFSMTestTag : public cAICopiableParameter {
    KX_DECLARE_CLASS(cFSMTestTag)

public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "mTag", KX_PROP_TYPE_U32, &mTag));
    }
    u32 mTag = 0;
};

}  // namespace

KX_DEFINE_CLASS(cFSMTestTag, cAICopiableParameter, 0);

namespace {

std::vector<std::string> gLog;

template <char Kind>
s64 logCall(KxObject*, KxObject* parameter, KxObject*) {
    gLog.push_back(std::string(1, Kind) + std::to_string(static_cast<cFSMTestTag*>(parameter)->mTag));
    return 0;
}

s64 logOther(KxObject*, KxObject* parameter, KxObject*) {
    gLog.push_back("other" + std::to_string(static_cast<cFSMTestTag*>(parameter)->mTag));
    return 0;
}

// Conditions whose ids are in the set answer true.
class cChosenConditions : public cAIConditionTree {
public:
    bool evaluate(u32 id) override {
        mResult = mTrue.count(id) != 0;
        return true;
    }
    std::set<u32> mTrue;
};

// Registers "Log": "update" logs u<tag>, "state" s<tag>, and the other
// kinds through a container of their own.
void registerLog(cAISvUserProcess& service) {
    auto* log = kxNew<cAIFSMProcessContainer>();
    log->setup("Log", nullptr, &logCall<'u'>, &logCall<'s'>, &cFSMTestTag::DTI);
    for (const char* name : {"exit", "statuschange"}) {
        auto* process = kxNew<cAIUserProcessCallback>();
        process->mName = name;
        process->mpParameterClass = &cFSMTestTag::DTI;
        process->mpFunction = name[0] == 'e' ? &logCall<'x'> : &logCall<'c'>;
        log->addProcess(process);
    }
    service.addContainer(log);
}

cAIFSMNode* addNode(cAIFSMCluster& cluster, u32 id, u32 setting, const char* container = "Log") {
    auto* node = kxNew<cAIFSMNode>();
    node->mId = id;
    node->mUniqueId = 100 + id;
    node->mSetting = setting;
    auto* process = kxNew<cAIFSMNodeProcess>();
    process->mContainerName = container;
    auto* tag = kxNew<cFSMTestTag>();
    tag->mTag = id;
    process->mpParameter = tag;
    node->mProcesses.push(process);
    cluster.mNodes.push(node);
    return node;
}

void addLink(cAIFSMNode& node, u32 destination, u32 condition) {
    auto* link = kxNew<cAIFSMLink>();
    link->mDestinationNodeId = destination;
    link->mExistCondition = true;
    link->mConditionId = condition;
    node.mLinks.push(link);
}

class AIFSMTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        mpAI = kxNew<sAI>();
        mpService = cAISvUserProcess::find();
        registerLog(*mpService);
        mpResources = kxNew<sResource>();
    }
    void TearDown() override {
        kxDelete(mpMachine);
        kxDelete(mpResources);
        kxDelete(mpAI);
    }

    // Saves `machine` (then deleted) and loads it back as a managed resource.
    rAIFSM* reload(rAIFSM* machine, const char* path) {
        KxMemoryStream saved;
        const bool written = machine->save(saved);
        kxDelete(machine);
        if (!written) return nullptr;
        KxMemoryStream stream;
        stream.attach(const_cast<u8*>(saved.getBuffer()), saved.tell(), KxMemoryStream::READABLE);
        return static_cast<rAIFSM*>(mpResources->loadFromStream(stream, &rAIFSM::DTI, path, 2));
    }

    // Runs `machine` from its resource path with the chosen conditions.
    void start(rAIFSM* resource) {
        ASSERT_NE(resource, nullptr);
        mpMachine = kxNew<cAIFSM>();
        mpMachine->getCore(0)->setConditionTree(&mConditions);
        ASSERT_TRUE(mpMachine->setup(&mOwner, resource->getPath(), 0, 0));
        mpResources->release(resource);  // the machine holds its own reference
    }

    std::vector<std::string> step() {
        gLog.clear();
        mpMachine->update();
        return gLog;
    }

    sAI* mpAI = nullptr;
    cAISvUserProcess* mpService = nullptr;
    sResource* mpResources = nullptr;
    cAIFSM* mpMachine = nullptr;
    cChosenConditions mConditions;
    cAIObject mOwner;
};

using Log = std::vector<std::string>;

TEST_F(AIFSMTest, AStateOwningASubClusterEntersItsInitialStateInTheSameStep) {
    auto* machine = kxNew<rAIFSM>();
    auto* root = kxNew<cAIFSMCluster>();
    root->mInitialStateId = 1;
    cAIFSMNode* first = addNode(*root, 1, 0);
    addLink(*first, 2, 50);
    cAIFSMNode* owner = addNode(*root, 2, 0);
    owner->mpSubCluster = kxNew<cAIFSMCluster>();
    owner->mpSubCluster->mInitialStateId = 3;
    addNode(*owner->mpSubCluster, 3, 0);
    machine->setRootCluster(root);
    start(reload(machine, "ai\\sub"));

    EXPECT_EQ(step(), (Log{"u1", "s1"}));
    EXPECT_EQ(step(), (Log{"s1"}));
    mConditions.mTrue = {50};
    EXPECT_EQ(step(), (Log{"x1", "u2", "s2", "u3", "s3"}));
    EXPECT_EQ(mpMachine->getCurrentState(0)->mId, 3u);
    EXPECT_EQ(mpMachine->getCurrentState(1), nullptr);
    EXPECT_EQ(mpMachine->getCore(0)->getLevelNum(), 2u);

    mpMachine->restart();
    mConditions.mTrue.clear();
    EXPECT_EQ(step(), (Log{"u1", "s1"})) << "back at the first state, entered again";
}

TEST_F(AIFSMTest, TransitionsTestedAfterTheStateWaitForTheNextFrame) {
    auto* machine = kxNew<rAIFSM>();
    auto* root = kxNew<cAIFSMCluster>();
    root->mInitialStateId = 1;
    cAIFSMNode* first = addNode(*root, 1, cAIFSMNode::SETTING_CHECK_AFTER);
    addLink(*first, 9, 60);  // no such node: no transition, later links are not tried
    addLink(*first, 2, 61);
    addLink(*first, 3, 62);
    addNode(*root, 2, cAIFSMNode::SETTING_CHECK_AFTER);
    cAIFSMNode* third = addNode(*root, 3, cAIFSMNode::SETTING_CHECK_AFTER | cAIFSMNode::SETTING_REPEAT_ON_MOVE);
    addLink(*third, 2, 63);
    machine->setRootCluster(root);
    start(reload(machine, "ai\\after"));

    mConditions.mTrue = {60, 61};
    EXPECT_EQ(step(), (Log{"u1", "s1"}));
    EXPECT_EQ(step(), (Log{"s1"})) << "the first true link names no node";
    mConditions.mTrue = {61, 62};
    EXPECT_EQ(step(), (Log{"s1"}));
    EXPECT_EQ(step(), (Log{"x1", "u2", "s2"})) << "the first true link wins, a frame later";
    // A state stepping again on a transition enters its target in the frame.
    mpMachine->restart();
    mConditions.mTrue = {62};
    EXPECT_EQ(step(), (Log{"u1", "s1"}));
    EXPECT_EQ(step(), (Log{"x1", "u3", "s3"}));
    mConditions.mTrue = {63};
    EXPECT_EQ(step(), (Log{"s3", "x3", "u2", "s2"}));
}

TEST_F(AIFSMTest, FromAllNodesBeatLinksAndStatusPausesTheCore) {
    auto* machine = kxNew<rAIFSM>();
    auto* root = kxNew<cAIFSMCluster>();
    root->mInitialStateId = 1;
    cAIFSMNode* first = addNode(*root, 1, 0);
    addLink(*first, 2, 70);
    addNode(*root, 2, 0);
    cAIFSMNode* any = addNode(*root, 3, 0);
    any->mExistConditionTrainsitionFromAll = true;
    any->mConditionTrainsitionFromAllId = 71;
    machine->setRootCluster(root);
    start(reload(machine, "ai\\all"));

    step();
    mConditions.mTrue = {70, 71};
    EXPECT_EQ(step(), (Log{"x1", "u3", "s3"}));
    EXPECT_EQ(step(), (Log{"s3"})) << "never a target while it is current";

    cAIFSM::Core* core = mpMachine->getCore(0);
    gLog.clear();
    EXPECT_EQ(core->setStatus(1), 0u);
    EXPECT_EQ(gLog, (Log{"c3"}));
    EXPECT_EQ(step(), Log{}) << "status 1 pauses the core";
    gLog.clear();
    core->setStatus(1);
    EXPECT_EQ(gLog, Log{}) << "no change, no statuschange processes";
    core->setStatus(0);
    EXPECT_EQ(step(), (Log{"s3"}));
}

TEST_F(AIFSMTest, RepeatingStatesEndTheirPassAndLoopsAreBounded) {
    auto* machine = kxNew<rAIFSM>();
    auto* root = kxNew<cAIFSMCluster>();
    root->mInitialStateId = 1;
    cAIFSMNode* first = addNode(*root, 1, cAIFSMNode::SETTING_REPEAT);
    addLink(*first, 1, 80);  // onto itself
    cAIFSMNode* ping = addNode(*root, 2, cAIFSMNode::SETTING_REPEAT_ON_MOVE);
    addLink(*ping, 3, 81);
    cAIFSMNode* pong = addNode(*root, 3, cAIFSMNode::SETTING_REPEAT_ON_MOVE);
    addLink(*pong, 2, 81);
    addLink(*first, 2, 82);
    machine->setRootCluster(root);
    start(reload(machine, "ai\\repeat"));

    EXPECT_EQ(step(), (Log{"u1", "s1", "s1"})) << "entering repeats the pass once";
    mConditions.mTrue = {80};
    EXPECT_EQ(step(), (Log{"x1", "u1", "s1"})) << "re-entering itself is no new state";
    mConditions.mTrue = {81, 82};
    const Log log = step();
    EXPECT_LE(log.size(), 3u * (cAIFSM::Core::MAX_REPEATS + 2)) << "a two-state loop still ends the frame";
    EXPECT_GT(log.size(), 6u);
}

TEST_F(AIFSMTest, ClearedContainersAreBoundAgainByNameBeforeTheyRun) {
    auto* machine = kxNew<rAIFSM>();
    auto* root = kxNew<cAIFSMCluster>();
    root->mInitialStateId = 1;
    addNode(*root, 1, 0);
    addNode(*root, 2, 0, "SetMatAnim")->mId = 4;  // an unknown container: no process
    machine->setRootCluster(root);
    start(reload(machine, "ai\\rebind"));
    EXPECT_EQ(step(), (Log{"u1", "s1"}));

    mpService->clearContainers();  // the bound processes are deleted
    EXPECT_EQ(step(), Log{}) << "nothing to bind to";
    auto* other = kxNew<cAIFSMProcessContainer>();
    other->setup("Log", nullptr, nullptr, &logOther, &cFSMTestTag::DTI);
    mpService->addContainer(other);
    EXPECT_EQ(step(), (Log{"other1"}));
}

// A once-only from-all target is reached once per once-list: the lists come
// with the machine attribute's bit, stay through restarts and start empty
// when the resource is set again; without them it is reached every time.
TEST_F(AIFSMTest, OnceOnlyFromAllTargetsAreReachedOncePerOnceList) {
    const struct {
        u32 attribute;
        bool once;
    } cases[] = {{rAIFSM::FSM_ATTRIBUTE_ONCE_LISTS, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        kxDelete(mpMachine);
        mpMachine = nullptr;
        mConditions.mTrue.clear();
        auto* machine = kxNew<rAIFSM>();
        machine->mFSMAttribute = c.attribute;
        auto* root = kxNew<cAIFSMCluster>();
        root->mInitialStateId = 1;
        addNode(*root, 1, 0);
        cAIFSMNode* once = addNode(*root, 3, cAIFSMNode::SETTING_ONCE);
        once->mExistConditionTrainsitionFromAll = true;
        once->mConditionTrainsitionFromAllId = 71;
        addLink(*once, 1, 72);
        addNode(*root, 4, 0);  // a plain node: no room in the list for it
        machine->setRootCluster(root);
        start(reload(machine, c.once ? "ai\\once" : "ai\\always"));
        cAIFSM::Core* core = mpMachine->getCore(0);
        ASSERT_EQ(core->getClusterWorkNum(), c.once ? 1u : 0u);

        step();
        mConditions.mTrue = {71};
        EXPECT_EQ(step(), (Log{"x1", "u3", "s3"}));
        mConditions.mTrue = {72};
        EXPECT_EQ(step(), (Log{"x3", "u1", "s1"}));
        mConditions.mTrue = {71};
        EXPECT_EQ(step(), c.once ? Log{"s1"} : (Log{"x1", "u3", "s3"}));
        if (!c.once) continue;
        const cAIFSM::Core::ClusterWork* work = core->getClusterWork(0);
        EXPECT_EQ(work->getCapacity(), 1u);
        EXPECT_EQ(work->mCount, 1u);
        EXPECT_EQ(work->mList[0], 103u);

        mpMachine->restart();
        step();
        EXPECT_EQ(step(), Log{"s1"}) << "a restart keeps the once-lists";
        ASSERT_TRUE(mpMachine->setCoreResource(core->mpResource, 0));
        EXPECT_EQ(core->getClusterWork(0)->mCount, 0u);
        mpMachine->restartCore(0);
        EXPECT_EQ(step(), (Log{"u3", "s3"})) << "emptied by setting the resource again; the initial state is "
                                                "left by the check before it was entered";
    }
}

TEST(AIFSMResource, CountsLevelsAndListsClustersInPreOrder) {
    rAIFSM machine;
    EXPECT_EQ(machine.countClusterLevels(nullptr), 0u);
    auto* root = kxNew<cAIFSMCluster>();
    for (u32 id = 0; id < 3; ++id) root->mNodes.push(kxNew<cAIFSMNode>());
    auto* sub = kxNew<cAIFSMCluster>();
    sub->mNodes.push(kxNew<cAIFSMNode>());
    auto* nested = kxNew<cAIFSMCluster>();
    sub->mNodes.at(0)->mpSubCluster = nested;
    root->mNodes.at(2)->mpSubCluster = sub;
    machine.setRootCluster(root);
    std::vector<cAIFSMCluster*> clusters;
    EXPECT_EQ(machine.countClusterLevels(&clusters), 3u);
    EXPECT_EQ(clusters, (std::vector<cAIFSMCluster*>{root, sub, nested}));

    cAIFSM running;  // an initial state id that no node has gives a level without a state
    ASSERT_TRUE(running.setCoreResource(&machine, 0));
    EXPECT_TRUE(running.restartCore(0));
    EXPECT_EQ(running.getCurrentState(0), nullptr);
    EXPECT_EQ(running.update(), 1u);
    EXPECT_FALSE(running.setCoreResource(&machine, 1));
}

// Files the reader refuses, keeping nothing: another type, cut data, and
// graphs whose objects are shared.
TEST_F(AIFSMTest, TheReaderRefusesWhatIsNoTreeOfMachineData) {
    auto* root = kxNew<cAIFSMCluster>();
    root->mInitialStateId = 1;
    cAIFSMNode* node = addNode(*root, 1, 0);
    rAIFSM good;
    good.setRootCluster(root);
    KxMemoryStream saved;
    ASSERT_TRUE(good.save(saved));
    const std::string bytes(reinterpret_cast<const char*>(saved.getBuffer()), saved.tell());

    // The same node twice in the list.
    root->mNodes.push(node);
    KxMemoryStream shared;
    ASSERT_TRUE(good.save(shared));
    root->mNodes.drop();
    root->mNodes.push(node);
    const std::string sharedBytes(reinterpret_cast<const char*>(shared.getBuffer()), shared.tell());

    std::string otherType = bytes;
    otherType[6] = 3;
    const struct {
        const char* what;
        std::string data;
        bool loads;
    } cases[] = {
        {"as written", bytes, true},
        {"another type", otherType, false},
        {"cut short", bytes.substr(0, bytes.size() - 9), false},
        {"a shared node", sharedBytes, false},
    };
    for (const auto& c : cases) {
        KxMemoryStream stream;
        stream.attach(const_cast<char*>(c.data.data()), static_cast<u32>(c.data.size()), KxMemoryStream::READABLE);
        rAIFSM loaded;
        EXPECT_EQ(loaded.load(stream), c.loads) << c.what;
        EXPECT_EQ(loaded.getRootCluster() != nullptr, c.loads) << c.what;
        if (!c.loads) continue;
        const cAIFSMNode* read = loaded.getRootCluster()->findNode(1);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->mProcesses.count(), 1u);
        const cAICopiableParameter* parameter = read->mProcesses.at(0)->mpParameter;
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(static_cast<const cFSMTestTag*>(parameter)->mTag, 1u);
        EXPECT_STREQ(read->mProcesses.at(0)->mCategoryName.text(), "cAIFSMProcessContainer");
    }
}

}  // namespace
