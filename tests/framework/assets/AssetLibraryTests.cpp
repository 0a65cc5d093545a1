/*
 * Checks how AssetLibrary and ResourceAssetLibrary cache what the engine's Resources loads: hits,
 * misses, wrong types and templates. Both libraries are called without an object, so their caches
 * are shared state, and a new Headless engine is what empties them. The two differ in ways the
 * tests pin down: AssetLibrary loads an initial path on first use and refuses a repeated
 * LoadAsset, while a typed load in ResourceAssetLibrary remembers a type mismatch as a missing
 * asset.
 */
#include <gtest/gtest.h>

#include <map>

#include "framework/assets/AssetLibraries.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Resources.h"

namespace {

using namespace Gameplay::AssetManagement;

struct Clip {
    std::string name;
};
// Never registered; it serves as the wrong type to ask for.
struct OtherAsset {};
class PanelView : public engine::Component {};

// Registers assets whose factories count how often the engine loads them.
class AssetsTest : public ::testing::Test {
protected:
    // The path is captured by value because the factory runs only at the first load. It also
    // becomes the clip's name, which tells a test what it was given.
    void Register(const std::string& path) {
        engine::Resources::RegisterAsset<Clip>(path, [this, path] {
            ++loads[path];
            order.push_back(path);
            return std::make_shared<Clip>(Clip{path});
        });
    }
    // One engine per test; without it, entries and remembered misses would carry over into the
    // next test.
    engine::Headless headless;
    std::map<std::string, int> loads;
    std::vector<std::string> order;
};

TEST_F(AssetsTest, EachPathIsLoadedOnceAndHandedOutFromMemory) {
    Register("SFX/Click");
    Register("SFX/click");
    Register(AssetResourceIds::REWARDS_MODEL);
    auto a = AssetLibrary::LoadAndGetAsset<Clip>("SFX/Click");
    auto b = AssetLibrary::LoadAndGetAsset<Clip>("SFX/Click");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(loads["SFX/Click"], 1);
    // The first use loads the initial path first.
    EXPECT_EQ(order, (std::vector<std::string>{"Rewards/Model/RewardAssets", "SFX/Click"}));
    // Letter case makes another entry.
    EXPECT_EQ(AssetLibrary::LoadAndGetAsset<Clip>("SFX/click")->name, "SFX/click");
    // The initial path, SFX/Click and SFX/click.
    EXPECT_EQ(AssetLibrary::CachedObjects().size(), 3u);
    // The typed library has its own map.
    auto c = ResourceAssetLibrary::LoadAndGetAsset<Clip>("SFX/Click");
    EXPECT_EQ(loads["SFX/Click"], 1);  // the engine keeps its own copy; both libraries hold it
    // One entry only: this library does not load the initial path.
    EXPECT_EQ(ResourceAssetLibrary::CachedObjects().size(), 1u);
    EXPECT_EQ(c, a);
}

TEST_F(AssetsTest, MissingResourceStaysMissingForTheRun) {
    EXPECT_EQ(AssetLibrary::LoadAndGetAsset<Clip>("SFX/Later"), nullptr);
    EXPECT_EQ(ResourceAssetLibrary::LoadAndGetAsset<Clip>("SFX/Later"), nullptr);
    // Registered too late: both libraries have already stored the miss and do not ask the engine
    // again, so the factory's count stays 0.
    Register("SFX/Later");
    EXPECT_EQ(AssetLibrary::LoadAndGetAsset<Clip>("SFX/Later"), nullptr);
    EXPECT_EQ(ResourceAssetLibrary::LoadAndGetAsset<Clip>("SFX/Later"), nullptr);
    EXPECT_EQ(loads["SFX/Later"], 0);
}

TEST_F(AssetsTest, ErrorsNameTheProblem) {
    Register("SFX/Click");
    try {
        // GetAsset only looks up and never loads, so an unknown path throws.
        AssetLibrary::GetAsset<Clip>("Panels/Unknown");
        FAIL() << "no error for a path never loaded";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("Panels/Unknown"), std::string::npos);
    }
    AssetLibrary::LoadAndGetAsset<Clip>("SFX/Click");
    EXPECT_THROW(AssetLibrary::GetAsset<OtherAsset>("SFX/Click"), AssetCastError);
    EXPECT_THROW(AssetLibrary::GetAsset<PanelView>("SFX/Click"), AssetCastError);
    // The path is already cached by the load above, and a second LoadAsset for it is an error.
    EXPECT_THROW(AssetLibrary::LoadAsset("SFX/Click"), std::invalid_argument);
    EXPECT_EQ(AssetLibrary::GetAsset<Clip>("SFX/Click")->name, "SFX/Click");  // the first entry stays
    // A typed load of another type finds nothing, and keeps finding nothing.
    EXPECT_EQ(ResourceAssetLibrary::LoadAndGetAsset<OtherAsset>("SFX/Click"), nullptr);
    // The miss is stored under the path alone, without the type, so even the right type now gets
    // null.
    EXPECT_EQ(ResourceAssetLibrary::LoadAndGetAsset<Clip>("SFX/Click"), nullptr);
}

TEST_F(AssetsTest, TemplatesAreHandedOutAsTheirPrototype) {
    int builds = 0;
    engine::Resources::RegisterTemplate("Panels/PanelView", [&](engine::GameObject& root) {
        ++builds;
        root.AddComponent<PanelView>();
    });
    // The result is the component on the template's own root, not on a copy, so later lookups
    // return the same pointer.
    PanelView* first = ResourceAssetLibrary::LoadAndGetAsset<PanelView>("Panels/PanelView");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ResourceAssetLibrary::LoadAndGetAsset<PanelView>("Panels/PanelView"), first);
    EXPECT_EQ(ResourceAssetLibrary::LoadAndGetAsset<engine::GameObject>("Panels/PanelView"), first->gameObject());
    EXPECT_EQ(AssetLibrary::LoadAndGetAsset<engine::GameObject>("Panels/PanelView"), first->gameObject());
    // Four lookups through two libraries have built the template once.
    EXPECT_EQ(builds, 1);
    // A cached object of another type throws, unlike a stored miss, which returns null.
    EXPECT_THROW(ResourceAssetLibrary::LoadAndGetAsset<Clip>("Panels/PanelView"), AssetCastError);
}

TEST(AssetCaches, ANewEngineStartsWithEmptyCaches) {
    {
        // The inner scope ends this engine before the second one starts.
        engine::Headless first;
        engine::Resources::RegisterAsset<Clip>("SFX/Click", [] { return std::make_shared<Clip>(Clip{"SFX/Click"}); });
        AssetLibrary::LoadAndGetAsset<Clip>("SFX/Click");
        ResourceAssetLibrary::LoadAndGetAsset<Clip>("SFX/Click");
    }
    engine::Headless second;
    EXPECT_EQ(ResourceAssetLibrary::CachedObjects().size(), 0u);
    EXPECT_EQ(AssetLibrary::CachedObjects().size(), 1u);  // just the initial path, found missing
    // Null and no exception: the initial path has an entry, though an empty one, whereas a path
    // never loaded would throw.
    EXPECT_EQ(AssetLibrary::GetAsset<Clip>(AssetResourceIds::REWARDS_MODEL), nullptr);
}

}  // namespace
