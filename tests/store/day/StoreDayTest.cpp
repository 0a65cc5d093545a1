/*
 * Tests the store day piece by piece on a headless engine, without launching the game. StoreDay
 * wires the day controller to a user record, a signal bus, a wallet and a tutorial record;
 * DayScene adds the signs, HUD, sky, end button and summary panel. Tests seed the shared user
 * record first, then call Start or Build, because the controller picks its state up from that
 * record. From there OpenStore starts the clock, frames step it to 720, the store closes, and
 * EndDay resets the record for the next day.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/time/TimerRunner.h"
#include "framework/ui/ScenePanelContainer.h"
#include "monetization/fronts/AnalyticsServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/day/DayEndButton.h"
#include "store/day/DayEndPanel.h"
#include "store/day/DayUI.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/SkyboxChanger.h"
#include "store/day/StoreDayController.h"
#include "store/economy/CurrencyController.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/Tutorials.h"

using namespace LumaroSimulator::Scripts::Runtime::DayModule;
using KorvelGames::AnalyticsModule::Scripts::Runtime::AnalyticEventSignal;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using LumaroSimulator::CurrencyModule::CurrencyController;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::TutorialModule::Scripts::TutorialCanvas;
using LumaroSimulator::TutorialModule::Scripts::TutorialController;
using LumaroSimulator::TutorialModule::Scripts::Tutorials;

namespace {

// Wraps a component that belongs to its GameObject, for callers that want a shared_ptr. The empty
// deleter keeps the last shared_ptr from deleting an object the engine still owns.
template <class T>
std::shared_ptr<T> NonOwning(T* p) {
    return std::shared_ptr<T>(p, [](T*) {});
}

engine::Headless::Options ClockFrames(float delta) {
    engine::Headless::Options o;
    o.fixedDelta = delta;
    return o;
}

// The store day on the headless engine with a timer runner, the wallet, the tutorial
// record and the day's scene components. Frames of 0.6 s step the store clock once each.
struct StoreDay : ::testing::Test {
    // Declared first so that the engine exists before the other members and the constructor body
    // use it, and is destroyed after them.
    engine::Headless h;
    std::shared_ptr<UserData> userData = std::make_shared<UserData>();
    std::shared_ptr<SignalTransceiver> bus = std::make_shared<SignalTransceiver>();
    std::shared_ptr<CurrencyController> currency = std::make_shared<CurrencyController>(userData, bus);
    std::shared_ptr<TutorialController> tutorials = std::make_shared<TutorialController>(userData, bus);
    engine::GameObject* canvas = nullptr;
    TutorialCanvas* tutorialCanvas = nullptr;
    engine::ui::Text* assistantText = nullptr;
    std::shared_ptr<StoreDayController> day;
    // Counts of the controller's events, kept by the handlers that Start subscribes.
    int timeUpdates = 0, closed = 0, endable = 0;

    // The default frame of 0.6 s equals one clock step, which lets tests count frames as steps.
    // The timer runner is created here, ahead of the controller whose clock needs it.
    explicit StoreDay(float delta = 0.6f) : h(ClockFrames(delta)) {
        auto* runner = engine::GameObject::Create("_TimerRunner")->AddComponent<KorvelGames::TimeModule::TimerRunner>();
        runner->Initialize();
        canvas = engine::ui::CreateUIObject("Hud");
        canvas->AddComponent<engine::ui::Canvas>();
        tutorialCanvas = engine::ui::CreateUIObject("TutorialCanvas", canvas)->AddComponent<TutorialCanvas>();
        TutorialCanvas::References refs;
        refs.assistantPanel = engine::ui::CreateUIObject("Assistant", tutorialCanvas->gameObject());
        refs.assistantText = assistantText = engine::ui::CreateUIObject("Text", refs.assistantPanel)->AddComponent<engine::ui::Text>();
        // Hidden at first, so a text seen through Hint means that the hint was really shown.
        refs.assistantPanel->SetActive(false);
        tutorialCanvas->SetReferences(refs);
    }
    ~StoreDay() override {
        // day stays null until Start has run, hence the check.
        if (day) day->Dispose();
        tutorials->Dispose();
    }

    void Complete(std::initializer_list<int> ids) {
        for (int id : ids) tutorials->CompleteTutorial(id);
    }
    // Kept apart from the constructor so that a test can fill userDayInfo first. The counters
    // subscribe after the controller is built, so they count only what happens from then on.
    void Start() {
        day = std::make_shared<StoreDayController>(userData, bus, nullptr, NonOwning(tutorialCanvas), tutorials);
        day->OnTimeUpdatedEvent.Subscribe([this] { ++timeUpdates; });
        day->OnStoreClosedEvent.Subscribe([this] { ++closed; });
        day->OnDayEndableStatusChanged.Subscribe([this] { ++endable; });
    }
    const UserDayInfo& Info() const { return userData->userDayInfo; }
    // A hidden assistant panel reads as an empty hint, whatever text it still holds.
    std::string Hint() const { return assistantText->gameObject()->activeInHierarchy() ? assistantText->text() : std::string(); }
};

// One step is one minute on the clock, counted from 9 in the morning: 180 steps make 12:00 PM, 240
// make 01:00 PM and 720 make 09:00 PM. The cases sit on both sides of each change of hour,
// half-day or twelve-hour wrap.
TEST(DayClock, TextIsLedByASpace) {
    const std::pair<int, const char*> cases[] = {{0, " 09:00 AM"},   {59, " 09:59 AM"},  {179, " 11:59 AM"}, {180, " 12:00 PM"},
                                                 {239, " 12:59 PM"}, {240, " 01:00 PM"}, {719, " 08:59 PM"}, {720, " 09:00 PM"}};
    for (const auto& [elapsed, text] : cases) EXPECT_EQ(DayUI::GetTimeText(elapsed), text) << elapsed;
}

TEST_F(StoreDay, OpensRunsSevenHundredTwentyStepsAndCloses) {
    Start();
    EXPECT_EQ(Info().Day, 1);  // a new game's day 0 becomes day 1
    EXPECT_TRUE(day->IsStoreReadyToOpen());
    EXPECT_FALSE(day->IsDayReadyToEnd());
    day->OpenStore();
    EXPECT_TRUE(Info().IsStoreOpen);
    // Stops one step short of closing, to show that the store shuts on step 720 and not before.
    h.RunFrames(719);
    EXPECT_EQ(Info().ElapsedTimeAfterStoreOpened, 719);
    EXPECT_TRUE(Info().IsStoreOpen);
    EXPECT_EQ(closed, 0);
    h.RunFrame();
    EXPECT_EQ(Info().ElapsedTimeAfterStoreOpened, 720);
    EXPECT_FALSE(Info().IsStoreOpen);
    // The closing step counts as a time update too, so there are 720 updates and not 719.
    EXPECT_EQ(timeUpdates, 720);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(endable, 1);
    EXPECT_TRUE(day->IsDayReadyToEnd());
    EXPECT_EQ(day->Clock(), nullptr);
    h.RunFrames(10);  // the clock is gone
    EXPECT_EQ(Info().ElapsedTimeAfterStoreOpened, 720);
    EXPECT_EQ(timeUpdates, 720);
}

// Runs the same day on frames much shorter than a step, so many frames must add up before the
// clock moves.
struct StoreDayAtSixtyFrames : StoreDay {
    StoreDayAtSixtyFrames() : StoreDay(1.0f / 60.0f) {}
};

TEST_F(StoreDayAtSixtyFrames, AWholeDayLastsAtLeastItsClockSteps) {
    Start();
    day->OpenStore();
    int frames = 0;
    // The cap of 36000 frames, 600 s, ends the loop if the clock never closes the store; the check
    // after it then fails instead of hanging.
    while (Info().IsStoreOpen && frames < 60 * 600) {
        h.RunFrame();
        ++frames;
    }
    EXPECT_FALSE(Info().IsStoreOpen);
    // A lower bound only: 720 * 0.583 is 419.76 s, a little under the 432 s that 720 steps of 0.6
    // s would take. It catches a clock that gains time on short frames.
    EXPECT_GE(frames / 60.0, 720 * 0.583);
}

TEST_F(StoreDay, SavedOpenStoreResumesItsClock) {
    // The braces follow the field order of UserDayInfo: the day comes first, the elapsed steps
    // second and the open flag last.
    userData->userDayInfo = {3, 300, 2, 0, 0, 500, true};
    Start();
    ASSERT_NE(day->Clock(), nullptr);
    // Only the rest of the day is left to run: 720 - 300 = 420.
    EXPECT_EQ(day->Clock()->Duration, 420);
    h.RunFrames(420);
    EXPECT_FALSE(Info().IsStoreOpen);
    EXPECT_EQ(Info().ElapsedTimeAfterStoreOpened, 720);
    EXPECT_EQ(Info().Day, 3);
}

TEST_F(StoreDay, SavedOpenStorePastClosingClosesAtTheFirstStep) {
    // 725 is already beyond the 720 steps of a day, so no time remains. The store still counts as
    // open after Start and closes on the first step, late enough for subscribers to hear the
    // event.
    userData->userDayInfo = {2, 725, 0, 0, 0, 0, true};
    Start();
    EXPECT_TRUE(Info().IsStoreOpen);
    h.RunFrame();
    EXPECT_FALSE(Info().IsStoreOpen);
    EXPECT_EQ(closed, 1);
}

TEST_F(StoreDay, FiguresComeFromTheBus) {
    Start();
    userData->wallet.Money = 10000;
    // The order signal carries a positive price but is booked as a negative supply cost. It leaves
    // TotalCost alone: the payment below adds the -3000 there, and counting both would give -6000.
    bus->Fire(LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductOrderedSignal{3000});
    currency->AddMoney(-3000);  // the order's payment
    // The sign of a money change picks the figure: a gain goes to Income, a loss to TotalCost.
    currency->AddMoney(1234);   // a sale
    currency->AddEnergy(-5);    // energy is not money
    bus->Fire(LumaroSimulator::Scripts::Runtime::CustomerModule::CustomerSatisfiedSignal{});
    EXPECT_EQ(Info().SupplyCosts, -3000);
    EXPECT_EQ(Info().TotalCost, -3000);
    EXPECT_EQ(Info().Income, 1234);
    EXPECT_EQ(Info().CustomerCount, 1);
    EXPECT_EQ(endable, 1);
}

TEST_F(StoreDay, EndDayStartsTheNextDayClosed) {
    userData->userDayInfo = {4, 720, 9, -3000, -3500, 8000, false};
    Start();
    EXPECT_TRUE(day->IsDayReadyToEnd());
    day->EndDay();
    // The whole record is compared, so a figure carried over from day 4 would fail here.
    EXPECT_EQ(Info(), (UserDayInfo{5, 0, 0, 0, 0, 0, false}));
    EXPECT_EQ(timeUpdates, 1);
    EXPECT_EQ(endable, 1);
    EXPECT_FALSE(day->IsDayReadyToEnd());
    EXPECT_TRUE(day->IsStoreReadyToOpen());
}

TEST_F(StoreDay, AssistantHintFollowsTheStoreOnceTheOpenStoreTutorialIsDone) {
    Start();
    EXPECT_EQ(Hint(), "");  // before the open-store tutorial: nothing
    // Start ran before these were completed, so the controller has to look the tutorials up when
    // the hint is set, not only when it is built.
    Complete({1, 2, 3, 4});
    day->SetAssistantText();
    EXPECT_EQ(Hint(), StoreDayController::STORE_CLOSED_HINT);
    day->OpenStore();
    EXPECT_EQ(Hint(), "");
    h.RunFrames(720);
    EXPECT_EQ(Hint(), StoreDayController::READY_TO_END_HINT);
    day->EndDay();
    EXPECT_EQ(Hint(), StoreDayController::STORE_CLOSED_HINT);
}

// The day's scene components, started on the engine.
struct DayScene : StoreDay {
    engine::GameObject *openSign = nullptr, *closedSign = nullptr;
    OpenAndCloseSigns* signs = nullptr;
    DayUI* dayUI = nullptr;
    engine::ui::Text *dayText = nullptr, *timeText = nullptr;
    SkyboxChanger* sky = nullptr;
    DayEndButton* endButton = nullptr;
    DayEndPanel* panel = nullptr;
    DayEndPanel::Texts texts;
    std::vector<AnalyticEventSignal> analytics;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer> panels;

    // Start comes first because the components below are handed the day controller. Seed userData
    // before calling this: the views take their first state from it.
    void Build() {
        Start();
        auto* signsObject = engine::GameObject::Create("OpenAndCloseSigns");
        openSign = engine::GameObject::Create("OpenSign", signsObject);
        closedSign = engine::GameObject::Create("ClosedSign", signsObject);
        signs = signsObject->AddComponent<OpenAndCloseSigns>();
        signs->SetSigns(openSign, closedSign, signsObject);
        signs->Construct(day, tutorials);

        dayUI = engine::ui::CreateUIObject("DayUI", canvas)->AddComponent<DayUI>();
        dayText = engine::ui::CreateUIObject("Day", dayUI->gameObject())->AddComponent<engine::ui::Text>();
        timeText = engine::ui::CreateUIObject("Time", dayUI->gameObject())->AddComponent<engine::ui::Text>();
        dayUI->SetTexts(dayText, timeText);
        dayUI->Construct(userData, day);

        sky = engine::GameObject::Create("Sky")->AddComponent<SkyboxChanger>();
        sky->SetDaySkyboxMaterials({engine::Sky::Solid(engine::Color{0.5f, 0.7f, 1, 1}), engine::Sky::Solid(engine::Color{1, 0.7f, 0.4f, 1}),
                                    engine::Sky::Solid(engine::Color{0.1f, 0.1f, 0.3f, 1})});
        sky->Construct(day);

        auto* panelObject = engine::ui::CreateUIObject("DayEndPanel", canvas);
        panel = panelObject->AddComponent<DayEndPanel>();
        // Goes through the addresses of the fields so that each one receives its own new Text.
        for (auto** t : {&texts.satisfiedCustomers, &texts.income, &texts.supplyCosts, &texts.otherCosts, &texts.totalProfit, &texts.balance,
                         &texts.dayText})
            *t = engine::ui::CreateUIObject("Text", panelObject)->AddComponent<engine::ui::Text>();
        // The two colours must differ, since the tests tell a profit from a loss by which of them
        // the total takes.
        texts.income->SetColor(engine::Color{0, 1, 0, 1});
        texts.supplyCosts->SetColor(engine::Color{1, 0, 0, 1});
        panel->SetTexts(texts);
        panel->Construct(day, userData);
        // The summary starts closed, so finding it active later means that the button opened it.
        panelObject->SetActive(false);
        panels = std::make_shared<LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer>();

        endButton = engine::ui::CreateUIObject("DayEndButton", canvas)->AddComponent<DayEndButton>();
        endButton->Construct(panels, day, nullptr, bus, userData);
        // Keeps a copy of each analytics signal, so that tests can check both that one was sent
        // and that none was.
        bus->Subscribe<AnalyticEventSignal>([this](AnalyticEventSignal s) { analytics.push_back(s); });
        // Gives the new components a frame to start. With a closed store it does not move the
        // clock.
        h.RunFrame();
    }
    engine::Sky CurrentSky() const { return engine::Engine::Current().Service<engine::LightingSettings>().sky(); }
};

// Follows the signs through a full day. Tutorial 3 unlocks them; after that they accept a use only
// while the day has not been opened yet, so they refuse both during opening hours and after
// closing.
TEST_F(DayScene, SignsOpenTheStoreOnceADayAfterTheSetPriceTutorial) {
    Build();
    EXPECT_FALSE(openSign->activeSelf());
    EXPECT_TRUE(closedSign->activeSelf());
    EXPECT_EQ(signs->GetInteractionType(), LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionType::DefaultClick);
    Complete({1, 2});
    EXPECT_FALSE(signs->CanInteract());
    Complete({3});
    EXPECT_TRUE(signs->CanInteract());
    signs->Interact({});
    EXPECT_TRUE(day->IsStoreOpen());
    EXPECT_TRUE(openSign->activeSelf());
    EXPECT_FALSE(closedSign->activeSelf());
    EXPECT_FALSE(signs->CanInteract());  // open
    h.RunFrames(720);
    EXPECT_FALSE(openSign->activeSelf());
    EXPECT_TRUE(closedSign->activeSelf());
    EXPECT_FALSE(signs->CanInteract());  // closed for the night
    // Skips the CanInteract check on purpose: even a direct use must not reopen a day that is
    // over. EndDay is what makes the signs usable again.
    signs->Interact({});
    EXPECT_FALSE(day->IsStoreOpen());
    day->EndDay();
    EXPECT_TRUE(signs->CanInteract());
}

// Uses the step count to place the sky changes: material 0 lasts through step 239, material 1
// starts at 240, and material 2 is in place by 540. The runs add up to the full day: 239 + 1 + 300
// + 180 = 720.
TEST_F(DayScene, HudClockAndSkyFollowTheDay) {
    const engine::Sky sceneSky = engine::Sky::Solid(engine::Color{0.5f, 0.7f, 1, 1});
    engine::Engine::Current().Service<engine::LightingSettings>().SetSky(sceneSky);
    Build();
    EXPECT_EQ(dayText->text(), "Day 1");
    EXPECT_EQ(timeText->text(), " 09:00 AM");
    day->OpenStore();
    h.RunFrames(239);
    EXPECT_EQ(sky->MaterialIndex(), 0);
    EXPECT_EQ(CurrentSky(), sceneSky);
    h.RunFrame();
    EXPECT_EQ(timeText->text(), " 01:00 PM");
    EXPECT_EQ(sky->MaterialIndex(), 1);
    EXPECT_EQ(CurrentSky(), sky->DaySkyboxMaterials()[1]);
    h.RunFrames(300);
    EXPECT_EQ(sky->MaterialIndex(), 2);
    EXPECT_EQ(CurrentSky(), sky->DaySkyboxMaterials()[2]);
    h.RunFrames(180);
    EXPECT_EQ(timeText->text(), " 09:00 PM");
    day->EndDay();
    EXPECT_EQ(dayText->text(), "Day 2");
    // No frame runs after EndDay, so the texts and the sky must follow its events at once.
    EXPECT_EQ(timeText->text(), " 09:00 AM");
    EXPECT_EQ(sky->MaterialIndex(), 0);
    EXPECT_EQ(CurrentSky(), sky->DaySkyboxMaterials()[0]);
}

TEST_F(DayScene, DayEndButtonShowsWhenTheDayMayEndAndOpensTheSummary) {
    // A day that has not been opened is not endable, so the button starts out hidden.
    userData->userDayInfo = {6, 0, 0, 0, 0, 0, false};
    userData->wallet.Money = 20000;
    Build();
    EXPECT_FALSE(endButton->gameObject()->activeSelf());
    day->OpenStore();
    bus->Fire(LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductOrderedSignal{3000});
    currency->AddMoney(-3000);
    currency->AddMoney(1234);
    h.RunFrames(720);
    EXPECT_TRUE(endButton->gameObject()->activeSelf());
    endButton->OnClick();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].AnalyticEventData.Name, "day_completed");
    // The event names the day being finished, 6; the record moves on to 7 only when the panel ends
    // the day.
    EXPECT_EQ(analytics[0].AnalyticEventData.GetEventParameterValueByKey("day"), "6");
    EXPECT_EQ(texts.dayText->text(), "Day 6");
    EXPECT_EQ(texts.income->text(), "12.34");
    EXPECT_EQ(texts.supplyCosts->text(), "-30.00");
    EXPECT_EQ(texts.otherCosts->text(), "0.00");
    // 1234 - 3000 = -1766. Other costs are zero because the whole loss was the order.
    EXPECT_EQ(texts.totalProfit->text(), "-17.66");
    EXPECT_EQ(texts.totalProfit->color(), texts.supplyCosts->color());
    // 20000 - 3000 + 1234 = 18234.
    EXPECT_EQ(texts.balance->text(), "182.34");

    panel->EndDay();
    // Leaves time for the panel to close, which need not happen within the call.
    h.RunSeconds(1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(userData->userDayInfo.Day, 7);
    EXPECT_FALSE(endButton->gameObject()->activeSelf());
}

// Costs are negative, so profit is a plain sum. The cases give 1, 0 and -1: only a profit above
// zero takes the income colour, and breaking even is coloured like a cost.
TEST_F(DayScene, ProfitColourFollowsItsSign) {
    struct Case {
        int income, totalCost;
        bool incomeColour;
    };
    Build();
    for (const Case& c : {Case{1000, -999, true}, Case{1000, -1000, false}, Case{0, -1, false}}) {
        userData->userDayInfo.Income = c.income;
        userData->userDayInfo.TotalCost = c.totalCost;
        // The figures are written straight into the record with no event, so the panel has to be
        // told to read them again.
        panel->UpdateView();
        // Prints the profit of the failing case, which identifies it.
        EXPECT_EQ(texts.totalProfit->color(), c.incomeColour ? texts.income->color() : texts.supplyCosts->color()) << c.income + c.totalCost;
    }
}

TEST_F(DayScene, DayEndButtonRechecksTheDayWhenPressed) {
    userData->userDayInfo = {2, 720, 0, 0, 0, 0, false};
    Build();
    // A saved day that is closed at 720 steps is endable from the start, so the button shows
    // without waiting for an event.
    EXPECT_TRUE(endButton->gameObject()->activeSelf());
    // The day stops being endable with no event to hide the button (as when a customer
    // takes products after closing); here the record is changed behind the button.
    userData->userDayInfo.IsStoreOpen = true;
    // The press has to consult the day again. When the day is no longer endable, it opens nothing,
    // sends no analytics and hides the button.
    endButton->OnClick();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(analytics.empty());
    EXPECT_FALSE(endButton->gameObject()->activeSelf());
}

}  // namespace
