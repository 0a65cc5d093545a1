#pragma once

namespace KorvelInjector {

class KorvelContainer;

// Adds bindings to a container; may resolve services bound by earlier installers.
class IInstaller {
public:
    virtual ~IInstaller() = default;
    virtual void Install(KorvelContainer& container) = 0;
};

// Runs a plain installer: a fresh T made with its argument-free construction.
template <class T>
struct StaticInstaller {
    static void Install(KorvelContainer& korvelContainer) {
        T installer{};
        installer.Install(korvelContainer);
    }
};

}  // namespace KorvelInjector
