#include "core/object/KxDtiArray.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(KxDtiArray, KxObject, 0);
KX_DEFINE_CLASS(KxDtiArray::DtiSave, KxObject, 0);
KX_DEFINE_CLASS(KxDtiArray::DtiSearchParam, KxObject, 0);

// The labels are Shift-JIS text, as every text in memory is.
void KxDtiArray::DtiSearchParam::buildPropertyList(KxPropertyList& list) {
    // "DTI名称ネストスペースON/OFF"
    list.add(KxProperty::field(this, "DTI\x96\xBC\x8F\xCC\x83l\x83X\x83g\x83X\x83y\x81[\x83XON/OFF",
                               KX_PROP_TYPE_BOOL, &mNestSpaces));
    // "DTI名称ソートON/OFF"
    list.add(KxProperty::field(this, "DTI\x96\xBC\x8F\xCC\x83\x5C\x81[\x83gON/OFF", KX_PROP_TYPE_BOOL,
                               &mSortNames));
    // "DTI検索ネスト"
    list.add(KxProperty::field(this, "DTI\x8C\x9F\x8D\xF5\x83l\x83X\x83g", KX_PROP_TYPE_S32, &mNestDepth));
    // "抽象クラスを対象に含める"
    list.add(KxProperty::field(
        this, "\x92\x8A\x8F\xDB\x83N\x83\x89\x83X\x82\xF0\x91\xCE\x8F\xDB\x82\xC9\x8A\xDC\x82\xDF\x82\xE9",
        KX_PROP_TYPE_BOOL, &mIncludeAbstract));
    // "隠しクラスも対象に含める"
    list.add(KxProperty::field(
        this, "\x89" "B\x82\xB5\x83N\x83\x89\x83X\x82\xE0\x91\xCE\x8F\xDB\x82\xC9\x8A\xDC\x82\xDF\x82\xE9",
        KX_PROP_TYPE_BOOL, &mIncludeHidden));
}

const char* KxDtiArray::DtiSave::getName() const {
    const char* name = mpDti != nullptr ? mpDti->getName() : nullptr;
    return name != nullptr ? name : "";
}

// Without a setter a written name changes nothing.
void KxDtiArray::DtiSave::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&DtiSave::getName>(this, "Name", KX_PROP_TYPE_STRING, KX_PROP_READONLY));
}

KxDtiArray::KxDtiArray() { DtiArray.setAutoDelete(true); }

KxDtiArray::~KxDtiArray() { DtiArray.deleteAll(true); }

void KxDtiArray::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mDtiSearchParam", KX_PROP_TYPE_CLASS, &mDtiSearchParam));
    list.add(KxProperty::field(this, "DtiArray", KX_PROP_TYPE_CLASS, &DtiArray));
}

KxDtiArray::DtiSave* KxDtiArray::getEntry(u32 index) const {
    KxObject* element = DtiArray.get(index);
    return kxCast<DtiSave>(element);
}
