#pragma once
// Pictures by resource path ("Sprite/scene_00", "ModelPreview/blue"), read once from PNG
// files under the resource root and shared by every image that shows them. A missing or
// unreadable picture is reported once, naming the path and the object that asked, and
// reads as null (the image then shows nothing).
#include <map>
#include <string>

#include "engine/render/TextureData.h"

namespace engine {

class SpriteCache {
 public:
  /// The picture at `path` (with .png), or null. `who` names the asker in messages.
  TexturePtr Get(const std::string& path, const std::string& who);
  /// Decodes PNG bytes into a texture; null (and `error` set) when they are not a picture.
  static TexturePtr Decode(const unsigned char* bytes, size_t size, const std::string& name, std::string* error);
  void Clear() { m_Textures.clear(); }

 private:
  std::map<std::string, TexturePtr, std::less<>> m_Textures;  // null entries remember failures
};

}  // namespace engine
