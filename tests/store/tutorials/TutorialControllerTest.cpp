/*
 * Tests the tutorial controller's bookkeeping without launching a store. Bench joins a fresh
 * UserData and signal bus to one controller and registers nine ChainRunners in place of real
 * tutorials. A test then fires SplashFinishedSignal and reads how often each runner was started,
 * or finishes a runner and reads the saved list and the signals heard. The last test needs no
 * bench and covers the customer entries of TutorialUserInfo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "store/boot/SplashFinishedSignal.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/TutorialRunner.h"

namespace {

using namespace LumaroSimulator::TutorialModule::Scripts;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;

// A runner whose requirement is "the previous id is completed" and which only counts starts.
class ChainRunner : public TutorialRunner {
public:
    ChainRunner(std::shared_ptr<TutorialController> controller, int id) : TutorialRunner(std::move(controller), nullptr, nullptr), _id(id) {
        // The body uses the inherited pointer because the parameter has already been moved into
        // the base. Registering an id that is taken throws, and the exception leaves through this
        // constructor.
        _tutorialController->Register(this);
    }
    std::int32_t TutorialId() const override { return _id; }
    // Id 1 has no predecessor and is always ready. With 1, 2 and 3 done, id 4 asks for 3 and is
    // ready, while id 5 asks for 4 and is not.
    bool AreRequirementsMet() override { return _id == 1 || _tutorialController->IsTutorialCompleted(_id - 1); }
    // Starting completes nothing, so a started runner never unlocks the next one by itself.
    void StartTutorial() override { ++starts; }
    void Finish() { CompleteTutorial(); }
    int starts = 0;

private:
    int _id;
};

struct Bench {
    std::shared_ptr<UserData> userData = std::make_shared<UserData>();
    std::shared_ptr<SignalTransceiver> bus = std::make_shared<SignalTransceiver>();
    std::shared_ptr<TutorialController> controller;
    std::vector<std::unique_ptr<ChainRunner>> runners;
    std::vector<int> signalled;

    explicit Bench(std::vector<int> completed = {}) {
        // With no ids given the list stays as UserData made it, which lets the new-game test check
        // that it holds a value once the controller exists.
        if (!completed.empty()) userData->tutorialUserInfo.CompletedTutorials = completed;
        controller = std::make_shared<TutorialController>(userData, bus);
        // Each runner hands the controller its own address, so the runners live on the heap and
        // stay put when the vector grows.
        for (int id = 1; id <= 9; ++id) runners.push_back(std::make_unique<ChainRunner>(controller, id));
        bus->Subscribe<TutorialCompletedSignal>(this, &Bench::OnCompleted);
    }
    ~Bench() {
        bus->Unsubscribe<TutorialCompletedSignal>(this, &Bench::OnCompleted);
        // Runs while the runners and the bus still exist. The disposal test arrives here after two
        // calls of its own, so Dispose has to bear being repeated.
        controller->Dispose();
    }
    void OnCompleted(TutorialCompletedSignal s) { signalled.push_back(s.TutorialId); }
    // Slot i belongs to tutorial i + 1: a 1 in the fourth slot means that tutorial 4 was started
    // once.
    std::vector<int> Starts() const {
        std::vector<int> out;
        for (const auto& r : runners) out.push_back(r->starts);
        return out;
    }
};

TEST(TutorialController, NewGameStartsOnlyTheOpeningTutorialWhenTheSplashEnds) {
    Bench b;
    ASSERT_TRUE(b.userData->tutorialUserInfo.CompletedTutorials.has_value());
    // Building the controller and registering runners must start nothing; the splash signal does
    // that.
    EXPECT_EQ(b.Starts(), std::vector<int>(9, 0));
    b.bus->Fire(SplashFinishedSignal{});
    EXPECT_EQ(b.Starts(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TutorialController, ResumesAtTheFirstOpenTutorialWhoseRequirementsHold) {
    Bench b({1, 2, 3});
    b.bus->Fire(SplashFinishedSignal{});
    EXPECT_EQ(b.Starts(), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST(TutorialController, CompletionIsRecordedAndSignalledOnce) {
    Bench b;
    // Slot 2 is tutorial 3, finished although 1 and 2 are still open, so completing does not ask
    // for the requirements. Two calls through the runner and one straight to the controller must
    // leave one record and one signal.
    b.runners[2]->Finish();
    b.runners[2]->Finish();
    b.controller->CompleteTutorial(3);
    EXPECT_EQ(*b.userData->tutorialUserInfo.CompletedTutorials, std::vector<int>{3});
    EXPECT_EQ(b.signalled, std::vector<int>{3});
    EXPECT_TRUE(b.runners[2]->IsCompleted());
    // Ids outside 1 to 9 simply count as not completed.
    for (int id : {0, 1, 9, 10, -1}) EXPECT_FALSE(b.controller->IsTutorialCompleted(id)) << id;
}

TEST(TutorialController, ARunnerWithAnIdAlreadyRegisteredIsRefused) {
    Bench b;
    EXPECT_THROW(ChainRunner(b.controller, 4), std::logic_error);
}

TEST(TutorialController, DisposedControllerNoLongerHearsTheSplash) {
    Bench b;
    b.controller->Dispose();
    b.controller->Dispose();
    b.bus->Fire(SplashFinishedSignal{});
    EXPECT_EQ(b.Starts(), std::vector<int>(9, 0));
}

TEST(TutorialUserInfo, CustomerEntriesAreCreatedOnceAndSurviveLaterAppends) {
    TutorialUserInfo info;
    auto five = info.GetOrCreateCustomerTutorialInfo(5);
    ASSERT_TRUE(info.CustomerTutorialInfos.has_value());
    five->AddCustomer();
    // Adding an entry for 7 must not disturb the one for 5: the handle taken earlier still has to
    // equal a fresh lookup and keep its count of 1.
    auto seven = info.GetOrCreateCustomerTutorialInfo(7);
    EXPECT_EQ(info.GetOrCreateCustomerTutorialInfo(5), five);
    EXPECT_EQ(five->CustomerCount, 1);
    EXPECT_EQ(seven->CustomerCount, 0);
    EXPECT_EQ(info.CustomerTutorialInfos->size(), 2u);
}

}  // namespace
