#include "store/boot/scene/SceneBuilder.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

// The street in front of the store: road, pavement, grass and two neighbouring buildings.
void BuildStreet(SceneBuilder& b) {
    const auto& s = b.Layout().Section("street");
    auto* root = b.Area("Street");
    b.Block(root, "Road", s.at("ground"), "Ground");
    b.Block(root, "Pavement", s.at("pavement"), "Ground");
    int i = 0;
    for (const auto& g : s.at("grass")) b.Block(root, "Grass_" + std::to_string(i++), g, "Ground");
    for (const auto& h : s.at("buildings")) b.Block(root, h.at("name").get<std::string>(), h);
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
