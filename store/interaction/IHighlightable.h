#pragma once
#include "platform/engine/ui/Color.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {
class IInteractable;
}

namespace LumaroSimulator::Scripts::Runtime::HighlightModule {

// A scene component that shows its object as focused. The interaction lights the
// nearest one on the hit collider's object or its ancestors every frame the object
// stays focused, and closes it when the focus goes elsewhere.
class IHighlightable {
public:
    virtual ~IHighlightable() = default;
    virtual void Highlight(engine::Color colour) = 0;
    virtual void CloseHighlight() = 0;
};

// A highlight with a fixed colour of its own.
class IColoredHighlightable : public IHighlightable {
public:
    virtual engine::Color HighlightColor() const = 0;
};

// A highlight whose colour depends on the focused object (racks and shelves).
class IInteractableHighlight : public IHighlightable {
public:
    virtual engine::Color GetColor(InteractionModule::IInteractable* interactable) = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::HighlightModule
