/*
 * Keeps the live boxes and their saved records in step, so that the store can be rebuilt from user
 * data. InitializeBoxes turns saved entries into boxes; after that a box reports itself through
 * UpdateBox and leaves through RemoveBox, and losing focus rewrites the records in one sweep. The
 * constructor makes sure that the saved list exists, because the later methods dereference it
 * unchecked. The queries go through Boxes, which resolves the handles and passes over destroyed
 * boxes.
 */
#include "store/boxes/OrderBoxController.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "store/boxes/OrderBoxView.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

UserBoxInfo::BoxInfo StaticBoxData::StartingBox() {
    UserBoxInfo::BoxInfo box;
    box.IsBoxOpen = false;
    box.BoxId = 1;
    // An upper limit rather than a promise: the box spawns no more items than the product's grid
    // has cells.
    box.ProductCount = 10;
    box.ProductId = 1;
    box.userTransformInfo = {{90.0f, 0.55f, 52.0f}, {0.0f, 3.0f, 0.0f}};
    return box;
}

OrderBoxController::OrderBoxController(std::shared_ptr<UserData> userData, std::shared_ptr<ShopData> shopData)
    : _userData(std::move(userData)), _shopData(std::move(shopData)) {
    auto& saved = _userData->userBoxInfo.RegisteredBoxes;
    // Only a missing list gets the starting box. A list that exists but is empty means that the
    // player has used up the boxes, and it stays empty.
    if (!saved) saved = std::vector<BoxInfo>{StaticBoxData::StartingBox()};
}

void OrderBoxController::OnFocusChange(bool isFocused) {
    // Boxes can move without calling UpdateBox, so their current poses are collected here. This
    // fills the user data only; nothing is written to storage in this class.
    if (!isFocused) UpdateAllBoxes();
}

void OrderBoxController::InitializeBoxes() {
    auto& saved = *_userData->userBoxInfo.RegisteredBoxes;
    // Boxes registered before the restore (deliveries due at start) stand at the end of
    // both lists; only the saved entries before them are rebuilt, and in front.
    std::size_t toRestore = saved.size() - std::min(_orderBoxes.size(), saved.size());
    std::vector<engine::Handle<OrderBoxView>> restored;
    // With 5 saved entries and 2 boxes registered early, toRestore is 3. Dropping an entry shifts
    // the next one into place i, so i stays and toRestore shrinks; otherwise the loop would run
    // into the early boxes' records and build them twice.
    for (std::size_t i = 0; i < toRestore;) {
        const BoxInfo entry = saved[i];
        const auto* row = _shopData ? _shopData->GetProductInfoById(entry.ProductId) : nullptr;
        if (!row || !engine::Resources::HasTemplate(BoxTemplatePath(entry.BoxId))) {
            engine::Log::Warning("Saved box " + std::to_string(i) + " skipped: " +
                                 (!row ? "product " + std::to_string(entry.ProductId) + " is not in the catalogue"
                                       : "no template " + BoxTemplatePath(entry.BoxId)));
            saved.erase(saved.begin() + static_cast<std::ptrdiff_t>(i));
            --toRestore;
            continue;
        }
        const engine::Vector3 position = entry.userTransformInfo.position;
        const engine::Vector3 euler = entry.userTransformInfo.eulerAngles;
        OrderBoxView* box = SpawnOrderBox(entry.BoxId, position, engine::math::FromEuler(euler));
        restored.emplace_back(box);
        box->Initialize(entry.BoxId, entry.IsBoxOpen, row, entry.ProductCount);
        ++i;
    }
    // Going in front gives each restored box the index of its saved entry, with the early boxes
    // behind them as in the saved list.
    _orderBoxes.insert(_orderBoxes.begin(), restored.begin(), restored.end());
    _restored = true;
}

// The copy has no product or count yet; the caller passes these to Initialize before the box's
// Start runs.
OrderBoxView* OrderBoxController::SpawnOrderBox(std::int32_t boxId, const engine::Vector3& position, const engine::Quaternion& rotation) {
    engine::GameObject* prototype = engine::Resources::LoadTemplate(BoxTemplatePath(boxId));
    auto* view = prototype ? prototype->GetComponent<OrderBoxView>() : nullptr;
    if (!view) {
        engine::Log::Warning("No box template " + BoxTemplatePath(boxId));
        return nullptr;
    }
    return engine::Engine::Current().Instantiate(view, position, rotation);
}

// Compares instance ids and not resolved pointers, so a match does not depend on the handle still
// being alive.
int OrderBoxController::IndexOf(const OrderBoxView* box) const {
    if (!box) return -1;
    for (std::size_t i = 0; i < _orderBoxes.size(); ++i)
        if (_orderBoxes[i].Id() == box->GetInstanceID()) return static_cast<int>(i);
    return -1;
}

void OrderBoxController::UpdateBox(OrderBoxView* box) {
    if (!box) return;
    auto& saved = *_userData->userBoxInfo.RegisteredBoxes;
    const int index = IndexOf(box);
    if (index >= 0) {
        if (static_cast<std::size_t>(index) < saved.size()) saved[static_cast<std::size_t>(index)] = GetUserRackInfoByRackView(box);
        return;
    }
    // A new box goes to the end of both lists, which keeps their tails aligned.
    _orderBoxes.emplace_back(box);
    saved.push_back(GetUserRackInfoByRackView(box));
}

void OrderBoxController::RemoveBox(OrderBoxView* box) {
    const int index = IndexOf(box);
    if (index < 0) return;
    _orderBoxes.erase(_orderBoxes.begin() + index);
    auto& saved = *_userData->userBoxInfo.RegisteredBoxes;
    if (static_cast<std::size_t>(index) < saved.size()) saved.erase(saved.begin() + index);
}

UserBoxInfo::BoxInfo OrderBoxController::GetUserRackInfoByRackView(const OrderBoxView* box) const {
    BoxInfo info;
    info.IsBoxOpen = box->IsOpen();
    info.BoxId = box->BoxId;
    info.ProductCount = box->ProductCount();
    // 0 stands for a box without a product.
    info.ProductId = box->GetProductInfo() ? box->GetProductInfo()->id : 0;
    info.userTransformInfo = KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo(box->transform());
    return info;
}

void OrderBoxController::UpdateAllBoxes() {
    auto& saved = *_userData->userBoxInfo.RegisteredBoxes;
    // Before the restore the saved entries not yet rebuilt lead the list: they stay, and
    // only the boxes registered early (deliveries due at start) are written after them.
    const std::size_t pending = _restored ? 0 : saved.size() - std::min(_orderBoxes.size(), saved.size());
    // The pending count is taken before dead handles are erased, because their records are still
    // in the list. With 5 records, 2 early boxes and one of those destroyed, 3 records stay and 1
    // is written back; counting afterwards would keep the dead box's record.
    saved.resize(pending);
    // Boxes destroyed without leaving the registry have nothing left to save.
    std::erase_if(_orderBoxes, [](const engine::Handle<OrderBoxView>& h) { return !h.IsAlive(); });
    for (const auto& box : _orderBoxes) saved.push_back(GetUserRackInfoByRackView(box.Get()));
}

bool OrderBoxController::HasBox() const { return !Boxes().empty(); }

bool OrderBoxController::HasEmptyBox() const { return GetEmptyBox() != nullptr; }

OrderBoxView* OrderBoxController::GetEmptyBox() const {
    // Takes the first match in registry order. A furniture box that has started holds no item
    // views, so it matches too.
    for (OrderBoxView* box : Boxes())
        if (box->ProductCount() <= 0) return box;
    return nullptr;
}

OrderBoxView* OrderBoxController::GetFirstSpawnedOrderBox() const {
    auto boxes = Boxes();
    return boxes.empty() ? nullptr : boxes.front();
}

OrderBoxView* OrderBoxController::GetLastSpawnedOrderBox() const {
    auto boxes = Boxes();
    return boxes.empty() ? nullptr : boxes.back();
}

bool OrderBoxController::HasBoxWithOrderType(OrderType orderType) const {
    for (OrderBoxView* box : Boxes())
        if (box->GetProductInfo() && box->GetProductInfo()->orderType == orderType) return true;
    return false;
}

// Since dead handles are skipped, a position in this result may differ from the index in the saved
// list.
std::vector<OrderBoxView*> OrderBoxController::Boxes() const {
    std::vector<OrderBoxView*> out;
    out.reserve(_orderBoxes.size());
    for (const auto& h : _orderBoxes)
        if (auto* box = h.Get()) out.push_back(box);
    return out;
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
