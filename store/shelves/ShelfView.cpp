/*
 * Runs one shelf of a rack: it judges the held box, moves products between box and shelf, and
 * keeps price tag, rack and listeners in step. Interact and InitializeProducts both end in
 * AddProduct, and products leave through RemoveProduct, so these two keep the product list and the
 * current product info consistent. GetShelfStatus decides whether a move is allowed and is asked
 * before a product changes hands.
 */
#include "store/shelves/ShelfView.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/LayerMask.h"
#include "store/boxes/OrderBoxView.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/boxes/ProductView.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/checkout/LeaveCheckOutButton.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcTargetViewBase.h"
#include "store/levels/LevelUpController.h"
#include "store/customers/CustomerActionController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/prices/ShelfPriceController.h"
#include "store/racks/RackView.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

engine::Event<ShelfView*> ShelfView::OnShelfEmptiedEvent;

namespace {
const bool g_resetRegistered = [] {
    // The event is static, so subscribers of an earlier engine run would otherwise still be called
    // in the next one.
    engine::Engine::RegisterStaticReset([] { ShelfView::OnShelfEmptiedEvent.Clear(); });
    return true;
}();
}  // namespace

// Each dependency is tested for null where it is used, so a shelf lacking one skips that part of
// its work.
void ShelfView::Construct(std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController,
                          std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> productAssetProvider,
                          std::shared_ptr<ShelfPriceController> shelfPriceController,
                          std::shared_ptr<CustomerModule::CustomerActionController> customerActionController) {
    _playerSelectionController = std::move(playerSelectionController);
    _productAssetProvider = std::move(productAssetProvider);
    _shelfPriceController = std::move(shelfPriceController);
    _customerActionController = std::move(customerActionController);
}

void ShelfView::SetRackView(RackView* rack) { _rackView = rack; }

// The value -1 stands for no product, as in the saved ShelfInfo.
int ShelfView::ProductId() const { return _productInfo ? _productInfo->id : -1; }

ShelfView::OrderBoxView* ShelfView::HeldBox() const {
    if (!_playerSelectionController || !_playerSelectionController->HasGrippable()) return nullptr;
    return dynamic_cast<OrderBoxView*>(_playerSelectionController->Grippable());
}

bool ShelfView::CanInteract() { return HeldBox() != nullptr; }

// The order of the tests matters: each one relies on those before it, and the first that fails is
// the answer the player sees.
ShelfStatus ShelfView::GetShelfStatus() const {
    OrderBoxView* box = HeldBox();
    if (!box) return ShelfStatus::NoBox;
    if (!box->IsOpen()) return ShelfStatus::CloseBox;
    const ProductInfo* boxProduct = box->GetProductInfo();
    RackView* rack = _rackView.Get();
    const ProductInfo* rackRow = rack ? rack->GetProductInfo() : nullptr;
    // Missing info on either side counts as the wrong kind of rack, which also lets the lines
    // below use boxProduct without a null test.
    if (!boxProduct || !rackRow || rackRow->shelfTypeId != boxProduct->shelfTypeId) return ShelfStatus::WrongShelfId;
    if (box->ProductCount() <= 0) return ShelfStatus::EmptyBox;
    // An empty shelf takes any product of the rack's kind. This comes before the id test because
    // an empty shelf has no product to compare with.
    if (_productViews.empty()) return ShelfStatus::EverythingOkay;
    if (ProductId() != boxProduct->id) return ShelfStatus::WrongProductId;
    // A shelf holds as many products as one box: with countInBox 8, the eighth still fits and a
    // ninth is refused.
    if (ProductCount() < _productInfo->countInBox) return ShelfStatus::EverythingOkay;
    return ShelfStatus::ShelfIsFull;
}

// Half a box per row; the minimum of 1 keeps SlotPosition from dividing by zero when countInBox is
// 0 or 1.
int ShelfView::SlotsPerRow(int countInBox) { return std::max(1, countInBox / 2); }

// Gives the slot centre in the shelf's local space, filling from high x to low x and then stepping
// half the depth towards low z. With countInBox 8 and a size of 4 by 2 in x and z, a row has 4
// slots of width 1; index 0 lands at x 1.5, z 0.5, and index 5 (column 1, row 1) at x 0.5, z -0.5.
engine::Vector3 ShelfView::SlotPosition(int index, int countInBox, const engine::Vector3& s) {
    const int n = SlotsPerRow(countInBox);
    const int col = index % n;
    const int row = index / n;
    const float width = s.x / static_cast<float>(n);
    return {s.x / 2 - width / 2 - width * static_cast<float>(col), 0.0f, s.z / 2 - s.z / 4 - (s.z / 2) * static_cast<float>(row)};
}

void ShelfView::Interact(InteractionModule::InteractionInfo) {
    if (GetShelfStatus() != ShelfStatus::EverythingOkay) return;
    ProductView* product = nullptr;
    // HeldBox cannot be null here, since EverythingOkay is returned only with a box in hand.
    if (!HeldBox()->TryRemoveProduct(product) || !product) return;
    AddProduct(product, true, true);
    if (_customerActionController) _customerActionController->GetNewCustomers();
}

void ShelfView::AddProduct(ProductView* product, bool updateRack, bool playAnimation) {
    const ProductInfo* row = product->GetProductInfo();
    const int countInBox = row ? row->countInBox : 2;
    const engine::Vector3 size = _collider ? _collider->size() : engine::Vector3(1);
    // Computed before the product joins the list, so the current count is the index of the next
    // free slot.
    const engine::Vector3 slot = SlotPosition(ProductCount(), countInBox, size);
    // Parented first, because the slot is a position local to the shelf.
    product->gameObject()->SetParent(gameObject(), true);
    if (playAnimation) {
        product->gameObject()->SetLayerRecursively(engine::LayerMask::NameToLayer("ProductView"));
        product->PlayPlaceAnimation(slot, engine::Vector3(1), engine::Vector3(0));
    } else {
        engine::Transform& t = product->transform();
        t.SetLocalScale(engine::Vector3(1));
        t.SetLocalEulerAngles(engine::Vector3(0));
        t.SetLocalPosition(slot);
    }
    // Set before the price call, so ProductId already answers for this product when the price
    // controller receives the shelf.
    _productInfo = row;
    if (_shelfPriceController) _shelfPriceController->TrySpawnShelfPrice(this);
    _productViews.push_back(product);
    // The rack is told last, when the list includes the product. Restoring saved products passes
    // false and so causes no rack update for each one.
    if (updateRack && _rackView) _rackView->OnUpdated();
}

// Takes the product off the list without destroying it, so the caller can hand it on; a product
// that is not on this shelf is ignored.
void ShelfView::RemoveProduct(ProductView* product) {
    auto it = std::find(_productViews.begin(), _productViews.end(), product);
    if (it == _productViews.end()) return;
    _productViews.erase(it);
    if (_rackView) _rackView->OnUpdated();
    if (!_productViews.empty()) return;
    _productInfo = nullptr;
    if (_shelfPriceController) _shelfPriceController->RemoveShelfPrice(this);
    // Raised last, so listeners find the shelf empty, with ProductId at -1 and its price removal
    // already requested.
    OnShelfEmptiedEvent.Invoke(this);
}

void ShelfView::InitializeProducts(const UserRackInfo::ShelfInfo& info) {
    if (!_productAssetProvider) return;
    // A count of zero spawns nothing, so the id -1 of an empty shelf is never looked up.
    for (int i = 0; i < info.ProductCount; ++i) {
        ProductView* product = _productAssetProvider->SpawnProductView(info.ProductId);
        // All products share one id, so the first failed spawn ends the restore and keeps what was
        // already added.
        if (!product) return;
        AddProduct(product, false, false);
    }
}

// Requests removal of the price and switches off the product colliders; SetPlacedMode reverses
// both.
void ShelfView::SetPlacementMode() {
    if (_shelfPriceController) _shelfPriceController->RemoveShelfPrice(this);
    for (ProductView* product : _productViews)
        if (auto* c = product->Collider()) c->SetEnabled(false);
}

void ShelfView::SetPlacedMode() {
    // An empty shelf has neither a price nor product colliders to bring back.
    if (_productViews.empty()) return;
    if (_shelfPriceController) _shelfPriceController->TrySpawnShelfPrice(this);
    for (ProductView* product : _productViews)
        if (auto* c = product->Collider()) c->SetEnabled(true);
}

// Moves one product back into the box. The status is worked out from the held box, so the box
// passed in should be that one.
void ShelfView::PutProductToBoxAgain(OrderBoxView* box) {
    if (_productViews.empty() || !box) return;
    ShelfStatus status = GetShelfStatus();
    // A full shelf or an empty box bars placing but not taking back, so both are let through here.
    if (status != ShelfStatus::EverythingOkay && status != ShelfStatus::EmptyBox && status != ShelfStatus::ShelfIsFull) return;
    if (box->IsFull()) return;
    // Taking the newest product frees the highest slot, so the others stay put and the next
    // AddProduct uses that slot again.
    ProductView* product = _productViews.back();
    RemoveProduct(product);
    box->PutNewProduct(product);
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
