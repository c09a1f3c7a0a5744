#pragma once
// A class-record selector for editors: its properties pick a class from a
// drop-down list (by id), by name or by id. The collision utility's two
// classes below share its behaviour under their own records.
#include "core/object/KxObject.h"
#include "core/text/KxString.h"

class KxDtiSelecter : public KxObject {
    KX_DECLARE_CLASS(KxDtiSelecter)

public:
    KxDtiSelecter() = default;

    void buildPropertyList(KxPropertyList& list) override;

    // The selected record's name, "-" when none is selected.
    const char* getEditDtiName() const;
    // Selects by name from the root of the class tree; null when none has it.
    void setEditDtiName(const KxString& name);
    // The selected record's id, 0 when none.
    u32 getDtiID() const;
    void setDtiID(u32 id);
    void setDTI(KxDTI* record);
    KxDTI* getDTIRecord() const { return mpDti; }

private:
    KxDTI* mpDti = nullptr;
};

namespace KxCollisionUtil {

class KxDtiSelecterIntermediate : public ::KxDtiSelecter {
    KX_DECLARE_CLASS(KxCollisionUtil::KxDtiSelecterIntermediate)
};

class KxDtiSelecter : public KxDtiSelecterIntermediate {
    KX_DECLARE_CLASS(KxCollisionUtil::KxDtiSelecter)
};

}  // namespace KxCollisionUtil
