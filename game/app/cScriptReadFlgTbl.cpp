#include "game/app/cScriptReadFlgTbl.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cScriptReadFlgInfo, KxObject, 0);
KX_DEFINE_CLASS(cScriptReadFlgTbl, KxObject, 0);

void cScriptReadFlgInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "name", KX_PROP_TYPE_STRING, &mName));
    list.add(KxProperty::field(this, "flagNo", KX_PROP_TYPE_U32, &mFlagNo));
    list.add(KxProperty::field(this, "flagNum", KX_PROP_TYPE_U32, &mFlagNum));
}

void cScriptReadFlgTbl::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::fieldArray(this, "readFlg", KX_PROP_TYPE_CLASS, mEntries, ENTRY_NUM));
}
