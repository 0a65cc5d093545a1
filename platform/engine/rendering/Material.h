#pragma once
#include <memory>
#include <string>

#include "platform/engine/ui/Color.h"
#include "platform/engine/ui/Sprite.h"

namespace engine {

// 3D materials are engine::Material with shader "Standard": the main colour is the
// colour property "_Color" (alpha below 1 draws see-through), the main texture is
// optional. Materials are shared by reference: a change shows on every renderer using it.
inline constexpr const char* STANDARD_SHADER = "Standard";
inline constexpr const char* COLOR_PROPERTY = "_Color";

std::shared_ptr<Material> CreateMaterial(const std::string& name, Color color, std::shared_ptr<Texture2D> texture = nullptr);
inline Color MainColor(const Material& m) { return m.GetColor(COLOR_PROPERTY); }
inline bool IsTransparent(const Material& m) { return MainColor(m).a < 0.999f; }

}  // namespace engine
