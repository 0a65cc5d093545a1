/*
 * Copies the shop's cart into plain order lines and passes them to the other OrderProduct, which
 * does the paying and queueing. Null lines are skipped, so a cart holding nothing else counts as
 * empty and returns false.
 */
#include "store/orders/OrderDeliveryController.h"
#include "store/shop/ProductInCartView.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

bool OrderDeliveryController::OrderProduct(const LumaroSimulator::ShopModule::Scripts::Runtime::ProductCart& cart) {
    OrderCart lines;
    for (const auto& [productId, line] : cart)
        if (line) lines.emplace_back(productId, OrderCartLine{line->Count(), line->Price(), line->OrderType()});
    return OrderProduct(lines);
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
