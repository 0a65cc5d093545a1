/*
 * Fires notifications through the controller and follows the text object through its life: it
 * grows from zero scale, drifts upwards, fades and is destroyed. The fixture registers the
 * template that the controller builds each item from, and this has to happen before the first
 * Fire, which throws otherwise. Tests find the items by searching the engine, then step time and
 * compare position, scale and alpha.
 */
#include <gtest/gtest.h>

#include "framework/ui/InGameNotification.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Canvas.h"

using namespace Meta::Scripts::InGameNotificationModule;

namespace {

struct Toasts : ::testing::Test {
    // As a member it is built before the constructor body runs, so the engine exists when the
    // template is registered.
    engine::Headless h;
    Toasts() {
        engine::Resources::RegisterTemplate(InGameNotificationController::TEMPLATE_PATH, [](engine::GameObject& root) {
            root.AddComponent<engine::ui::Canvas>();
            auto* item = root.AddComponent<NotificationTextUIItem>();
            auto* textObject = engine::GameObject::Create("Text", &root);
            // Away from the origin and from (100, 100, 0), so the position test can tell an
            // explicit start from the template's own place.
            textObject->transform().SetPosition({500, 300, 0});
            item->SetTextField(textObject->AddComponent<engine::ui::Text>());
        });
    }
    // An object with a pending destroy request can still be found until a frame has run, so items
    // are left out when either the component or its object is marked.
    std::vector<NotificationTextUIItem*> Live() {
        std::vector<NotificationTextUIItem*> out;
        for (auto* t : h.engine().FindAll<NotificationTextUIItem>(true))
            if (!t->IsDestroyRequested() && !t->gameObject()->IsDestroyRequested()) out.push_back(t);
        return out;
    }
};

}  // namespace

TEST_F(Toasts, FloatsUpFadesAndIsRemovedOnUnscaledTime) {
    InGameNotificationController controller;
    // With game time stopped, every change seen below has to come from unscaled time.
    h.engine().SetTimeScale(0);
    controller.Fire("Hi");
    auto live = Live();
    ASSERT_EQ(live.size(), 1u);
    auto* text = live[0]->TextField();
    EXPECT_EQ(text->text(), "Hi");
    EXPECT_EQ(text->fontSize(), 72);
    EXPECT_EQ(text->transform().localScale(), engine::Vector3(0));
    const float startY = text->rectTransform()->position().y;
    // 0.1 s of growing, then half of the 2 s drift: 75 of 150 units. The tolerance of 2.5 units is
    // 1/30 s of drift at 75 units per second.
    h.RunSeconds(0.1 + 1.0);
    EXPECT_NEAR(text->transform().localScale().x, 1, 1e-4);
    EXPECT_NEAR(text->transform().position().y, startY + 75, 2.5);  // linear drift
    EXPECT_FLOAT_EQ(text->color().a, 1);
    h.RunSeconds(1.0);
    EXPECT_NEAR(text->transform().position().y, startY + 150, 0.01);
    // 2.3 s in total, inside the fade; the next step reaches 2.55 s, when the item has to be gone.
    h.RunSeconds(0.2);
    EXPECT_GT(text->color().a, 0.0f);
    EXPECT_LT(text->color().a, 1.0f);
    h.RunSeconds(0.25);
    EXPECT_TRUE(Live().empty());
}

TEST_F(Toasts, ASecondToastRemovesTheFirstAtOnce) {
    InGameNotificationController controller;
    controller.Fire("one");
    h.RunSeconds(1.0);
    // This pointer is used only until the next frame runs, because the requested destruction can
    // then free the item.
    auto* first = Live().at(0);
    controller.Fire("two");
    EXPECT_TRUE(first->gameObject()->IsDestroyRequested());
    h.RunFrame();
    auto live = Live();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->TextField()->text(), "two");
    // Longer than the 2.55 s within which a default toast is removed.
    h.RunSeconds(2.6);
    EXPECT_TRUE(Live().empty());
}

TEST_F(Toasts, InitialPositionAndLook) {
    InGameNotificationController controller;
    auto material = std::make_shared<engine::Material>("UI/Font", "Outline");
    // Starts at y = 100 and rises 50 in 1 s. Growing takes the first 0.1 s, so at 1.15 s the drift
    // has ended at y = 150.
    controller.Fire(NotificationTextItemInfo("Level", 1, 40, engine::ui::FontStyle::Bold, {0, 50, 0}, material, {100, 100, 0}));
    auto* text = Live().at(0)->TextField();
    EXPECT_EQ(text->fontStyle(), engine::ui::FontStyle::Bold);
    EXPECT_EQ(text->material(), material);
    EXPECT_EQ(text->transform().position(), engine::Vector3(100, 100, 0));
    h.RunSeconds(1.15);
    EXPECT_NEAR(text->transform().position().y, 150, 0.01);
    controller.DisplayLocalizeOrDefaultWarningPopup("plain");
    h.RunFrame();
    EXPECT_EQ(Live().at(0)->TextField()->text(), "plain");
}

TEST(InGameNotificationController, MissingTemplateFailsEachFire) {
    engine::Headless h;
    InGameNotificationController controller;
    EXPECT_THROW(controller.Fire("x"), std::runtime_error);
    // The second call shows that a failed load is not remembered as done.
    EXPECT_THROW(controller.Fire("x"), std::runtime_error);
}
