#pragma once
// cAISvFSM: the list of the live state machines. A machine enters it when
// it is made while the AI system holds the service, and leaves it when it
// is destroyed; the service does not drive the machines.
#include <vector>

#include "world/ai/cAISvUserProcess.h"

class cAIFSM;

class cAISvFSM : public cAIService {
    KX_DECLARE_CLASS(cAISvFSM)

public:
    // One listed machine.
    class FSMInfo : public KxObject {
        KX_DECLARE_CLASS(FSMInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        cAIFSM* mpFSM = nullptr;
        cAISvFSM* mpService = nullptr;

    private:
        u64 getInfoId() const { return reinterpret_cast<uintptr_t>(this); }
        KxObject* getFSMObject() const;
    };

    cAISvFSM() = default;
    ~cAISvFSM() override;
    cAISvFSM(const cAISvFSM&) = delete;
    cAISvFSM& operator=(const cAISvFSM&) = delete;
    void buildPropertyList(KxPropertyList& list) override;

    // The service the running AI system holds, or null; never made here.
    static cAISvFSM* find();

    // Appends an entry for the machine; null is ignored.
    void addFSM(cAIFSM* machine);
    // Deletes the first entry of the machine.
    void removeFSM(cAIFSM* machine);
    u32 getFSMNum() const { return static_cast<u32>(mEntries.size()); }
    FSMInfo* getFSMInfo(u32 index) const { return index < mEntries.size() ? mEntries[index] : nullptr; }

private:
    KxObject* getFSMInfoObject(u32 index) { return getFSMInfo(index); }

    std::vector<FSMInfo*> mEntries;
};
