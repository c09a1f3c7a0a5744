#include "fx/screen/nGraphComponent.h"

#include "core/math/KxCrc32.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/GraphDrawComponents.h"

KX_DEFINE_CLASS_NO_CREATE(nGraphComponent::Base, KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(nGraphComponent::Edge, nGraphComponent::Base, 0);

namespace nGraphComponent {

u32 portId(const char* fullName) { return kxCrc32(fullName, 0xFFFFFFFFu); }

// ---- Base ----

Base::~Base() {
    // Deleting an edge takes it off this port and out of its list.
    for (Port* port = mpFirstPort; port != nullptr; port = port->mpNext) {
        if (port->mpEdge != nullptr) kxDelete(port->mpEdge);
    }
    if (mpOwner != nullptr) mpOwner->remove(this);
}

void Base::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U32, &mType, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mObjectListID", KX_PROP_TYPE_U32, &mObjectListID, KX_PROP_READONLY));
}

Port* Base::addPort(const char* fullName, s32 direction) {
    if (mPortCount == MAX_PORTS) return nullptr;
    Port& port = mPorts[mPortCount++];
    port.mDirection = direction;
    port.mId = portId(fullName);
    const char* shown = fullName;
    while (*shown == 'm' || *shown == 'p') ++shown;
    port.mName = shown;
    if (mpLastPort != nullptr) mpLastPort->mpNext = &port;
    else mpFirstPort = &port;
    mpLastPort = &port;
    return &port;
}

Port* Base::findPort(u32 id) {
    for (Port* port = mpFirstPort; port != nullptr; port = port->mpNext) {
        if (port->mId == id) return port;
    }
    return nullptr;
}

bool Base::updateInput(Port* port, f32 dt) {
    Edge* edge = edgeAt(port);
    if (edge == nullptr) return false;
    edge->update(dt);
    return true;
}

bool Base::drawInput(Port* port, cDraw& draw) {
    Edge* edge = edgeAt(port);
    if (edge == nullptr) return false;
    edge->draw(draw);
    return true;
}

void Base::writeOutput(Port* port, const KxVariable& value) {
    if (Edge* edge = edgeAt(port)) edge->mValue = value;
}

// ---- Edge ----

Edge::~Edge() { unlink(); }

void Edge::update(f32 dt) {
    if (mpProducer == nullptr || mForwarding) return;
    mForwarding = true;
    mpProducer->update(dt);
    mForwarding = false;
}

void Edge::draw(cDraw& draw) {
    if (mpProducer == nullptr || mForwarding) return;
    mForwarding = true;
    mpProducer->draw(draw);
    mForwarding = false;
}

namespace {

bool ownsPort(Base* component, const Port* port, s32 direction) {
    if (component == nullptr || port == nullptr || port->mDirection != direction) return false;
    for (Port* p = component->firstPort(); p != nullptr; p = p->mpNext) {
        if (p == port) return true;
    }
    return false;
}

}  // namespace

bool Edge::link(Base* consumer, Port* input, Base* producer, Port* output) {
    if (!ownsPort(consumer, input, Port::INPUT) || !ownsPort(producer, output, Port::OUTPUT)) return false;
    unlink();
    for (Port* port : {input, output}) {
        if (port->mpEdge != nullptr) port->mpEdge->unlink();
        port->mpEdge = this;
    }
    mpConsumer = consumer;
    mpConsumerPort = input;
    mpProducer = producer;
    mpProducerPort = output;
    return true;
}

void Edge::unlink() {
    for (Port* port : {mpConsumerPort, mpProducerPort}) {
        if (port != nullptr && port->mpEdge == this) port->mpEdge = nullptr;
    }
    mpConsumer = mpProducer = nullptr;
    mpConsumerPort = mpProducerPort = nullptr;
}

// ---- List ----

bool List::isComponentClass(const KxDTI* record) {
    if (record == nullptr || record->isAbstract() || !record->canCreate()) return false;
    for (const KxDTI* r = record->getParent(); r != nullptr; r = r->getParent()) {
        if (r == &Base::DTI) return true;
    }
    return false;
}

Base* List::append(const KxDTI* record) {
    if (!isComponentClass(record)) return nullptr;
    auto* component = static_cast<Base*>(record->newInstance());
    if (component == nullptr) return nullptr;
    component->mpOwner = this;
    component->mpPrev = mpLast;
    if (mpLast != nullptr) mpLast->mpNext = component;
    else mpFirst = component;
    mpLast = component;
    ++mCount;
    if (mpRoot == nullptr && component->isKindOf(&Filter::DTI)) mpRoot = component;
    return component;
}

void List::remove(Base* component) {
    if (component == nullptr || component->mpOwner != this) return;
    if (component->mpPrev != nullptr) component->mpPrev->mpNext = component->mpNext;
    else mpFirst = component->mpNext;
    if (component->mpNext != nullptr) component->mpNext->mpPrev = component->mpPrev;
    else mpLast = component->mpPrev;
    component->mpPrev = component->mpNext = nullptr;
    component->mpOwner = nullptr;
    --mCount;
    if (component == mpRoot) mpRoot = firstFilter();
}

void List::clear() {
    // A deletion may take edges further down with it: start from the first
    // component every time.
    while (mpFirst != nullptr) kxDelete(mpFirst);
    mpFirst = mpLast = mpRoot = nullptr;
    mCount = 0;
}

void List::renumber() {
    u32 id = 1;
    for (Base* c = mpFirst; c != nullptr; c = c->mpNext) c->mObjectListID = id++;
}

Base* List::findById(u32 objectListId) const {
    for (Base* c = mpFirst; c != nullptr; c = c->mpNext) {
        if (c->mObjectListID == objectListId) return c;
    }
    return nullptr;
}

Base* List::firstFilter() const {
    for (Base* c = mpFirst; c != nullptr; c = c->mpNext) {
        if (c->isKindOf(&Filter::DTI)) return c;
    }
    return nullptr;
}

}  // namespace nGraphComponent
