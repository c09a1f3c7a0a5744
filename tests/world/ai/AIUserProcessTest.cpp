// The user-process service: registration by name, references by name and
// category, and the match rule of invoked processes.
#include <gtest/gtest.h>

#include "core/object/KxDefineClass.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/sAI.h"

namespace {

class cUserProcessTestParameter : public cAICopiableParameter {
    KX_DECLARE_CLASS(cUserProcessTestParameter)

public:
    u32 mValue = 0;
    f32 mScale = 1.0f;
};

}  // namespace

KX_DEFINE_CLASS(cUserProcessTestParameter, cAICopiableParameter, 0);

namespace {

s32 gCalls = 0;
KxObject* gLastObject = nullptr;

s64 countCall(KxObject* object, KxObject*, KxObject*) {
    ++gCalls;
    gLastObject = object;
    return 7;
}

class AIUserProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpAI = kxNew<sAI>();
        mpService = cAISvUserProcess::find();
        ASSERT_NE(mpService, nullptr);
        gCalls = 0;
        gLastObject = nullptr;
    }
    void TearDown() override { kxDelete(mpAI); }

    cAIFSMProcessContainer* fsmContainer(const char* name, const KxDTI* owner, const KxDTI* parameter) {
        auto* container = kxNew<cAIFSMProcessContainer>();
        container->setup(name, owner, nullptr, &countCall, parameter);
        return container;
    }

    sAI* mpAI = nullptr;
    cAISvUserProcess* mpService = nullptr;
};

TEST_F(AIUserProcessTest, TheFirstContainerOfANameHoldsAndOwnerClassesAreListedOnce) {
    cAIFSMProcessContainer* first = fsmContainer("SetMotion", &cAIObject::DTI, nullptr);
    const u32 generation = mpService->getGeneration();
    mpService->addContainer(first);
    EXPECT_NE(mpService->getGeneration(), generation);
    mpService->addContainer(fsmContainer("SetMotion", &cAIObject::DTI, nullptr));  // deleted at once
    mpService->addContainer(fsmContainer("SetFace", &cAIObject::DTI, nullptr));
    ASSERT_EQ(mpService->getContainerNum(), 2u);
    EXPECT_EQ(mpService->findContainer("SetMotion"), first);
    EXPECT_EQ(first->processCount(), 1u) << "only the state function was given";
    EXPECT_NE(first->findProcess("state"), nullptr);
    EXPECT_EQ(first->findProcess("update"), nullptr);
    EXPECT_EQ(mpService->getUserObjectInfoNum(), 1u);
    EXPECT_NE(mpService->findUserObjectInfo("cAIObject"), nullptr);

    const u32 before = mpService->getGeneration();
    mpService->clearContainers();
    EXPECT_EQ(mpService->getContainerNum(), 0u);
    EXPECT_NE(mpService->getGeneration(), before) << "bound data must bind again";
    EXPECT_EQ(mpService->getUserObjectInfoNum(), 1u) << "the entries stay";
}

TEST_F(AIUserProcessTest, ReferencesFindContainersByNameAndCategory) {
    auto* plain = kxNew<cAIUserProcessContainer>();
    plain->mName = "Plain";
    mpService->addContainer(plain);
    cAIFSMProcessContainer* machine = fsmContainer("Machine", nullptr, nullptr);
    mpService->addContainer(machine);
    const struct {
        const char* name;
        const char* category;
        const cAIUserProcessContainer* found;
    } cases[] = {
        {"Plain", "", plain},
        {"Plain", "cAIFSMProcessContainer", nullptr},
        {"Machine", "cAIFSMProcessContainer", machine},
        {"Machine", "cAIUserProcessContainer", machine},
        {"Machine", "cAIObject", nullptr},  // no container class
        {"Machine", "noSuchClass", nullptr},
        {"SetMatAnim", "", nullptr},
    };
    for (const auto& c : cases) {
        cAIUserProcessReference reference;
        reference.mContainerName = c.name;
        reference.mCategoryName = c.category;
        EXPECT_EQ(reference.findContainer(), c.found) << c.name << " / " << c.category;
    }
}

TEST_F(AIUserProcessTest, ProcessesRunOnlyWhenTheParameterMatchesTheirDeclaration) {
    cUserProcessTestParameter parameter;
    cAIObject owner;
    KxObject context;
    const struct {
        const KxDTI* ownerClass;
        const KxDTI* parameterClass;
        KxObject* object;
        KxObject* parameter;
        s64 result;
        KxObject* receives;
    } cases[] = {
        {nullptr, nullptr, &owner, nullptr, 7, &owner},
        {nullptr, nullptr, &owner, &parameter, 0, nullptr},
        {nullptr, &cUserProcessTestParameter::DTI, &owner, nullptr, 0, nullptr},
        {nullptr, &cUserProcessTestParameter::DTI, &owner, &parameter, 7, &owner},
        {&cAIObject::DTI, nullptr, nullptr, nullptr, 0, nullptr},  // an owner class needs an object
        {nullptr, nullptr, nullptr, nullptr, 7, nullptr},
        {&KxObject::DTI, nullptr, &owner, nullptr, 7, &context},  // the context's class: it is the object
    };
    for (const auto& c : cases) {
        gCalls = 0;
        gLastObject = nullptr;
        cAIUserProcessCallback process;
        process.mpOwnerClass = c.ownerClass;
        process.mpParameterClass = c.parameterClass;
        process.mpFunction = &countCall;
        EXPECT_EQ(process.invoke(c.object, c.parameter, &context, 1), c.result);
        EXPECT_EQ(gCalls, c.result != 0 ? 1 : 0);
        EXPECT_EQ(gLastObject, c.receives);
    }
}

TEST(AICopiableParameter, CopiesTheFieldsOfItsOwnClassOnly) {
    cUserProcessTestParameter source;
    source.mValue = 42;
    source.mScale = 0.5f;
    cUserProcessTestParameter target;
    target.copy(source);
    EXPECT_EQ(target.mValue, 42u);
    EXPECT_EQ(target.mScale, 0.5f);
    EXPECT_EQ(target.getDTI(), &cUserProcessTestParameter::DTI);
    cAICopiableParameter base;
    target.copy(base);  // a smaller class is not copied over a larger one
    EXPECT_EQ(target.mValue, 42u);
}

}  // namespace
