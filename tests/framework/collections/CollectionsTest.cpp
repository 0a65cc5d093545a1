/*
 * Checks two containers: a list that goes back to a shared pool when disposed, and a keyed
 * collection that keeps insertion order. The pool tests follow list addresses and idle counts
 * through Get and Dispose, because reuse shows only in object identity. The collection tests fix
 * the order of pairs, the exact error texts and what lookups leave behind on failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/collections/PooledList.h"
#include "framework/collections/SerializedCollection.h"

using Gameplay::Collection::PooledList;
using Gameplay::Collection::SerializedCollection;

TEST(PooledList, ReturnedListsAreReusedLastInFirstOut) {
    auto a = PooledList<std::string>::Get();
    a->push_back("x");
    // The address identifies the list later, since the pool hands out the same object again.
    PooledList<std::string>* raw = a.get();
    a->Dispose();
    EXPECT_TRUE(raw->empty());
    auto again = PooledList<std::string>::Get();
    EXPECT_EQ(again.get(), raw);
    EXPECT_TRUE(again->empty());

    // The only pooled list is out at this point, so the pool has to make a second one.
    auto b = PooledList<std::string>::Get();
    EXPECT_NE(b.get(), again.get());
    again->Dispose();
    b->Dispose();
    EXPECT_EQ(PooledList<std::string>::Get().get(), b.get());  // disposed last, handed out first
    // The list from the line above was not disposed, so this call reaches the one below it.
    EXPECT_EQ(PooledList<std::string>::Get().get(), raw);
}

TEST(PooledList, DoubleDisposeDoesNotHandTheListOutTwice) {
    // Each element type has its own pool, so lists of strings do not affect these counts.
    auto& pool = PooledList<double>::Pool();
    auto a = PooledList<double>::Get();
    a->Dispose();
    a->Dispose();
    // A second entry for the same list would give x and y one shared object.
    EXPECT_EQ(pool.IdleCount(), 1u);
    auto x = PooledList<double>::Get();
    auto y = PooledList<double>::Get();
    EXPECT_NE(x.get(), y.get());
    x->Dispose();
    y->Dispose();

    // A list made outside the pool is only emptied.
    PooledList<double> loose;
    loose.push_back(1);
    loose.Dispose();
    EXPECT_TRUE(loose.empty());
    EXPECT_EQ(pool.IdleCount(), 2u);
}

TEST(StackPool, DisposeForgetsEverything) {
    KorvelGames::BaseProject::PoolModule::StackPool<PooledList<char>> pool(&PooledList<char>::Generate);
    auto out = pool.Spawn();
    auto back = pool.Spawn();
    back->Dispose();
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_EQ(pool.OutCount(), 1u);
    pool.Dispose();
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_EQ(pool.OutCount(), 0u);
    out->Dispose();  // no longer heard by the pool
    EXPECT_EQ(pool.IdleCount(), 0u);
}

TEST(SerializedCollection, KeepsInsertionOrderAndReportsKeyErrors) {
    SerializedCollection<int, std::string> map;
    map.Add(3, "three");
    map.Add(1, "one");
    map.Add(2, "two");
    try {
        map.Add(1, "uno");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "key already exists");
    }
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map[1], "one");
    // Positions follow insertion, not key order: 3 was added first.
    EXPECT_EQ(map.ElementAt(0).Key, 3);
    EXPECT_THROW(map.GetValue(9), std::invalid_argument);
    EXPECT_THROW(map.ElementAt(3), std::out_of_range);

    std::vector<int> keys;
    auto e = map.GetEnumerator();
    // MoveNext still yields this pair first, so a normal loop neither skips nor repeats it.
    EXPECT_EQ(e.Current.Key, 3);  // preset to the first pair
    while (e.MoveNext()) keys.push_back(e.Current.Key);
    EXPECT_EQ(keys, (std::vector<int>{3, 1, 2}));

    std::string value = "stale";
    EXPECT_FALSE(map.TryGetValue(7, value));
    // A failed lookup overwrites the caller's variable with an empty value.
    EXPECT_EQ(value, "");
    EXPECT_TRUE(map.TryGetValue(2, value));
    EXPECT_EQ(value, "two");

    SerializedCollection<int, std::string> single;
    single.Add(5, "five");
    single.Remove(5);
    EXPECT_EQ(single.Count(), 0);
    EXPECT_FALSE(single.ContainsKey(5));
    try {
        single.Remove(5);
        FAIL();
    } catch (const std::invalid_argument& ex) {
        EXPECT_STREQ(ex.what(), "Key not found exception");
    }
    auto empty = single.GetEnumerator();
    EXPECT_FALSE(empty.MoveNext());
}
