/*
 * Checks the badge list from three sides: the signals its changes send, its survival through JSON,
 * and the dot that shows it. The fixture joins one controller to a user data object and a signal
 * bus, and records what the bus delivers. The tests compare that record and the stored list with
 * the calls made. The dot test puts a UI object on the same bus and watches it switch on and off.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/persistence/JsonSerializationService.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/badges/BadgeController.h"
#include "store/badges/UIBadgeObject.h"

using namespace LumaroSimulator::Scripts::Runtime::BadgeModule;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;

namespace {

struct Badges : ::testing::Test {
    engine::Headless h;
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    std::shared_ptr<SignalTransceiver> bus = std::make_shared<SignalTransceiver>();
    std::shared_ptr<BadgeController> badges;
    // Badge id and new status, in the order the signals arrived.
    std::vector<std::pair<int, bool>> signals;

    void SetUp() override {
        bus->Subscribe<BadgeStatusUpdatedSignal>(
            [this](BadgeStatusUpdatedSignal s) { signals.emplace_back(static_cast<int>(s.BadgeId), s.Status); });
        // Created after the subscription, so a signal sent during construction would be recorded
        // too.
        badges = std::make_shared<BadgeController>(user, bus);
    }
};

}  // namespace

TEST_F(Badges, OnlyChangesSignalAndTheListKeepsTheOrderAdded) {
    ASSERT_TRUE(user->badgeInfo.Badges.has_value());  // a new game's missing list becomes empty
    EXPECT_TRUE(user->badgeInfo.Badges->empty());

    badges->TryAddBadge(BadgeId::LicenseSection);
    badges->TryAddBadge(BadgeId::ShopButton);
    badges->TryAddBadge(BadgeId::LicenseSection);  // already there
    badges->TryRemoveBadge(BadgeId::ProductTab);   // not there
    // LicenseSection is 3 and ShopButton is 1: the list is in the order added, not sorted, and the
    // repeated add left no second 3.
    EXPECT_EQ(*user->badgeInfo.Badges, (std::vector<std::int32_t>{3, 1}));
    EXPECT_TRUE(badges->HasBadge(BadgeId::ShopButton));
    EXPECT_FALSE(badges->HasBadge(BadgeId::ProductTab));

    badges->TryRemoveBadge(BadgeId::LicenseSection);
    EXPECT_EQ(*user->badgeInfo.Badges, (std::vector<std::int32_t>{1}));
    // Five calls gave three signals: adding 3 again and removing a badge that was not there sent
    // nothing.
    EXPECT_EQ(signals, (std::vector<std::pair<int, bool>>{{3, true}, {1, true}, {3, false}}));
}

TEST_F(Badges, TheSavedListComesBackAfterARestart) {
    badges->TryAddBadge(BadgeId::ProductSection);
    badges->TryAddBadge(BadgeId::ProductTab);
    KorvelGames::BaseProject::SerializationModule::JsonSerializationService json;
    const std::string text = json.Serialize(*user);
    EXPECT_NE(text.find("\"badgeInfo\""), std::string::npos);

    // A separate object built from the text alone, so the badges found below can only have come
    // through the JSON.
    auto loaded = std::make_shared<UserData>(json.Deserialize<UserData>(text));
    BadgeController again(loaded, bus);
    EXPECT_TRUE(again.HasBadge(BadgeId::ProductSection));
    EXPECT_TRUE(again.HasBadge(BadgeId::ProductTab));
    EXPECT_FALSE(again.HasBadge(BadgeId::ShopButton));
}

TEST_F(Badges, ADotShowsExactlyWhileItsBadgeIsActive) {
    // The dot sits under a panel that has never been opened.
    engine::GameObject* panel = engine::ui::CreateStretched("Panel", nullptr);
    // Switched off before the dot is added, so the badge below is added while the dot has not yet
    // been active.
    panel->SetActive(false);
    engine::GameObject* dotObject = engine::ui::CreateStretched("Badge", panel);
    auto* dot = dotObject->AddComponent<UIBadgeObject>();
    dot->_badgeId = BadgeId::FurnitureTab;
    dot->Construct(badges, bus);

    badges->TryAddBadge(BadgeId::FurnitureTab);
    panel->SetActive(true);  // created now: it shows the current state
    EXPECT_TRUE(dotObject->activeSelf());

    badges->TryRemoveBadge(BadgeId::FurnitureTab);
    EXPECT_FALSE(dotObject->activeSelf());
    badges->TryAddBadge(BadgeId::ShopButton);  // another badge: still hidden
    EXPECT_FALSE(dotObject->activeSelf());
    badges->TryAddBadge(BadgeId::FurnitureTab);  // it keeps listening while hidden
    EXPECT_TRUE(dotObject->activeSelf());

    engine::GameObject::Destroy(dotObject);
    // The frame lets the destruction take effect before the next signal goes out.
    h.RunFrames(1);
    badges->TryRemoveBadge(BadgeId::FurnitureTab);  // a destroyed dot no longer listens
}
