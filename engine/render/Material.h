#pragma once
// How a surface looks: a colour (with alpha), an optional picture, a shading mode and
// optional stripes (obstacles). Materials come from JSON files under the resource root,
// addressed without extension ("Materials/Red", "ModelSkinMat/Skin_01"):
//   { "color": "#ff5a5f", "mode": "lit" | "unlit" | "transparent",
//     "texture": "Textures/Star", "gloss": 0.4,
//     "stripes": { "color": "#ffffff", "width": 0.5, "direction": [1, 1, 0] } }
// Loaded materials are cached and shared; treat them as immutable (copy one to vary it,
// or tint a single renderer with MeshRenderer::SetColor).
#include <memory>
#include <string>
#include <string_view>

#include "nlohmann/json_fwd.hpp"

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/TextureData.h"

namespace engine {

enum class MaterialMode { Lit, Unlit, Transparent };

class Material;
using MaterialPtr = std::shared_ptr<const Material>;

class Material {
 public:
  std::string name;  // the resource path or "#rrggbb" it came from, for messages
  Color color = Color::White();
  MaterialMode mode = MaterialMode::Lit;
  TexturePtr texture;  // null: none
  /// 0 (matte) .. 1 (shiny plastic).
  float gloss = 0.35f;
  /// Stripes in object space: bands `stripeWidth` metres wide across `stripeDirection`.
  bool stripes = false;
  Color stripeColor = Color::White();
  float stripeWidth = 0.5f;
  Vector3 stripeDirection{1, 1, 0};

  bool IsTransparent() const { return mode == MaterialMode::Transparent; }

  /// The material at resource path `path` (".json" added), cached; null with a warning
  /// naming the file and field when it is missing or malformed.
  static MaterialPtr Load(std::string_view path);
  /// A plain lit material of one colour ("#rrggbb" or "#rrggbbaa"; alpha < 1 makes it
  /// transparent), cached per text; null with a warning when the text is no colour.
  static MaterialPtr FromHex(std::string_view hex);
  /// A material path or an inline "#rrggbb" colour, as MeshRenderer lists them.
  static MaterialPtr Resolve(std::string_view pathOrColor);
  /// Reads a material from JSON; throws std::invalid_argument naming `where` and the field.
  static Material FromJson(const nlohmann::json& j, const std::string& where);
  static void ClearCache();
};

}  // namespace engine
