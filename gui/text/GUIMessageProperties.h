#pragma once
// The property list the message and text objects and instances share,
// registered on the owner so that layouts bind the setters to the object
// itself (the owner derives from nGUI::MessageText beside its GUI base).
#include "core/property/KxPropertyList.h"
#include "gui/text/GUIMessageText.h"

namespace nGUI {

template <class Owner>
void addMessageProperties(KxPropertyList& list, Owner* owner) {
    using M = MessageText;
    list.add(KxProperty::accessor<&M::getColor, &M::setColor>(owner, "Color", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&M::getAlpha, &M::setAlpha>(owner, "Alpha", KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&M::getColor, &M::setRGB>(owner, "RGB", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&M::getFontStyleId, &M::setFontStyleId>(owner, "FontStyleId", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getBlendState, &M::setBlendState>(owner, "BlendState", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getFontValue, &M::setFontValue>(owner, "Font", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getFontFilter0, &M::setFontFilter0>(owner, "FontFilter0", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getFontFilter1, &M::setFontFilter1>(owner, "FontFilter1", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getSamplerState, &M::setSamplerState>(owner, "SamplerState", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getAutoWrap, &M::setAutoWrap>(owner, "AutoWrap", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getAutoShortening, &M::setAutoShortening>(owner, "AutoShortening",
                                                                                KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&M::getAutoScale, &M::setAutoScale>(owner, "AutoScale", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&M::getMonospace, &M::setMonospace>(owner, "Monospace", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&M::getUseRuby, &M::setUseRuby>(owner, "UseRuby", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&M::getLineSpace, &M::setLineSpace>(owner, "LineSpace", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&M::getLetterSpace, &M::setLetterSpace>(owner, "LetterSpace", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&M::getTextDirection, &M::setTextDirection>(owner, "TextDirection",
                                                                              KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getLayoutValue, &M::setLayoutValue>(owner, "Layout", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getLetterHAlign, &M::setLetterHAlign>(owner, "LetterHAlign", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getLetterVAlign, &M::setLetterVAlign>(owner, "LetterVAlign", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getIconColorType, &M::setIconColorType>(owner, "IconColorType",
                                                                              KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getFontSize, &M::setFontSize>(owner, "FontSize", KX_PROP_TYPE_SIZE));
    list.add(KxProperty::accessor<&M::getSize, &M::setSize>(owner, "Size", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&M::getMessageId, &M::setMessageId>(owner, "MessageId", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&M::getMessageIndex, &M::setMessageIndex>(owner, "MessageIndex",
                                                                            KX_PROP_TYPE_CSTRING));
}

template <class Owner>
void addTypingProperties(KxPropertyList& list, Owner* owner) {
    using M = MessageText;
    list.add(KxProperty::accessor<&M::getTypingSpeed, &M::setTypingSpeed>(owner, "TypingSpeed", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&M::getTypingEvent, &M::setTypingEvent>(owner, "TypingEvent", KX_PROP_TYPE_BOOL));
}

}  // namespace nGUI
