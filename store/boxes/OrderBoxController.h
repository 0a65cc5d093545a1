#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"
#include "framework/ticking/ITickable.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "store/catalogue/OrderType.h"
#include "store/catalogue/ShopData.h"
#include "store/orders/UserBoxInfo.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

class OrderBoxView;

// The record a new game starts with.
struct StaticBoxData {
    static UserBoxInfo::BoxInfo StartingBox();
};

// The registry of every box in the world. Box i of the registry is the box whose
// saved entry is RegisteredBoxes[i]; both lists change together.
class OrderBoxController : public TickableModule::IApplicationFocusHandler {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using ShopData = LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;
    using BoxInfo = UserBoxInfo::BoxInfo;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<ShopData>>::Answers<TickableModule::IApplicationFocusHandler>;

    static std::string BoxTemplatePath(std::int32_t boxId) { return "Boxes/OrderBox_" + std::to_string(boxId); }

    OrderBoxController(std::shared_ptr<UserData> userData, std::shared_ptr<ShopData> shopData);

    std::int32_t Order() const override { return INT32_MIN; }
    void OnFocusChange(bool isFocused) override;

    // Rebuilds every saved box. An entry whose product has no catalogue row or whose
    // box has no template is dropped from the save with a warning.
    void InitializeBoxes();
    // A box from "Boxes/OrderBox_{boxId}"; not registered. Null when there is no such template.
    OrderBoxView* SpawnOrderBox(std::int32_t boxId, const engine::Vector3& position, const engine::Quaternion& rotation);
    // Writes the box's record; registers the box on its first call.
    void UpdateBox(OrderBoxView* box);
    void RemoveBox(OrderBoxView* box);
    BoxInfo GetUserRackInfoByRackView(const OrderBoxView* box) const;
    void UpdateAllBoxes();

    bool HasBox() const;
    bool HasEmptyBox() const;
    OrderBoxView* GetEmptyBox() const;
    OrderBoxView* GetFirstSpawnedOrderBox() const;
    OrderBoxView* GetLastSpawnedOrderBox() const;
    bool HasBoxWithOrderType(OrderType orderType) const;

    // The registry, in save order (boxes already destroyed are left out).
    std::vector<OrderBoxView*> Boxes() const;

private:
    int IndexOf(const OrderBoxView* box) const;

    std::shared_ptr<UserData> _userData;
    std::shared_ptr<ShopData> _shopData;
    std::vector<engine::Handle<OrderBoxView>> _orderBoxes;
    bool _restored = false;  // InitializeBoxes has run
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
