// The state-machine service's list of live machines, machine lists read
// from files, enumeration members resolved when a machine is bound, and the
// snapshot records through the object serialiser.
#include <gtest/gtest.h>

#include <string>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "world/ai/cAIEnum.h"
#include "world/ai/cAIFSM.h"
#include "world/ai/cAIFSMData.h"
#include "world/ai/cAIFSMSnapshot.h"
#include "world/ai/cAISvFSM.h"
#include "world/ai/rAIFSM.h"
#include "world/ai/rAIFSMList.h"
#include "world/ai/sAI.h"

namespace {

// An enumeration of three members, the first with value 0.
class cAITestColour : public nAI::EnumObject {
    KX_DECLARE_CLASS(cAITestColour)

public:
    const Entry* getEnumList(u32* count) const override {
        static const Entry entries[] = {{"Red", 0}, {"Green", 7}, {"Blue", -3}};
        *count = 3;
        return entries;
    }
};

class cAITestEnumPropKind : public nAI::EnumProp {
    KX_DECLARE_CLASS(cAITestEnumPropKind)
};

// A parameter naming members as an embedded object and by reference, and
// one through a subclass, which is not resolved.
class cAITestEnumParameter : public cAICopiableParameter {
    KX_DECLARE_CLASS(cAITestEnumParameter)

public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "mColour", KX_PROP_TYPE_CLASS, &mColour));
        list.add(KxProperty::field(this, "mpOther", KX_PROP_TYPE_CLASSREF, &mpOther));
        list.add(KxProperty::field(this, "mKind", KX_PROP_TYPE_CLASS, &mKind));
    }
    nAI::EnumProp mColour;
    nAI::EnumProp* mpOther = nullptr;
    cAITestEnumPropKind mKind;
};

}  // namespace

KX_DEFINE_CLASS(cAITestColour, nAI::EnumObject, 0);
KX_DEFINE_CLASS(cAITestEnumPropKind, nAI::EnumProp, 0);
KX_DEFINE_CLASS(cAITestEnumParameter, cAICopiableParameter, 0);

namespace {

s64 countCall(KxObject*, KxObject*, KxObject* context) {
    ++static_cast<cAIFSM::Core*>(context)->mIFree[0];
    return 0;
}

class AIServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpAI = kxNew<sAI>();
        auto* count = kxNew<cAIFSMProcessContainer>();
        count->setup("Count", nullptr, nullptr, &countCall, nullptr);
        cAISvUserProcess::find()->addContainer(count);
    }
    void TearDown() override { kxDelete(mpAI); }

    sAI* mpAI = nullptr;
};

// One state (id 0) running "Count" every frame.
cAIFSMCluster* countingCluster() {
    auto* root = kxNew<cAIFSMCluster>();
    root->mInitialStateId = 0;
    auto* node = kxNew<cAIFSMNode>();
    auto* process = kxNew<cAIFSMNodeProcess>();
    process->mContainerName = "Count";
    node->mProcesses.push(process);
    root->mNodes.push(node);
    return root;
}

rAIFSM* countingMachine() {
    auto* machine = kxNew<rAIFSM>();
    machine->setRootCluster(countingCluster());
    return machine;
}

std::string bytesOf(KxMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
}

TEST_F(AIServicesTest, MachinesAreListedOnlyWhileTheServiceExists) {
    auto* before = kxNew<cAIFSM>();
    EXPECT_EQ(cAISvFSM::find(), nullptr) << "no machine makes the service";
    auto* service = static_cast<cAISvFSM*>(mpAI->findService(&cAISvFSM::DTI));
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->getFSMNum(), 0u);
    auto* first = kxNew<cAIFSM>();
    auto* second = kxNew<cAIFSM>();
    ASSERT_EQ(service->getFSMNum(), 2u);
    EXPECT_EQ(service->getFSMInfo(0)->mpFSM, first);
    EXPECT_EQ(service->getFSMInfo(1)->mpFSM, second);
    KxPropertyList list;
    service->buildPropertyList(list);
    const KxProperty* entries = list.findByName("mFSMList");
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->getArrayCount(), 2u);
    kxDelete(first);
    ASSERT_EQ(service->getFSMNum(), 1u);
    EXPECT_EQ(service->getFSMInfo(0)->mpFSM, second);
    kxDelete(before);  // never listed
    EXPECT_EQ(service->getFSMNum(), 1u);
    kxDelete(mpAI);  // the service goes first: the machine leaves nothing behind
    mpAI = nullptr;
    kxDelete(second);
}

TEST_F(AIServicesTest, AListReadsItsNamedMachinesAndBindsThem) {
    rAIFSMList written;
    for (const char* name : {"walk", "talk"}) {
        auto* info = kxNew<rAIFSMList::Info>();
        info->mName = name;
        info->mAttribute = name[0];
        info->setFSM(countingMachine());
        written.addInfo(info);
    }
    // Resource fields stored with the second machine: no reference, and the
    // state bits that ask for a reload.
    KxPropertyList stored;
    written.getInfo(1)->mpFSM->buildPropertyList(stored);
    stored.findByName("mRefCount")->setU32(0);
    stored.findByName("mState")->setU32(0x22);
    stored.findByName("mID")->setU64(77);
    KxMemoryStream saved;
    ASSERT_TRUE(written.save(saved));
    const std::string bytes = bytesOf(saved);

    // The second entry names the first entry's machine.
    rAIFSM* shared = written.getInfo(0)->mpFSM;
    rAIFSM* own = written.getInfo(1)->mpFSM;
    written.getInfo(1)->mpFSM = shared;
    KxMemoryStream sharing;
    ASSERT_TRUE(written.save(sharing));
    written.getInfo(1)->mpFSM = own;
    std::string otherType = bytes;
    otherType[6] = 2;

    const struct {
        const char* what;
        std::string data;
        bool loads;
    } cases[] = {
        {"as written", bytes, true},
        {"a machine file's type", otherType, false},
        {"cut short", bytes.substr(0, bytes.size() - 5), false},
        {"a machine in two entries", bytesOf(sharing), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KxMemoryStream stream;
        stream.attach(const_cast<char*>(c.data.data()), static_cast<u32>(c.data.size()), KxMemoryStream::READABLE);
        rAIFSMList loaded;
        ASSERT_EQ(loaded.load(stream), c.loads);
        if (!c.loads) {
            EXPECT_EQ(loaded.getInfoNum(), 0u);
            continue;
        }
        ASSERT_EQ(loaded.getInfoNum(), 2u);
        const rAIFSMList::Info* talk = loaded.findInfo("talk");
        ASSERT_NE(talk, nullptr);
        EXPECT_EQ(talk, loaded.getInfo(1));
        EXPECT_EQ(talk->mAttribute, u32('t'));
        EXPECT_EQ(loaded.findInfo("run"), nullptr);
        ASSERT_NE(talk->mpFSM, nullptr);
        EXPECT_EQ(talk->mpFSM->getRefCount(), 1) << "the entry's own reference, not the file's count";
        EXPECT_EQ(talk->mpFSM->getState(), 0u);
        EXPECT_EQ(talk->mpFSM->getId(), 0u);
        cAIFSM machine;  // the bound "state" process runs
        ASSERT_TRUE(machine.setCoreResource(talk->mpFSM, 0));
        machine.restartCore(0);
        machine.update();
        machine.update();
        EXPECT_EQ(machine.getCore(0)->mIFree[0], 2);
    }
}

TEST_F(AIServicesTest, BindingResolvesEnumerationMembersOfExactlyThatClass) {
    const struct {
        const char* enumName;
        const char* member;
        s32 value;
    } cases[] = {
        {"cAITestColour", "Green", 7}, {"cAITestColour", "Blue", -3}, {"cAITestColour", "Pink", 0},
        {"cAITestNoSuchEnum", "Green", 0}, {"cAITestEnumPropKind", "Green", 0},  // no enumeration class
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        rAIFSM machine;
        machine.setRootCluster(countingCluster());
        auto* parameter = kxNew<cAITestEnumParameter>();
        nAI::EnumProp other;
        parameter->mpOther = &other;
        for (nAI::EnumProp* prop : {&parameter->mColour, &other, static_cast<nAI::EnumProp*>(&parameter->mKind)}) {
            prop->mValue = 99;
            prop->mEnumName = c.enumName;
            prop->mName = c.member;
        }
        machine.getRootCluster()->findNode(0)->mProcesses.at(0)->mpParameter = parameter;
        machine.bindProcesses();
        EXPECT_EQ(parameter->mColour.mValue, c.value);
        EXPECT_EQ(other.mValue, c.value);
        EXPECT_EQ(parameter->mKind.mValue, 99) << "a subclass of the member reference is left alone";
        parameter->mpOther = nullptr;
    }
}

TEST(AIFSMSnapshot, TheRecordsKeepTheirValuesThroughTheSerialiser) {
    cAIFSMData data;
    data.mIFree[7] = -5;
    data.mFFree[0] = 2.5f;
    auto* core = kxNew<cAIFSMData::Core>();
    core->mResourceId = 0x123456789ull;
    auto* cluster = kxNew<cAIFSMData::Cluster>();
    cluster->mId = 4;
    cluster->mNextId = 5;
    cluster->mStatus = 6;
    core->mClusters.push(cluster);
    auto* log = kxNew<cAIFSMData::ClusterLog>();
    log->mClusterId = 9;
    log->resizeList(3);
    log->mTransitionOnceStateList[2] = 103;
    core->mClusterLogs.push(log);
    data.mCores.push(core);

    KxMemoryStream saved;
    KxObjectSerializer writer;
    writer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    ASSERT_TRUE(writer.writeBinary(&saved, 7, &data, KxObjectSerializer::MODE_NORMAL, &cAIFSMData::DTI));
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(saved.getBuffer()), saved.tell(), KxMemoryStream::READABLE);
    KxObjectSerializer reader;
    reader.init(KxObjectSerializer::DEFAULT_CAPACITY);
    KxObject* root = reader.readBinary(&stream, 7, nullptr, &cAIFSMData::DTI);
    ASSERT_NE(root, nullptr);
    auto* read = static_cast<cAIFSMData*>(root);
    EXPECT_EQ(read->mIFree[7], -5);
    EXPECT_EQ(read->mFFree[0], 2.5f);
    ASSERT_EQ(read->mCores.count(), 1u);
    const cAIFSMData::Core* readCore = read->mCores.at(0);
    EXPECT_EQ(readCore->mResourceId, 0x123456789ull);
    ASSERT_EQ(readCore->mClusters.count(), 1u);
    EXPECT_EQ(readCore->mClusters.at(0)->mNextId, 5u);
    ASSERT_EQ(readCore->mClusterLogs.count(), 1u);
    EXPECT_EQ(readCore->mClusterLogs.at(0)->mTransitionOnceStateList, (std::vector<u32>{0, 0, 103}));
    kxDelete(root);
}

}  // namespace
