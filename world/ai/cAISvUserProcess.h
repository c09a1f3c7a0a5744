#pragma once
// The AI's services and the user-process service: the containers of named
// user processes that the episode sets register, found by name when
// state-machine data is bound. Every change of the container list raises a
// generation number, by which bound data knows to bind again.
#include <mutex>
#include <vector>

#include "world/ai/cAIObject.h"
#include "world/ai/cAIUserProcess.h"

class cAIService : public cAIObject {
    KX_DECLARE_CLASS(cAIService)

public:
    cAIService() = default;
    cAIService(const cAIService&) = delete;
    cAIService& operator=(const cAIService&) = delete;
    // Guards the service's own lists.
    void lock() { mLock.lock(); }
    void unlock() { mLock.unlock(); }

private:
    std::mutex mLock;
};

class cAISvUserProcess : public cAIService {
    KX_DECLARE_CLASS(cAISvUserProcess)

public:
    // One entry per owner class that a registered process names.
    class UserObjectInfo : public KxObject {
        KX_DECLARE_CLASS(UserObjectInfo)

    public:
        const KxDTI* mpOwnerClass = nullptr;
        KxObject* mpObject = nullptr;
    };

    ~cAISvUserProcess() override;
    void buildPropertyList(KxPropertyList& list) override;

    // The service of the running AI system, or null without one.
    static cAISvUserProcess* find();

    // Takes the container over. A second container of a registered name is
    // deleted at once: the first registration of a name holds.
    void addContainer(cAIUserProcessContainer* container);
    // Deletes every container; the user-object entries stay.
    void clearContainers();
    // The first container of that name, or null.
    cAIUserProcessContainer* findContainer(const char* name) const;
    // The first container of that name that is of the class or derives
    // from it, or null.
    cAIUserProcessContainer* findContainerOfClass(const char* name, const KxDTI* record) const;
    // The first entry whose owner class has that name, or null.
    UserObjectInfo* findUserObjectInfo(const char* className) const;

    u32 getContainerNum() const { return static_cast<u32>(mContainers.size()); }
    cAIUserProcessContainer* getContainer(u32 index) const {
        return index < mContainers.size() ? mContainers[index] : nullptr;
    }
    u32 getUserObjectInfoNum() const { return static_cast<u32>(mUserObjects.size()); }
    // Raised by every change of the containers: processes bound before it
    // may be deleted.
    u32 getGeneration() const { return mGeneration; }

private:
    KxObject* getContainerObject(u32 index) { return getContainer(index); }
    void addUserObjectInfo(const KxDTI* ownerClass);

    std::vector<cAIUserProcessContainer*> mContainers;
    std::vector<UserObjectInfo*> mUserObjects;
    u32 mGeneration = 1;
};
