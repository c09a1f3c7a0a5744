// Text values of descriptors: "string" fields hold KxString handles,
// "cstring" fields hold text pointers.
#include <cstring>
#include <utility>

#include "core/property/KxProperty.h"
#include "core/text/KxString.h"

const char* KxProperty::getText() const {
    const char* text = nullptr;
    if (isAccessor()) {
        readLayout(KX_LAYOUT_BYTES8, &text);
    } else if (const u8* slot = fieldElement(sizeof(void*))) {
        if (getType() == KX_PROP_TYPE_STRING) {
            text = reinterpret_cast<const KxString*>(slot)->text();
        } else {
            std::memcpy(&text, slot, sizeof(text));
        }
    }
    return text != nullptr ? text : "";
}

void KxProperty::setString(const KxString& value) {
    if (isAccessor()) {
        if (mSetter != nullptr) {
            callSetter(&value, sizeof(value));
        }
    } else if (u8* slot = fieldElement(sizeof(KxString))) {
        *reinterpret_cast<KxString*>(slot) = value;
    }
}

void KxProperty::setString(KxString&& value) {
    if (isAccessor()) {
        setString(static_cast<const KxString&>(value));
    } else if (u8* slot = fieldElement(sizeof(KxString))) {
        *reinterpret_cast<KxString*>(slot) = std::move(value);
    }
}

void KxProperty::setCString(const KxString& value) { setCStringText(value.text()); }

void KxProperty::setCStringText(const char* text) {
    if (isAccessor() && mSetter != nullptr) {
        callSetter(&text, sizeof(text));
    }
}

void KxProperty::copyText(const KxProperty& source) {
    if (getType() == KX_PROP_TYPE_STRING) {
        // A handle of its own, so that the two never share one.
        setString(KxString(source.getText()));
    } else {
        setCStringText(source.getText());
    }
}
