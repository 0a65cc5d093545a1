/*
 * Checks how experience raises the shop level, what is announced on the way, and how the level bar
 * and the level-up panel show it. The fixture writes analytics, signals, sounds, panel openings
 * and controller events into one list, so a single comparison proves their order. A test calls
 * Start to fill the user data and build the controller, then grants experience with AddXP and
 * reads the user data or the list. The panel's own display rules are tested last, without a
 * controller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/audio/IAudioService.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/ScenePanelContainer.h"
#include "monetization/fronts/AnalyticsServices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/badges/BadgeController.h"
#include "store/levels/LevelUpController.h"
#include "store/levels/LevelUpPanelBuilder.h"
#include "store/levels/ShopLevelUI.h"

using namespace LumaroSimulator::Scripts::Runtime::LevelUpModule;
using KorvelGames::AnalyticsModule::Scripts::Runtime::AnalyticEventSignal;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeController;
using LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer;
using LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;

namespace {

// Writes into the list it was given by reference, so that list must outlive it. In the fixture the
// events are declared before the controller and are therefore destroyed after it.
class RecordingAudio : public Gameplay::AudioModule::IAudioService {
public:
    explicit RecordingAudio(std::vector<std::string>& log) : _log(log) {}
    void PlayEffect(const std::string& name, float volume, float pitch, bool looping) override {
        // A sound with other than plain volume, pitch and looping gets a suffix, which makes the
        // comparison of the list fail.
        _log.push_back("sound " + name + (volume == 1 && pitch == 1 && !looping ? "" : " (odd settings)"));
    }
    void PlayMusic(const std::string&, float, float) override {}
    void Stop() override {}
    void Resume() override {}
    void Dispose() override {}

private:
    std::vector<std::string>& _log;
};

// Rows are numbered from 1 in the order given, so the row at index 0 is level 1. A null reward
// leaves the field untouched, while an empty string is stored; the panel test has a case for both.
LevelTable Table(std::initializer_list<std::pair<int, const char*>> rows) {
    LevelTable table;
    int level = 1;
    for (auto [requirement, rewards] : rows) {
        LevelUpData row;
        row.level = level++;
        row.requirement = requirement;
        if (rewards) row.featureUnlocked = rewards;
        table.push_back(row);
    }
    return table;
}

struct Levels : ::testing::Test {
    engine::Headless h;
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    std::shared_ptr<SignalTransceiver> bus = std::make_shared<SignalTransceiver>();
    std::shared_ptr<BadgeController> badges = std::make_shared<BadgeController>(user, bus);
    std::vector<std::string> events;
    LevelUpUIPanel* panel = nullptr;
    std::shared_ptr<LevelUpController> levels;

    void SetUp() override {
        engine::GameObject* panels = engine::ui::CreateStretched("Panels", nullptr);
        panel = LevelUpPanelBuilder::Build(panels);
        bus->Subscribe<AnalyticEventSignal>([this](AnalyticEventSignal s) {
            std::string line = s.AnalyticEventData.Name;
            for (const auto& p : *s.AnalyticEventData.EventParameters) line += " " + p.Key + "=" + p.Value;
            events.push_back(line);
        });
        bus->Subscribe<LevelUpSignal>([this](LevelUpSignal) { events.push_back("LevelUpSignal"); });
        _toggled = UIPanel::OnToggledEvent().Subscribe([this](UIPanel* p, bool open) {
            // The event is raised for other panels too, hence the check. The text is read at the
            // moment of opening, so the log also proves that the level was written before the
            // panel opened.
            if (p == panel && open) events.push_back("panel " + panel->_levelText->text());
        });
    }

    // The panel event is static: it outlives the test.
    void TearDown() override { UIPanel::OnToggledEvent().UnsubscribeToken(_toggled); }
    std::uint64_t _toggled = 0;

    void Start(int shopLevel, int xp, LevelTable table) {
        // The saved values must be in place before the controller is built, because its
        // construction turns level 0 into level 1 and reports the start.
        user->ShopLevel = shopLevel;
        user->XP = xp;
        levels = std::make_shared<LevelUpController>(user, std::make_shared<LevelTable>(std::move(table)), std::make_shared<ScenePanelContainer>(),
                                                     bus, std::make_shared<RecordingAudio>(events), badges);
        // Subscribed after construction, so the list cannot show these two events for work done in
        // the constructor.
        levels->OnLevelUpEvent.Subscribe([this] { events.push_back("OnLevelUpEvent"); });
        levels->OnXpUpdatedEvent.Subscribe([this] { events.push_back("OnXpUpdatedEvent"); });
    }
};

}  // namespace

TEST_F(Levels, ANewGameStartsAtLevelOneOnceAndASavedGameSaysNothing) {
    Start(0, 0, Table({{0, nullptr}, {30, nullptr}}));
    EXPECT_EQ(user->ShopLevel, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"level_progression level=1 level_Status=level_started"}));
    // The level is already 1, so asking again changes nothing and reports nothing.
    levels->EnsureUserLevel();
    EXPECT_EQ(events.size(), 1u);

    events.clear();
    // Loading a save announces nothing, although 200 experience is above both requirements in the
    // table.
    Start(3, 200, Table({{0, nullptr}, {30, nullptr}}));
    EXPECT_EQ(user->ShopLevel, 3);
    EXPECT_TRUE(events.empty());
}

TEST_F(Levels, TheThirdCustomerRaisesTheLevelInTheSequencesOrder) {
    Start(1, 0, Table({{0, nullptr}, {30, "Computer shop,Licence 2"}, {70, nullptr}}));
    // Three grants make 30, so one customer is worth 10. Two give 20, below the requirement of 30,
    // and just the experience event is raised.
    levels->AddXP(XPAmounts::CUSTOMER);
    levels->AddXP(XPAmounts::CUSTOMER);
    EXPECT_EQ(events, (std::vector<std::string>{"OnXpUpdatedEvent", "OnXpUpdatedEvent"}));
    EXPECT_FALSE(badges->HasBadge(BadgeId::ShopButton));

    events.clear();
    // The total now equals the requirement, and reaching it exactly is enough. The finished report
    // still names level 1 and the started report names level 2, with the panel, the sound and the
    // signals between them; the experience event comes last.
    levels->AddXP(XPAmounts::CUSTOMER);
    EXPECT_EQ(user->ShopLevel, 2);
    EXPECT_EQ(user->XP, 30);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "level_progression level=1 level_Status=level_finished finish_result=level_completed",
                          "panel 2",
                          "sound LEVEL_UP",
                          "OnLevelUpEvent",
                          "LevelUpSignal",
                          "level_progression level=2 level_Status=level_started",
                          "OnXpUpdatedEvent",
                      }));
    // The step's rewards light the shop button and the licence section.
    EXPECT_EQ(*user->badgeInfo.Badges, (std::vector<std::int32_t>{1, 3}));
}

// A grant tests one step and stops. With 50 experience the requirements 30 and 40 are both met,
// yet the level goes to 2. A grant of 0 adds nothing but repeats the test, which gives level 3;
// the next one fails at 90.
TEST_F(Levels, OneGrantGainsOneLevelEvenWhenItCoversMore) {
    Start(1, 0, Table({{0, nullptr}, {30, nullptr}, {40, nullptr}, {90, nullptr}}));
    levels->AddXP(50);
    EXPECT_EQ(user->ShopLevel, 2);
    EXPECT_TRUE(badges->HasBadge(BadgeId::ShopButton) == false);  // no rewards on that step
    levels->AddXP(0);
    EXPECT_EQ(user->ShopLevel, 3);
    levels->AddXP(0);
    EXPECT_EQ(user->ShopLevel, 3);  // 50 < 90
}

TEST_F(Levels, TheLastRowIsFinalAndItsBarIsFull) {
    // Rows 0 to 2: the last step leads to level 3, which has no row of its own.
    Start(2, 60, Table({{0, nullptr}, {30, nullptr}, {70, nullptr}}));
    // The requirement to leave level 2 is at index 2: 60 + 20 = 80 passes 70. Leaving level 3
    // would need index 3, which does not exist, so the level stays there.
    levels->AddXP(20);
    EXPECT_EQ(user->ShopLevel, 3);
    events.clear();
    levels->AddXP(100000);
    EXPECT_EQ(user->ShopLevel, 3);
    // Experience is still announced at the final level, but nothing of the level-up sequence
    // follows.
    EXPECT_EQ(events, (std::vector<std::string>{"OnXpUpdatedEvent"}));
    EXPECT_EQ(ShopLevelUI::Progress(levels->GetLevelUpInfo()), 1.0f);

    // A save far beyond the table reads nothing out of range.
    user->ShopLevel = 500;
    const auto info = levels->GetLevelUpInfo();
    EXPECT_EQ(info.Level, 500);
    EXPECT_EQ(ShopLevelUI::Progress(info), 1.0f);
    levels->AddXP(10);
    EXPECT_EQ(user->ShopLevel, 500);
}

TEST_F(Levels, TheBarShowsTheShareOfTheCurrentLevel) {
    // For level 2 the span runs from index 1 to index 2, 30 to 70. With 50 experience the share is
    // (50 - 30) / (70 - 30) = 0.5.
    Start(2, 50, Table({{0, nullptr}, {30, nullptr}, {70, nullptr}, {70, nullptr}}));
    const auto info = levels->GetLevelUpInfo();
    EXPECT_EQ(info.Level, 2);
    EXPECT_EQ(info.LastLevelAmount, 30);
    EXPECT_EQ(info.CurrentLevelAmount, 70);
    EXPECT_EQ(info.CurrentXP, 50);

    engine::GameObject* hud = engine::ui::CreateBox("ShopLevelUI", nullptr, engine::Vector2(0), engine::Vector2(0), engine::Vector2(300, 50),
                                                    engine::Vector2(0));
    auto* text = engine::ui::AddText(engine::ui::CreateStretched("LevelText", hud), "", 20);
    engine::GameObject* fill = engine::ui::CreateBox("Fill", hud, engine::Vector2(0), engine::Vector2(1, 0.5f), engine::Vector2(200, 10),
                                                     engine::Vector2(0));
    auto* view = hud->AddComponent<ShopLevelUI>();
    // The view is put together by hand, so its text and fill must be assigned before Construct
    // connects it to the controller.
    view->_levelText = text;
    view->_sliderTransform = fill->GetComponent<engine::ui::RectTransform>();
    view->Construct(levels);
    h.RunFrames(1);
    EXPECT_EQ(text->text(), "SHOP LVL 2");
    // The fill is 200 wide and is moved by the share: 0.5 x 200 = 100.
    EXPECT_NEAR(view->_sliderTransform->anchoredPosition().x, 100.0f, 0.01f);

    // Level 3's span is empty (70 to 70): a full bar, no division by zero.
    levels->AddXP(20);
    EXPECT_EQ(text->text(), "SHOP LVL 3");
    EXPECT_NEAR(view->_sliderTransform->anchoredPosition().x, 200.0f, 0.01f);

    engine::GameObject::Destroy(hud);
    // The frame lets the destruction take effect before the next grant raises its event; a view
    // still subscribed would then be called after its end.
    h.RunFrames(1);
    levels->AddXP(1);  // the view is gone and no longer listens
}

TEST(LevelUpPanel, ShowsOneLinePerRewardOrTheNoRewardArea) {
    engine::Headless h;
    LevelUpUIPanel* panel = LevelUpPanelBuilder::Build(engine::ui::CreateStretched("Panels", nullptr));
    // Collects the text of the active lines in their order. Inactive lines are left out, since
    // they may still hold text from an earlier case.
    auto shown = [&] {
        std::vector<std::string> lines;
        for (auto& view : panel->_rewardViews)
            if (view->gameObject()->activeSelf()) lines.push_back(view->_rewardText->text());
        return lines;
    };
    const struct {
        const char* rewards;
        std::vector<std::string> lines;
    } cases[] = {
        {"Computer shop,Licence 2", {"Computer shop", "Licence 2"}},
        {"A, B", {"A", " B"}},  // pieces are not trimmed
        {"A,,B", {"A", "", "B"}},
        {"", {}},
        {nullptr, {}},
        {"1,2,3,4,5,6", {"1", "2", "3", "4"}},  // more rewards than lines: the rest are not shown
    };
    // The cases share one panel, so they also check that a shorter list switches off lines lit
    // before: "A,,B" shows three and the empty string after it shows none.
    for (const auto& c : cases) {
        // The reward may be null, which must not be handed on as text for the trace.
        SCOPED_TRACE(c.rewards ? c.rewards : "(none)");
        LevelUpData row;
        row.level = 7;
        if (c.rewards) row.featureUnlocked = c.rewards;
        panel->Display(row);
        h.RunSeconds(0.5);
        EXPECT_TRUE(panel->gameObject()->activeSelf());
        EXPECT_EQ(panel->_levelText->text(), "7");
        EXPECT_EQ(shown(), c.lines);
        // Exactly one of the two areas is active, chosen by whether there are lines to show. The
        // empty piece in "A,,B" still counts as a line.
        EXPECT_EQ(panel->_levelUpRewardsArea->activeSelf(), !c.lines.empty());
        EXPECT_EQ(panel->_noRewardArea->activeSelf(), c.lines.empty());
    }
    panel->OnKeepPlayingButtonPressed();
    // Closing is given half a second, so the check does not demand that the panel vanishes within
    // the call.
    h.RunSeconds(0.5);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}
