#pragma once
// Unit references: pointers to units that outlive a frame. Every reference is
// linked into the one cUnitRefList, which clears a reference once its unit is
// no longer alive (update, once a frame, before any deleted unit is freed)
// and when its unit is destroyed (forget, from the unit's destructor).
#include "platform/os/CriticalSection.h"

class cUnit;

class cUnitRefHolder {
public:
    virtual ~cUnitRefHolder() = default;
    // Drops what the holder names when it is no longer alive.
    virtual void validate() = 0;
    // Drops what the holder names when it is `unit`.
    virtual void forget(const cUnit* unit) = 0;

private:
    friend class cUnitRefList;
    cUnitRefHolder* mpNext = nullptr;
    cUnitRefHolder* mpPrev = nullptr;
};

class cUnitRef final : public cUnitRefHolder {
public:
    // Linked at the tail of the list, with a null target.
    explicit cUnitRef(cUnit* target = nullptr);
    cUnitRef(const cUnitRef& other);
    cUnitRef& operator=(const cUnitRef& other);
    ~cUnitRef() override;

    void validate() override;
    void forget(const cUnit* unit) override;

    cUnit* get() const { return mpTarget; }
    void set(cUnit* target) { mpTarget = target; }
    // The target's address, for property lists that show it.
    cUnit** targetSlot() { return &mpTarget; }

private:
    cUnit* mpTarget = nullptr;
};

class cUnitRefList {
public:
    static cUnitRefList& getInstance();

    void link(cUnitRefHolder* holder);
    void unlink(cUnitRefHolder* holder);
    // validate on every holder, head to tail.
    void update();
    // forget on every holder.
    void forget(const cUnit* unit);

    cUnitRefHolder* head() const { return mpHead; }
    cUnitRefHolder* tail() const { return mpTail; }

private:
    cUnitRefList() = default;

    cUnitRefHolder* mpHead = nullptr;
    cUnitRefHolder* mpTail = nullptr;
    nOs::CriticalSection mLock;
};
