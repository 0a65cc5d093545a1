/*
 * Builds small UI trees on a headless engine and taps them with simulated fingers. A test makes a
 * root canvas, hangs rects or widgets under its game object, then taps at pixel positions. The
 * simulator and the frames share one engine, so input set between frames is there for the next
 * one.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/engine/Headless.h"
#include "platform/engine/Resources.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Screen.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

inline void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

class UiTest : public ::testing::Test {
protected:
    Headless app;
    // Built from app's engine, so it must stay declared after app: members are constructed in
    // order of declaration.
    InputSimulator sim{app.engine()};

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* o = CreateUIObject(name);
        auto* c = o->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        o->AddComponent<GraphicRaycaster>();
        return c;
    }

    // A rect at a point anchor (0, 0) of its parent, pivot bottom-left: pixel coordinates on a root canvas.
    RectTransform* MakeRect(const std::string& name, GameObject* parent, Rect pixels) {
        GameObject* o = CreateUIObject(name, parent);
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetAnchors(Vector2(0), Vector2(0));
        rt->SetPivot(Vector2(0));
        rt->SetSizeDelta(pixels.size());
        rt->SetAnchoredPosition(pixels.position());
        return rt;
    }

    template <class T>
    T* MakeWidget(const std::string& name, GameObject* parent, Rect pixels) {
        RectTransform* rt = MakeRect(name, parent, pixels);
        // The Image is already on the object when T is added.
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<T>();
    }

    // Press and release each get their own frame; with a single frame at the end, the UI would
    // never see the finger down.
    void Tap(int finger, Vector2 p) {
        sim.PressFinger(finger, p);
        app.RunFrame();
        sim.ReleaseFinger(finger);
        app.RunFrame();
    }
};

}  // namespace uitest
