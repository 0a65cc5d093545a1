/*
 * Pins down the rules of a state set kept as bits in one integer, using the player states. A table
 * runs one add or remove on a prepared set and compares the resulting integer, the events raised
 * and what a listener sees during the event. Further tests cover queries with several bits and
 * resolving the controller from the container.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/util/StateController.h"
#include "platform/engine/Headless.h"
#include "store/player/PlayerState.h"

using LumaroSimulator::Scripts::Runtime::StateController;
using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;

namespace {

struct Case {
    const char* name;
    std::vector<PlayerState> initial;
    // Also selects which call the loop makes with value.
    bool add;  // AddState, else RemoveState
    PlayerState value;
    std::int32_t expected;
    std::vector<PlayerState> events;
};

}  // namespace

TEST(StateControllerTest, AddAndRemoveRules) {
    engine::Headless headless;
    using P = PlayerState;
    // Free is 0, HasBox 1, PlacingObject 2 and IsCashier 4; IsInteractionBlocked is the mask 6.
    // Adding the mask to HasBox gives 1 | 6 = 7, but it is refused when the set is 4, because one
    // shared bit already counts as present. Removing it from 3 clears bit 2 and leaves 1.
    const std::vector<Case> cases = {
        {"add Free raises but changes nothing", {}, true, P::Free, 0, {P::Free}},
        {"add Free again raises again", {P::HasBox}, true, P::Free, 1, {P::Free}},
        {"remove Free does nothing", {P::HasBox}, false, P::Free, 1, {}},
        {"add a set flag is refused", {P::HasBox}, true, P::HasBox, 1, {}},
        {"add a new flag", {P::HasBox}, true, P::IsCashier, 5, {P::IsCashier}},
        {"add the mask while IsCashier is set is refused", {P::IsCashier}, true, P::IsInteractionBlocked, 4, {}},
        {"add the mask sets both bits, one event", {P::HasBox}, true, P::IsInteractionBlocked, 7, {P::IsInteractionBlocked}},
        {"remove the mask clears every bit of it", {P::PlacingObject, P::HasBox}, false, P::IsInteractionBlocked, 1, {P::IsInteractionBlocked}},
        {"remove an unset flag raises nothing", {P::HasBox}, false, P::IsCashier, 1, {}},
        {"remove a set flag", {P::HasBox, P::IsCashierCameraPositionSet}, false, P::IsCashierCameraPositionSet, 1, {P::IsCashierCameraPositionSet}},
    };
    for (const auto& c : cases) {
        StateController<PlayerState> state;
        // The starting states are added before subscribing, so their events do not mix with those
        // of the call under test.
        for (P p : c.initial) state.AddState(p);
        std::vector<PlayerState> events;
        // Starts as true so that cases expecting no event pass. When an event arrives, the
        // comparison inside the listener requires the integer to be updated before it is raised.
        bool sawNewSet = true;
        state.OnStateChanged.Subscribe([&](PlayerState s) {
            events.push_back(s);
            sawNewSet = state.CurrentStateAsInteger() == c.expected;
        });
        if (c.add)
            state.AddState(c.value);
        else
            state.RemoveState(c.value);
        EXPECT_EQ(state.CurrentStateAsInteger(), c.expected) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_TRUE(sawNewSet) << c.name << ": listeners see the new set";
    }
}

TEST(StateControllerTest, HasStateIsTrueWhenAnyBitIsSet) {
    engine::Headless headless;
    StateController<PlayerState> state;
    // Free has no bits, so it matches nothing, not even an empty set.
    EXPECT_FALSE(state.HasState(PlayerState::Free));
    EXPECT_FALSE(state.HasState(PlayerState::IsInteractionBlocked));
    state.AddState(PlayerState::PlacingObject);
    EXPECT_TRUE(state.HasState(PlayerState::IsInteractionBlocked));
    EXPECT_FALSE(state.HasState(PlayerState::Free));
    state.RemoveState(PlayerState::PlacingObject);
    state.AddState(PlayerState::IsCashier);
    EXPECT_TRUE(state.HasState(PlayerState::IsInteractionBlocked));
    // One shared bit is enough: the set is 4, so 4 | 8 matches while 1 | 8 does not.
    EXPECT_TRUE(state.HasState(4 | 8));
    EXPECT_FALSE(state.HasState(1 | 8));
}

TEST(StateControllerTest, BoundAsASceneSingle) {
    engine::Headless headless;
    KorvelInjector::KorvelContainer container;
    container.BindInterfacesAndSelf<StateController<PlayerState>>();
    container.CompleteBinding();
    auto state = container.Resolve<StateController<PlayerState>>();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->CurrentStateAsInteger(), 0);
    // Resolving twice must give the same instance, since the users of the controller share one set
    // of states.
    EXPECT_EQ(container.Resolve<StateController<PlayerState>>(), state);
}
