#include "tools/stage_writer/StageWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/resource/sResource.h"
#include "core/container/KxArray.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxRect.h"
#include "core/property/KxPropertyList.h"
#include "core/property/KxPropertyTypeHandler.h"
#include "core/serial/KxObjectSerializer.h"

namespace nStageWriter {

namespace {

bool isUnsigned(u16 type) { return type == KX_PROP_TYPE_U8 || type == KX_PROP_TYPE_U16 || type == KX_PROP_TYPE_U32; }

bool parseInteger(const std::string& text, u16 type, u64& bits) {
    if (text == "true" || text == "false") {
        bits = text == "true" ? 1 : 0;
        return type == KX_PROP_TYPE_BOOL;
    }
    const u32 width = kxPropertyValueSize(type) * 8;
    errno = 0;
    char* end = nullptr;
    if (width >= 64) {
        // The whole range of the type: no bound to check beyond the parse.
        if (type == KX_PROP_TYPE_U64) {
            if (text.empty() || text[0] == '-') return false;
            bits = std::strtoull(text.c_str(), &end, 10);
        } else {
            bits = static_cast<u64>(std::strtoll(text.c_str(), &end, 10));
        }
        return !text.empty() && *end == '\0' && errno == 0;
    }
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0) return false;
    const long long lowest = type == KX_PROP_TYPE_BOOL ? 0 : -(1LL << (width - 1));
    const long long highest = type == KX_PROP_TYPE_BOOL ? 1 : isUnsigned(type) ? (1LL << width) - 1 : (1LL << (width - 1)) - 1;
    if (value < lowest || value > highest) return false;
    bits = static_cast<u64>(value);
    return true;
}

bool parseNumbers(const std::string& text, std::vector<f32>& numbers, size_t wanted) {
    std::istringstream in(text);
    f32 value = 0.0f;
    while (in >> value) numbers.push_back(value);
    return in.eof() && numbers.size() == wanted;
}

bool setVectorValue(KxProperty& property, const std::string& text) {
    std::vector<f32> n;
    switch (property.getType()) {
        case KX_PROP_TYPE_VECTOR3:
            if (!parseNumbers(text, n, 3)) return false;
            property.setVector3(KxVector3{n[0], n[1], n[2], 0.0f});
            return true;
        case KX_PROP_TYPE_VECTOR4:
            if (!parseNumbers(text, n, 4)) return false;
            property.setFromVector4(KxVector4{n[0], n[1], n[2], n[3]});
            return true;
        case KX_PROP_TYPE_RECT: {
            if (!parseNumbers(text, n, 4)) return false;
            const KxRect rect{s32(n[0]), s32(n[1]), s32(n[2]), s32(n[3])};
            property.setRect(rect);
            return true;
        }
        default: return false;
    }
}

bool isResourceReference(const KxProperty& property) {
    // Without the manager no "resource" type is registered: its descriptors
    // carry the bare custom code, with no handler.
    if (property.getType() < 128) return false;
    const KxPropertyTypeHandler* handler = kxCustomPropertyType(property.getType());
    return handler == nullptr || std::strcmp(handler->getName(), "resource") == 0;
}

// The manager's entry of the resource that "CLASS PATH" names, made without
// loading the resource: the object writer writes its class and path. Null
// for "null"; false for another text, a class that is no resource class or
// a path the manager refuses.
bool resourceOf(const std::string& text, cResource*& resource, std::string& error) {
    resource = nullptr;
    if (text == "null") return true;
    const size_t blank = text.find(' ');
    KxDTI* record = blank != std::string::npos ? cResource::DTI.findByName(text.substr(0, blank).c_str()) : nullptr;
    if (record == nullptr) {
        error = "\"" + text + "\" names no resource class and path";
        return false;
    }
    resource = sResource::getInstance()->getResource(record, text.c_str() + blank + 1, sResource::OPTION_CREATE_ONLY);
    if (resource == nullptr) error = "no resource entry for \"" + text + "\"";
    return resource != nullptr;
}

// Stores a resource reference as the serialiser's reader does: a setter
// holds a reference of its own, a field takes the entry's.
bool setResourceValue(KxProperty& property, const std::string& text, std::string& error) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) {
        error = "the resource reference " + std::string(property.mName) + " needs the resource manager";
        return false;
    }
    cResource* resource = nullptr;
    if (!resourceOf(text, resource, error)) return false;
    if (property.isAccessor()) {
        property.writeLayout(KxProperty::KX_LAYOUT_BYTES8, &resource);
        manager->release(resource);
        return true;
    }
    cResource* previous = nullptr;
    property.readLayout(KxProperty::KX_LAYOUT_BYTES8, &previous);
    property.writeLayout(KxProperty::KX_LAYOUT_BYTES8, &resource);
    manager->release(previous);
    return true;
}

bool setValue(KxProperty& property, const std::string& text) {
    const u16 type = property.getType();
    if (type == KX_PROP_TYPE_EVENT || type == KX_PROP_TYPE_EVENT32 || type == KX_PROP_TYPE_EVENT64) {
        property.fireEvent();
        return true;
    }
    if (type == KX_PROP_TYPE_VECTOR3 || type == KX_PROP_TYPE_VECTOR4 || type == KX_PROP_TYPE_RECT) {
        return setVectorValue(property, text);
    }
    if (type == KX_PROP_TYPE_F32) {
        char* end = nullptr;
        const float value = std::strtof(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(value)) return false;
        property.setF32(value);
        return true;
    }
    u64 bits = 0;
    if (!parseInteger(text, type, bits)) return false;
    switch (property.valueSize()) {
        case 1: property.setU8(static_cast<u8>(bits)); return true;
        case 2: property.setU16(static_cast<u16>(bits)); return true;
        case 4: property.setU32(static_cast<u32>(bits)); return true;
        case 8: property.setU64(bits); return true;
        default: return false;
    }
}

// The property named by "name" or "name[i]", pointed at its element.
KxProperty* findProperty(KxPropertyList& list, const std::string& path, std::string& error) {
    std::string name = path;
    u32 index = 0;
    const size_t open = path.find('[');
    if (open != std::string::npos && path.back() == ']') {
        name = path.substr(0, open);
        index = static_cast<u32>(std::strtoul(path.c_str() + open + 1, nullptr, 10));
    }
    KxProperty* property = list.findByName(name.c_str());
    if (property == nullptr) {
        error = "no property " + name;
        return nullptr;
    }
    property->mIndex = index;
    return property;
}

bool applyValues(KxObject* object, const std::vector<Value>& values, std::string& error) {
    KxPropertyList list;
    object->buildPropertyList(list);
    for (const Value& value : values) {
        KxProperty* property = findProperty(list, value.property, error);
        if (property == nullptr) return false;
        if (isResourceReference(*property)) {
            if (!setResourceValue(*property, value.text, error)) return false;
            continue;
        }
        if (!setValue(*property, value.text)) {
            error = "\"" + value.text + "\" does not fit " + value.property;
            return false;
        }
    }
    return true;
}

// The object a "class" property holds at `index`, or null.
KxObject* embeddedObject(KxObject* owner, const std::string& name, u32 index, std::string& error) {
    KxPropertyList list;
    owner->buildPropertyList(list);
    KxProperty* property = list.findByName(name.c_str());
    if (property == nullptr || property->getType() != KX_PROP_TYPE_CLASS) {
        error = "no embedded records " + name;
        return nullptr;
    }
    property->mIndex = index;
    KxObject* object = property->getObject();
    if (object == nullptr) error = "no record " + std::to_string(index) + " in " + name;
    return object;
}

KxObject* create(const std::string& className, std::string& error) {
    KxDTI* record = KxObject::DTI.findByName(className.c_str());
    KxObject* object = record != nullptr && record->canCreate() ? record->newInstance() : nullptr;
    if (object == nullptr) error = "cannot create " + className;
    return object;
}

bool fill(KxObject* object, const Object& description, std::string& error) {
    if (!applyValues(object, description.values, error)) return false;
    for (const Embedded& embedded : description.embedded) {
        KxObject* record = embeddedObject(object, embedded.property, embedded.index, error);
        if (record == nullptr || !applyValues(record, embedded.values, error)) return false;
    }
    for (const List& list : description.lists) {
        KxObject* target = embeddedObject(object, list.property, 0, error);
        if (target == nullptr) return false;
        if (!target->isKindOf(&KxArray::DTI)) {
            error = list.property + " is no list";
            return false;
        }
        auto* array = static_cast<KxArray*>(target);
        array->setAutoDelete(true);
        for (const Object& element : list.elements) {
            KxObject* entry = create(element.className, error);
            if (entry == nullptr) return false;
            array->push(entry);
            if (!fill(entry, element, error)) return false;
        }
    }
    return true;
}

}  // namespace

KxObject* build(const Object& description, std::string& error) {
    KxObject* root = create(description.className, error);
    if (root == nullptr) return nullptr;
    if (!fill(root, description, error)) {
        kxDelete(root);
        return nullptr;
    }
    return root;
}

bool fileBytes(KxObject* root, uint16_t type, std::string& out) {
    KxMemoryStream stream;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    if (!serializer.writeBinary(&stream, type, root, KxObjectSerializer::MODE_NORMAL, root->getDTI())) return false;
    out.assign(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
    return true;
}

std::string hostFileOf(const std::string& root, const std::string& path, const std::string& extension) {
    std::string host = root + "/" + path + "." + extension;
    for (char& c : host)
        if (c == '\\') c = '/';
    return host;
}

bool writeStageFile(const std::string& hostPath, uint16_t type, const Object& description, std::string& error) {
    KxObject* root = build(description, error);
    if (root == nullptr) return false;
    std::string bytes;
    const bool written = fileBytes(root, type, bytes);
    kxDelete(root);
    if (!written) {
        error = "the object writer failed for " + description.className;
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
    std::ofstream file(hostPath, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + hostPath;
        return false;
    }
    return true;
}

}  // namespace nStageWriter
