/*
 * Turns scene and template JSON into trees of game objects, copies live trees, and moves the
 * fields of single components to and from JSON. Components describe their fields through Reflect;
 * a JsonReader fills them and a JsonWriter collects them. SceneBuilder walks the nodes depth
 * first, creates the objects, queues references by path and resolves them once the whole tree
 * stands; only then does SceneTree::FinishBuild get the objects. A build that throws before that
 * goes to SceneTree::AbandonBuild instead. Parsed templates are cached until ClearTemplateCache,
 * while a parsed scene is reused only as long as its file text is unchanged.
 */
#include "engine/scene/SceneLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/io/JsonFile.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTree.h"
#include "nlohmann/json.hpp"

namespace engine {

using nlohmann::json;

namespace {

// ---------------------------------------------------------------- field reading
using RefReader = std::function<void(RefBase&, const json&, const std::string& where)>;
using RefWriter = std::function<json(RefBase&)>;

// Fills reflected fields from one JSON node. A missing key leaves the field at its current value,
// so defaults and template values survive; a value it cannot convert throws SceneFileError. It
// keeps a reference to the node and a pointer to the RefReader, so both must outlive it.
class JsonReader final : public FieldVisitor {
 public:
  JsonReader(const json& node, std::string where, const RefReader* refs)
      : m_Node(node), m_Where(std::move(where)), m_Refs(refs) {}

  void Visit(const char* name, bool& v) override {
    if (auto* j = Get(name)) {
      if (j->is_boolean())
        v = j->get<bool>();
      else if (j->is_number_integer())
        v = j->get<int64_t>() != 0;
      else
        Fail(name, "true or false", *j);
    }
  }
  void Visit(const char* name, int64_t& v) override {
    if (auto* j = Get(name)) {
      // Whole floats pass, so 3.0 reads as 3 while 3.5 fails. The 9.2e18 bound lies just below
      // 2^63 (about 9.223e18), which keeps the cast to int64_t in range.
      if (j->is_number_integer())
        v = j->get<int64_t>();
      else if (j->is_number_float() && std::fabs(j->get<double>()) < 9.2e18 && j->get<double>() == std::trunc(j->get<double>()))
        v = static_cast<int64_t>(j->get<double>());
      else if (j->is_boolean())
        v = j->get<bool>() ? 1 : 0;
      else
        Fail(name, "a whole number", *j);
    }
  }
  void Visit(const char* name, double& v) override { VisitReal(name, v, std::numeric_limits<double>::max()); }
  void VisitReal(const char* name, double& v, double limit) override {
    if (auto* j = Get(name)) {
      if (!j->is_number()) Fail(name, "a number", *j);
      const double d = j->get<double>();
      if (!std::isfinite(d) || std::fabs(d) > limit) Fail(name, "a finite number in range", *j);
      v = d;
    }
  }
  void VisitInteger(const char* name, int64_t& v, int64_t lo, int64_t hi) override {
    const auto* j = Get(name);
    if (!j) return;
    // Values above the int64_t maximum are refused before Visit converts them:
    // 18446744073709551615 would otherwise turn into -1 and could pass a range that allows -1.
    if (j->is_number_unsigned() && j->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      Fail(name, fmt::format("a whole number from {} to {}", lo, hi).c_str(), *j);
    // Reading into a copy means that a number outside lo..hi throws with v untouched.
    int64_t got = v;
    Visit(name, got);
    if (got < lo || got > hi) Fail(name, fmt::format("a whole number from {} to {}", lo, hi).c_str(), *j);
    v = got;
  }
  void Visit(const char* name, std::string& v) override {
    if (auto* j = Get(name)) {
      if (!j->is_string()) Fail(name, "a string", *j);
      v = j->get<std::string>();
    }
  }
  void Visit(const char* name, Vector2& v) override {
    if (auto* j = Get(name)) {
      auto n = Numbers(name, *j, 2, 2);
      v = {n[0], n[1]};
    }
  }
  void Visit(const char* name, Vector3& v) override {
    if (auto* j = Get(name)) {
      // A single number spreads over all three axes, so 2 gives {2, 2, 2}.
      if (j->is_number()) {
        float s = Number(name, *j, *j);
        v = {s, s, s};
        return;
      }
      auto n = Numbers(name, *j, 3, 3);
      v = {n[0], n[1], n[2]};
    }
  }
  void Visit(const char* name, Quaternion& v) override {
    if (auto* j = Get(name)) {
      auto n = Numbers(name, *j, 3, 4);
      // Three numbers are Euler angles; four are x, y, z, w and get normalised.
      v = n.size() == 3 ? Quaternion::Euler(n[0], n[1], n[2]) : Quaternion{n[0], n[1], n[2], n[3]}.Normalized();
    }
  }
  void Visit(const char* name, Color& v) override {
    if (auto* j = Get(name)) {
      if (j->is_string()) {
        std::string s = j->get<std::string>();
        // Length 7 is "#RRGGBB" with alpha 1; length 9 adds an alpha byte, so "#FF000080" is red
        // with alpha 128/255, about 0.5. When stoul throws, the empty catch lets control drop to
        // the Fail below.
        if (s.size() == 7 || s.size() == 9) {
          if (s[0] == '#') {
            try {
              uint32_t rgb = static_cast<uint32_t>(std::stoul(s.substr(1, 6), nullptr, 16));
              float a = s.size() == 9 ? static_cast<float>(std::stoul(s.substr(7, 2), nullptr, 16)) / 255.0f : 1.0f;
              v = Color::Hex(rgb, a);
              return;
            } catch (...) {
            }
          }
        }
        Fail(name, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", *j);
      }
      auto n = Numbers(name, *j, 3, 4);
      v = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
    }
  }
  void Visit(const char* name, Rect& v) override {
    if (auto* j = Get(name)) {
      auto n = Numbers(name, *j, 4, 4);
      v = {n[0], n[1], n[2], n[3]};
    }
  }
  void VisitRef(const char* name, RefBase& ref) override {
    if (auto* j = Get(name)) {
      // Without a RefReader, as in LoadFields, the reference keeps its present target.
      if (!m_Refs) return;
      (*m_Refs)(ref, *j, m_Where + " field \"" + name + "\"");
    }
  }
  void VisitList(const char* name, ListAccess& list) override {
    if (auto* j = Get(name)) {
      if (!j->is_array()) Fail(name, "a list", *j);
      list.Resize(j->size());
      for (size_t i = 0; i < j->size(); ++i) {
        JsonReader sub((*j)[i], fmt::format("{} field \"{}\"[{}]", m_Where, name, i), m_Refs);
        list.VisitElement(i, sub);
      }
    }
  }
  void VisitStruct(const char* name, StructAccess& s) override {
    if (auto* j = Get(name)) {
      if (!j->is_object()) Fail(name, "an object", *j);
      JsonReader sub(*j, fmt::format("{} field \"{}\"", m_Where, name), m_Refs);
      s.VisitFields(sub);
    }
  }

 private:
  const json* Get(const char* name) const {
    // An empty name stands for the node itself, as for a list element that is a bare value without
    // keys.
    if (!*name) return &m_Node;
    if (!m_Node.is_object()) return nullptr;
    auto it = m_Node.find(name);
    return it == m_Node.end() ? nullptr : &*it;
  }
  [[noreturn]] void Fail(const char* name, const char* expected, const json& got) const {
    throw SceneFileError(fmt::format("{}: field \"{}\": expected {}, found {}", m_Where, *name ? name : "(element)", expected, JsonShown(got)));
  }
  // One number of a vector, colour or rectangle: finite and within a float's range.
  float Number(const char* name, const json& e, const json& whole) const {
    if (!e.is_number()) Fail(name, "numbers", whole);
    const double d = e.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail(name, "finite numbers", whole);
    return static_cast<float>(d);
  }
  std::vector<float> Numbers(const char* name, const json& j, size_t minN, size_t maxN) const {
    std::vector<float> out;
    // The object form is read in x, y, z, w order, whatever order the file uses. Absent keys are
    // skipped, so {"x": 1, "y": 2} yields two numbers and the count check below refuses it for a
    // Vector3.
    if (j.is_object()) {
      for (const char* k : {"x", "y", "z", "w"})
        if (j.contains(k)) out.push_back(Number(name, j[k], j));
    } else if (j.is_array()) {
      if (j.size() > maxN) Fail(name, fmt::format("at most {} numbers", maxN).c_str(), j);
      for (auto& e : j) out.push_back(Number(name, e, j));
    }
    if (out.size() < minN || out.size() > maxN)
      Fail(name, minN == maxN ? fmt::format("a list of {} numbers", minN).c_str() : fmt::format("a list of {} to {} numbers", minN, maxN).c_str(), j);
    return out;
  }

  const json& m_Node;
  std::string m_Where;
  const RefReader* m_Refs;
};

// Collects reflected fields into a json value and leaves the fields unchanged. A list element or
// struct gets its own value and sub-writer, and the result is then moved into the parent. Vectors,
// colours and rectangles become arrays in the order JsonReader expects.
class JsonWriter final : public FieldVisitor {
 public:
  JsonWriter(json& out, const RefWriter* refs) : m_Out(out), m_Refs(refs) {}
  void Visit(const char* n, bool& v) override { Put(n, v); }
  void Visit(const char* n, int64_t& v) override { Put(n, v); }
  void Visit(const char* n, double& v) override { Put(n, v); }
  void Visit(const char* n, std::string& v) override { Put(n, v); }
  void Visit(const char* n, Vector2& v) override { Put(n, json::array({v.x, v.y})); }
  void Visit(const char* n, Vector3& v) override { Put(n, json::array({v.x, v.y, v.z})); }
  void Visit(const char* n, Quaternion& v) override { Put(n, json::array({v.x, v.y, v.z, v.w})); }
  void Visit(const char* n, Color& v) override { Put(n, json::array({v.r, v.g, v.b, v.a})); }
  void Visit(const char* n, Rect& v) override { Put(n, json::array({v.x, v.y, v.width, v.height})); }
  void VisitRef(const char* n, RefBase& ref) override { Put(n, m_Refs ? (*m_Refs)(ref) : json(nullptr)); }
  void VisitList(const char* n, ListAccess& list) override {
    json arr = json::array();
    for (size_t i = 0; i < list.Size(); ++i) {
      json e;
      JsonWriter sub(e, m_Refs);
      list.VisitElement(i, sub);
      arr.push_back(std::move(e));
    }
    Put(n, std::move(arr));
  }
  void VisitStruct(const char* n, StructAccess& s) override {
    json o = json::object();
    JsonWriter sub(o, m_Refs);
    s.VisitFields(sub);
    Put(n, std::move(o));
  }

 private:
  void Put(const char* n, json v) {
    // An empty name replaces the whole value, mirroring JsonReader::Get. A named field adds a key;
    // nlohmann turns a value that is still null into an object on the first such write.
    if (!*n)
      m_Out = std::move(v);
    else
      m_Out[n] = std::move(v);
  }
  json& m_Out;
  const RefWriter* m_Refs;
};

// The optional "name" of a node, checked before anything uses it.
std::string NodeName(const json& node, const std::string& fallback, const std::string& where) {
  auto it = node.find("name");
  if (it == node.end()) return fallback;
  if (!it->is_string()) throw SceneFileError(fmt::format("{}: field \"name\": expected a string, found {}", where, JsonShown(*it)));
  return it->get<std::string>();
}

}  // namespace

namespace detail {
// ---------------------------------------------------------------- building from files
struct TemplateData {
  json content;
  std::string file;
};

// The entries are shared pointers, so clearing the cache does not free content that a running
// build is still reading.
std::map<std::string, std::shared_ptr<const TemplateData>>& TemplateCache() {
  static std::map<std::string, std::shared_ptr<const TemplateData>> cache;
  return cache;
}

// Only a template that parsed to an object reaches the cache. A failed load throws first, so the
// next call tries the file again.
std::shared_ptr<const TemplateData> LoadTemplate(const std::string& path) {
  auto& cache = TemplateCache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto file = Resources::Resolve(path, {".json"});
  if (!file) throw SceneFileError(fmt::format("template \"{}\" not found under the resource root ({}.json)", path, path));
  auto data = std::make_shared<TemplateData>();
  data->file = file->string();
  data->content = SceneLoader::ParseFile(*file, path + ".json");
  if (!data->content.is_object()) throw SceneFileError(fmt::format("{}.json: a template must be one object", path));
  cache[path] = data;
  return data;
}

// The scope in which reference paths are looked up. A template instance gets its own, so paths
// inside a template start at that template's root, while scene paths begin with the name of a root
// object.
struct Context {
  std::string file;
  GameObject* root = nullptr;  // template root; null for a scene
  Scene* scene = nullptr;
  std::vector<GameObject*> sceneRoots;
};

// Serves one build: BuildNode for the top nodes, then Finish once. It records objects as they are
// created, so an exception at any depth still leaves the destructor a list to abandon.
class SceneBuilder {
 public:
  // A reference waiting for its target. `ref` points straight at the component's field, so the
  // component must stay alive until ResolveRefs. The context is shared because
  // BuildTemplateInstance drops its own handle on the inner one when it returns.
  struct PendingRef {
    RefBase* ref;
    std::string path;
    std::shared_ptr<Context> ctx;
    std::string where;
  };

  /// Objects nested deeper than this (templates included) are refused: every walk over a
  /// hierarchy recurses, and no level needs more than a few dozen.
  static constexpr int kMaxObjectDepth = 128;

  /// The template being instantiated at the top (InstantiateTemplate), for the chain.
  void EnterTemplate(const std::string& path) { m_TemplateChain.push_back(path); }

  // Creates the object first, then its components, then its children, so m_Created lists a parent
  // ahead of its descendants. Children are built with a null scene because they reach theirs
  // through their root.
  GameObject* BuildNode(const json& node, GameObject* parent, Scene* scene, const std::shared_ptr<Context>& ctx,
                        const std::string& where, bool isContextRoot) {
    if (!node.is_object()) throw SceneFileError(fmt::format("{}: an object node must be a JSON object", where));
    // A template instance takes two levels, one for the node that names it and one for the
    // template's content, so 64 instances nested inside one another fill all 128. The guard also
    // counts back down when an exception passes through.
    DepthGuard guard(m_Depth);
    if (m_Depth > kMaxObjectDepth)
      throw SceneFileError(fmt::format("{}: objects are nested deeper than {} levels", where, kMaxObjectDepth));
    if (node.contains("template")) return BuildTemplateInstance(node, parent, scene, ctx, where);

    std::string name = NodeName(node, "GameObject", where);
    std::string here = where + "/" + name;
    GameObject* go = &SceneTree::CreateForBuild(name, parent, scene);
    m_Created.push_back(go);
    // Noted right after creation, before anything below can throw. In a scene build m_BuildParent
    // is null, which picks out the roots.
    if (parent == m_BuildParent) m_Tops.push_back(go);
    // Set before the next test, which would otherwise list a parentless template root among the
    // scene roots too.
    if (isContextRoot) ctx->root = go;
    if (!ctx->root && !parent) ctx->sceneRoots.push_back(go);
    ApplyObjectFields(*go, node, here, ctx);

    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array()) throw SceneFileError(fmt::format("{}: \"components\" must be a list", here));
      for (auto& cj : *it) AddComponentFromJson(*go, cj, here, ctx);
    }
    if (auto it = node.find("children"); it != node.end()) {
      if (!it->is_array()) throw SceneFileError(fmt::format("{}: \"children\" must be a list", here));
      for (auto& ch : *it) BuildNode(ch, go, nullptr, ctx, here, false);
    }
    return go;
  }

  // Runs after the objects exist, since a reference may name one that is built later than its
  // owner. Entries are applied in the order collected, so a "set" path that resolves wins over the
  // template's own path for the same field. A path that leads nowhere is logged and the build goes
  // on.
  void ResolveRefs() {
    for (auto& p : m_Refs) {
      GameObject* target = Lookup(*p.ctx, p.path);
      if (!target || !p.ref->AssignFrom(target))
        Log::Warning(fmt::format("{}: reference \"{}\" does not lead to a matching object", p.where, p.path));
    }
    m_Refs.clear();
  }

  /// Objects are built under `parent` (null: as scene roots).
  explicit SceneBuilder(GameObject* parent = nullptr) : m_BuildParent(parent) {}

  // References are filled before FinishBuild, so that code woken by it finds them in place. m_Done
  // is set ahead of that call too: an exception from FinishBuild no longer makes the destructor
  // abandon the objects.
  void Finish(const std::vector<GameObject*>& tops) {
    ResolveRefs();
    m_Done = true;
    SceneTree::FinishBuild(m_Created, tops);
  }
  /// A build that did not finish (a broken file) leaves nothing behind.
  ~SceneBuilder() {
    if (!m_Done) SceneTree::AbandonBuild(m_Tops);
  }

  // A null clears the reference at once. A path, written as a bare string or as {"ref": "..."}, is
  // only queued, together with the context it must be looked up in.
  void CollectRef(RefBase& ref, const json& j, const std::string& where, const std::shared_ptr<Context>& ctx) {
    if (j.is_null()) {
      ref.Reset();
      return;
    }
    std::string path;
    if (j.is_string())
      path = j.get<std::string>();
    else if (j.is_object() && j.contains("ref") && j["ref"].is_string())
      path = j["ref"].get<std::string>();
    else
      throw SceneFileError(fmt::format("{}: expected a reference {{\"ref\": \"Path/To/Object\"}}, found {}", where, j.dump()));
    m_Refs.push_back({&ref, path, ctx, where});
  }

  void LoadComponentFields(Component& c, const json& fields, const std::string& where, const std::shared_ptr<Context>& ctx) {
    // The captured context belongs to the file that wrote the fields, not to the object receiving
    // them: paths in a "set" block are looked up from the outer scene or template. The reader is a
    // local that JsonReader points to, so both end with this call.
    RefReader reader = [this, ctx](RefBase& ref, const json& j, const std::string& w) { CollectRef(ref, j, w, ctx); };
    JsonReader r(fields, where, &reader);
    c.Reflect(r);
  }

 private:
  // Serves plain nodes and template instances alike. Keys the node lacks change nothing, so an
  // instance keeps the template's name, tag, layer, active state and transform unless it overrides
  // them.
  void ApplyObjectFields(GameObject& go, const json& node, const std::string& here, const std::shared_ptr<Context>& ctx) {
    if (node.contains("name")) go.SetName(NodeName(node, go.Name(), here));
    if (auto it = node.find("tag"); it != node.end()) {
      if (!it->is_string()) throw SceneFileError(fmt::format("{}: field \"tag\": expected a string, found {}", here, JsonShown(*it)));
      go.SetTag(it->get<std::string>());
    }
    if (auto it = node.find("layer"); it != node.end()) {
      // Stays -1 for other kinds of value, such as 3.0, and NameToLayer gives -1 for an unknown
      // name, so one range check catches them all. Unsigned values are compared before the cast,
      // which a huge number would not survive.
      int64_t layer = -1;
      if (it->is_string())
        layer = Layers::NameToLayer(it->get<std::string>());
      else if (it->is_number_unsigned())
        layer = it->get<uint64_t>() > 31 ? -1 : static_cast<int64_t>(it->get<uint64_t>());
      else if (it->is_number_integer())
        layer = it->get<int64_t>();
      if (layer < 0 || layer > 31)
        throw SceneFileError(fmt::format("{}: field \"layer\": expected a layer name or a number from 0 to 31, found {}", here, JsonShown(*it)));
      go.SetLayer(static_cast<int>(layer));
    }
    if (auto it = node.find("active"); it != node.end()) {
      if (!it->is_boolean()) throw SceneFileError(fmt::format("{}: field \"active\": expected true or false, found {}", here, JsonShown(*it)));
      go.SetActive(it->get<bool>());
    }
    if (auto it = node.find("transform"); it != node.end()) {
      if (!it->is_object()) throw SceneFileError(fmt::format("{}: \"transform\" must be an object", here));
      LoadComponentFields(go.GetTransform(), *it, here + " (Transform)", ctx);
    }
  }

  void AddComponentFromJson(GameObject& go, const json& cj, const std::string& here, const std::shared_ptr<Context>& ctx) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      throw SceneFileError(fmt::format("{}: each component needs a \"type\"", here));
    std::string type = cj["type"].get<std::string>();
    // Tested here so that the error names the object in the file; AddComponent would throw
    // std::invalid_argument instead of SceneFileError.
    if (!ComponentRegistry::Has(type)) throw SceneFileError(fmt::format("{}: unknown component type \"{}\"", here, type));
    Component* raw = go.AddComponent(type);
    if (auto it = cj.find("enabled"); it != cj.end() && it->is_boolean()) raw->SetEnabled(it->get<bool>());
    LoadComponentFields(*raw, cj, fmt::format("{} ({})", here, type), ctx);
  }

  // Builds the template's content in a fresh context, then lays the instance's own keys over it in
  // the outer one: object fields, "set" overrides, extra components, extra children. The order
  // matters: "set" runs before the extras are added, so it addresses what the template itself
  // brought.
  GameObject* BuildTemplateInstance(const json& node, GameObject* parent, Scene* scene, const std::shared_ptr<Context>& outer,
                                    const std::string& where) {
    if (!node["template"].is_string()) throw SceneFileError(fmt::format("{}: \"template\" must be a resource path", where));
    std::string path = node["template"].get<std::string>();
    // The chain holds the templates now open, not all those used so far. If A contains B and B
    // contains A, the second A is refused with "A -> B -> A".
    if (std::find(m_TemplateChain.begin(), m_TemplateChain.end(), path) != m_TemplateChain.end()) {
      std::string chain;
      for (auto& t : m_TemplateChain) chain += t + " -> ";
      throw SceneFileError(fmt::format("{}: template \"{}\" contains itself ({}{})", where, path, chain, path));
    }
    auto data = LoadTemplate(path);
    auto inner = std::make_shared<Context>();
    inner->file = data->file;
    m_TemplateChain.push_back(path);
    GameObject* go = BuildNode(data->content, parent, scene, inner, path + ".json", true);
    // Popped before the instance's extra children are built, so they and later siblings may use
    // the same template again.
    m_TemplateChain.pop_back();
    // BuildNode saw the inner context alone, so the outer one learns of this root here. Lookup
    // compares names later, which means that scene paths must use the overriding name if the node
    // gives one.
    if (!outer->root && !parent) outer->sceneRoots.push_back(go);
    std::string here = where + "/" + NodeName(node, go->Name(), where);
    ApplyObjectFields(*go, node, here, outer);
    if (auto it = node.find("set"); it != node.end()) {
      if (!it->is_object()) throw SceneFileError(fmt::format("{}: \"set\" must map child paths to components", here));
      for (auto& [childPath, comps] : it->items()) {
        Transform* t = go->GetTransform().Find(childPath);
        if (!t) throw SceneFileError(fmt::format("{}: \"set\" names \"{}\", which template \"{}\" does not have", here, childPath, path));
        if (!comps.is_object()) throw SceneFileError(fmt::format("{}: \"set\"/\"{}\" must map component types to fields", here, childPath));
        for (auto& [type, fields] : comps.items()) {
          Component* target = nullptr;
          if (type == "Transform") {
            target = t;
          } else {
            // The first component of the type is taken; a second one of the same type on that
            // object cannot be reached through "set".
            for (auto& c : t->GetGameObject().Components())
              if (c->TypeName() == type) {
                target = c.get();
                break;
              }
          }
          if (!target) throw SceneFileError(fmt::format("{}: \"set\"/\"{}\" has no component \"{}\"", here, childPath, type));
          LoadComponentFields(*target, fields, fmt::format("{}/{} ({})", here, childPath, type), outer);
        }
      }
    }
    if (auto it = node.find("components"); it != node.end() && it->is_array())
      for (auto& cj : *it) AddComponentFromJson(*go, cj, here, outer);
    if (auto it = node.find("children"); it != node.end() && it->is_array())
      for (auto& ch : *it) BuildNode(ch, go, nullptr, outer, here, false);
    return go;
  }

  // In a template the path is relative to its root, and "" or "." means the root itself. In a
  // scene, "Canvas/Panel/Button" splits at index 6: "Canvas" selects a root and "Panel/Button" is
  // searched below it. When several roots share the name, the search moves on until one of them
  // has the rest of the path.
  static GameObject* Lookup(const Context& ctx, const std::string& path) {
    if (ctx.root) {
      if (path.empty() || path == ".") return ctx.root;
      Transform* t = ctx.root->GetTransform().Find(path);
      return t ? &t->GetGameObject() : nullptr;
    }
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* r : ctx.sceneRoots)
      if (r->Name() == first) {
        if (slash == std::string::npos) return r;
        Transform* t = r->GetTransform().Find(std::string_view(path).substr(slash + 1));
        if (t) return &t->GetGameObject();
      }
    return nullptr;
  }

  struct DepthGuard {
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    int& depth;
  };

  std::vector<PendingRef> m_Refs;
  std::vector<GameObject*> m_Created;
  std::vector<std::string> m_TemplateChain;
  int m_Depth = 0;
  std::vector<GameObject*> m_Tops;  // built straight under the build's parent
  GameObject* m_BuildParent = nullptr;
  bool m_Done = false;
};

}  // namespace detail

namespace {
using namespace detail;

// Parents come before their children, and an object's position in the list becomes its number in
// Clone.
void CollectPreorder(const GameObject& go, std::vector<const GameObject*>& out) {
  out.push_back(&go);
  for (auto& ch : go.Children()) CollectPreorder(*ch, out);
}

}  // namespace

// ---------------------------------------------------------------- public
json SceneLoader::ParseFile(const std::filesystem::path& file, const std::string& displayName) {
  // Translates the parser's exception, so callers of the loader handle one type for malformed
  // files.
  try {
    return ReadJsonFile(file, displayName);
  } catch (const JsonFileError& e) {
    throw SceneFileError(e.what());
  }
}

std::vector<std::string> SceneLoader::SceneNames() {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads turn a missing Scenes folder into an empty list instead of an
  // exception.
  for (auto it = std::filesystem::directory_iterator(Resources::Root() / "Scenes", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) names.push_back(it->path().stem().string());
  }
  // Directory iteration has no specified order, so sorting keeps the list stable between runs.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {
// The text and parse of each scene file read, by resolved path.
struct ParsedScene {
  std::string text;
  std::shared_ptr<const json> content;
};
std::mutex g_ParsedMutex;
std::map<std::string, ParsedScene>& ParsedScenes() {  // guarded by g_ParsedMutex
  static std::map<std::string, ParsedScene> kept;
  return kept;
}
}  // namespace

// Reads the file on every call but parses it only when its text differs from the kept copy, so an
// edited scene is picked up without a restart. The result is shared and const: a caller still
// holding it is unaffected when a newer parse replaces the entry. `fileOut` receives the display
// path, such as "Scenes/Main.json", on success.
std::shared_ptr<const json> SceneLoader::LoadSceneShared(const std::string& name, std::string* fileOut) {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
    throw SceneFileError(fmt::format("\"{}\" is not a scene name (a file name under Scenes/, without folders)", name));
  std::string path = "Scenes/" + name;
  auto file = Resources::Resolve(path, {".json"});
  if (!file) throw SceneFileError(fmt::format("scene \"{}\" not found (looked for {}.json under the resource root)", name, path));
  const std::string shown = path + ".json";
  std::ifstream in(*file, std::ios::binary);
  if (!in) throw SceneFileError(fmt::format("{}: cannot be read", shown));
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  {
    // The lock covers the lookup and text comparison, not the parse. Two threads may therefore
    // parse the same text at once; both get a usable result and the later store is the one kept.
    std::lock_guard<std::mutex> lock(g_ParsedMutex);
    auto it = ParsedScenes().find(file->string());
    if (it != ParsedScenes().end() && it->second.text == text) {
      if (fileOut) *fileOut = shown;
      return it->second.content;
    }
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) throw SceneFileError(fmt::format("{}: the file is empty", shown));
  json content;
  try {
    content = ParseJsonText(text, shown);
  } catch (const JsonFileError& e) {
    throw SceneFileError(e.what());
  }
  // Checked before the parse is kept, so a kept scene is known to have its "objects" list and the
  // early return above need not test again.
  if (!content.is_object() || !content.contains("objects") || !content["objects"].is_array())
    throw SceneFileError(fmt::format("{}: a scene file needs an \"objects\" list", shown));
  auto shared = std::make_shared<const json>(std::move(content));
  {
    std::lock_guard<std::mutex> lock(g_ParsedMutex);
    ParsedScenes()[file->string()] = ParsedScene{std::move(text), shared};
  }
  if (fileOut) *fileOut = shown;
  return shared;
}

// Returns a deep copy, so changes made by the caller do not reach the kept parse.
json SceneLoader::LoadSceneJson(const std::string& name, std::string* fileOut) { return *LoadSceneShared(name, fileOut); }

// `content` must hold an "objects" array, as LoadSceneShared ensures: operator[] on a const json
// does not add a missing key and has no defined result for one. All top nodes share one context,
// so a reference under one root can name an object under another.
void SceneLoader::BuildScene(Scene& scene, const json& content, const std::string& file) {
  if (auto it = content.find("settings"); it != content.end()) scene.SetSettings(*it);
  SceneBuilder b;
  auto ctx = std::make_shared<Context>();
  ctx->file = file;
  ctx->scene = &scene;
  std::vector<GameObject*> tops;
  for (auto& node : content["objects"]) tops.push_back(b.BuildNode(node, nullptr, &scene, ctx, file, false));
  b.Finish(tops);
}

// With a parent, `scene` stays null and the object belongs where the parent does; without one it
// becomes a root of the active scene. EnterTemplate puts the top template on the chain, so a
// template that contains itself is caught at its first nested use.
GameObject* SceneLoader::InstantiateTemplate(const std::string& path, Transform* parent) {
  auto data = LoadTemplate(path);
  SceneBuilder b(parent ? &parent->GetGameObject() : nullptr);
  b.EnterTemplate(path);
  auto ctx = std::make_shared<Context>();
  ctx->file = data->file;
  Scene* scene = parent ? nullptr : &Engine::Current().Scenes().ActiveScene();
  GameObject* go = b.BuildNode(data->content, parent ? &parent->GetGameObject() : nullptr, scene, ctx, path + ".json", true);
  b.Finish({go});
  return go;
}

void SceneLoader::ClearTemplateCache() { TemplateCache().clear(); }

// A reference is reduced to its target's name, without a path, and LoadFields does not read
// references back. Saving and then loading therefore carries over plain values, not links.
json SceneLoader::SaveFields(Component& c) {
  json out = json::object();
  RefWriter w = [](RefBase& r) -> json {
    GameObject* t = r.TargetObject();
    return t ? json(t->Name()) : json(nullptr);
  };
  JsonWriter writer(out, &w);
  c.Reflect(writer);
  return out;
}

void SceneLoader::LoadFields(Component& c, const json& fields, const std::string& where) {
  JsonReader r(fields, where, nullptr);
  c.Reflect(r);
}

// Works in two passes: mirror creates the objects and components, then the fields are copied
// through JSON. The second pass needs the first to be complete, because a field may refer to an
// object that comes later in the tree.
GameObject* SceneLoader::Clone(const GameObject& original, Transform* parent) {
  std::vector<const GameObject*> src;
  CollectPreorder(original, src);
  std::unordered_map<const GameObject*, size_t> index;
  for (size_t i = 0; i < src.size(); ++i) index[src[i]] = i;

  // Mirror the tree, inactive and unwoken.
  std::vector<GameObject*> dst(src.size(), nullptr);
  GameObject* top = nullptr;
  // Holds `top` by reference because it is still null here; the first call of mirror sets it. An
  // exception before `done` is set abandons the partial copy from its top.
  struct Abandon {
    GameObject*& top;
    bool done = false;
    ~Abandon() {
      if (!done && top) SceneTree::AbandonBuild({top});
    }
  } abandon{top};
  std::function<GameObject*(const GameObject&, GameObject*, Scene*)> mirror = [&](const GameObject& s, GameObject* p, Scene* scene) {
    GameObject* go = &SceneTree::CreateForBuild(s.Name(), p, scene);
    if (!top) top = go;
    go->SetTag(s.Tag());
    go->SetLayer(s.Layer());
    go->SetActive(s.ActiveSelf());
    go->GetTransform().SetLocalPosition(s.GetTransform().LocalPosition());
    go->GetTransform().SetLocalRotation(s.GetTransform().LocalRotation());
    go->GetTransform().SetLocalScale(s.GetTransform().LocalScale());
    dst[index[&s]] = go;
    for (auto& c : s.Components()) {
      // The new object already has a Transform, which took its values from the setters above.
      if (c.get() == &s.GetTransform()) continue;
      std::string type = c->TypeName();
      if (!ComponentRegistry::Has(type))
        throw std::logic_error("cannot copy \"" + s.Name() + "\": component type " + type + " is not registered");
      go->AddComponent(type)->SetEnabled(c->Enabled());
    }
    for (auto& ch : s.Children()) mirror(*ch, go, nullptr);
    return go;
  };
  Scene* scene = parent ? nullptr : &Engine::Current().Scenes().ActiveScene();
  GameObject* root = mirror(original, parent ? &parent->GetGameObject() : nullptr, scene);

  // Copy serialised fields; references into the copied tree move to the copies.
  std::vector<GameObject*> external;
  // Targets travel through the JSON as numbers. If A has children B and C, src is [A, B, C], so a
  // reference to C is written as {"$idx": 2} and read back as dst[2], the copy of C. A target
  // outside the tree, say a first one, becomes {"$ext": 0} and the copy refers to that same
  // object.
  RefWriter writer = [&](RefBase& r) -> json {
    GameObject* t = r.TargetObject();
    if (!t) return nullptr;
    if (auto it = index.find(t); it != index.end()) return json{{"$idx", it->second}};
    external.push_back(t);
    return json{{"$ext", external.size() - 1}};
  };
  RefReader reader = [&](RefBase& r, const json& j, const std::string&) {
    if (j.is_object() && j.contains("$idx"))
      r.AssignFrom(dst[j["$idx"].get<size_t>()]);
    else if (j.is_object() && j.contains("$ext"))
      r.AssignFrom(external[j["$ext"].get<size_t>()]);
    else
      r.Reset();
  };
  for (size_t i = 0; i < src.size(); ++i) {
    auto& sc = src[i]->Components();
    auto& dc = dst[i]->Components();
    // Starts at 1 because component 0 is the Transform, already copied. Source and copy are paired
    // by position, which holds because mirror added the components in source order.
    for (size_t k = 1; k < sc.size() && k < dc.size(); ++k) {
      json fields = json::object();
      JsonWriter w(fields, &writer);
      sc[k]->Reflect(w);
      JsonReader r(fields, "copy of " + original.Name(), &reader);
      dc[k]->Reflect(r);
    }
  }
  // Set before FinishBuild, as in SceneBuilder::Finish, so an exception from there does not
  // abandon the copy.
  abandon.done = true;
  SceneTree::FinishBuild(dst, {root});
  return root;
}

GameObject* Instantiate(const std::string& templatePath, Transform* parent) { return SceneLoader::InstantiateTemplate(templatePath, parent); }
GameObject* Instantiate(const GameObject& original, Transform* parent) { return SceneLoader::Clone(original, parent); }

}  // namespace engine
