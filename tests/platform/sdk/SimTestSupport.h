/*
 * Gives the SDK tests a headless engine with its simulation service, a scenario whose latencies
 * are zero, and readers for the event log. A test takes Quick, changes what it needs, passes it to
 * the simulation and steps frames; afterwards Events parses the log and Ops picks out the entries
 * of one SDK and operation, in file order.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Headless.h"
#include "platform/sdk/Simulation.h"

namespace sdktest {

// A file that cannot be opened yields an empty list, not an error.
inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Parses every line of the SDK event log; a line that is not JSON fails the test.
inline std::vector<nlohmann::json> ReadEvents(const std::string& path) {
    std::vector<nlohmann::json> out;
    for (auto& line : ReadLines(path)) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        if (nlohmann::json::accept(line)) out.push_back(nlohmann::json::parse(line));
    }
    return out;
}

// Each event needs both keys, since operator[] on a const json cannot add a missing one.
inline std::vector<nlohmann::json> Ops(const std::vector<nlohmann::json>& events, const std::string& sdkName, const std::string& op) {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
        if (e["sdk"] == sdkName && e["op"] == op) out.push_back(e);
    return out;
}

struct SimFixture : ::testing::Test {
    // Declared before sim, which refers to a service inside this engine.
    engine::Headless headless;
    sdk::Simulation& sim = headless.engine().Service<sdk::Simulation>();

    // A scenario with short, whole-frame latencies and callbacks on the main thread.
    static sdk::Scenario Quick(sdk::Delivery delivery = sdk::Delivery::MainThread) {
        sdk::Scenario s;
        s.delivery = delivery;
        for (auto* n : {&s.applovin, &s.admob}) {
            n->initLatencySeconds = 0;
            for (auto k : {sdk::AdKind::Rewarded, sdk::AdKind::Interstitial, sdk::AdKind::AppOpen, sdk::AdKind::Banner}) {
                auto& f = n->Format(k);
                f.latencySeconds = 0;
                f.showSeconds = 1.0;
            }
        }
        s.consent.latencySeconds = 0;
        s.firebase.initLatencySeconds = 0;
        s.adjust.initLatencySeconds = 0;
        return s;
    }
    std::vector<nlohmann::json> Events() { return ReadEvents(sim.EventLogPath()); }
    void InitAppLovin() {
        sim.AppLovin().InitializeSdk();
        headless.RunFrames(1);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(sim.AppLovin().IsInitialized());
    }
};

}  // namespace sdktest
