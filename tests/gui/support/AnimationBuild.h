#pragma once
// One animation of a loaded layout built into layout objects (as an
// animation instance builds it), deleted at the end of the scope.
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjRoot.h"

struct BuiltAnimation {
    BuiltAnimation(uGUI* unit, rGUI* layout, u32 id) {
        root = cGUIInstAnimation::instantiate(unit, layout, id, &objects);
    }
    ~BuiltAnimation() {
        delete root;
        cGUIObject::freeBlock(objects);
    }
    BuiltAnimation(const BuiltAnimation&) = delete;
    BuiltAnimation& operator=(const BuiltAnimation&) = delete;

    template <class T = cGUIObject>
    T* at(u32 index) const {
        return static_cast<T*>(objects[index]);
    }

    cGUIObjRoot* root = nullptr;
    cGUIObject** objects = nullptr;
};
