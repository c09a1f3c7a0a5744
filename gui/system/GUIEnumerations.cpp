#include "gui/system/GUIEnumerations.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(nGUI::WrapPoint, KxObject, 0);
KX_DEFINE_CLASS(nGUI::BlendState, KxObject, 0);
KX_DEFINE_CLASS(nGUI::SamplerState, KxObject, 0);
KX_DEFINE_CLASS(nGUI::Language, KxObject, 0);

namespace nGUI {

const char* const Language::CODES[LANGUAGE_NUM] = {"jpn", "eng", "fre", "spa", "ger", "ita", "kor", "chT",
                                                   "chS", "por", "rus", "pol", "dut", "fin", "swe", "dan",
                                                   "nor", "cze", "hun", "slo", "oth", "ptB"};
const char* const Language::NAMES[LANGUAGE_NUM] = {
    "Japanese", "English", "French", "Spanish", "German",  "Italian",   "Korean",    "ChineseT",
    "ChineseS", "Portuguese", "Russian", "Polish", "Dutch", "Finnish", "Swedish", "Danish",
    "Norwegian", "Czech", "Hungarian", "Slovak", "Other", "PortugueseBR"};

void* WrapPoint::allocate(u32 size, u32 alignment) {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    return allocator != nullptr ? allocator->allocTagged(size, alignment, DTI.getId()) : nullptr;
}

void WrapPoint::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "Unicode", KX_PROP_TYPE_U32, &mCode));
    list.add(KxProperty::field(this, "Start a new line after continued wrap points", KX_PROP_TYPE_BOOL, &mStartNewLine));
    list.add(KxProperty::field(this, "Valid", KX_PROP_TYPE_BOOL, &mValid));
}

const char* getLanguageCode(u32 index) { return index < LANGUAGE_NUM ? Language::CODES[index] : nullptr; }

f32 getFrameRate(u32 mode) { return mode == 1 ? 30.0f : 60.0f; }

}  // namespace nGUI
