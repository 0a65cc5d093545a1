/*
 * Assembles the store scene in code and wires it for injection. LoadStoreScene registers the
 * project context template and then loads the scene with BuildStoreScene as its builder. Inside,
 * the world builders record objects by name in the shared SceneBuilder, the HUD builders pass
 * structs of pointers on, and the final part looks both up to fill the two scene installers. Steps
 * therefore depend on earlier ones: an object must be built and recorded before a later Find asks
 * for it, and the lookups here use their results without a null check.
 */
#include "store/boot/StoreScene.h"

#include "framework/injection/Context.h"
#include "framework/injection/KorvelInjectorInitializer.h"
#include "platform/engine/camera/Camera.h"
#include "store/boot/AppInstaller.h"
#include "store/boot/NpcCustomerSceneInstaller.h"
#include "store/customers/CustomerFigurePose.h"
#include "store/boot/SceneInstaller.h"
#include "store/boot/StoreInitializer.h"
#include "store/boot/scene/HudBuilder.h"
#include "store/boot/scene/PanelsBuilder.h"
#include "store/boot/scene/PlayerSceneBuilder.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/boot/scene/SceneBuilder.h"
#include "store/boot/scene/StoreLayout.h"
#include "store/boxes/BoxInfoUI.h"
#include "store/boxes/BoxesTemplates.h"
#include "store/checkout/CheckoutSceneBuilder.h"
#include "store/day/DaySceneBuilder.h"
#include "store/orders/OrderDeliveryInfoView.h"
#include "store/economy/EconomyHud.h"
#include "store/player/PlayerCamera.h"
#include "store/racks/RacksTemplates.h"
#include "store/shop/ShopPanelBuilder.h"
#include "store/tutorials/TutorialTemplates.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

using KorvelInjector::Context;
using KorvelInjector::ContextType;

void RegisterProjectContext() {
    // The installer is added first so that its pointer exists when the context's installer list is
    // set.
    engine::Resources::RegisterTemplate(PROJECT_CONTEXT_PATH, [](engine::GameObject& root) {
        auto* installer = root.AddComponent<Installer::AppInstaller>();
        auto* context = root.AddComponent<Context>();
        context->SetContextType(ContextType::Project);
        context->SetInstallers({installer});
    });
}

void BuildStoreScene(engine::Scene&) {
    CustomerModule::RegisterCustomerTemplates();
    // The builders read their sections, such as "counter" or "signs", from this layout through the
    // SceneBuilder, so it is loaded before any of them runs.
    StoreLayout layout = StoreLayout::Load();
    SceneBuilder b(layout);

    auto* injector = engine::GameObject::Create("KorvelInjectorInitializer");
    // Loads the template by path, which is why RegisterProjectContext has to run before this
    // function.
    injector->AddComponent<KorvelInjector::KorvelInjectorInitializer>()->SetProjectContext(
        engine::Resources::LoadTemplate<Context>(PROJECT_CONTEXT_PATH));

    BuildLighting(b);
    BuildStreet(b);
    BuildStoreRoom(b);
    // Records "CheckoutNpcTarget", the counter object itself, which the customer installer looks
    // up below.
    BuildCounter(b);
    BuildComputer(b);
    BuildOpenAndCloseSigns(b);
    BuildGarbageBin(b);
    BuildDeliveryArea(b);
    // Records "Entrance", "LooperPaths" and "CustomerPaths", also needed by the customer
    // installer.
    BuildCustomerRoutes(b);
    BuildNavigation(b);
    BuildPlayer(b);
    // The tutorial canvas, panels, delivery view, player controls, checkout and day parts below
    // attach to or take objects from this HUD, so it comes before them.
    HudObjects hud = BuildHud();
    RackModule::RegisterRackTemplates();
    engine::GameObject::Create("StoreInitializer")->AddComponent<StoreModule::StoreInitializer>();
    TutorialModule::Scripts::RegisterTutorialTemplates();
    auto* tutorialCanvas = TutorialModule::Scripts::AttachTutorialCanvas(hud);
    PanelObjects panels = BuildPanels(hud);
    ShopModule::Scripts::Runtime::BuildShopPanel(hud.panels);
    OrderDeliveryModule::RegisterBoxesTemplates();
    auto* deliveryInfo = hud.resources->AddComponent<OrderDeliveryModule::OrderDeliveryInfoView>();
    deliveryInfo->SetParts(hud.orderDeliveryInfoView, hud.orderDeliveryTimeText, hud.orderDeliveryEnergyCountText,
                           hud.orderDeliverySkipWithEnergyButton, hud.orderDeliverySkipWithAdButton);
    // Places the box info directly after the crosshair among its siblings: a crosshair at index 4
    // puts it at 5.
    OrderDeliveryModule::AttachBoxInfoUI(hud.root)->gameObject()->SetSiblingIndex(hud.crossHair->GetSiblingIndex() + 1);
    CurrencyModule::AttachEconomyHud(hud);
    ArrowIndicator::RegisterArrowIndicatorTemplate();
    const PlayerSceneObjects player = BuildPlayerControls(b, hud);
    // Needs the panels as well as the HUD, since the settings button comes from BuildPanels;
    // nullptr takes its place when there is none.
    auto checkout = PayMentModule::BuildCheckoutScene(
        b, hud, {hud.joysticks, hud.buttons, hud.crossHair, panels.settingsButton ? panels.settingsButton->gameObject() : nullptr});
    auto day = DayModule::BuildDayScene(b, hud);

    auto* eye = b.Find("PlayerCamera");
    auto* playerCamera = eye->AddComponent<PlayerModule::PlayerCamera>();
    // The wrapper and the engine camera sit on the same object, so the camera is fetched from
    // there. SceneInstaller refuses to install without this wrapper.
    playerCamera->SetCamera(eye->GetComponent<engine::Camera>());

    auto* sceneContextObject = engine::GameObject::Create("SceneContext");
    auto* sceneInstaller = sceneContextObject->AddComponent<Installer::SceneInstaller>();
    sceneInstaller->SetPlayerCamera(playerCamera);
    sceneInstaller->SetPlayerObjects(player);
    sceneInstaller->SetTutorialCanvas(tutorialCanvas);
    sceneInstaller->SetOrderDeliveryInfoView(deliveryInfo);
    sceneInstaller->SetOpenAndCloseSigns(day.signs);
    sceneInstaller->SetComputerInteract(b.Find("ComputerInteract")->GetComponent<ShopModule::Scripts::Runtime::ComputerInteract>());
    auto* customerInstaller = sceneContextObject->AddComponent<CustomerModule::NpcCustomerSceneInstaller>();
    customerInstaller->SetUIWarningScreen(hud.warningScreen);
    CustomerModule::CustomerSpawnData spawnData;
    // Copies the paths in child order, which is layout order: three lists under "looperPaths" give
    // LooperPaths_0 to LooperPaths_2, in that sequence. BuildCustomerRoutes put a WalkPath on each
    // of these children.
    for (auto* path : b.Find("LooperPaths")->children()) spawnData.LooperPaths.push_back(path->GetComponent<CustomerModule::WalkPath>());
    for (auto* path : b.Find("CustomerPaths")->children()) spawnData.CustomerPaths.push_back(path->GetComponent<CustomerModule::WalkPath>());
    customerInstaller->SetCustomerObjects(spawnData, b.Find("CheckoutNpcTarget")->GetComponent<CustomerModule::CheckoutNpcTargetView>(),
                                          b.Find("Entrance")->GetComponent<CustomerModule::ShopNpcTargetView>());
    customerInstaller->SetRegisterScreens(checkout.productScreen, checkout.cashScreen, checkout.creditCardScreen);
    customerInstaller->SetLeaveCheckOutButton(checkout.leaveCheckOutButton);
    customerInstaller->SetDayEndButton(day.dayEndButton);
    // The context is added once both installers hold their references, so it never sees a
    // half-filled installer.
    auto* sceneContext = sceneContextObject->AddComponent<Context>();
    sceneContext->SetContextType(ContextType::Scene);
    // The scene installer is listed ahead of the customer installer; keep this order if customer
    // bindings rely on those of the store.
    sceneContext->SetInstallers({sceneInstaller, customerInstaller});
}

engine::Scene& LoadStoreScene(engine::Engine& engine) {
    // Registration comes first because building the scene loads this template.
    RegisterProjectContext();
    return engine.LoadScene(STORE_SCENE_NAME, BuildStoreScene);
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
