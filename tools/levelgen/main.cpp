// levelgen: writes a pea-arena scene file from a short description, so that an arena
// changes by editing a few numbers and running this again.
//
//   levelgen tools/levelgen/levels/Pac_Sand.json assets/Scenes/Pac_Sand.json
//
// The description gives the arena's size, its look ("sand" or "mine"), a seed, how many
// peas of each value (with "trail": peas per trail for a value, "peaSpacing": metres kept
// between groups, "nearHazards": values laid beside the hazard blocks, "onDunes": values
// laid on the dunes' tops), walkable dunes ("dunes": how many, "duneHeight" and
// "duneRadius": [least, most] metres, the radius where a dune meets the floor), hazard
// blocks, solid props, bots, and optionally the sun ("sun": [height above the horizon,
// turn about the vertical] in degrees, default [50, 35]). Everything else (sky, backdrop,
// the island's rim, the camera rig, the player, the fall line, the HUD's scene objects) is
// the same for every arena and made here.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

struct Theme {
  std::string ground, rim, rimAlt, backdrop, dune, prop, skyTop, skyBottom, sun, hazard;
  std::string mound;  // the arena's own dunes: deeper, rippled sand, so they read as rises
  float fogStart, fogEnd;
};

Theme ThemeFor(const std::string& name) {
  if (name == "mine")
    return {"#a47a52", "#6b4a2f", "#ffb000", "#5b4636", "#7a5a40", "#8d6e4f",
            "#3b4f8f", "#ffcf8a", "#ffe2b0", "Materials/StripeYellowBlack", "#8a6646", 35, 150};
  return {"#f6dfae", "#e39b4f", "#ff7b5c", "#efc98a", "#f2cd8e", "#5fb35f",
          "#4fb3f6", "#ffe9c9", "#fff3dc", "Materials/StripeRedWhite", "Materials/DuneRipples", 45, 190};
}

json V(float x, float y, float z) { return json::array({x, y, z}); }

json Node(const std::string& name, json pos, json components = json::array(), json scale = nullptr, json rot = nullptr) {
  json n = {{"name", name}, {"transform", {{"position", pos}}}};
  if (!scale.is_null()) n["transform"]["scale"] = scale;
  if (!rot.is_null()) n["transform"]["rotation"] = rot;
  if (!components.empty()) n["components"] = components;
  return n;
}

json Mesh(const std::string& mesh, const std::string& material, bool shadows = true) {
  json m = {{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", json::array({material})}};
  if (!shadows) m["castShadows"] = false;
  return m;
}

json Box(json size) { return {{"type", "BoxCollider"}, {"size", size}}; }

struct Placer {
  std::mt19937 rng;
  float halfX, halfZ;
  std::vector<std::array<float, 3>> taken;  // x, z, radius
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  bool Free(float x, float z, float r) const {
    for (auto& t : taken)
      if (std::hypot(x - t[0], z - t[1]) < r + t[2]) return false;
    return true;
  }
  /// A free spot inside the arena keeping `margin` from its edge, or false after many tries.
  bool Find(float r, float margin, float& x, float& z) {
    for (int i = 0; i < 400; ++i) {
      x = Uniform(-halfX + margin, halfX - margin);
      z = Uniform(-halfZ + margin, halfZ - margin);
      if (Free(x, z, r)) {
        taken.push_back({x, z, r});
        return true;
      }
    }
    return false;
  }
  /// Like Find, but of `candidates` free spots keeps the one farthest from everything
  /// placed so far, so that groups spread evenly over the arena instead of clumping.
  bool FindSpread(float r, float margin, int candidates, float& x, float& z) {
    float bestGap = -1.0f;
    for (int i = 0, found = 0; i < 400 && found < candidates; ++i) {
      const float cx = Uniform(-halfX + margin, halfX - margin), cz = Uniform(-halfZ + margin, halfZ - margin);
      if (!Free(cx, cz, r)) continue;
      ++found;
      float gap = 1e9f;
      for (auto& t : taken) gap = std::min(gap, std::hypot(cx - t[0], cz - t[1]) - t[2]);
      if (gap > bestGap) {
        bestGap = gap;
        x = cx;
        z = cz;
      }
    }
    if (bestGap < 0.0f) return false;
    taken.push_back({x, z, r});
    return true;
  }
};

json Backdrop(const Theme& th, float hx, float hz, std::mt19937& rng, bool mine, int count, int clouds) {
  json list = json::array();
  // Far ground well below the island: the drop is plain to see, and the horizon is land.
  list.push_back(Node("FarGround", V(0, -14, 0), json::array({Mesh("Plane", th.backdrop, false)}), V(600, 1, 600)));
  std::uniform_real_distribution<float> u(0, 1);
  for (int i = 0; i < count; ++i) {
    const float a = (i + u(rng) * 0.6f) / count * 6.2831853f;
    const float dist = std::max(hx, hz) + 40 + u(rng) * 60;
    const float w = 30 + u(rng) * 40, h = mine ? 18 + u(rng) * 26 : 8 + u(rng) * 10;
    list.push_back(Node("Dune" + std::to_string(i), V(std::cos(a) * dist, -14, std::sin(a) * dist),
                        json::array({Mesh("Sphere", i % 3 == 0 ? th.rim : th.dune, false)}), V(w, h, w * 0.7f),
                        V(0, a * 57.3f, 0)));
  }
  // Clouds.
  for (int i = 0; i < clouds; ++i) {
    const float a = u(rng) * 6.283f, d = 60 + u(rng) * 80;
    list.push_back(Node("Cloud" + std::to_string(i), V(std::cos(a) * d, 24 + u(rng) * 14, std::sin(a) * d),
                        json::array({Mesh("Sphere", "#ffffff", false)}), V(14 + u(rng) * 10, 3 + u(rng) * 2, 7 + u(rng) * 4)));
  }
  return list;
}

json Island(const Theme& th, float hx, float hz, bool mine) {
  json arena = Node("Arena", V(0, 0, 0));
  json kids = json::array();
  json floor = Node("Floor", V(0, -0.5f, 0), json::array({Mesh("RoundedBox", th.ground), Box(V(1, 1, 1))}), V(hx * 2, 1, hz * 2));
  floor["tag"] = "Ground";
  floor["layer"] = "Ground";
  kids.push_back(floor);
  // The island's body under the floor, narrowing, so its edge reads as a cliff.
  kids.push_back(Node("Cliff", V(0, -3.2f, 0), json::array({Mesh("RoundedBox", th.rim)}), V(hx * 2 - 1.2f, 4.6f, hz * 2 - 1.2f)));
  kids.push_back(Node("Root", V(0, -7, 0), json::array({Mesh("Sphere", th.dune, false)}), V(hx * 1.6f, 6, hz * 1.6f)));
  // Rim stripes along the four edges, just below the walking surface.
  const float t = 0.7f;
  kids.push_back(Node("RimNorth", V(0, -0.3f, hz + t / 2 - 0.1f), json::array({Mesh("RoundedBox", th.rimAlt)}), V(hx * 2 + t, 0.6f, t)));
  kids.push_back(Node("RimSouth", V(0, -0.3f, -hz - t / 2 + 0.1f), json::array({Mesh("RoundedBox", th.rimAlt)}), V(hx * 2 + t, 0.6f, t)));
  kids.push_back(Node("RimEast", V(hx + t / 2 - 0.1f, -0.3f, 0), json::array({Mesh("RoundedBox", th.rim)}), V(t, 0.6f, hz * 2)));
  kids.push_back(Node("RimWest", V(-hx - t / 2 + 0.1f, -0.3f, 0), json::array({Mesh("RoundedBox", th.rim)}), V(t, 0.6f, hz * 2)));
  if (mine) {
    // Rails across the pit floor: two steel lines on wooden sleepers (looks only).
    for (int r = -1; r <= 1; r += 2) {
      const float z = r * hz * 0.35f;
      for (int s = -1; s <= 1; s += 2)
        kids.push_back(Node("Rail", V(0, 0.06f, z + s * 0.45f), json::array({Mesh("Box", "#c0c6cc", false)}), V(hx * 2 - 1, 0.08f, 0.1f)));
      for (float x = -hx + 1; x < hx - 0.5f; x += 1.4f)
        kids.push_back(Node("Sleeper", V(x, 0.02f, z), json::array({Mesh("Box", "#6b4a2f", false)}), V(0.35f, 0.05f, 1.3f)));
    }
  }
  arena["children"] = kids;
  return arena;
}

// A pea: its trigger and its value on the object, its model on a child that spins alone
// (a coin stood on its edge in the mine), so the trigger never turns with it.
json PeaNode(const std::string& name, float x, float z, int value, bool mine, float ground = 0.0f) {
  const float size = value >= 10 ? 0.95f : value >= 5 ? 0.8f : value >= 2 ? 0.62f : 0.5f;
  json pea = Node(name, V(x, ground + 0.7f, z),
                  json::array({{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.8f * size}},
                               {{"type", "Pea"}, {"count", value}, {"destroyFX", {{"ref", "Effects/PeaBurst"}}}}}));
  pea["layer"] = "Pea";
  json model = Node("Model", V(0, 0, 0), json::array({Mesh(mine ? "Hexagon" : "Sphere", "#ffffff"), {{"type", "VisibleMonitor"}}}),
                    V(size, mine ? size * 0.5f : size, size), mine ? V(90, 0, 0) : json(nullptr));
  model["layer"] = "Pea";
  pea["children"] = json::array({model});
  return pea;
}

// A dune: the cap of a large sphere standing out of the floor, `height` high and `radius`
// across at the floor, so it rises from the sand at a gentle slope. It is drawn with the
// built-in dome (the sphere's top, finely ringed; its base must stay under the floor) and
// collides as a round shape a few centimetres smaller (the drawn faces lie just inside the
// round one), which the navmesh is baked on. The
// round shape is a capsule with no straight part: the physics meets capsules against the
// characters' bodies and their sensor boxes with exact formulas, where a sphere or a hull
// would go through the general convex solver for every character on the arena.
// Most of the sphere lies under the floor, where nothing goes: the capsule is buried below a
// little under the floor, so its bounds are the cap's and only a character on or beside the
// dune pairs with it, not every one within the whole sphere's width.
struct Dune {
  float x, z, height, radius;
  /// The whole sphere's radius.
  float R() const { return (radius * radius + height * height) / (2.0f * height); }
  /// The height of the surface above the floor at (px, pz), 0 off the dune.
  float SurfaceAt(float px, float pz) const {
    const float d2 = (px - x) * (px - x) + (pz - z) * (pz - z);
    return d2 >= radius * radius ? 0.0f : std::sqrt(R() * R() - d2) - (R() - height);
  }
};

json DuneNode(const Theme& th, int i, const Dune& d) {
  constexpr float kInside = 0.03f;  // metres the collider keeps inside the drawn sphere
  constexpr float kBuried = 0.25f;  // metres under the floor where the buried part begins
  const float r = d.R(), rc = 0.5f - kInside / (2.0f * r);
  const float buried = (r - d.height - kBuried) / (2.0f * r);  // in the dune's own units
  json n = Node("SandDune" + std::to_string(i), V(d.x, d.height - r, d.z),
                json::array({Mesh("Dome", th.mound), {{"type", "CapsuleCollider"}, {"radius", rc}, {"height", 2 * rc}, {"direction", 1}, {"buriedBelow", buried}}}),
                V(2 * r, 2 * r, 2 * r));
  n["tag"] = "Ground";
  n["layer"] = "Ground";
  return n;
}

json Hazard(const Theme& th, int i, float x, float z, float s) {
  json h = Node("Hazard" + std::to_string(i), V(x, s / 2, z),
                json::array({Mesh("Box", th.hazard), Box(V(1, 1, 1))}), V(s, s, s), V(0, 0, 0));
  h["tag"] = "Obstacle";
  h["layer"] = "Obstacle";
  json zone = Node("Zone", V(0, 0, 0),
                   json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V(1.12f, 1.12f, 1.12f)}},
                                {{"type", "NeoColliderCheck"}, {"checkTags", json::array({"Player", "Character"})}},
                                {{"type", "Pea_GameOverCheck"}, {"gamePlayController", {{"ref", "Level"}}}}}));
  zone["layer"] = "Trigger";
  h["children"] = json::array({zone});
  return h;
}

json Prop(const Theme& th, int i, float x, float z, std::mt19937& rng, bool mine) {
  std::uniform_real_distribution<float> u(0, 1);
  if (mine) {  // a mine cart: a box body on a darker base
    json cart = Node("Cart" + std::to_string(i), V(x, 0.6f, z), json::array({Mesh("RoundedBox", "#7d858c"), Box(V(1, 1, 1))}),
                     V(1.6f, 1.2f, 1.1f), V(0, u(rng) * 180, 0));
    cart["layer"] = "Wall";
    cart["children"] = json::array({Node("Ore", V(0, 0.45f, 0), json::array({Mesh("Sphere", "#ffcf3d", false)}), V(0.8f, 0.35f, 0.8f))});
    return cart;
  }
  const float h = 1.6f + u(rng) * 1.4f;  // a cactus
  json c = Node("Cactus" + std::to_string(i), V(x, h / 2, z), json::array({Mesh("Capsule", th.prop), Box(V(0.9f, 1, 0.9f))}),
                V(0.8f, h / 2, 0.8f));
  c["layer"] = "Wall";
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: levelgen DESCRIPTION.json SCENE.json\n";
    return 2;
  }
  json d;
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error("cannot open it");
    d = json::parse(in);
  } catch (const std::exception& e) {
    std::cerr << "levelgen: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  const std::string look = d.value("theme", "sand");
  const bool mine = look == "mine";
  const Theme th = ThemeFor(look);
  const float hx = d["arena"][0].get<float>() / 2, hz = d["arena"][1].get<float>() / 2;
  Placer place{std::mt19937(d.value("seed", 1u)), hx, hz, {}};
  const json start = d.value("playerStart", V(0, 0, -hz + 3));
  place.taken.push_back({start[0].get<float>(), start[2].get<float>(), 3.5f});

  json objects = json::array();
  objects.push_back({{"name", "Constant"}, {"components", json::array({{{"type", "Constant"}, {"isTest", false}, {"sChannel", "xiaomi"}}})}});
  objects.push_back({{"template", "Controller/AudioController"}, {"name", "AudioController"}});
  objects.push_back({{"name", "Level"}, {"components", json::array({{{"type", d.value("controller", "PacManSceneController")}}})}});
  objects.push_back({{"name", "CommonUpdate"}, {"components", json::array({{{"type", "CommonUpdate"}}})}});
  // "sun": [height above the horizon, turn about the vertical], degrees.
  const json sun = d.value("sun", json::array({50, 35}));
  objects.push_back(Node("Sun", V(0, 20, 0),
                         json::array({{{"type", "Light"}, {"color", th.sun}, {"intensity", 1.0}, {"shadows", true},
                                       {"shadowStrength", 0.55}, {"shadowDistance", 45}}}),
                         nullptr, V(sun[0].get<float>(), sun[1].get<float>(), 0)));
  json cam = Node("Main Camera", V(0, 5.2f, -8.5f),
                  json::array({{{"type", "Camera"}, {"fieldOfView", 55}, {"near", 0.3}, {"far", 500}, {"skyTop", th.skyTop},
                                {"skyBottom", th.skyBottom}, {"fogStart", th.fogStart}, {"fogEnd", th.fogEnd}}}),
                  nullptr, V(22, 0, 0));
  cam["tag"] = "MainCamera";
  json rig = Node("CameraRig", start, json::array({{{"type", "CameraController"}, {"player", {{"ref", "Player"}}}}}));
  rig["children"] = json::array({cam});
  objects.push_back(rig);

  // The hills round the horizon and the clouds ("backdrop": [hills, clouds]).
  const json backdrop = d.value("backdrop", json::array({22, 8}));
  for (auto& n : Backdrop(th, hx, hz, place.rng, mine, backdrop[0].get<int>(), backdrop[1].get<int>())) objects.push_back(n);
  objects.push_back(Island(th, hx, hz, mine));

  // Effects: the pea burst template, parked inactive.
  json fx = {{"name", "Effects"}, {"children", json::array()}};
  json burst = {{"template", "Effects/CharacterHit"}, {"name", "PeaBurst"}, {"active", false},
                {"set", {{"", {{"ParticleSystem", {{"startColor", mine ? "#ffd23f" : "#8ff0a4"}, {"playOnAwake", false}}}}}}}};
  fx["children"].push_back(burst);
  objects.push_back(fx);

  // Dunes first (the largest), then solid props (they carve the navmesh), then hazards,
  // then peas in the gaps. Nothing else stands on a dune but the peas laid on its top.
  std::vector<Dune> dunes;
  json duneNodes = {{"name", "Dunes"}, {"children", json::array()}};
  {
    const json heights = d.value("duneHeight", json::array({0.7, 1.0})), radii = d.value("duneRadius", json::array({3.5, 5.0}));
    const float hLo = heights[0].get<float>(), hHi = heights[1].get<float>();
    const float rLo = radii[0].get<float>(), rHi = radii[1].get<float>();
    for (int i = 0; i < d.value("dunes", 0); ++i) {
      const float r = place.Uniform(rLo, rHi), h = place.Uniform(hLo, hHi);
      float x, z;
      if (!place.Find(r + 0.8f, r + 1.5f, x, z)) break;
      dunes.push_back({x, z, h, r});
      // The dome is drawn down to 45 degrees from its pole; its flat base must stay hidden.
      const Dune& du = dunes.back();
      if (du.height - du.R() + du.R() * std::cos(0.7853982f) > -0.1f) {
        std::cerr << "levelgen: a dune " << h << " m high with a radius of " << r << " m at the floor is too steep to draw (keep its height under "
                  << "about 0.4 of its radius)\n";
        return 1;
      }
      duneNodes["children"].push_back(DuneNode(th, i, dunes.back()));
    }
    if (static_cast<int>(dunes.size()) < d.value("dunes", 0))
      std::cerr << "levelgen: only " << dunes.size() << " of " << d.value("dunes", 0) << " dunes found room\n";
  }
  if (!dunes.empty()) objects.push_back(duneNodes);
  json props = {{"name", "Props"}, {"children", json::array()}};
  for (int i = 0; i < d.value("props", 0); ++i) {
    float x, z;
    if (place.Find(1.8f, 2.5f, x, z)) props["children"].push_back(Prop(th, i, x, z, place.rng, mine));
  }
  objects.push_back(props);
  json hazards = {{"name", "Hazards"}, {"children", json::array()}};
  std::vector<std::pair<float, float>> hazardSpots;
  for (int i = 0; i < d.value("hazards", 0); ++i) {
    float x, z;
    const float s = d.value("hazardSize", 1.4f);
    if (place.Find(s + 1.2f, 2.5f, x, z)) {
      hazards["children"].push_back(Hazard(th, i, x, z, s));
      hazardSpots.push_back({x, z});
    }
  }
  objects.push_back(hazards);

  json peas = {{"name", "Peas"}, {"components", json::array({{{"type", "RotatingManager"}, {"rotationSpeed", 100}}})},
               {"children", json::array()}};
  int n = 0, total = 0;
  auto addPea = [&](float x, float z, int v, float ground = 0.0f) {
    peas["children"].push_back(PeaNode("Pea" + std::to_string(n++), x, z, v, mine, ground));
    total += v;
  };
  // Values listed in "nearHazards" lie right beside a hazard block, one block each in
  // turn: the rich peas ask for a careful step past the block that ends the game.
  std::vector<int> nearHazards;
  for (auto& v : d.value("nearHazards", json::array())) nearHazards.push_back(std::stoi(v.get<std::string>()));
  const float hazardSize = d.value("hazardSize", 1.4f);
  size_t nextHazard = 0;
  // Peas keep this far (metres) from each other's groups, so the arena is crossed, not swept.
  const float spacing = d.value("peaSpacing", 0.9f);
  // "spread": each group goes where the arena is emptiest (of a few tries), not anywhere free.
  const int spreadTries = d.value("spread", false) ? 12 : 1;
  // Values listed in "onDunes" lie on the dunes' tops, one dune each in turn: a climb
  // for a pea worth a little more.
  std::vector<int> onDunes;
  for (auto& v : d.value("onDunes", json::array())) onDunes.push_back(std::stoi(v.get<std::string>()));
  size_t nextDune = 0;
  for (auto& [value, count] : d["peas"].items()) {
    const int v = std::stoi(value);
    int c = 0;
    if (std::find(onDunes.begin(), onDunes.end(), v) != onDunes.end()) {
      // The first round on the tops, later rounds half way up the side facing the middle.
      for (; c < count.get<int>() && nextDune < 2 * dunes.size(); ++c, ++nextDune) {
        const Dune& du = dunes[nextDune % dunes.size()];
        float x = du.x, z = du.z;
        if (nextDune >= dunes.size()) {
          const float len = std::hypot(du.x, du.z) + 1e-3f, r = du.radius * 0.5f;
          x -= du.x / len * r;
          z -= du.z / len * r;
        }
        addPea(x, z, v, du.SurfaceAt(x, z));
      }
    }
    if (std::find(nearHazards.begin(), nearHazards.end(), v) != nearHazards.end()) {
      for (int tries = 0; c < count.get<int>() && tries < 200 && !hazardSpots.empty(); ++tries) {
        const auto [hxs, hzs] = hazardSpots[nextHazard++ % hazardSpots.size()];
        const float a = place.Uniform(0, 6.283f), r = hazardSize * 0.5f + 1.0f;
        const float x = hxs + std::cos(a) * r, z = hzs + std::sin(a) * r;
        if (std::abs(x) > hx - 1.5f || std::abs(z) > hz - 1.5f) continue;
        bool clear = true;  // clear of the other blocks (the one it sits by is taken on purpose)
        for (auto& [ox, oz] : hazardSpots)
          if (std::hypot(x - ox, z - oz) < r - 0.05f) clear = false;
        if (!clear) continue;
        place.taken.push_back({x, z, spacing});
        addPea(x, z, v);
        ++c;
      }
    }
    // The rest: small values come in short trails ("trail" per value, default 4 for 1s and
    // 2 for 2s and 3s), so that a run along one collects several.
    const int trail = d.contains("trail") && d["trail"].contains(value) ? d["trail"][value].get<int>()
                      : v <= 1                                           ? 4
                      : v <= 3                                           ? 2
                                                                         : 1;
    while (c < count.get<int>()) {
      float x = 0.0f, z = 0.0f;
      if (!place.FindSpread(spacing, 1.5f, spreadTries, x, z)) break;
      const float a = place.Uniform(0, 6.283f);
      addPea(x, z, v);
      ++c;
      for (int k = 1; k < trail && c < count.get<int>(); ++k) {
        const float px = x + std::cos(a) * 1.5f * k, pz = z + std::sin(a) * 1.5f * k;
        if (std::abs(px) > hx - 1.2f || std::abs(pz) > hz - 1.2f || !place.Free(px, pz, 0.7f)) break;
        place.taken.push_back({px, pz, 0.7f});
        addPea(px, pz, v);
        ++c;
      }
    }
    if (c < count.get<int>())
      std::cerr << "levelgen: only " << c << " of " << count.get<int>() << " peas of value " << v << " found room\n";
  }
  objects.push_back(peas);

  // Bots on looping paths of way-points.
  json paths = {{"name", "BotPaths"}, {"children", json::array()}};
  json bots = json::array();
  std::uniform_real_distribution<float> ux(-hx + 2, hx - 2), uz(-hz + 2, hz - 2);
  for (int b = 0; b < d.value("bots", 0); ++b) {
    json path = {{"name", "Path" + std::to_string(b)}, {"children", json::array()}};
    json refs = json::array();
    for (int w = 0; w < 5; ++w) {
      // On a dune the way-point lies on its surface (the bot starts at the first one).
      const float z = uz(place.rng), x = ux(place.rng);  // z first: the order the arenas were made in
      float y = 0.0f;
      for (const Dune& du : dunes) y = std::max(y, du.SurfaceAt(x, z));
      path["children"].push_back(Node("P" + std::to_string(w), V(x, y, z)));
      refs.push_back({{"ref", "BotPaths/Path" + std::to_string(b) + "/P" + std::to_string(w)}});
    }
    paths["children"].push_back(path);
    const json at = path["children"][0]["transform"]["position"];
    json bot = {{"template", "Characters/Bot"}, {"name", "Bot" + std::to_string(b)}, {"transform", {{"position", at}}},
                {"components", json::array({{{"type", "WaypointWalker"}, {"waypoints", refs}, {"speed", 2.6 + 0.2 * (b % 4)}, {"startIndex", 1}}})}};
    bots.push_back(bot);
  }
  objects.push_back(paths);
  for (auto& b : bots) objects.push_back(b);

  json player = {{"template", "Characters/Player"}, {"name", "Player"}, {"transform", {{"position", start}}},
                 {"set", {{"", {{"PlayerController", {{"playerCamera", {{"ref", "CameraRig"}}}}}}}}},
                 {"components", json::array({{{"type", "PeaAttractor"}}})}};
  objects.push_back(player);

  // The fall line: whoever drops off the island is out (the player's game fails).
  json fall = Node("FallLine", V(0, -9, 0),
                   json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V(400, 2, 400)}},
                                {{"type", "NeoColliderCheck"}, {"checkTags", json::array({"Player"})}},
                                {{"type", "Pea_GameOverCheck"}, {"gamePlayController", {{"ref", "Level"}}}}}));
  fall["layer"] = "Trigger";
  objects.push_back(fall);

  // The navmesh keeps walkers 0.7 m from anything solid: a hazard's zone reaches past its
  // block, and a path hugging the block at a character's own radius (0.42 m) touched it.
  json scene = {{"settings", {{"nav", {{"agentRadius", 0.7}, {"layers", json::array({"Ground"})}}}}}, {"objects", objects}};
  std::ofstream out(argv[2]);
  out << scene.dump(1) << "\n";
  if (!out) {
    std::cerr << "levelgen: cannot write " << argv[2] << "\n";
    return 1;
  }
  std::cout << "levelgen: " << argv[2] << ": " << n << " peas worth " << total << ", " << dunes.size() << " dunes, "
            << hazards["children"].size() << " hazards, " << props["children"].size() << " props, " << bots.size() << " bots\n";
  return 0;
}
