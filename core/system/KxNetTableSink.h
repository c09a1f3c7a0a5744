#pragma once
// KxNetTableSink: a small reference-counted object through which the game
// hands the online platform object (core/KxNetPlatform.h) a table of names.
//
// It is an object part (a KxObject without a record of its own) followed by
// an interface part, KxNetInterface, which is what query hands out. Usage:
//     KxNetTableSink* sink = KxNetTableSink::create();
//     KxNetInterface* face = nullptr;
//     if (sink->query(KxNetTableSink::INTERFACE_ID, &face)) {
//         KxNetTableSink::fromInterface(face)->setNameTable(table);
//         face->release();   // the last release deletes the sink
//     }
// The count is plain, not atomic: a sink belongs to one thread.
#include "core/system/KxNetPlatform.h"
#include "core/object/KxObject.h"
#include "platform/types.h"

// The interface base: interface queries and reference counting. Objects that
// carry it are deleted by their last release, never through it.
class KxNetInterface {
public:
    // Interface number that every such object answers.
    static constexpr u32 BASE_ID = 0;

    // Stores this interface in `out` and adds a reference when the object
    // answers `number`; otherwise stores null and returns false.
    virtual bool query(u32 number, KxNetInterface** out) = 0;
    // The new count.
    virtual u32 addRef() = 0;
    // The new count; at 0 the object is deleted.
    virtual u32 release() = 0;

protected:
    KxNetInterface() = default;
    ~KxNetInterface() = default;
    KxNetInterface(const KxNetInterface&) = default;
    KxNetInterface& operator=(const KxNetInterface&) = default;
};

class KxNetTableSink : public KxObject, public KxNetInterface {
public:
    // Interface number of the table sink.
    static constexpr u32 INTERFACE_ID = 40;

    // A sink with count 0 in a block from the GLOBAL slot; null without memory.
    static KxNetTableSink* create();
    // The sink whose interface part query handed out.
    static KxNetTableSink* fromInterface(KxNetInterface* face) { return static_cast<KxNetTableSink*>(face); }

    KxNetTableSink() = default;

    // Answers BASE_ID and INTERFACE_ID.
    bool query(u32 number, KxNetInterface** out) override;
    u32 addRef() override;
    u32 release() override;

    // Pass the table on to the platform object, which keeps the pointers;
    // nothing happens while there is no platform object.
    virtual void setNameTable(const KxNetNameTable& table);
    virtual void setNameValueTable(const KxNetNameValueTable& table);

    u32 getRefCount() const { return mRefCount; }

private:
    u32 mRefCount = 0;
};
