#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "store/guides/ArrowIndicatorController.h"

namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator {

// A guidance arrow hovering over a world object (the template "ArrowIndicator").
class ArrowIndicator : public engine::Component, public KorvelInjector::InjectAttribute<ArrowIndicator> {
public:
    void Construct(std::shared_ptr<ArrowIndicatorController> arrowIndicatorController);

    // The point the arrow marks (the middle of the marked object).
    engine::Vector3 Target() const { return _target; }
    void Show(const engine::Vector3& position, const engine::Vector3& target);
    // Hides it and hands it back to the controller's pool.
    void Stop();

private:
    engine::Vector3 _target{0};
    std::shared_ptr<ArrowIndicatorController> _arrowIndicatorController;
};

}  // namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator
