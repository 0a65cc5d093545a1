#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "monetization/kit/PyxKit.h"
#include "monetization/kit/PyxMonetizationData.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/sdk/Simulation.h"
#include "platform/sdk/SimTestSupport.h"

namespace kittest {

using namespace PyxMonetization::Scripts::Runtime;

using sdktest::Ops;
using sdktest::ReadEvents;

// Clicks the button named name under root, as a tap would.
inline bool Click(engine::GameObject* root, const std::string& name) {
    if (!root) return false;
    for (auto* b : root->GetComponentsInChildren<engine::ui::Button>(true))
        if (b->gameObject()->name() == name) {
            b->onClick.Invoke();
            return true;
        }
    return false;
}

// A headless engine, its simulated SDKs and a fresh kit root per test.
struct KitFixture : ::testing::Test {
    std::unique_ptr<engine::Headless> _headless;
    engine::LogCapture log;

    KitFixture() {
        engine::Log::SetEcho(false);
        Restart();
    }
    ~KitFixture() override {
        PyxKit::Reset();
        _headless.reset();
        engine::Log::SetEcho(true);
    }
    // A new engine (fresh data folder), simulated SDKs and kit root.
    void Restart() {
        PyxKit::Reset();
        _headless.reset();
        _headless = std::make_unique<engine::Headless>();
        Sim().SetScenario(Quick());
        PyxKit::Create();
    }
    engine::Headless& H() { return *_headless; }
    sdk::Simulation& Sim() { return H().engine().Service<sdk::Simulation>(); }

    // Whole-frame latencies, callbacks on the main thread, 1 s views.
    static sdk::Scenario Quick(sdk::Delivery delivery = sdk::Delivery::MainThread) {
        sdk::Scenario s = sdktest::SimFixture::Quick(delivery);
        s.deviceMemoryMb = 4096;
        return s;
    }

    static PyxMonetizationData Config(int interstitialTimer = 0, int appOpenTimer = 0) {
        auto d = PyxMonetizationData::FromJsonText(*engine::Resources::LoadText(PyxMonetizationData::RESOURCE));
        d.interstitialTimer = interstitialTimer;
        d.appOpenTimer = appOpenTimer;
        return d;
    }
    void UseConfig(const PyxMonetizationData& d) {
        engine::Resources::RegisterAsset<PyxMonetizationData>(PyxMonetizationData::RESOURCE, [d] { return std::make_shared<PyxMonetizationData>(d); });
    }
    void AcceptPolicyEarlier() {
        engine::Preferences::Game().SetInt("PrivacyPolicy", 1);
    }
    // The entry as the engine runs it, then frames until the networks are ready.
    void StartKit(int frames = 3) {
        PyxMonetizationEntry::OnGameInitialized();
        H().RunFrames(frames);
    }
    std::vector<nlohmann::json> Events() { return ReadEvents(Sim().EventLogPath()); }
    std::vector<nlohmann::json> Ops(const std::string& sdkName, const std::string& op) { return kittest::Ops(Events(), sdkName, op); }
    std::size_t Count(const std::string& sdkName, const std::string& op) { return Ops(sdkName, op).size(); }
};

}  // namespace kittest
