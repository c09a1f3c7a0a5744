#pragma once
// The node graph of a graph patch: components with named ports, joined by
// Edge components from an output port of a producer to an input port of a
// consumer, kept in one list that owns them. Evaluation pulls: a consumer
// updates (or draws) the edge at an input, which forwards to the producer,
// which writes its result into the edge; the consumer then reads it there.
// A port holds at most one edge, so an output feeds exactly one consumer.
#include "core/math/KxVariable.h"
#include "core/object/KxObject.h"
#include "core/text/KxString.h"

class cDraw;

namespace nGraphComponent {

class Edge;
class List;

struct Port {
    enum Direction : s32 { INPUT = 1, OUTPUT = 2 };

    s32 mDirection = INPUT;
    KxString mName;  // the full name without its leading 'm' and 'p' letters
    u32 mId = 0;     // CRC-32 of the full name, as the patch files refer to it
    Edge* mpEdge = nullptr;
    Port* mpNext = nullptr;
};

// The id of the port named `fullName` ("mInputColor").
u32 portId(const char* fullName);

class Base : public KxObject {
    KX_DECLARE_CLASS(Base)

public:
    enum Type : u32 {
        TYPE_COLOR = 1,
        TYPE_FILTER = 2,
        TYPE_ARITHMETIC = 3,
        TYPE_VALUE = 4,
        TYPE_EDGE = 5,
        TYPE_BASE_MAP = 6,
    };
    static constexpr u32 MAX_PORTS = 5;

    ~Base() override;
    void buildPropertyList(KxPropertyList& list) override;
    // dt in sixtieths of a second.
    virtual void update(f32 dt) = 0;
    virtual void draw(cDraw& draw) = 0;
    virtual s32 queryAfterDraw() { return 0; }
    virtual void setupPorts() {}

    Port* firstPort() { return mpFirstPort; }
    // The first port with the id, or null.
    Port* findPort(u32 id);
    Base* next() const { return mpNext; }
    List* owner() const { return mpOwner; }

    bool mEnable = true;
    u32 mType = 0;
    u32 mObjectListID = 0;

protected:
    explicit Base(u32 type) : mType(type) {}
    Port* addPort(const char* fullName, s32 direction);
    Edge* edgeAt(const Port* port) const { return port != nullptr ? port->mpEdge : nullptr; }
    // Updates the edge at the port; false without one.
    bool updateInput(Port* port, f32 dt);
    bool drawInput(Port* port, cDraw& draw);
    // Hands a result to the edge at an output port, when there is one.
    void writeOutput(Port* port, const KxVariable& value);

private:
    friend class List;
    Port mPorts[MAX_PORTS];
    u32 mPortCount = 0;
    Port* mpFirstPort = nullptr;
    Port* mpLastPort = nullptr;
    Base* mpPrev = nullptr;
    Base* mpNext = nullptr;
    List* mpOwner = nullptr;
};

class Edge : public Base {
    KX_DECLARE_CLASS(Edge)

public:
    Edge() : Base(TYPE_EDGE) {}
    ~Edge() override;
    // Forwards to the producer whatever the edge's own mEnable says. An
    // edge met again while it forwards closes a cycle: that visit ends
    // there, so a cyclic graph never recurses without end.
    void update(f32 dt) override;
    void draw(cDraw& draw) override;

    // Joins the producer's output to the consumer's input, after leaving
    // the ports it held; an edge the ports held before is taken off them.
    // Nothing changes unless both ports belong to their components with the
    // right directions.
    bool link(Base* consumer, Port* input, Base* producer, Port* output);
    void unlink();

    Base* getConsumer() const { return mpConsumer; }
    Port* getConsumerPort() const { return mpConsumerPort; }
    Base* getProducer() const { return mpProducer; }
    Port* getProducerPort() const { return mpProducerPort; }

    KxVariable mValue;

private:
    Base* mpConsumer = nullptr;
    Port* mpConsumerPort = nullptr;
    Base* mpProducer = nullptr;
    Port* mpProducerPort = nullptr;
    bool mForwarding = false;
};

// The components of one patch, in order, with the first Filter as the root.
class List {
public:
    List() = default;
    ~List() { clear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    // Creates a component of the record's class at the end; null when the
    // class is no concrete component class or nothing could be created.
    Base* append(const KxDTI* record);
    void remove(Base* component);
    // Deletes every component (and with it the edges at its ports).
    void clear();
    void renumber();

    Base* first() const { return mpFirst; }
    Base* last() const { return mpLast; }
    Base* root() const { return mpRoot; }
    u32 count() const { return mCount; }
    // The first component with the list id, or null.
    Base* findById(u32 objectListId) const;

    // Whether the record's class is a component class that can be created.
    static bool isComponentClass(const KxDTI* record);

private:
    Base* firstFilter() const;

    Base* mpFirst = nullptr;
    Base* mpLast = nullptr;
    Base* mpRoot = nullptr;
    u32 mCount = 0;
};

}  // namespace nGraphComponent
