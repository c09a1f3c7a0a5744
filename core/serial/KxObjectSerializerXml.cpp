// The XML form of KxObjectSerializer: one "class" element for the root, one
// element per property, objects referenced more than once named by their
// object-table index ("id") and expanded at their first occurrence only.
#include "core/text/KxNumberText.h"
#include "core/object/KxDeleteWatch.h"
#include "core/object/KxObject.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/io/KxStream.h"
#include "core/serial/KxXmlObjectHandler.h"
#include "core/serial/KxXmlPropertyValue.h"
#include "core/serial/KxXmlReader.h"
#include "core/serial/KxXmlWriter.h"

namespace {

// No array element is shorter: "<u8/>" takes 5 bytes.
constexpr u32 kShortestElementBytes = 4;

bool isObjectType(u16 type) { return type == KX_PROP_TYPE_CLASS || type == KX_PROP_TYPE_CLASSREF; }

bool isWrittenAsXml(const KxProperty& descriptor, s32 mode) {
    return (descriptor.mAttr & KX_PROP_TRANSIENT) == 0 && KxObjectSerializer::passesMode(descriptor.mAttr, mode) &&
           kxXmlHasPropertyForm(descriptor.getType());
}

// An object-bearing element may be opened while the reader can still give it
// a level of its own; the writer counts the open elements from 1.
bool roomForLevel(const KxXmlWriter& writer) { return writer.depth() < KxXmlObjectHandler::MAX_LEVELS; }

// The referenced descriptor by its owner's class and table index, its type
// code, name and element index.
void writeDescriptorValue(const KxObjectSerializer& serializer, KxXmlWriter& writer, const KxProperty& descriptor) {
    KxProperty referenced;
    descriptor.getProperty(referenced);
    const KxObject* owner = static_cast<const KxObject*>(referenced.mOwner);
    writer.addAttribute("classname", owner != nullptr ? owner->getDTI()->getName() : "null");
    writer.addAttribute("classid", kxFormatSigned(owner != nullptr ? serializer.findObjectIndex(owner) : 0).c_str());
    writer.addAttribute("ptype", kxFormatSigned(referenced.getType()).c_str());
    writer.addAttribute("pname", referenced.mName != nullptr ? referenced.mName : "");
    writer.addAttribute("index", kxFormatSigned(s32(referenced.mIndex)).c_str());
}

bool writeElementValue(KxObjectSerializer& serializer, KxXmlWriter& writer, const KxProperty& descriptor, s32 mode) {
    const u16 type = descriptor.getType();
    if (isObjectType(type)) {
        const bool expand = (descriptor.mAttr & KX_PROP_REFERENCE) == 0;
        return serializer.writeXmlObject(writer, descriptor.getObject(), expand, mode) && !writer.hasFailed();
    }
    if (type == KX_PROP_TYPE_PROPERTY || type == KX_PROP_TYPE_PROPERTYLIST) {
        writeDescriptorValue(serializer, writer, descriptor);
    } else {
        kxXmlWritePropertyValue(writer, descriptor);
    }
    return true;
}

// One element of the descriptor's type holding the current element's value;
// with its name outside arrays (pName not null).
bool writeValueElement(KxObjectSerializer& serializer, KxXmlWriter& writer, const KxProperty& descriptor,
                  const char* pName, s32 mode) {
    if (isObjectType(descriptor.getType()) && !roomForLevel(writer)) {
        return false;
    }
    writer.beginElement(kxPropertyTypeName(descriptor));
    if (pName != nullptr) {
        writer.addAttribute("name", pName);
    }
    const bool written = writeElementValue(serializer, writer, descriptor, mode);
    writer.endElement();
    return written;
}

bool writePropertyElements(KxObjectSerializer& serializer, KxXmlWriter& writer, KxProperty& descriptor, s32 mode) {
    const char* name = descriptor.mName != nullptr ? descriptor.mName : "";
    if (!descriptor.isArray()) {
        return writeValueElement(serializer, writer, descriptor, name, mode);
    }
    if (!roomForLevel(writer)) {
        return false;
    }
    const u32 count = descriptor.getArrayCount();
    writer.beginElement("array");
    writer.addAttribute("name", name);
    writer.addAttribute("type", kxPropertyTypeName(descriptor));
    writer.addAttribute("count", kxFormatUnsigned(count).c_str());
    bool written = true;
    for (u32 i = 0; i < count && written; ++i) {
        descriptor.mIndex = i;
        written = writeValueElement(serializer, writer, descriptor, nullptr, mode);
    }
    writer.endElement();
    return written;
}

} // namespace

bool KxObjectSerializer::writeXml(KxStream* stream, const char* documentName, KxObject* root, s32 mode, bool raw) {
    if (stream == nullptr || !stream->canWrite() || !beginObjectTable()) {
        return false;
    }
    const bool counted = countReferences(root, true, mode);
    clearMarks();
    bool written = false;
    if (counted) {
        KxXmlWriter writer(stream, raw ? KxXmlWriter::KX_XML_WRITE_BYTES : KxXmlWriter::KX_XML_WRITE_UTF8);
        writer.writeDeclaration();
        writer.beginElement("class");
        writer.addAttribute("name", documentName != nullptr ? documentName : "");
        written = writeXmlObject(writer, root, true, mode);
        writer.endElement();
        writer.finish();
        writer.flushStream();
        written = written && !writer.hasFailed();
    }
    endObjectTable();
    return written;
}

bool KxObjectSerializer::writeXmlObject(KxXmlWriter& writer, KxObject* object, bool expand, s32 mode) {
    if (object == nullptr) {
        writer.addAttribute("type", "null");
        return true;
    }
    writer.addAttribute("type", object->getDTI()->getName());
    s32 index = findObjectIndex(object);
    if (index < 0) {
        index = addObject(object);
    }
    ObjectEntry* entry = entryAt(index);
    if (entry == nullptr) {
        return false;
    }
    if ((entry->mWord & ENTRY_COUNTER_MASK) > 1) {
        writer.addAttribute("id", kxFormatUnsigned(u32(index)).c_str());
    }
    if ((entry->mWord & ENTRY_MARK) != 0 || !expand) {
        return true;
    }
    entry->mWord |= ENTRY_MARK;
    KxPropertyList list;
    object->buildPropertyList(list);
    for (KxProperty* descriptor = list.first(); descriptor != nullptr; descriptor = descriptor->mNext) {
        if (isWrittenAsXml(*descriptor, mode) && !writePropertyElements(*this, writer, *descriptor, mode)) {
            return false;
        }
    }
    return true;
}

KxObject* KxObjectSerializer::readXml(KxStream* stream, const char* /*documentName*/, KxObject* root, s32 mode,
                                      bool raw, const KxDTI* expected) {
    if (stream == nullptr || !stream->canRead() || !beginObjectTable()) {
        return nullptr;
    }
    const KxDeleteWatch watch(onDelete, this);
    KxXmlReader reader(stream, raw ? KxXmlReader::KX_XML_READ_BYTES : KxXmlReader::KX_XML_READ_SJIS);
    KxXmlObjectHandler handler(*this, root, mode, expected);
    if (stream->canSeek() && stream->getSize() > stream->tell()) {
        handler.limitArrayCounts((stream->getSize() - stream->tell()) / kShortestElementBytes);
    }
    const bool parsed = reader.parse(&handler);
    endObjectTable();
    return parsed ? handler.getRoot() : nullptr;
}
