#include "game/setqk/stage/StageObjectFile.h"

#include <cstdio>

#include "core/object/KxObject.h"
#include "core/serial/KxObjectSerializer.h"

namespace nQK {

namespace {

struct ElementNames {
    char text[StageObjectFile::ELEMENT_NAME_NUM][4];
    ElementNames() {
        for (u32 i = 0; i < StageObjectFile::ELEMENT_NAME_NUM; ++i) {
            std::snprintf(text[i], sizeof(text[i]), i < 100 ? "%02u" : "%03u", i);
        }
    }
};

}  // namespace

bool StageObjectFile::read(KxStream& stream, u16 type, KxObject* self, const KxDTI* const* kinds, u32 count) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    serializer.setAllowedClasses(kinds, count);
    return serializer.readBinary(&stream, type, self) != nullptr;
}

bool StageObjectFile::write(KxStream& stream, u16 type, KxObject* self) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeBinary(&stream, type, self, KxObjectSerializer::MODE_NORMAL, self->getDTI());
}

const char* StageObjectFile::elementName(u32 index) {
    static const ElementNames names;
    return index < ELEMENT_NAME_NUM ? names.text[index] : "";
}

}  // namespace nQK
