#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "platform/engine/Component.h"

namespace KorvelInjector {

enum class ContextType : std::int32_t { Project = 0, Scene = 1 };

// An installer that sits on a context's object.
class ComponentInstaller : public engine::Component, public IInstaller {
public:
    void Install(KorvelInjector::KorvelContainer& container) override = 0;
};

// Owns one container and its ordered installers. When destroyed it disposes every
// disposable service its container can resolve, its parent's included.
class Context : public engine::Component {
public:
    KorvelInjector::ContextType ContextType() const { return _contextType; }
    void SetContextType(KorvelInjector::ContextType type) { _contextType = type; }
    void SetInstallers(std::vector<ComponentInstaller*> installers) { _installers = std::move(installers); }
    const std::vector<ComponentInstaller*>& Installers() const { return _installers; }

    // Empty until Initialize.
    const std::shared_ptr<KorvelInjector::KorvelContainer>& KorvelContainer() const { return _korvelContainer; }

    // Runs the installers in order, then creates every single-instance binding.
    void Initialize(std::shared_ptr<KorvelInjector::KorvelContainer> container);

    void OnDestroy() override;

private:
    KorvelInjector::ContextType _contextType = KorvelInjector::ContextType::Project;
    std::vector<ComponentInstaller*> _installers;
    std::shared_ptr<KorvelInjector::KorvelContainer> _korvelContainer;
};

}  // namespace KorvelInjector
