#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/PanelBackButton.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Headless.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/RectTransform.h"

using namespace LumaroSimulator::Scripts::Runtime::UI::Panel;

namespace {

struct Panels {
    std::vector<std::string> clicked;

    // A panel that closes when its button of that name is clicked; no button when empty.
    UIPanel* Make(const std::string& name, const std::string& button) {
        auto* o = engine::ui::CreateUIObject(name);
        auto* panel = o->AddComponent<UIPanel>();
        if (!button.empty()) {
            auto* b = engine::ui::CreateUIObject(button, o)->AddComponent<engine::ui::Button>();
            b->onClick.AddListener([this, panel, name] {
                clicked.push_back(name);
                panel->TogglePanel(false);
            });
        }
        o->SetActive(false);
        return panel;
    }
};

bool Open(UIPanel* p) { return p->gameObject()->activeSelf(); }

// The back key clicks the close button of the last opened panel that has one; panels
// without a usable one stay open and are passed over.
TEST(PanelBackButton, ClosesTheLastOpenedPanelThroughItsCloseButton) {
    engine::Headless h;
    Panels panels;
    auto* back = engine::GameObject::Create("Back")->AddComponent<PanelBackButton>();
    UIPanel* settings = panels.Make("settings", "CloseButton");
    UIPanel* shop = panels.Make("shop", "ExitButton");
    UIPanel* levelUp = panels.Make("levelUp", "");        // closed by its own choice only
    UIPanel* price = panels.Make("price", "CloseButton");
    UIPanel* other = panels.Make("other", "OkButton");    // not a close button

    EXPECT_FALSE(back->Back());  // nothing open
    for (UIPanel* p : {settings, shop, levelUp, other}) p->TogglePanel(true);
    h.RunFrames(2);
    EXPECT_TRUE(back->Back());
    EXPECT_EQ(panels.clicked, (std::vector<std::string>{"shop"}));
    h.RunFrames(2);
    EXPECT_FALSE(Open(shop));
    EXPECT_TRUE(Open(levelUp));
    EXPECT_TRUE(Open(other));

    // Opened again, a panel is on top again; a disabled close button does not count.
    shop->TogglePanel(true);
    price->TogglePanel(true);
    h.RunFrames(2);
    price->gameObject()->FindChild("CloseButton")->GetComponent<engine::ui::Button>()->SetInteractable(false);
    EXPECT_TRUE(back->Back());
    EXPECT_EQ(panels.clicked.back(), "shop");

    // A panel switched off without closing is not in the way.
    settings->gameObject()->SetActive(false);
    price->gameObject()->FindChild("CloseButton")->GetComponent<engine::ui::Button>()->SetInteractable(true);
    h.RunFrames(2);
    EXPECT_TRUE(back->Back());
    EXPECT_EQ(panels.clicked.back(), "price");
    h.RunFrames(2);
    EXPECT_FALSE(back->Back());
    EXPECT_EQ(panels.clicked, (std::vector<std::string>{"shop", "shop", "price"}));
}

// Through the key: one press is one step back.
TEST(PanelBackButton, EachEscapePressClosesOnePanel) {
    engine::Headless h;
    Panels panels;
    engine::GameObject::Create("Back")->AddComponent<PanelBackButton>();
    UIPanel* first = panels.Make("first", "CloseButton");
    UIPanel* second = panels.Make("second", "CloseButton");
    first->TogglePanel(true);
    second->TogglePanel(true);
    h.RunFrames(2);
    engine::InputSimulator input(h.engine());
    input.KeyDown(engine::KeyCode::Escape);
    h.RunFrames(10);  // held: still one press
    EXPECT_EQ(panels.clicked, (std::vector<std::string>{"second"}));
    input.KeyUp(engine::KeyCode::Escape);
    h.RunFrames(1);
    input.KeyDown(engine::KeyCode::Escape);
    h.RunFrames(2);
    EXPECT_EQ(panels.clicked, (std::vector<std::string>{"second", "first"}));
    EXPECT_FALSE(Open(first));
    EXPECT_FALSE(Open(second));
}

}  // namespace
