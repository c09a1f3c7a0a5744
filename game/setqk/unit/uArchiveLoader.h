#pragma once
// uArchiveLoader: a unit that keeps an archive resource loaded while it
// lives, through its one property "mprArchive". It is created through its
// class record and filled through that property.
#include "game/unit/uAppUnit.h"

class cResource;

class uArchiveLoader : public uAppUnit {
    KX_DECLARE_CLASS(uArchiveLoader)

public:
    uArchiveLoader() = default;
    uArchiveLoader(const uArchiveLoader&) = delete;
    uArchiveLoader& operator=(const uArchiveLoader&) = delete;
    // Drops the unit's reference to the archive.
    ~uArchiveLoader() override;
    void buildPropertyList(KxPropertyList& list) override;

    cResource* getArchive() const { return mprArchive; }
    // Holds `archive` with a reference of its own in place of the old one;
    // none is ignored and the held archive stays.
    void setArchive(cResource* archive);

private:
    cResource* mprArchive = nullptr;
};
