#pragma once
#include "store/catalogue/ShopData.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// Registers, for the current engine, the box templates "Boxes/OrderBox_{boxType}"
// of every box type the catalogue uses, the item templates "Products/Product_{id}"
// of every good and the atlas "SpriteAtlases/Products_SpriteAtlas" ("Product_{id}"
// for every row, "ShelfIcon_{n}" for the rack kinds), all built from primitives.
void RegisterBoxesTemplates(const LumaroSimulator::ShopModule::Scripts::Runtime::ShopData& catalogue);
// The same for the catalogue read from the text resource "ShopData".
void RegisterBoxesTemplates();

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
