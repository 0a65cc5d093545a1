#include "app/DemoScene.h"

namespace app {
namespace {

class Spinner : public engine::Component {
public:
    void Update() override {
        transform().Rotate({0, 45.0f * engine::Time::deltaTime(), 0});
        _elapsed += engine::Time::deltaTime();
        if (_elapsed >= 1.0f) {
            _elapsed -= 1.0f;
            ++_turns;
            engine::Log::Info("demo: the box has spun for " + std::to_string(_turns) + " s, yaw " +
                              std::to_string(static_cast<int>(transform().eulerAngles().y)) + " degrees");
        }
    }

private:
    float _elapsed = 0;
    int _turns = 0;
};

}  // namespace

void BuildDemoScene(engine::Scene&) {
    auto* floor = engine::GameObject::Create("Floor");
    floor->transform().SetLocalScale({10, 0.1f, 10});
    auto* box = engine::GameObject::Create("Box");
    box->transform().SetPosition({0, 1, 3});
    box->AddComponent<Spinner>();
    auto* light = engine::GameObject::Create("Directional Light");
    light->transform().SetEulerAngles({50, -30, 0});
}

}  // namespace app
