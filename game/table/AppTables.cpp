#include "game/table/AppTables.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

// The records of a table class and of its row class. KX_DEFINE_CLASS names
// its helpers by line, and each schema line defines two records, so these
// are named by the classes instead.
#define KX_APP_TABLE_RECORD(Class, tag, nameText)                                                        \
    namespace {                                                                                          \
    constexpr char kxTableName_##tag[] = nameText;                                                       \
    }                                                                                                    \
    constinit KxDTI Class::DTI{kxTableName_##tag, &KxObject::DTI, kxInstanceSize<Class>(), 0, 0,         \
                               KX_SLOT_DEFAULT, &kxCreateInstance<Class>};                               \
    namespace {                                                                                          \
    const KxClassRegistrar kxTableRegistrar_##tag{Class::DTI};                                           \
    }

#define KX_APP_TABLE_REGISTER_FIELD(kind, member) \
    properties.add(KxProperty::field(this, #member, KX_PROP_TYPE_##kind, &member));

#define KX_DEFINE_APP_TABLE(set, name, rows, layout)                                                  \
    KX_APP_TABLE_RECORD(set::APP_TABLE_##name, set##_##name, #set "::APP_TABLE_" #name)               \
    KX_APP_TABLE_RECORD(set::APP_TABLE_##name::LIST, set##_##name##_LIST, #set "::APP_TABLE_" #name "::LIST") \
    void set::APP_TABLE_##name::buildPropertyList(KxPropertyList& properties) {                        \
        properties.add(KxProperty::fieldArray(this, "list", KX_PROP_TYPE_CLASS, list, ROW_COUNT));     \
    }                                                                                                 \
    void set::APP_TABLE_##name::LIST::buildPropertyList([[maybe_unused]] KxPropertyList& properties) { \
        KX_ROW_##layout(KX_APP_TABLE_REGISTER_FIELD)                                                  \
    }

#define KX_DEFINE_VASK_TABLE(name, rows, layout) KX_DEFINE_APP_TABLE(nVask, name, rows, layout)
#define KX_DEFINE_QK_TABLE(name, rows, layout) KX_DEFINE_APP_TABLE(nQK, name, rows, layout)
#define KX_DEFINE_VX_TABLE(name, rows, layout) KX_DEFINE_APP_TABLE(nVX, name, rows, layout)

KX_APP_TABLES_VASK(KX_DEFINE_VASK_TABLE)
KX_APP_TABLES_QK(KX_DEFINE_QK_TABLE)
KX_APP_TABLES_VX(KX_DEFINE_VX_TABLE)
