/*
 * Builds a complete checkout register for tests: screens, toast, leave button, wallet and player
 * state, wired to a real controller on the headless engine. A test drives it through the
 * controller or by firing signals on the shared bus, then reads the outcome from the screen texts,
 * the wallet money and the recorded sounds. The screens and the controller share one player state
 * and one currency controller, so a booking made through a signal shows up in the same user data
 * the test inspects. The scene must exist before the controller, which receives handles to its
 * components.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/IAudioService.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/util/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/boot/UIWarningScreen.h"
#include "store/checkout/CashScreen.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/checkout/CreditCardScreen.h"
#include "store/checkout/LeaveCheckOutButton.h"
#include "store/checkout/ProductScreen.h"
#include "store/economy/CurrencyController.h"

namespace checkout_test {

// Records the effects played.
class RecordingAudio : public Gameplay::AudioModule::IAudioService {
public:
    // Played names in order, kept for the life of the double. A test that loops over several sales
    // sees the sounds of earlier ones too, so it should look at the last entry or count a
    // particular name.
    std::vector<std::string> effects;
    void PlayEffect(const std::string& audioName, float, float, bool) override { effects.push_back(audioName); }
    void PlayMusic(const std::string&, float, float) override {}
    void Stop() override {}
    void Resume() override {}
    void Dispose() override {}
    // Gives an empty string when nothing has been played, because calling back() on an empty
    // vector is undefined.
    std::string Last() const { return effects.empty() ? std::string() : effects.back(); }
};

// The text sits on its own child object, so one screen can hold several, as the cash screen does
// with four.
inline engine::ui::Text* AddText(engine::GameObject* parent, const std::string& name) {
    return engine::ui::CreateUIObject(name, parent)->AddComponent<engine::ui::Text>();
}

// The register with its three screens, the toast, the leave button and the wallet,
// on the headless engine, around a real CheckoutScreenController.
struct Register {
    // Declared first, so the engine is up before the other members are built and is torn down
    // after them. The raw pointers below refer to scene objects created while it runs.
    engine::Headless h;
    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData =
        std::make_shared<KorvelGames::UserModule::Scripts::Runtime::UserData>();
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> bus =
        std::make_shared<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>();
    std::shared_ptr<LumaroSimulator::CurrencyModule::CurrencyController> currency =
        std::make_shared<LumaroSimulator::CurrencyModule::CurrencyController>(userData, bus);
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::StateController<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState>> playerState =
        std::make_shared<LumaroSimulator::Scripts::Runtime::StateController<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState>>();
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();

    engine::GameObject* canvas = nullptr;
    LumaroSimulator::Scripts::Runtime::PayMentModule::View::ProductScreen* productScreen = nullptr;
    LumaroSimulator::Scripts::Runtime::PayMentModule::View::CashScreen* cashScreen = nullptr;
    LumaroSimulator::Scripts::Runtime::PayMentModule::View::CreditCardScreen* cardScreen = nullptr;
    LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen* toast = nullptr;
    LumaroSimulator::Scripts::Runtime::PayMentModule::View::LeaveCheckOutButton* leaveButton = nullptr;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::PayMentModule::Controller::CheckoutScreenController> controller;

    // Each screen gets its texts and its wallet before the controller is built from them. Keep
    // that order when adding a screen, and put it under the canvas like the others.
    Register() {
        using namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View;
        canvas = engine::ui::CreateUIObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        productScreen = engine::ui::CreateUIObject("ProductScreen", canvas)->AddComponent<ProductScreen>();
        productScreen->SetCashValueText(AddText(productScreen->gameObject(), "Total"));
        cashScreen = engine::ui::CreateUIObject("CashScreen", canvas)->AddComponent<CashScreen>();
        cashScreen->SetTexts(AddText(cashScreen->gameObject(), "Total"), AddText(cashScreen->gameObject(), "Received"),
                             AddText(cashScreen->gameObject(), "Change"), AddText(cashScreen->gameObject(), "Giving"));
        cashScreen->Construct(currency);
        cardScreen = engine::ui::CreateUIObject("CreditCardScreen", canvas)->AddComponent<CreditCardScreen>();
        cardScreen->SetTextValue(AddText(cardScreen->gameObject(), "Due"));
        cardScreen->Construct(currency);
        toast = engine::ui::CreateUIObject("UIWarningScreen", canvas)->AddComponent<UIWarningScreen>();
        toast->SetWarningMessage(AddText(toast->gameObject(), "Message"));
        // Hidden from the start, since Warning() treats an active toast as a warning that was
        // raised.
        toast->gameObject()->SetActive(false);
        leaveButton = engine::ui::CreateUIObject("LeaveCheckOutButton", canvas)->AddComponent<LeaveCheckOutButton>();
        leaveButton->Construct(playerState, nullptr);
        controller = std::make_shared<LumaroSimulator::Scripts::Runtime::PayMentModule::Controller::CheckoutScreenController>(
            NonOwning(productScreen), NonOwning(cashScreen), NonOwning(cardScreen), playerState, bus, NonOwning(toast), NonOwning(leaveButton),
            audio);
        // One frame runs after the wiring, so a test body begins with components that have already
        // been through the engine loop.
        h.RunFrame();
    }
    // Dispose runs in the destructor body, while the bus, the player state and the screens still
    // exist. Members are destroyed only after it.
    ~Register() { controller->Dispose(); }

    // Wraps a component in a shared_ptr whose deleter does nothing, so dropping the last handle
    // leaves the scene object alone. The handle does not keep the component alive either: it must
    // not be used once the object is gone.
    template <class T>
    static std::shared_ptr<T> NonOwning(T* p) {
        return std::shared_ptr<T>(p, [](T*) {});
    }

    // Reads the text only while the toast is active, so a message left over in a hidden toast is
    // not reported.
    std::string Warning() const { return toast->gameObject()->activeSelf() ? toast->WarningMessage()->text() : std::string(); }
    int Money() const { return userData->wallet.Money; }
};

}  // namespace checkout_test
