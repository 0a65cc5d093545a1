#include "store/boot/scene/SceneBuilder.h"
#include "store/customers/NpcTargetViewBase.h"
#include "store/customers/WalkPath.h"

#include "store/orders/OrderThrower.h"
#include "store/interaction/DefaultMeshHighlightable.h"
#include "store/shop/ComputerInteract.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

// The in-store computer on its desk (the shop is ordered from it).
void BuildComputer(SceneBuilder& b) {
    const auto& c = b.Layout().Section("computer");
    auto* root = b.Area("Computer");
    b.Block(root, "Desk", c.at("desk"));
    b.Record("ComputerScreen", b.Block(root, "Screen", c.at("screen")));
    b.Block(root, "ScreenGlow", c.at("glow"), "Default", false);
    auto* computer = root->AddComponent<ShopModule::Scripts::Runtime::ComputerInteract>();
    root->AddComponent<HighlightModule::DefaultMeshHighlightable>();
    computer->_tutorialPoint = b.Point(root, "TutorialPoint", StoreLayout::Vec3(c.at("screen").at("center")) + engine::Vector3(0, 0.45f, 0));
    b.Record("ComputerInteract", root);
}

// The open and closed signs on the front wall; one of them shows at a time.
void BuildOpenAndCloseSigns(SceneBuilder& b) {
    const auto& s = b.Layout().Section("signs");
    auto* root = b.Area("OpenAndCloseSigns");
    b.Record("OpenSign", b.Block(root, "OpenSign", s.at("open")));
    auto* closed = b.Block(root, "ClosedSign", s.at("closed"));
    b.Record("ClosedSign", closed);
    b.Find("OpenSign")->SetActive(false);
}

// The garbage bin by the door, with the point where thrown-away things enter it.
void BuildGarbageBin(SceneBuilder& b) {
    const auto& g = b.Layout().Section("garbageBin");
    auto* root = b.Area("GarbageBin");
    b.Block(root, "Bin", g);
    b.Record("GarbageEntry", b.Point(root, "GarbageEntry", StoreLayout::Vec3(g.at("entry"))));
}

// Where ordered boxes arrive: a marked patch of floor and the point boxes drop from.
void BuildDeliveryArea(SceneBuilder& b) {
    const auto& d = b.Layout().Section("delivery");
    auto* root = b.Area("DeliveryArea");
    b.Block(root, "DeliveryMark", d.at("area"), "GroundInStore", false);
    auto* dropPoint = b.Point(root, "DropPoint", StoreLayout::Vec3(d.at("dropPoint")));
    dropPoint->AddComponent<OrderDeliveryModule::OrderThrower>();
    b.Record("DeliveryDropPoint", dropPoint);
}

// Where customers appear and leave, the door they pass and the checkout line's places.
void BuildCustomerRoutes(SceneBuilder& b) {
    const auto& c = b.Layout().Section("customers");
    auto* root = b.Area("CustomerRoutes");
    auto* spawns = engine::GameObject::Create("SpawnPoints", root);
    int i = 0;
    for (const auto& p : c.at("spawnPoints")) b.Point(spawns, "Spawn_" + std::to_string(i++), StoreLayout::Vec3(p));
    auto* exits = engine::GameObject::Create("ExitPoints", root);
    i = 0;
    for (const auto& p : c.at("exitPoints")) b.Point(exits, "Exit_" + std::to_string(i++), StoreLayout::Vec3(p));
    b.Record("SpawnPoints", spawns);
    b.Record("ExitPoints", exits);
    b.Record("DoorPoint", b.Point(root, "DoorPoint", StoreLayout::Vec3(c.at("doorPoint"))));
    auto* line = engine::GameObject::Create("CheckoutLine", root);
    i = 0;
    for (const auto& p : c.at("checkoutLine")) b.Point(line, "LinePlace_" + std::to_string(i++), StoreLayout::Vec3(p));
    b.Record("CheckoutLine", line);

    // The entrance customers walk to, and the walk paths of the street.
    const auto& entrance = c.at("entrance");
    auto* entranceObject = b.Point(root, "Entrance", StoreLayout::Vec3(entrance.at("stand")));
    auto* entranceLook = b.Point(entranceObject, "EntranceLook", StoreLayout::Vec3(entrance.at("look")));
    entranceObject->AddComponent<CustomerModule::ShopNpcTargetView>()->SetTargetPoints(entranceObject, entranceLook);
    b.Record("Entrance", entranceObject);
    auto paths = [&](const char* key, const std::string& name) {
        auto* group = engine::GameObject::Create(name, root);
        int n = 0;
        for (const auto& points : c.at(key)) {
            auto* pathObject = engine::GameObject::Create(name + "_" + std::to_string(n++), group);
            std::vector<engine::GameObject*> waypoints;
            int k = 0;
            for (const auto& p : points) waypoints.push_back(b.Point(pathObject, "Waypoint_" + std::to_string(k++), StoreLayout::Vec3(p)));
            pathObject->AddComponent<CustomerModule::WalkPath>()->SetWaypoints(waypoints);
        }
        b.Record(name, group);
    };
    paths("looperPaths", "LooperPaths");
    paths("customerPaths", "CustomerPaths");
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
