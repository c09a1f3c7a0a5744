#include "gui/support/GUITestClasses.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cTestGUIObj, cGUIObject, 0);
KX_DEFINE_CLASS(cTestGUIInst, cGUIInstance, 0);
KX_DEFINE_CLASS_NO_CREATE(cTestGUIAbstractObj, cGUIObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(cTestGUIConcreteObj, cTestGUIAbstractObj, 0);
KX_DEFINE_CLASS_NO_CREATE(cTestGUIStandInObj, cGUIObject, 0);

void cTestGUIObj::buildPropertyList(KxPropertyList& list) {
    cGUIObject::buildPropertyList(list);
    list.add(KxProperty::marker(this, "group", KX_PROP_TYPE_GROUP));
    list.add(KxProperty::accessor<&cTestGUIObj::getPosX, &cTestGUIObj::setPosX>(this, "PosX", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&cTestGUIObj::getCount, &cTestGUIObj::setCount>(this, "Count", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&cTestGUIObj::getLevel, &cTestGUIObj::setLevel>(this, "Level", KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&cTestGUIObj::getColor, &cTestGUIObj::setColor>(this, "Color", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&cTestGUIObj::getVisible, &cTestGUIObj::setVisible>(this, "Visible",
                                                                                      KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&cTestGUIObj::getText, &cTestGUIObj::setText>(this, "Text", KX_PROP_TYPE_STRING));
    list.add(KxProperty::accessor<&cTestGUIObj::getPos, &cTestGUIObj::setPos>(this, "Pos", KX_PROP_TYPE_POINT));
    list.add(KxProperty::accessor<&cTestGUIObj::getArea, &cTestGUIObj::setArea>(this, "Area", KX_PROP_TYPE_RECTF));
    list.add(KxProperty::event<&cTestGUIObj::onFire>(this, "Fire"));
    KxProperty event = KxProperty::event<&cTestGUIObj::onEvent>(this, "Event05", 5);
    list.add(event);
    list.add(KxProperty::field(this, "ReadOnly", KX_PROP_TYPE_U32, &ReadOnly, KX_PROP_READONLY));
    list.add(KxProperty::marker(this, "groupend", KX_PROP_TYPE_GROUPEND));
}

