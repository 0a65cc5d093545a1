/*
 * Pins down the delivery order of a signal bus that dispatches by signal type, above all when
 * callbacks change it mid-delivery. Listeners append their name and the received value to one
 * shared log, and each test fires signals and compares that log with the expected call sequence.
 * The expectations together describe a walk by position from the newest entry to the oldest over
 * the live list, so removals made during delivery can make an entry be read twice. The last test
 * gets the bus from a container instead of the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/Headless.h"

using namespace LumaroSimulator::Scripts::Runtime::ObserverModule;

namespace {

struct PingSignal {
    int Value = 0;
};
struct OtherSignal {};

// A subscriber whose callback runs an optional action, so tests can change the bus from inside delivery.
struct Listener {
    Listener(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(&l) {}
    void OnPing(PingSignal s) {
        // Logged before the action runs, so a callback that throws or unsubscribes itself still
        // leaves its entry.
        log->push_back(name + ":" + std::to_string(s.Value));
        if (action) action();
    }
    void OnOther(OtherSignal) { log->push_back(name + ":other"); }
    std::string name;
    std::vector<std::string>* log;
    std::function<void()> action;
};

class SignalBusTest : public ::testing::Test {
protected:
    void Sub(Listener& l) { bus.Subscribe<PingSignal>(&l, &Listener::OnPing); }
    // Builds a fresh delegate instead of keeping the one from Sub; removal works because delegates
    // compare equal by object and method.
    void Unsub(Listener& l) { bus.Unsubscribe<PingSignal>(&l, &Listener::OnPing); }

    // Declared first, so the engine is up before the bus is built and outlives it on teardown.
    engine::Headless headless;
    SignalTransceiver bus;
    std::vector<std::string> log;
    Listener a{"A", log}, b{"B", log}, c{"C", log}, d{"D", log};
};

}  // namespace

TEST_F(SignalBusTest, NewestSubscriberFirstAndOtherTypesPassedOver) {
    Sub(a);
    bus.Subscribe<OtherSignal>(&d, &Listener::OnOther);
    Sub(b);
    bus.Subscribe<OtherSignal>(&d, &Listener::OnOther);
    Sub(c);
    bus.Fire(PingSignal{1});
    EXPECT_EQ(log, (std::vector<std::string>{"C:1", "B:1", "A:1"}));
    log.clear();
    bus.Fire(OtherSignal{});
    EXPECT_EQ(log, (std::vector<std::string>{"D:other", "D:other"}));
    log.clear();
    bus.Fire(42);  // nobody listens: nothing happens
    EXPECT_TRUE(log.empty());
}

TEST_F(SignalBusTest, EachCallbackGetsItsOwnCopy) {
    std::vector<int> seen;
    bus.Subscribe<PingSignal>([&](PingSignal s) { seen.push_back(s.Value); });
    // Subscribed last, so it runs first. If the argument were shared, the older callback would
    // then see 99 instead of 5.
    bus.Subscribe<PingSignal>([&](PingSignal s) {
        seen.push_back(s.Value);
        s.Value = 99;
    });
    bus.Fire(PingSignal{5});
    EXPECT_EQ(seen, (std::vector<int>{5, 5}));
}

TEST_F(SignalBusTest, SelfUnsubscribeDuringDeliveryKeepsOlderSubscribers) {
    Sub(a);
    Sub(b);
    Sub(c);
    // In [a, b, c] the walk is at index 1 when b leaves. Only c moves down, and index 0 still
    // holds a, so nothing is skipped or repeated.
    b.action = [&] { Unsub(b); };
    bus.Fire(PingSignal{1});
    EXPECT_EQ(log, (std::vector<std::string>{"C:1", "B:1", "A:1"}));
    log.clear();
    bus.Fire(PingSignal{2});
    EXPECT_EQ(log, (std::vector<std::string>{"C:2", "A:2"}));
}

TEST_F(SignalBusTest, SubscribeDuringDeliveryWaitsForTheNextFire) {
    Sub(a);
    a.action = [&] {
        // The new entry lands above the current position of a downward walk, so this delivery
        // can't reach it. The next fire starts with it.
        Sub(b);
        a.action = nullptr;
    };
    bus.Fire(PingSignal{1});
    EXPECT_EQ(log, (std::vector<std::string>{"A:1"}));
    log.clear();
    bus.Fire(PingSignal{2});
    EXPECT_EQ(log, (std::vector<std::string>{"B:2", "A:2"}));
}

TEST_F(SignalBusTest, NestedFireIsDeliveredCompletelyFirst) {
    Sub(a);
    Sub(b);
    bus.Subscribe<OtherSignal>(&c, &Listener::OnOther);
    // The inner Fire runs on the same call stack, so C is served before the outer walk moves on to
    // A.
    b.action = [&] { bus.Fire(OtherSignal{}); };
    bus.Fire(PingSignal{1});
    EXPECT_EQ(log, (std::vector<std::string>{"B:1", "C:other", "A:1"}));
}

TEST_F(SignalBusTest, DoubleSubscriptionCalledTwiceAndOneUnsubscribeRemovesBoth) {
    Sub(a);
    Sub(a);
    bus.Fire(PingSignal{1});
    EXPECT_EQ(log.size(), 2u);
    // Removal takes out each matching entry, not just one: the count goes from 2 to 0.
    Unsub(a);
    EXPECT_EQ(bus.SubscriptionCount(), 0u);
    Unsub(a);  // not subscribed: nothing
}

TEST_F(SignalBusTest, NewDelegateBoundToSameObjectAndMethodUnsubscribes) {
    Sub(a);
    Sub(b);
    auto again = engine::Delegate<void(PingSignal)>::Bind(&a, &Listener::OnPing);
    bus.Unsubscribe<PingSignal>(again);
    bus.Fire(PingSignal{1});
    EXPECT_EQ(log, (std::vector<std::string>{"B:1"}));
    // Same object, other method, or other signal type: not equal.
    bus.Unsubscribe<OtherSignal>(engine::Delegate<void(OtherSignal)>::Bind(&b, &Listener::OnOther));
    EXPECT_EQ(bus.SubscriptionCount(), 1u);
}

TEST_F(SignalBusTest, ThrowingCallbackStopsDeliveryAndReachesTheFirer) {
    Sub(a);
    Sub(b);
    Sub(c);
    b.action = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(bus.Fire(PingSignal{1}), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"C:1", "B:1"}));
}

TEST_F(SignalBusTest, RemovingOlderSubscriptionsDuringDeliveryNeverReadsPastTheEnd) {
    // D, the newest, removes everything older: the walk continues from the list's new end.
    Sub(a);
    Sub(b);
    Sub(c);
    Sub(d);
    // D runs at index 3 of [a, b, c, d]. Afterwards the list is [d], the next index 2 lies past
    // its end, and the walk resumes at 0, which is D again. On that second call the three removals
    // find nothing.
    d.action = [&] {
        Unsub(a);
        Unsub(b);
        Unsub(c);
    };
    bus.Fire(PingSignal{1});
    // After the removals D is the only entry and sits below the next position: it is read again.
    EXPECT_EQ(log, (std::vector<std::string>{"D:1", "D:1"}));
    log.clear();
    d.action = nullptr;
    bus.Fire(PingSignal{2});
    EXPECT_EQ(log, (std::vector<std::string>{"D:2"}));
}

TEST_F(SignalBusTest, RemovingAnOlderSubscriptionRepeatsTheCurrentOne) {
    // The position is not adjusted: entries above the removed one move down.
    Sub(a);
    Sub(b);
    Sub(c);
    // C runs at index 2 of [a, b, c]. Removing a leaves [b, c], so the next index 1 is C once
    // more, followed by B at 0.
    c.action = [&] {
        Unsub(a);
        c.action = nullptr;
    };
    bus.Fire(PingSignal{1});
    EXPECT_EQ(log, (std::vector<std::string>{"C:1", "C:1", "B:1"}));
}

TEST_F(SignalBusTest, InstallerBindsTheBusAsAProjectSingle) {
    KorvelInjector::KorvelContainer container;
    KorvelInjector::StaticInstaller<SignalTransceiverInstaller>::Install(container);
    container.CompleteBinding();
    auto first = container.Resolve<SignalTransceiver>();
    ASSERT_NE(first, nullptr);
    // Resolving twice must give the same instance, otherwise firers and subscribers could end up
    // on different buses.
    EXPECT_EQ(container.Resolve<SignalTransceiver>(), first);
}
