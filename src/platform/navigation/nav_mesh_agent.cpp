// SPDX-License-Identifier: MIT
#include "platform/navigation/nav_mesh_agent.h"

#include <DetourLocalBoundary.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "platform/log/log.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_impl.h"
#include "platform/physics/physics.h"
#include "platform/scene/world.h"

namespace sky {

namespace {
constexpr int kMaxCorners = 128;
constexpr float kArrive = 0.01f;

float flatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}
} // namespace

struct NavMeshAgent::State {
    uint32_t meshSerial = 0;
    dtPolyRef ref = 0;
    Vec3 pos{0}; // where the agent last put its object
    Vec3 destination{0};
    bool hasDestination = false;
    bool pending = false;
    float corners[kMaxCorners * 3];
    int ncorners = 0;
    int next = 0;
    Vec3 velocity{0};
    float speed = 0;
    bool warnedOffMesh = false;
    // The walls round the agent, refreshed once it has moved a little.
    dtLocalBoundary boundary;
    uint32_t boundarySerial = 0;
    float replanIn = 0; // after steering round others, the path is planned again
};

NavMeshAgent::NavMeshAgent() : st_(std::make_unique<State>()) {}
NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::setDestination(Vec3 target) {
    // A chaser re-aims every frame: a target that moved less than this keeps the path
    // (planned again once it has moved more), so following costs no search a frame.
    // A far target may drift further before the path is planned again: a tenth of the way.
    const float keep = std::max(0.75f, 0.1f * flatDistance(target, transform().position()));
    if (st_->hasDestination && !st_->pending && st_->ncorners > 0 &&
        glm::length(target - st_->destination) < keep)
        return world().service<Navigation>().isBuilt();
    st_->destination = target;
    st_->hasDestination = true;
    st_->pending = true;
    // A mesh still being built is waited for: the path is planned once it is there.
    auto& m = world().service<Navigation>().impl();
    return m.readyForAgents() || m.awaited();
}
Vec3 NavMeshAgent::destination() const {
    return st_->hasDestination ? st_->destination : transform().position();
}

void NavMeshAgent::resetPath() {
    st_->hasDestination = false;
    st_->pending = false;
    st_->ncorners = 0;
    st_->next = 0;
    st_->velocity = Vec3(0);
    st_->speed = 0;
}

bool NavMeshAgent::warp(Vec3 p) {
    Navigation& nav = world().service<Navigation>();
    resetPath();
    if (!nav.ensureBuilt()) return false;
    auto& m = nav.impl();
    float out[3];
    dtPolyRef ref = 0;
    m.query->findNearestPoly(&p.x, m.extents, &m.filter, &ref, out);
    if (!ref) return false;
    st_->ref = ref;
    st_->meshSerial = m.serial;
    st_->pos = Vec3(out[0], out[1], out[2]);
    st_->pos.y = groundUnder(st_->pos);
    transform().setPosition(st_->pos);
    return true;
}

// The mesh's heights are voxel tops, up to a cell above the ground; feet go on the ground
// itself where a collider of a walkable layer lies under the mesh.
float NavMeshAgent::groundUnder(Vec3 onMesh) const {
    Navigation& nav = world().service<Navigation>();
    float ch = nav.impl().cellHeight;
    uint32_t walkable = nav.settings().walkableLayers;
    RaycastHit hit;
    if (walkable && world().service<Physics>().raycast(onMesh + Vec3(0, ch + 0.01f, 0), Vec3(0, -1, 0), hit,
                                                       2 * ch + 0.02f, walkable))
        return hit.point.y;
    return onMesh.y;
}

float NavMeshAgent::remainingDistance() const {
    if (!st_->hasDestination || st_->ncorners == 0)
        return st_->hasDestination ? std::numeric_limits<float>::infinity() : 0;
    float d = 0;
    Vec3 at = transform().position();
    for (int i = st_->next; i < st_->ncorners; ++i) {
        Vec3 c(st_->corners[3 * i], st_->corners[3 * i + 1], st_->corners[3 * i + 2]);
        d += glm::length(c - at);
        at = c;
    }
    return d;
}
bool NavMeshAgent::hasPath() const {
    return st_->hasDestination && st_->ncorners > 0;
}
bool NavMeshAgent::pathPending() const {
    return st_->pending;
}
Vec3 NavMeshAgent::velocity() const {
    return st_->velocity;
}
bool NavMeshAgent::isOnNavMesh() const {
    return st_->ref != 0 && st_->meshSerial == world().service<Navigation>().impl().serial &&
           world().service<Navigation>().isBuilt();
}

// Finds the polygon under the object, again whenever the game moved it or the mesh changed.
bool NavMeshAgent::locate() {
    auto& m = world().service<Navigation>().impl();
    Vec3 p = transform().position();
    if (st_->ref && st_->meshSerial == m.serial && glm::length(p - st_->pos) < 1e-4f) return true;
    float out[3];
    dtPolyRef ref = 0;
    m.query->findNearestPoly(&p.x, m.extents, &m.filter, &ref, out);
    st_->meshSerial = m.serial;
    st_->ref = ref;
    if (!ref) {
        if (!st_->warnedOffMesh)
            world().service<Log>().warning("NavMeshAgent: " + sceneObject().path() +
                                           " is not on the navigation mesh");
        st_->warnedOffMesh = true;
        return false;
    }
    st_->warnedOffMesh = false;
    st_->pos = Vec3(out[0], out[1], out[2]);
    if (st_->pending || st_->ncorners > 0) st_->pending = st_->hasDestination; // replan from the new place
    return true;
}

void NavMeshAgent::plan() {
    auto& m = world().service<Navigation>().impl();
    st_->pending = false;
    bool complete = false;
    st_->ncorners = m.plan(&st_->pos.x, &st_->destination.x, st_->corners, kMaxCorners, complete);
    st_->next = 0;
}

void NavMeshAgent::onEnable() {
    auto& nav = world().service<Navigation>().impl();
    nav.wantedSince = world().time().frameCount;
    nav.arrivals.emplace_back(this);
    auto& crowd = world().service<Navigation>().impl().crowd;
    if (std::find(crowd.begin(), crowd.end(), this) == crowd.end()) crowd.push_back(this);
}

void NavMeshAgent::onDisable() {
    // A disabled agent stands: it keeps its path, and starts again from rest.
    st_->velocity = Vec3(0);
    st_->speed = 0;
    auto& crowd = world().service<Navigation>().impl().crowd;
    std::erase(crowd, this);
}

// The crowd module's velocity sampling: the other agents near by are moving discs, the
// walls near by segments, and the step that is safest and nearest to the one wanted wins.
// Agents that already overlap are pushed apart.
bool NavMeshAgent::avoid(Vec3& goal, float dt) {
    auto& m = world().service<Navigation>().impl();
    if (!obstacleAvoidance || !m.avoidance) return false;
    const Vec3 pos = st_->pos;
    const float range = radius * 2 + std::max(speed, 1.f) * 2.5f;
    m.avoidance->reset();
    Vec3 push(0);
    int near = 0;
    for (NavMeshAgent* other : m.crowd) {
        if (other == this || !other->st_) continue;
        const Vec3 op = other->st_->pos;
        const Vec3 d = pos - op;
        const float flat = glm::length(Vec2(d.x, d.z));
        if (flat > range + other->radius || std::fabs(d.y) > 4) continue;
        ++near;
        const Vec3 ov = other->st_->velocity;
        const Vec3 odv = ov;
        m.avoidance->addCircle(&op.x, other->radius, &ov.x, &odv.x);
        const float overlap = radius + other->radius - flat;
        if (overlap > 0) push += (flat > 1e-4f ? Vec3(d.x, 0, d.z) / flat : Vec3(1, 0, 0)) * (overlap * 0.5f);
    }
    if (near == 0) return false;
    if (flatDistance(goal, pos) < 1e-6f) {
        // Standing: only make room for one that walked into it.
        goal = pos + push;
        return glm::length(push) > 0;
    }
    if (st_->boundarySerial != m.serial ||
        glm::length(pos - Vec3(st_->boundary.getCenter()[0], st_->boundary.getCenter()[1],
                               st_->boundary.getCenter()[2])) > radius * 0.5f) {
        st_->boundary.update(st_->ref, &pos.x, range, m.query, &m.filter);
        st_->boundarySerial = m.serial;
    }
    for (int i = 0; i < st_->boundary.getSegmentCount(); ++i) {
        const float* s = st_->boundary.getSegment(i);
        m.avoidance->addSegment(s, s + 3);
    }
    Vec3 desired = (goal - pos) / dt;
    desired.y = 0;
    Vec3 current = st_->velocity;
    Vec3 chosen(0);
    m.avoidance->sampleVelocityAdaptive(&pos.x, radius, std::max(speed, glm::length(desired)), &current.x,
                                        &desired.x, &chosen.x, &m.avoidanceParams, nullptr);
    chosen.y = 0;
    goal = pos + chosen * dt + push;
    st_->replanIn = 0.5f;
    return true;
}

Vec3 NavMeshAgent::corner(int i) const {
    return Vec3(st_->corners[3 * i], st_->corners[3 * i + 1], st_->corners[3 * i + 2]);
}

void NavMeshAgent::update() {
    auto t0 = std::chrono::steady_clock::now();
    walk(world().time().deltaTime);
    world().service<Navigation>().impl().agentSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void NavMeshAgent::walk(float dt) {
    if (dt <= 0) return;
    Navigation& nav = world().service<Navigation>();
    // Until its mesh is there the agent stands; the frame goes on.
    if (!nav.impl().readyForAgents() || !locate()) return;
    if (st_->pending) plan();
    auto& m = nav.impl();

    // Skip the corners already reached.
    while (st_->next < st_->ncorners && flatDistance(corner(st_->next), st_->pos) <= kArrive)
        ++st_->next;
    bool moving = st_->hasDestination && st_->next < st_->ncorners && !isStopped;
    float remaining = moving ? remainingDistance() : 0;
    if (moving && remaining <= std::max(stoppingDistance, kArrive)) moving = false;
    float want = 0;
    if (moving) {
        want = speed;
        if (autoBraking) {
            // Brake so as to stop at the stopping distance, never below a crawl.
            float left = std::max(0.f, remaining - stoppingDistance);
            want = std::min(want, std::max(0.2f, std::sqrt(2 * acceleration * left)));
        }
    }
    // Speed changes at the agent's acceleration; direction follows the path's corners, so
    // the agent turns at a corner instead of swinging wide of it.
    st_->speed = moving ? math::moveTowards(st_->speed, want, acceleration * dt) : 0;
    float travel = st_->speed * dt;
    if (moving && stoppingDistance > 0)
        travel = std::min(travel, std::max(0.f, remaining - stoppingDistance));
    Vec3 goal = st_->pos;
    while (travel > 1e-7f && st_->next < st_->ncorners) {
        Vec3 c = corner(st_->next);
        float d = flatDistance(c, goal);
        if (d <= travel) {
            goal = Vec3(c.x, goal.y, c.z);
            travel -= d;
            ++st_->next;
        } else {
            goal += Vec3(c.x - goal.x, 0, c.z - goal.z) * (travel / d);
            travel = 0;
        }
    }
    const bool steered = avoid(goal, dt);
    if (!steered && st_->replanIn > 0) {
        // Back on its own after steering round others: take the path from here.
        st_->replanIn -= dt;
        if (st_->replanIn <= 0 && st_->hasDestination) st_->pending = true;
    }
    st_->velocity = Vec3(0);
    if (flatDistance(goal, st_->pos) > 1e-7f) {
        float result[3];
        dtPolyRef visited[16];
        int nvisited = 0;
        m.query->moveAlongSurface(st_->ref, &st_->pos.x, &goal.x, &m.filter, result, visited, &nvisited, 16);
        if (nvisited > 0) st_->ref = visited[nvisited - 1];
        float h = result[1];
        if (dtStatusSucceed(m.query->getPolyHeight(st_->ref, result, &h))) result[1] = h;
        Vec3 now(result[0], result[1], result[2]);
        now.y = groundUnder(now);
        st_->velocity = Vec3(now.x - st_->pos.x, 0, now.z - st_->pos.z) / dt;
        st_->pos = now;
        transform().setPosition(now);
    }
    Vec3 v = st_->velocity;
    if (glm::length(Vec2(v.x, v.z)) > 0.1f) {
        float yaw = transform().eulerAngles().y;
        float want = std::atan2(v.x, v.z) * math::kRad2Deg;
        float d = math::deltaAngle(yaw, want);
        float turn = angularSpeed * dt;
        yaw += std::clamp(d, -turn, turn);
        transform().setRotation(math::euler(0, yaw, 0));
    }
}

SKY_CLASS(NavMeshAgent, r) {
    r.field("speed", &NavMeshAgent::speed);
    r.field("acceleration", &NavMeshAgent::acceleration);
    r.field("angularSpeed", &NavMeshAgent::angularSpeed);
    r.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    r.field("autoBraking", &NavMeshAgent::autoBraking);
    r.field("isStopped", &NavMeshAgent::isStopped);
    r.field("radius", &NavMeshAgent::radius);
    r.field("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance);
}

} // namespace sky
