#pragma once
// User processes: named functions that game code registers in named
// containers with the user-process service, and that state-machine data
// names by container, so that data never names code. A reference resolves a
// container by name (and, with a category, by container class).
#include <vector>

#include "core/text/KxString.h"
#include "world/ai/cAIObject.h"

class cAIUserProcess : public cAIObject {
    KX_DECLARE_CLASS(cAIUserProcess)

public:
    void buildPropertyList(KxPropertyList& list) override;

    // The work of the process; the base does nothing.
    virtual s64 call(KxObject* object, KxObject* parameter, KxObject* context);
    // 0 when the process cannot run for these arguments, 2 when it is to get
    // the context as its object, 1 otherwise. The owner's class is not
    // checked beyond that: processes check what they read themselves.
    virtual s32 match(KxObject* object, KxObject* parameter, KxObject* context, u8 flag) const;
    // Runs the process when it matches; its result, or 0.
    s64 invoke(KxObject* object, KxObject* parameter, KxObject* context, u8 flag);

    const char* getName() const { return mName.text(); }
    const KxDTI* getOwnerClass() const { return mpOwnerClass; }
    const KxDTI* getParameterClass() const { return mpParameterClass; }

    KxString mName;
    const KxDTI* mpOwnerClass = nullptr;
    const KxDTI* mpParameterClass = nullptr;
};

class cAIUserProcessCallback : public cAIUserProcess {
    KX_DECLARE_CLASS(cAIUserProcessCallback)

public:
    using Function = s64 (*)(KxObject* object, KxObject* parameter, KxObject* context);

    s64 call(KxObject* object, KxObject* parameter, KxObject* context) override;

    Function mpFunction = nullptr;
};

class cAIUserProcessContainer : public cAIObject {
    KX_DECLARE_CLASS(cAIUserProcessContainer)

public:
    cAIUserProcessContainer() = default;
    ~cAIUserProcessContainer() override;
    cAIUserProcessContainer(const cAIUserProcessContainer&) = delete;
    cAIUserProcessContainer& operator=(const cAIUserProcessContainer&) = delete;
    void buildPropertyList(KxPropertyList& list) override;

    // Takes the process over; null does nothing.
    void addProcess(cAIUserProcess* process);
    u32 processCount() const { return static_cast<u32>(mProcesses.size()); }
    // Null beyond the end.
    cAIUserProcess* processAt(u32 index) const { return index < mProcesses.size() ? mProcesses[index] : nullptr; }
    // The first process of that name, or null.
    cAIUserProcess* findProcess(const char* name) const;
    const char* getName() const { return mName.text(); }

    KxString mName;

private:
    KxObject* getProcessObject(u32 index) { return processAt(index); }
    std::vector<cAIUserProcess*> mProcesses;
};

// The container kind that state machines use: an "update" process run when
// a state is entered and a "state" process run on every pass.
class cAIFSMProcessContainer : public cAIUserProcessContainer {
    KX_DECLARE_CLASS(cAIFSMProcessContainer)

public:
    // Names the container and adds the "update" and "state" processes of
    // the functions given (null: none), with the owner and parameter class.
    void setup(const char* name, const KxDTI* ownerClass, cAIUserProcessCallback::Function update,
               cAIUserProcessCallback::Function state, const KxDTI* parameterClass);
};

class cAIUserProcessReference : public cAIResource {
    KX_DECLARE_CLASS(cAIUserProcessReference)

public:
    void buildPropertyList(KxPropertyList& list) override;
    // The container named by the reference (of the category's class when a
    // category is given), or null.
    cAIUserProcessContainer* findContainer() const;

    KxString mContainerName;
    KxString mCategoryName;
};
