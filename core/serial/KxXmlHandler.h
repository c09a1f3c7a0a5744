#pragma once
// Receiver of the events of KxXmlReader::parse. The base does nothing with
// them; a derived handler overrides what it needs and may stop the parse at
// any time by calling error (or setFailed).
#include "platform/types.h"

struct KxXmlAttribute {
    const char* mpName;
    const char* mpValue;
};

class KxXmlHandler {
public:
    KxXmlHandler() = default;
    virtual ~KxXmlHandler() = default;

    // The stream ended without an error.
    virtual void endDocument() {}
    // An end tag, or the end of an empty element.
    virtual void endElement(const char* /*pName*/) {}
    // Element text; length counts the NUL, except for the pieces of a long text.
    virtual void characters(const char* /*pText*/, s32 /*length*/) {}
    virtual void processingInstruction(const char* /*pTarget*/, const char* /*pData*/) {}
    // "<?x" has been read.
    virtual void xmlDeclaration() {}
    // A start tag ended; the strings live only during the call.
    virtual void startElement(const char* /*pName*/, const KxXmlAttribute* /*pAttributes*/, u32 /*count*/) {}
    // The parse fails; the base marks the handler failed.
    virtual void error(const char* pMessage);

    bool hasFailed() const { return mFailed; }

    // The value of the first attribute named pName, or "" when there is none.
    static const char* findAttribute(const char* pName, const KxXmlAttribute* pAttributes, u32 count);
    static bool hasAttribute(const char* pName, const KxXmlAttribute* pAttributes, u32 count);

protected:
    void setFailed() { mFailed = true; }

private:
    bool mFailed = false;
};
