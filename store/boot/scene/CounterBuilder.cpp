#include "store/boot/scene/SceneBuilder.h"
#include "store/customers/CheckoutNpcTargetView.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

// The checkout counter with its register, card terminal, the spot where customers lay
// their products, and the seat the player takes in cashier mode.
void BuildCounter(SceneBuilder& b) {
    const auto& c = b.Layout().Section("counter");
    auto* root = b.Area("Checkout");
    engine::Vector3 pos = StoreLayout::Vec3(c.at("position"));
    float yaw = c.at("yaw").get<float>();
    engine::Vector3 size = StoreLayout::Vec3(c.at("size"));

    auto* counter = b.Point(root, "Counter", pos, yaw);
    b.Record("Counter", counter);
    auto* body = b.Block(counter, "CounterBody", pos + engine::Vector3(0, size.y / 2, 0), size, StoreLayout::Colour(c.at("color")), "Default",
                         true, yaw);
    auto local = [&](const nlohmann::json& offset) { return counter->transform().TransformPoint(StoreLayout::Vec3(offset)); };

    const auto& reg = c.at("register");
    auto* registerObject = b.Block(counter, "Register", local(reg.at("offset")) + engine::Vector3(0, StoreLayout::Vec3(reg.at("size")).y / 2, 0),
                                   StoreLayout::Vec3(reg.at("size")), StoreLayout::Colour(reg.at("color")), "Default", true, yaw);
    b.Record("Register", registerObject);
    const auto& terminal = c.at("cardTerminal");
    b.Record("CardTerminal", b.Block(counter, "CardTerminal", local(terminal.at("offset")), StoreLayout::Vec3(terminal.at("size")),
                                     StoreLayout::Colour(terminal.at("color")), "Default", true, yaw));
    b.Record("ProductSpot", b.Point(counter, "ProductSpot", local(c.at("productSpot").at("offset")), yaw));

    const auto& seat = b.Layout().Section("checkoutSeat");
    b.Record("CheckoutSeat", b.Point(root, "CheckoutSeat", StoreLayout::Vec3(seat.at("position")), seat.at("yaw").get<float>()));

    // Where the head of the line stands and what it faces; products are laid out at the product spot.
    const auto& line = b.Layout().Section("customers").at("checkoutLine");
    auto* stand = b.Point(counter, "CustomerStand", StoreLayout::Vec3(line.at(0)));
    auto* target = counter->AddComponent<CustomerModule::CheckoutNpcTargetView>();
    target->SetTargetPoints(stand, counter);
    target->SetPoints(b.Find("ProductSpot"), b.Find("CheckoutSeat"), b.Find("ProductSpot"), {body});
    b.Record("CheckoutNpcTarget", counter);
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
