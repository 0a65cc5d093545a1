/*
 * Checks the list, array, transform and layer helpers, then the relay of application focus events.
 * Random helpers are checked through properties that hold for any draw, such as a result being a
 * permutation, or through many draws with a wide tolerance. Hierarchy checks depend on child order
 * and on destruction being delayed to the end of a frame. The focus test subscribes to events
 * reached through static functions and has to unsubscribe again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/util/ApplicationHandlerManager.h"
#include "framework/util/ArrayHelper.h"
#include "framework/util/EditorPreferences.h"
#include "framework/util/ListHelper.h"
#include "framework/util/TransformHelper.h"
#include "platform/engine/Headless.h"

using Gameplay::Utility::ArrayHelper;
using Gameplay::Utility::ListHelper;
using Gameplay::Utility::TransformHelper;

TEST(ListHelper, RemoveWhereRemovesOnlyTheFirstMatch) {
    std::vector<int> v{1, 4, 2, 4, 5};
    // Only the 4 at index 1 goes; the later 4 stays and the remaining order is kept. Without a
    // match, as with 9, the vector is unchanged.
    ListHelper::RemoveWhere(v, [](int x) { return x == 4; });
    EXPECT_EQ(v, (std::vector<int>{1, 2, 4, 5}));
    ListHelper::RemoveWhere(v, [](int x) { return x == 9; });
    EXPECT_EQ(v, (std::vector<int>{1, 2, 4, 5}));
}

TEST(ArrayHelper, WeightedPicks) {
    engine::Headless h;
    std::vector<std::string> items{"a", "b", "c"};
    for (int i = 0; i < 50; ++i) {
        // The weights are 0, 0 and 5, so the whole range belongs to "c" and zero-weight items must
        // never come up, whatever the random value is.
        EXPECT_EQ(ArrayHelper::GetRandomElementByPossibility(items, [](const std::string& s) { return s == "c" ? 5 : 0; }), "c");
    }
    // Nothing can be chosen: the empty value, index 0.
    auto zero = [](const std::string&) { return 0; };
    EXPECT_EQ(ArrayHelper::GetRandomElementByPossibility(items, zero), "");
    EXPECT_EQ(ArrayHelper::GetRandomElementIndexByPossibility(items, zero), 0);
    auto negative = [](const std::string&) { return -3; };
    EXPECT_EQ(ArrayHelper::GetRandomElementByPossibility(items, negative), "");
    std::vector<int> empty;
    // An empty collection is not an error here: the result is a value-initialised int.
    // GetRandomElement, tested below, throws instead.
    EXPECT_EQ(ArrayHelper::GetRandomElementByPossibility(empty, [](int) { return 1; }), 0);

    // Weights 2 and 3: the first is chosen about 2/5 of the time.
    std::vector<int> two{10, 20};
    int firsts = 0;
    // With 2000 draws the standard deviation of the share is about 0.011, so the tolerance of 0.05
    // is more than four deviations wide and a chance failure is very unlikely.
    for (int i = 0; i < 2000; ++i) firsts += ArrayHelper::GetRandomElementByPossibility(two, [](int x) { return x == 10 ? 2 : 3; }) == 10;
    EXPECT_NEAR(firsts / 2000.0, 0.4, 0.05);
    // The pooled weight list went back to its pool.
    EXPECT_EQ(Gameplay::Collection::PooledList<int>::Pool().OutCount(), 0u);
}

TEST(ArrayHelper, RandomPicksOnEmptyCollectionsAreErrors) {
    engine::Headless h;
    std::vector<int> empty;
    EXPECT_THROW(ArrayHelper::GetRandomIndex(empty), std::out_of_range);
    EXPECT_THROW(ArrayHelper::GetRandomElement(empty), std::out_of_range);
    std::vector<int> one{7};
    EXPECT_EQ(ArrayHelper::GetRandomElement(one), 7);
    EXPECT_TRUE(ArrayHelper::ContainsWhere(one, [](int x) { return x == 7; }));
    EXPECT_FALSE(ArrayHelper::ContainsWhere(empty, [](int) { return true; }));
}

TEST(ArrayHelper, ShuffleAndUniqueElementsArePermutations) {
    std::vector<int> v{1, 2, 3, 4, 5, 6};
    // Asking for 10 of 6 elements is capped at 6. The helper shuffles the caller's vector in
    // place, so code that needs the old order must pass a copy.
    auto picked = ArrayHelper::GetRandomUniqueElements(v, 10);
    EXPECT_EQ(picked, v);  // all of them, in the caller's (now shuffled) order
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ArrayHelper::GetRandomUniqueElements(v, 2).size(), 2u);

    using LumaroSimulator::Scripts::Runtime::Utility::PermutationHelper;
    EXPECT_TRUE(PermutationHelper::GenerateRandomOrder(0).empty());
    EXPECT_TRUE(PermutationHelper::GenerateRandomOrder(-2).empty());
    // The order holds the numbers from 1 to 8, not from 0, so it needs a shift before use as
    // indices. Zero or negative counts give an empty list.
    auto order = PermutationHelper::GenerateRandomOrder(8);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Every position can be reached (not only cyclic permutations).
    std::map<int, int> firstValues;
    // A shuffle limited to cyclic permutations could never leave 1 in front and would give only
    // two keys. With 300 draws, missing one of three equally likely values is practically
    // impossible.
    for (int i = 0; i < 300; ++i) firstValues[PermutationHelper::GenerateRandomOrder(3)[0]]++;
    EXPECT_EQ(firstValues.size(), 3u);
}

TEST(TransformHelper, AxisSettersAndChildren) {
    engine::Headless h;
    auto* root = engine::GameObject::Create("root");
    auto* child = engine::GameObject::Create("child", root);
    root->transform().SetPosition({1, 2, 3});
    TransformHelper::SetYPosition(root->transform(), 9);
    EXPECT_EQ(root->transform().position(), engine::Vector3(1, 9, 3));
    // The setter works in parent space: root stands at x = 1, so a local x of 5 becomes a world x
    // of 6, while y and z follow the root.
    TransformHelper::SetLocalXPosition(child->transform(), 5);
    EXPECT_EQ(child->transform().position(), engine::Vector3(6, 9, 3));
    TransformHelper::SetZAngle(child->transform(), 30);
    EXPECT_NEAR(child->transform().eulerAngles().z, 30, 1e-3);

    // Root now has four children at indices 0 to 3. Toggling the last two affects 2 and 3, and
    // asking for five throws rather than being cut to four.
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("c" + std::to_string(i), root);
    TransformHelper::ToggleLastChildren(root->transform(), 2, false);
    EXPECT_TRUE(root->GetChild(1)->activeSelf());
    EXPECT_FALSE(root->GetChild(2)->activeSelf());
    EXPECT_FALSE(root->GetChild(3)->activeSelf());
    EXPECT_THROW(TransformHelper::ToggleLastChildren(root->transform(), 5, true), std::out_of_range);
    TransformHelper::ToggleChildWithIndex(root->transform(), 3, true);
    EXPECT_TRUE(root->GetChild(3)->activeSelf());

    TransformHelper::DestroyChildren(root->transform());
    EXPECT_EQ(root->childCount(), 4);  // destruction waits for the end of the frame
    h.RunFrame();
    EXPECT_EQ(root->childCount(), 0);

    LumaroSimulator::Scripts::Runtime::Utility::LayerHelper::SetLayerRecursively(root, 7);
    EXPECT_EQ(root->layer(), 7);
}

TEST(ApplicationHandlerManager, RelaysFocusOnBothEventsInOrder) {
    engine::Headless h;
    auto* o = engine::GameObject::Create("app");
    o->AddComponent<Gameplay::Utility::ApplicationHandlerManager>();
    std::vector<std::string> seen;
    // The late event is subscribed first on purpose, so the expected order proves that the relay
    // decides it and not the order of subscription.
    auto t1 = Gameplay::Utility::ApplicationHandlerManager::FocusChangedLateEvent().Subscribe([&](bool f) { seen.push_back(std::string("late ") + (f ? "1" : "0")); });
    auto t2 = Gameplay::Utility::ApplicationHandlerManager::FocusChangedEvent().Subscribe([&](bool f) { seen.push_back(std::string("first ") + (f ? "1" : "0")); });
    h.RunFrame();
    h.engine().SetFocus(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 0", "late 0"}));
    // The callbacks hold a reference to the local vector, so they must be removed before the test
    // returns or a later focus change could write to a dead object.
    Gameplay::Utility::ApplicationHandlerManager::FocusChangedLateEvent().UnsubscribeToken(t1);
    Gameplay::Utility::ApplicationHandlerManager::FocusChangedEvent().UnsubscribeToken(t2);
    EXPECT_EQ(Gameplay::Utility::EditorPreferences::OverrideLevel.Get(), "");
    EXPECT_EQ(Gameplay::Utility::EditorPreferences::OverrideLevel.Key, "KorvelGames_OverrideLevel");
}
