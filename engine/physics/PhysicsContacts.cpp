// The contacts of a step: gathered from Bullet's manifolds, compared with
// the last step's pairs, and delivered as the contact and trigger messages.
#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {
namespace {

bool HasReceiver(const GameObject* go, MessageId id) { return go && go->activeInHierarchy() && AnyReceiver(go, id); }

} // namespace

// ---- contacts ------------------------------------------------------

void PhysicsWorld::Impl::CollectContacts() {
    records.clear();
    points.clear();
    keys.clear();
    const float offset = settings.contactOffset;
    const int manifolds = dispatcher.getNumManifolds();
    int seq = 0;
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Objects of one part each name the same pair at every point:
        // it is found and judged once for the manifold.
        const bool whole = OnePart(o0) && OnePart(o1);
        ColliderEntry* wa = nullptr;
        ColliderEntry* wb = nullptr;
        if (whole) {
            wa = PartOf(o0, -1);
            wb = PartOf(o1, -1);
            if (!wa || !wb || !CollidersMayTouch(wa, wb)) continue;
        }
        ContactRecord* current = nullptr;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > offset) continue;
            ColliderEntry* ca = wa;
            ColliderEntry* cb = wb;
            if (!whole) {
                ca = PartOf(o0, pt.m_index0);
                cb = PartOf(o1, pt.m_index1);
                if (!ca || !cb || !CollidersMayTouch(ca, cb)) continue;
            }
            const bool swap = ca->id > cb->id;
            ColliderEntry* lo = swap ? cb : ca;
            ColliderEntry* hi = swap ? ca : cb;
            if (!current || current->a != lo || current->b != hi || current->count == 4) {
                // Its key made with it; the points are written as they come.
                const bool trigger = lo->trigger || hi->trigger;
                keys.push_back(RecordKey{Ordered(lo->id) << 32 | Ordered(hi->id),
                                         static_cast<uint64_t>(trigger) << 32 | Ordered(seq++), records.size()});
                current = &records.emplace_back(ContactRecord{lo, hi, static_cast<int>(points.size()), 0});
            }
            // Bullet's normal points from body 1 to body 0.
            const Vector3 normal = Ev(pt.m_normalWorldOnB);
            PointRecord& point = points.emplace_back();
            point.point = Ev((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            point.normal = swap ? -normal : normal;
            point.separation = pt.getDistance();
            ++current->count;
        }
    }
    // Sorted by small keys; the records stay where they were made and are
    // read through the keys.
    std::sort(keys.begin(), keys.end(), [](const RecordKey& x, const RecordKey& y) {
        return x.pair != y.pair ? x.pair < y.pair : x.order < y.order;
    });

    // Compare with the pairs of the last step: enter, stay, exit.
    events.clear();
    nextPairs.clear();
    auto keyLess = [](uint64_t apair, bool at, uint64_t bpair, bool bt) {
        return apair != bpair ? apair < bpair : at < bt;
    };
    const size_t n = keys.size();
    size_t r = 0, p = 0;
    while (r < n || p < pairs.size()) {
        const bool haveR = r < n;
        const bool haveP = p < pairs.size();
        const uint64_t rpair = haveR ? keys[r].pair : 0;
        const bool rtrigger = haveR && Triggers(keys[r]);
        if (haveR && (!haveP || keyLess(rpair, rtrigger, pairs[p].pair, pairs[p].trigger))) {
            const size_t first = r;
            while (r < n && keys[r].pair == rpair && Triggers(keys[r]) == rtrigger) ++r;
            const ContactRecord& rec = records[keys[first].index];
            nextPairs.push_back({rpair, rtrigger, rec.a, rec.b});
            AddEvent(Phase::Enter, nextPairs.back(), first, r);
        } else if (haveR && !keyLess(pairs[p].pair, pairs[p].trigger, rpair, rtrigger)) {
            const size_t first = r;
            while (r < n && keys[r].pair == rpair && Triggers(keys[r]) == rtrigger) ++r;
            nextPairs.push_back(pairs[p]);
            AddEvent(Phase::Stay, nextPairs.back(), first, r);
            ++p;
        } else {
            AddEvent(Phase::Exit, pairs[p], 0, 0);
            ++p;
        }
    }
    pairs.swap(nextPairs);
}

Vector3 PhysicsWorld::Impl::VelocityOf(const ColliderEntry* e) {
    return e->body ? e->body->preVelocity : Vector3::zero;
}

void PhysicsWorld::Impl::AddEvent(Phase phase, const PairState& pair, size_t first, size_t end) {
    const MessageId id = pair.trigger ? ids.trigger[static_cast<int>(phase)] : ids.collision[static_cast<int>(phase)];
    // Nobody listens on either side: nothing to build.
    const int bit = Bit(pair.trigger, phase);
    if (!Listens(pair.a, id, bit) && !Listens(pair.b, id, bit)) return;
    events.push_back(Event{pair.a, pair.b, static_cast<int>(first), static_cast<int>(end - first),
                           VelocityOf(pair.a), VelocityOf(pair.b), phase, pair.trigger, -1});
}

// A message's bit in the kept answers of who hears it.
int PhysicsWorld::Impl::Bit(bool trigger, Phase phase) { return (trigger ? 3 : 0) + static_cast<int>(phase); }

GameObject* PhysicsWorld::Impl::BodyObject(const ColliderEntry* e) { return e ? e->bodyGo : nullptr; }

GameObject* PhysicsWorld::Impl::BodyObject(const Collider* c) { return BodyObject(EntryOf(c)); }

bool PhysicsWorld::Impl::Listens(ColliderEntry* e, MessageId id, int bit) {
    return e->ownEars.Hear(e->go, id, bit) || e->bodyEars.Hear(e->bodyGo, id, bit);
}

// To the collider's object, then to its body's object when that is
// another. Who hears is asked once; the body's object is asked again only
// after the collider's own receivers ran, as they may change or destroy
// it. `fill` builds the argument when somebody hears.
template <class Fill>
void PhysicsWorld::Impl::SendTo(ColliderEntry* e, MessageId id, int bit, MessageArg* arg, Fill&& fill) {
    GameObject* go = const_cast<GameObject*>(e->go);
    GameObject* body = e->bodyGo;
    const bool selfHears = e->ownEars.Hear(go, id, bit);
    const bool bodyHears = e->bodyEars.Hear(body, id, bit);
    if (!selfHears && !bodyHears) return;
    fill();
    if (!selfHears) {
        body->Dispatch(id, arg, GameObject::Route::Self);
        return;
    }
    Ref<GameObject> bodyObject(body);
    go->Dispatch(id, arg, GameObject::Route::Self);
    if (GameObject* b = bodyObject.get(); b && HasReceiver(b, id)) b->Dispatch(id, arg, GameObject::Route::Self);
}

// `oe` is the other collider's record: what the contact names of it is kept there.
void PhysicsWorld::Impl::FillCollision(Collider* self, Collider* other, const ColliderEntry* oe, const Event& ev,
                                       bool selfIsLow) {
    scratch.collider = other;
    scratch.rigidbody = oe->body ? oe->body->rb : nullptr;
    scratch.gameObject = oe->bodyGo ? oe->bodyGo : const_cast<GameObject*>(oe->go);
    scratch.transform = scratch.gameObject->transform();
    scratch.contacts.clear();
    for (int i = ev.first; i < ev.first + ev.count; ++i) {
        const ContactRecord& rec = records[keys[static_cast<size_t>(i)].index];
        for (int k = rec.first; k < rec.first + rec.count; ++k) {
            const PointRecord& pt = points[static_cast<size_t>(k)];
            scratch.contacts.push_back(
                ContactPoint{pt.point, selfIsLow ? pt.normal : -pt.normal, self, other, pt.separation});
        }
    }
    scratch.relativeVelocity = ev.phase == Phase::Exit ? Vector3::zero
                               : selfIsLow               ? ev.velocityB - ev.velocityA
                                                         : ev.velocityA - ev.velocityB;
}

// A collider leaving the world while events are out: the events naming
// it read both their colliders through handles from now on, as taken now.
void PhysicsWorld::Impl::MarkStale(const ColliderEntry* e) {
    for (Event& ev : events) {
        if (ev.a != e && ev.b != e) continue;
        if (ev.stale < 0) {
            ev.stale = static_cast<int>(staleRefs.size());
            staleRefs.push_back(StaleRefs{Ref<Collider>(ev.a->collider), Ref<Collider>(ev.b->collider)});
        }
        if (ev.a == e) ev.a = nullptr;
        if (ev.b == e) ev.b = nullptr;
    }
}

void PhysicsWorld::Impl::Deliver() {
    // By place: a handler may make a later event stale (never add one).
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& ev = events[i];
        const StaleRefs* held = ev.stale < 0 ? nullptr : &staleRefs[static_cast<size_t>(ev.stale)];
        Collider* a = held ? held->a.get() : ev.a->collider;
        Collider* b = held ? held->b.get() : ev.b->collider;
        // A collider that left the world during delivery hears nothing more.
        if (held && (!a || !b || !a->entry_ || !b->entry_)) continue;
        const int phase = static_cast<int>(ev.phase);
        const int bit = Bit(ev.trigger, ev.phase);
        if (ev.trigger) {
            const MessageId id = ids.trigger[phase];
            Collider* other = b;
            MessageArg arg{&typeid(Collider*), &other};
            SendTo(held ? EntryOf(a) : ev.a, id, bit, &arg, [] {});
            if (ev.stale >= 0) {
                held = &staleRefs[static_cast<size_t>(ev.stale)];
                if (!held->a.get() || !held->b.get() || !b->entry_) continue;
            }
            other = a;
            SendTo(ev.stale >= 0 ? EntryOf(b) : ev.b, id, bit, &arg, [] {});
        } else {
            const MessageId id = ids.collision[phase];
            MessageArg arg{&typeid(Collision), &scratch};
            SendTo(held ? EntryOf(a) : ev.a, id, bit, &arg,
                   [&] { FillCollision(a, b, held ? EntryOf(b) : ev.b, ev, true); });
            if (ev.stale >= 0) {
                held = &staleRefs[static_cast<size_t>(ev.stale)];
                if (!held->a.get() || !held->b.get() || !a->entry_ || !b->entry_) continue;
            }
            const bool late = ev.stale >= 0;
            SendTo(late ? EntryOf(b) : ev.b, id, bit, &arg,
                   [&] { FillCollision(b, a, late ? EntryOf(a) : ev.a, ev, false); });
        }
    }
    events.clear();
    staleRefs.clear();
    // Emptied, its contact list's room kept for the next step.
    std::vector<ContactPoint> room = std::move(scratch.contacts);
    room.clear();
    scratch = Collision{};
    scratch.contacts = std::move(room);
}

void PhysicsWorld::Impl::ForgetPairsOf(int id) {
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [id](const PairState& p) {
                                   return Unordered(p.pair >> 32) == id || Unordered(p.pair) == id;
                               }),
                pairs.end());
    ignored.erase(std::remove_if(ignored.begin(), ignored.end(),
                                 [id](const std::pair<int, int>& p) { return p.first == id || p.second == id; }),
                  ignored.end());
}

} // namespace engine
