#pragma once

namespace KorvelInjector {

// The disposable contract: services that subscribe to events or signals remove
// their subscriptions in Dispose. Contexts call it when they are destroyed, and
// project services are disposed more than once at shutdown, so implementations
// must tolerate repeated calls.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace KorvelInjector
