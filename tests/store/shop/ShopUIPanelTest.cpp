/*
 * Runs the shop panel in a headless engine with stub sections and checks which section is visible,
 * which tab it was last asked for, which button is on and how often the change event fired. A rig
 * wires three sections and three toggles into the panel in matching order; the tests then call
 * Display, Close or a toggle and read the result back from the rig. The engine has to exist before
 * the rig, whose constructor already creates game objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Headless.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/shop/ShopSectionViews.h"
#include "store/shop/ShopUIPanel.h"
#include "store/shop/ComputerInteract.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopPanelTutorialHelper.h"
#include "store/shop/StoreItemCostType.h"

using namespace LumaroSimulator::ShopModule::Scripts::Runtime;

namespace {

// A section that records the tabs it was asked to show.
class RecordingSection : public ShopPanelSectionView {
public:
    std::vector<ShopPanelTab> shown;
    void DisplayTab(ShopPanelTab tab) override { shown.push_back(tab); }
};

struct PanelRig {
    ShopUIPanel* panel = nullptr;
    std::vector<RecordingSection*> sections;
    std::vector<engine::ui::Toggle*> toggles;
    int sectionChanges = 0;

    // Sections: goods (Product, Furniture), licences (License), store (Store, Expansion).
    PanelRig() {
        auto* root = engine::GameObject::Create("ShopUIPanel");
        // The panel starts inactive, so the activeSelf check after Display proves that Display
        // switched it on.
        root->SetActive(false);
        engine::ui::CreateStretched("Content", root);
        auto* group = root->AddComponent<engine::ui::ToggleGroup>();
        const std::vector<std::vector<ShopPanelTab>> tabs = {
            {ShopPanelTab::Product, ShopPanelTab::Furniture}, {ShopPanelTab::License}, {ShopPanelTab::Store, ShopPanelTab::Expansion}};
        panel = root->AddComponent<ShopUIPanel>();
        // One index ties a tab list, its section and its button together; the tests use the same
        // index for sections and toggles.
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            auto* s = engine::ui::CreateStretched("Section" + std::to_string(i), root)->AddComponent<RecordingSection>();
            s->_shopPanelTabs = tabs[i];
            s->gameObject()->SetActive(false);
            auto* t = engine::ui::CreateStretched("Button" + std::to_string(i), root)->AddComponent<engine::ui::Toggle>();
            t->SetGroup(group);
            sections.push_back(s);
            toggles.push_back(t);
            panel->_shopPanelSectionViews.emplace_back(s);
            panel->_sectionButtons.emplace_back(t);
        }
        // The handler captures this, so the rig must stay at its address while the event can fire.
        panel->SectionChangedEvent.Subscribe([this] { ++sectionChanges; });
    }

    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (auto* s : sections) out.push_back(s->gameObject()->activeSelf());
        return out;
    }
};

}  // namespace

TEST(ShopUIPanel, DisplayShowsTheSectionListingTheTabOnItsFirstTab) {
    struct Case {
        ShopPanelTab tab;
        std::vector<bool> shown;
        std::size_t section;
        ShopPanelTab firstTab;
    };
    // Asking for Furniture still ends on Product, because section 0 lists Product first; Expansion
    // ends on Store in the same way.
    const Case cases[] = {
        {ShopPanelTab::Product, {true, false, false}, 0, ShopPanelTab::Product},
        {ShopPanelTab::Furniture, {true, false, false}, 0, ShopPanelTab::Product},
        {ShopPanelTab::License, {false, true, false}, 1, ShopPanelTab::License},
        {ShopPanelTab::Expansion, {false, false, true}, 2, ShopPanelTab::Store},
    };
    for (const auto& c : cases) {
        engine::Headless h;
        PanelRig rig;
        rig.panel->Display(c.tab);
        EXPECT_TRUE(rig.panel->gameObject()->activeSelf());
        EXPECT_EQ(rig.Shown(), c.shown) << static_cast<int>(c.tab);
        ASSERT_FALSE(rig.sections[c.section]->shown.empty());
        // Only the last request counts, so the section may have been asked for other tabs on the
        // way.
        EXPECT_EQ(rig.sections[c.section]->shown.back(), c.firstTab);
        EXPECT_TRUE(rig.toggles[c.section]->isOn());
        EXPECT_GE(rig.sectionChanges, 1);
    }
}

TEST(ShopUIPanel, SectionButtonsSwitchSectionsAndReopeningStartsOver) {
    engine::Headless h;
    PanelRig rig;
    rig.panel->Display(ShopPanelTab::Store);
    // Opening may raise more than one change event. This baseline absorbs them, so the +1 below
    // measures the tap alone.
    const int before = rig.sectionChanges;
    rig.toggles[1]->SetIsOn(true);  // the player taps the licences button
    EXPECT_EQ(rig.Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(rig.sectionChanges, before + 1);
    EXPECT_EQ(rig.sections[1]->shown.back(), ShopPanelTab::License);

    rig.panel->Close();
    // Closing is given half a second of engine time before the panel must be inactive.
    h.RunSeconds(0.5);
    EXPECT_FALSE(rig.panel->gameObject()->activeSelf());
    rig.panel->Display(ShopPanelTab::Product);
    EXPECT_EQ(rig.Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(rig.toggles[0]->isOn());
    EXPECT_FALSE(rig.toggles[1]->isOn());
}
