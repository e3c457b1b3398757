// Touching pairs read from the contact manifolds, compared with the previous step's,
// and delivered as enter / stay / exit.
#include "engine/physics/PhysicsWorldImpl.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTree.h"

namespace engine {

ColliderState* PhysicsWorld::Impl::Resolve(const btCollisionObject* obj, int childIndex) const {
  if (obj->getUserIndex() == kColliderObject) return static_cast<ColliderState*>(obj->getUserPointer());
  if (obj->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodyState*>(obj->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (!b->compound) return b->solids[0];
  if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return b->solids[0];
  return b->solids[static_cast<size_t>(childIndex)];
}

Vector3 PhysicsWorld::Impl::VelocityOf(const ColliderState& c, const Vector3& point) const {
  if (!c.body || !c.body->body) return Vector3{};
  const BodyState& b = *c.body;
  // The velocity of the body's material at the contact point: a spinning sweeper's end moves fast.
  return b.stepStartVelocity + Vector3::Cross(b.stepStartAngular, point - b.stepStartCenter);
}

void PhysicsWorld::Impl::CollectPairs() {
  raw.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int pts = m->getNumContacts();
    if (pts == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    bool anyTrigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    float slop = anyTrigger ? 0.0f : kTouchSlop;
    for (int p = 0; p < pts; ++p) {
      const btManifoldPoint& mp = m->getContactPoint(p);
      if (mp.getDistance() > slop) continue;
      ColliderState* c0 = Resolve(o0, mp.m_index0);
      ColliderState* c1 = Resolve(o1, mp.m_index1);
      if (!c0 || !c1 || c0 == c1 || c0->removed || c1->removed) continue;
      // Colliders of one body on other objects keep their own layers for events.
      if (!self.LayersCollide(c0->layer, c1->layer)) continue;
      RawPoint r;
      Vector3 n01 = FromBt(mp.m_normalWorldOnB);  // from body1 toward body0
      r.cp.point = (FromBt(mp.getPositionWorldOnA()) + FromBt(mp.getPositionWorldOnB())) * 0.5f;
      r.cp.separation = mp.getDistance();
      if (c0->id < c1->id) {
        r.a = c0;
        r.b = c1;
        r.cp.normal = n01;
      } else {
        r.a = c1;
        r.b = c0;
        r.cp.normal = -n01;
      }
      r.key = (static_cast<uint64_t>(r.a->id) << 32) | r.b->id;
      raw.push_back(r);
    }
  }
  // Trigger pairs that report overlap only: one point each, at no separation (a trigger's
  // messages carry no contacts).
  for (physics::TriggerPairAlgorithm* t : triggerPairs.live) {
    if (!t->TouchesAfterStep()) continue;
    ColliderState* c0 = Resolve(t->Object0(), t->Index0());
    ColliderState* c1 = Resolve(t->Object1(), t->Index1());
    if (!c0 || !c1 || c0 == c1 || c0->removed || c1->removed) continue;
    if (!self.LayersCollide(c0->layer, c1->layer)) continue;
    RawPoint r;
    r.a = c0->id < c1->id ? c0 : c1;
    r.b = c0->id < c1->id ? c1 : c0;
    r.cp = ContactPoint{};
    r.key = (static_cast<uint64_t>(r.a->id) << 32) | r.b->id;
    raw.push_back(r);
  }
  std::sort(raw.begin(), raw.end(), [](const RawPoint& x, const RawPoint& y) {
    return x.key != y.key ? x.key < y.key : x.cp.separation < y.cp.separation;
  });
  cur.clear();
  curPoints.clear();
  for (size_t i = 0; i < raw.size();) {
    size_t j = i;
    const auto first = static_cast<uint32_t>(curPoints.size());
    for (; j < raw.size() && raw[j].key == raw[i].key; ++j) curPoints.push_back(raw[j].cp);
    // Built in place, whole: a pair finished on the stack and then copied stalled on its last field.
    cur.push_back(Pair{raw[i].key, raw[i].a, raw[i].b, raw[i].a->trigger || raw[i].b->trigger, first,
                       static_cast<uint32_t>(j - i)});
    i = j;
  }
}

void PhysicsWorld::Impl::DiffPairs() {
  events.clear();
  eventPoints.clear();
  auto push = [&](EventKind kind, const Pair& p, const std::vector<ContactPoint>& pts) {
    Event e{kind, p.trigger, false, p.a, p.b, static_cast<uint32_t>(eventPoints.size()), 0, {}};
    if (!p.trigger) {
      eventPoints.insert(eventPoints.end(), pts.begin() + p.first, pts.begin() + p.first + p.count);
      e.count = p.count;
      Vector3 at = pts[p.first].point;
      e.relVel = VelocityOf(*p.a, at) - VelocityOf(*p.b, at);
    }
    events.push_back(e);
  };
  size_t i = 0, j = 0;
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
      push(EventKind::Exit, prev[i], prevPoints);  // exits carry the last contacts they had
      ++i;
    } else if (i == prev.size() || cur[j].key < prev[i].key) {
      push(EventKind::Enter, cur[j], curPoints);
      ++j;
    } else {
      push(EventKind::Stay, cur[j], curPoints);
      ++i;
      ++j;
    }
  }
  prev.swap(cur);
  prevPoints.swap(curPoints);
}

void PhysicsWorld::Impl::ExitPairsOf(ColliderState& c) {
  // Queue an exit for every pair of c that touched in the last step.
  size_t w = 0;
  size_t firstNew = events.size();
  for (size_t r = 0; r < prev.size(); ++r) {
    Pair& p = prev[r];
    if (p.a != &c && p.b != &c) {
      prev[w++] = p;
      continue;
    }
    if (EnterPending(p)) continue;  // neither side heard the enter: it will be dropped, and so is the exit
    Event e{EventKind::Exit, p.trigger, true, p.a, p.b, static_cast<uint32_t>(eventPoints.size()), 0, {}};
    if (!p.trigger) {
      eventPoints.insert(eventPoints.end(), prevPoints.begin() + p.first, prevPoints.begin() + p.first + p.count);
      e.count = p.count;
    }
    events.push_back(e);
  }
  prev.resize(w);
  if (!delivering && events.size() > firstNew) {
    // Outside a physics callback: deliver now, while the leaving collider is alive.
    delivering = true;
    for (size_t k = firstNew; k < events.size(); ++k) {
      Event e = events[k];  // a copy: a handler's own removals append
      DeliverEvent(e);
    }
    events.resize(firstNew);
    delivering = false;
  }
}

bool PhysicsWorld::Impl::EnterPending(const Pair& p) const {
  if (!delivering) return false;
  for (size_t k = deliverIndex + 1; k < events.size(); ++k)
    if (events[k].kind == EventKind::Enter && events[k].a == p.a && events[k].b == p.b) return true;
  return false;
}

void PhysicsWorld::Impl::Deliver() {
  delivering = true;
  for (deliverIndex = 0; deliverIndex < events.size(); ++deliverIndex) {
    Event e = events[deliverIndex];  // a copy: handlers may append
    DeliverEvent(e);
  }
  delivering = false;
  events.clear();
}

void PhysicsWorld::Impl::DeliverEvent(const Event& e) {
  if (!e.a->life->alive || !e.b->life->alive) return;
  if (!e.forced && (e.a->removed || e.b->removed)) return;  // its exit was already sent
  DeliverSide(*e.a, *e.b, e, true);
  if (!e.a->life->alive || !e.b->life->alive) return;
  DeliverSide(*e.b, *e.a, e, false);
}

/// Sends physics message to the components of an object that handle it.
struct ContactDelivery {
  enum : uint8_t { kEnter, kStay, kExit };  // the message kinds, in EventKind's order
  static constexpr uint8_t kAllContacts = Component::kNoCollisionEnter | Component::kNoCollisionStay |
                                          Component::kNoCollisionExit | Component::kNoTriggerEnter |
                                          Component::kNoTriggerStay | Component::kNoTriggerExit;

  static uint8_t BitFor(bool trigger, uint8_t kind) {
    if (trigger)
      return kind == kEnter ? Component::kNoTriggerEnter : kind == kStay ? Component::kNoTriggerStay : Component::kNoTriggerExit;
    return kind == kEnter ? Component::kNoCollisionEnter
                          : kind == kStay ? Component::kNoCollisionStay : Component::kNoCollisionExit;
  }

  /// Whether some component of `go` may handle the message (is not known to lack it), from
  /// the object's summary of its components, worked out again when it was dropped.
  static bool AnyHandler(const GameObject& go, uint8_t bit) {
    if (!go.m_ContactsKnown) {
      uint8_t unheard = kAllContacts;
      const Component* transform = &go.GetTransform();
      for (const auto& c : go.Components())
        if (c.get() != transform) unheard &= c->m_NoContacts;
      go.m_ContactsUnheard = unheard;
      go.m_ContactsKnown = true;
    }
    return !(go.m_ContactsUnheard & bit);
  }

  template <class F>
  static void SendTo(GameObject& go, uint8_t bit, F&& call) {
    Engine& engine = Engine::Current();
    // By the scene tree's walk rule: a component a handler adds gets the next message, not this one.
    SceneTree::ForEachComponent(go, [&](Component& c) {
      if (c.m_NoContacts & bit) return true;  // never called: whether the walk goes on is the next one's to ask
      if (!go.ActiveInHierarchy()) return false;
      if (&c == &go.GetTransform() || !c.Enabled() || c.IsDestroyPending()) return true;
      const uint8_t known = c.m_NoContacts;
      // What Engine::Guard does, without wrapping each call in a std::function.
      try {
        call(c);
      } catch (...) {
        engine.ReportException(&c, std::current_exception());
      }
      // A handler found to be the empty default: the summary may now rule the message out.
      if (c.IsAlive() && c.m_NoContacts != known) go.m_ContactsKnown = false;
      return true;
    });
  }

  static void Trigger(Component& c, uint8_t kind, Collider& other) {
    switch (kind) {
      case kEnter: c.OnTriggerEnter(other); break;
      case kStay: c.OnTriggerStay(other); break;
      default: c.OnTriggerExit(other); break;
    }
  }
  static void Contact(Component& c, uint8_t kind, const Collision& col) {
    switch (kind) {
      case kEnter: c.OnCollisionEnter(col); break;
      case kStay: c.OnCollisionStay(col); break;
      default: c.OnCollisionExit(col); break;
    }
  }
};

void PhysicsWorld::Impl::DeliverSide(ColliderState& me, ColliderState& other, const Event& e, bool meIsA) {
  Collider& otherCol = *other.owner;
  GameObject& mine = me.owner->GetGameObject();
  GameObject* bodyObj = (me.body && me.body->life->alive) ? &me.body->owner->GetGameObject() : nullptr;
  if (bodyObj == &mine) bodyObj = nullptr;
  const auto kind = static_cast<uint8_t>(e.kind);
  static_assert(static_cast<uint8_t>(EventKind::Enter) == ContactDelivery::kEnter &&
                static_cast<uint8_t>(EventKind::Stay) == ContactDelivery::kStay &&
                static_cast<uint8_t>(EventKind::Exit) == ContactDelivery::kExit);
  const uint8_t bit = ContactDelivery::BitFor(e.trigger, kind);
  // Most messages (a stay for every touching pair, every step) have no listener on either
  // object, and most of the rest one on only one of them: an object none of whose
  // components handles the message is not walked.
  if (!ContactDelivery::AnyHandler(mine, bit) && !(bodyObj && ContactDelivery::AnyHandler(*bodyObj, bit))) return;
  Ref<GameObject> bodyRef(bodyObj);
  // (The body's is asked after the object's own handlers ran: they may have given it one.)
  auto sendToBody = [&](auto& call) {
    if (GameObject* b = bodyRef.Get(); b && ContactDelivery::AnyHandler(*b, bit)) ContactDelivery::SendTo(*b, bit, call);
  };
  const auto& life = other.life;  // the state outlives this step's events, and so does its token
  if (e.trigger) {
    auto call = [&](Component& c) {
      if (life->alive) ContactDelivery::Trigger(c, kind, otherCol);
    };
    if (ContactDelivery::AnyHandler(mine, bit)) ContactDelivery::SendTo(mine, bit, call);
    sendToBody(call);
    return;
  }
  Collision col;
  col.collider = &otherCol;
  col.rigidbody = (other.body && other.body->life->alive) ? other.body->owner : nullptr;
  col.gameObject = &otherCol.GetGameObject();
  const ContactPoint* pts = eventPoints.data() + e.first;
  if (meIsA) {
    col.contacts = std::span<const ContactPoint>(pts, e.count);
    col.relativeVelocity = e.relVel;
  } else {
    flipped.assign(pts, pts + e.count);
    for (auto& p : flipped) p.normal = -p.normal;
    col.contacts = std::span<const ContactPoint>(flipped.data(), flipped.size());
    col.relativeVelocity = -e.relVel;
  }
  auto call = [&](Component& c) {
    if (life->alive) ContactDelivery::Contact(c, kind, col);
  };
  if (meIsA && e.count > 0) {
    // Handlers may queue exits (appending to eventPoints); read through a private copy.
    flipped.assign(pts, pts + e.count);
    col.contacts = std::span<const ContactPoint>(flipped.data(), flipped.size());
  }
  if (ContactDelivery::AnyHandler(mine, bit)) ContactDelivery::SendTo(mine, bit, call);
  sendToBody(call);
}

}  // namespace engine
