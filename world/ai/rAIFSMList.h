#pragma once
// rAIFSMList ("fsl"): a named list of state machines, a binary object file
// of type 1 whose root is the list itself; every entry owns a machine stored
// inside the list file.
#include "app/resource/cResource.h"
#include "core/text/KxString.h"
#include "world/ai/cAIOwnedList.h"

class rAIFSM;

class rAIFSMList : public cResource {
    KX_DECLARE_CLASS(rAIFSMList)

public:
    // One named machine of the list.
    class Info : public KxObject {
        KX_DECLARE_CLASS(Info)

    public:
        Info();
        ~Info() override;
        Info(const Info&) = delete;
        Info& operator=(const Info&) = delete;
        void buildPropertyList(KxPropertyList& list) override;
        // Takes the machine over; the one held before is deleted.
        void setFSM(rAIFSM* machine);

        KxString mName;
        u32 mAttribute = 0;
        rAIFSM* mpFSM = nullptr;

    private:
        KxObject* getFSMObject() const;
        void setFSMObject(KxObject* object);
    };

    static constexpr u16 TYPE = 1;
    static constexpr u32 ATTR = ATTR_CLASS_02 | ATTR_NATIVE;

    rAIFSMList();
    ~rAIFSMList() override;
    rAIFSMList(const rAIFSMList&) = delete;
    rAIFSMList& operator=(const rAIFSMList&) = delete;
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "fsl"; }
    // Reads the list and binds every machine's node processes. False, with
    // nothing kept, for another file or a graph that is no tree of entries
    // and machine data (as the machine resource's reader refuses).
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;
    virtual void bindProcesses();

    u32 getInfoNum() const { return mInfos.count(); }
    Info* getInfo(u32 index) const { return mInfos.at(index); }
    // The first entry of that name, or null.
    Info* findInfo(const char* name) const;
    // Takes the entry over (a list built in memory).
    void addInfo(Info* info) { mInfos.push(info); }
    // Forgets the entries without deleting them.
    void dropEntries() { mInfos.drop(); }

private:
    KxObject* getInfoObject(u32 index) { return mInfos.at(index); }
    void setInfoObject(KxObject* object, u32 index) { mInfos.set(index, object); }
    u32 getInfoCount() { return mInfos.count(); }
    void resizeInfos(u32 count) { mInfos.resize(count); }
    bool adopt(rAIFSMList* read, const std::vector<KxObject*>& made);

    cAIOwnedList<Info> mInfos;
};
