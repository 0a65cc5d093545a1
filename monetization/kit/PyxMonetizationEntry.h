#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "monetization/kit/PyxMonetizationData.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace PyxMonetization::Scripts::Runtime {

class PyxMonetizationObject;

// The kit's entry: run once by the engine after the first scene has loaded.
class PyxMonetizationEntry {
public:
    using Token = std::uint64_t;

    // Subscribers added after acceptance run at once and are not kept.
    struct PolicyAcceptedEvent {
        Token operator+=(std::function<void()> callback) const;
        void operator-=(Token token) const;
    };
    static constexpr PolicyAcceptedEvent OnPolicyAcceptedEvent{};

    // Makes the engine call OnGameInitialized after the first scene load.
    static void RegisterWithEngine();
    static void OnGameInitialized();
    static void OnAccepted();
    // Runs callback after delay seconds of scaled game time, on the kit object.
    static void Invoke(int delay, std::function<void()> callback);
    static void StartRoutine(std::function<async::Task<>()> routine);
    static void VisitPrivacyPolicyButton();
    static float RamSize();
    // Device memory in megabytes to gigabytes, rounded up to a tenth.
    static float RamSizeFromMegabytes(int megabytes);

    static PyxMonetizationObject* Object();
    static std::shared_ptr<const PyxMonetizationData> Data();
};

class PyxMonetizationEntryState {
public:
    std::vector<std::pair<PyxMonetizationEntry::Token, std::function<void()>>> onPolicyAcceptedCallback;
    PyxMonetizationEntry::Token nextToken = 0;
    engine::Handle<PyxMonetizationObject> object;
    std::shared_ptr<const PyxMonetizationData> data;
    bool initialized = false;
    bool accepted = false;
};

// The kit's object, kept across scene loads: per-frame work, pause and resume,
// and the host of the kit's delayed calls.
class PyxMonetizationObject : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    bool CanAppOpenDisplay() const { return _canAppOpenDisplay; }

private:
    bool _canAppOpenDisplay = false;
    std::int64_t _backgroundTime = 0;
};

}  // namespace PyxMonetization::Scripts::Runtime
