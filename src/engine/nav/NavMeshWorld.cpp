/*
 * Builds a scene's navigation mesh with Recast, answers position, path and ray queries on it
 * through Detour, and keeps moving agents apart. Bake turns collider triangles into a height
 * field, marks obstacles and modifier volumes on its floor, and stores the resulting Detour mesh
 * and query in data. The queries read that pair, so a successful Bake must come first. Each
 * polygon's area number also becomes a flag bit, which the queries' area masks are matched
 * against. AvoidingVelocity and Separation work from the registered agents and obstacles instead.
 */
#include "engine/nav/NavMeshWorld.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifierVolume.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourCommon.h>
#include <DetourLocalBoundary.h>
#include <DetourObstacleAvoidance.h>
#include <Recast.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace engine {

namespace {

constexpr int MaxPathPolys = 512;
constexpr int MaxCorners = 256;
// Half sizes, so a path's end or a ray's start may lie 1 m sideways and 2 m above or below the
// floor and still find a polygon.
const float SampleExtents[3] = {1.0f, 2.0f, 1.0f};

// The polygon nearest a point among those touching a search box that need not be centred on
// the point (Detour's own nearest-polygon rule: a point above a polygon within climb height is on it).
class NearestToPoint : public dtPolyQuery {
public:
    NearestToPoint(const dtNavMeshQuery& q, const float* p) : query(q), point(p) {}
    // Detour may deliver the polygons in several batches, so best, ref and nearest carry over from
    // one call to the next. The first of equally near polygons wins, and a ref still 0 at the end
    // means none was found.
    void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            if (dtStatusFailed(query.closestPointOnPoly(refs[i], point, closest, &over))) continue;
            float dx = point[0] - closest[0], dy = point[1] - closest[1], dz = point[2] - closest[2];
            float d = dx * dx + dy * dy + dz * dz;
            if (over) {
                // With a climb of 0.35, a point 0.3 above the polygon scores 0 and one 1.35 above
                // scores 1; a polygon 0.5 to the side scores 0.25, so it beats the second but not
                // the first.
                float above = std::abs(dy) - tile->header->walkableClimb;
                d = above > 0.0f ? above * above : 0.0f;
            }
            if (d < best) {
                best = d;
                ref = refs[i];
                std::copy(closest, closest + 3, nearest);
            }
        }
    }
    dtPolyRef ref = 0;
    float nearest[3] = {0, 0, 0};

private:
    const dtNavMeshQuery& query;
    const float* point;
    float best = std::numeric_limits<float>::max();
};

struct Obstacle {
    std::vector<float> footprint; // x, y, z triples of a convex polygon
    float minY = 0.0f, maxY = 0.0f;
    unsigned char area = RC_NULL_AREA;
};

// Convex hull in the horizontal plane (monotone chain), counter-clockwise as Recast expects.
void Hull(std::vector<Vec3> pts, std::vector<float>& out) {
    // Sorting by x, then z, lets one pass forward and one pass back trace the two halves of the
    // outline. The size() - 1 below needs a non-empty list; Bake passes at least three points.
    std::sort(pts.begin(), pts.end(), [](Vec3 a, Vec3 b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    auto cross = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vec3> h(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // The way back must not pop points of the first half, so t marks where it may start. The
    // corners of a unit square come out as (0,0), (1,0), (1,1), (0,1) in x and z; the <= 0 test
    // drops collinear and repeated points.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k > 1 ? k - 1 : k);
    out.clear();
    for (Vec3 p : h) out.insert(out.end(), {p.x, p.y, p.z});
}

// Other areas are clamped to 2..15, because each needs its own bit in the 16 polygon flags Bake
// sets: an area of 40 becomes 15.
unsigned char RecastArea(int area) {
    if (area == NavMesh::Walkable) return RC_WALKABLE_AREA;
    if (area == NavMesh::NotWalkable) return RC_NULL_AREA;
    return static_cast<unsigned char>(std::clamp(area, 2, 15));
}

int EngineArea(unsigned char recastArea) {
    if (recastArea == RC_WALKABLE_AREA) return NavMesh::Walkable;
    return recastArea;
}

// The Recast build products, released together.
struct Build {
    rcContext ctx{false};
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~Build() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

} // namespace

struct NavMeshWorld::Data {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    ~Data() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

// The avoidance sampler and its settings (the adaptive sampling of Detour's crowd at high quality).
struct NavMeshWorld::Avoidance {
    static constexpr int MaxCircles = 16;
    static constexpr int MaxSegments = 8;
    dtObstacleAvoidanceQuery* query = dtAllocObstacleAvoidanceQuery();
    dtObstacleAvoidanceParams params{};
    Avoidance() {
        if (query) query->init(MaxCircles, MaxSegments);
        params.velBias = 0.5f;
        params.weightDesVel = 2.0f;
        params.weightCurVel = 0.75f;
        params.weightSide = 0.75f;
        params.weightToi = 2.5f;
        params.horizTime = 2.5f;
        params.gridSize = 33;
        // Each pass tries 7 directions on 3 rings plus the centre, 22 velocities, and 3 passes
        // refine round the best one: at most 66 samples per call.
        params.adaptiveDivs = 7;
        params.adaptiveRings = 3;
        params.adaptiveDepth = 3;
    }
    ~Avoidance() { dtFreeObstacleAvoidanceQuery(query); }
    Avoidance(const Avoidance&) = delete;
    Avoidance& operator=(const Avoidance&) = delete;
};

NavMeshWorld::NavMeshWorld(Scene& scene) : owner(scene), avoidance(std::make_unique<Avoidance>()) {
    agents.reserve(32);
    obstacles.reserve(8);
}
// Components can outlive the world; with the pointer nulled, ~NavMeshObstacle and OnDisable skip
// Unregister instead of calling into freed memory.
NavMeshWorld::~NavMeshWorld() {
    for (NavMeshAgent* a : agents) a->registeredWorld = nullptr;
    for (NavMeshObstacle* o : obstacles) o->registeredWorld = nullptr;
}

void NavMeshWorld::Register(NavMeshObstacle* obstacle) {
    if (std::find(obstacles.begin(), obstacles.end(), obstacle) == obstacles.end()) obstacles.push_back(obstacle);
}

void NavMeshWorld::Unregister(NavMeshObstacle* obstacle) {
    obstacles.erase(std::remove(obstacles.begin(), obstacles.end(), obstacle), obstacles.end());
}

// Fills the sampler with nearby agents, then obstacles, then walls, and lets it pick the velocity.
// One sampler serves the whole world, so it is reset first and two calls must not run at the same
// time.
Vec3 NavMeshWorld::AvoidingVelocity(const NavMeshAgent& self, Vec3 desired) const {
    dtObstacleAvoidanceQuery* q = avoidance ? avoidance->query : nullptr;
    if (!q) return desired;
    q->reset();
    const float range = self.radius * QueryRangeRadii;
    int added = 0;
    auto near = [&](Vec3 p) {
        Vec3 d = p - self.position;
        return std::abs(d.y) < self.height && d.x * d.x + d.z * d.z < range * range;
    };
    for (const NavMeshAgent* other : agents) {
        if (other == &self || !other->isOnNavMesh() || !near(other->position)) continue;
        if (added >= Avoidance::MaxCircles) break;
        // The sampler weighs both the current and the desired velocity of a neighbour; an obstacle
        // has just its seen velocity and passes it twice.
        q->addCircle(&other->position.x, other->radius, &other->currentVelocity.x, &other->desired.x);
        ++added;
    }
    for (const NavMeshObstacle* o : obstacles) {
        const Vec3 p = o->position();
        if (!near(p) || added >= Avoidance::MaxCircles) continue;
        const Vec3 v = o->velocity();
        q->addCircle(&p.x, o->radius, &v.x, &v.x);
        ++added;
    }
    // Nobody near: the path itself keeps to the mesh.
    if (added == 0) return desired;
    // The walls within reach, so that stepping round a neighbour never steers into one.
    const dtLocalBoundary& walls = self.Walls();
    for (int i = 0; i < walls.getSegmentCount(); ++i) {
        const float* seg = walls.getSegment(i);
        float t = 0.0f;
        if (dtDistancePtSegSqr2D(&self.position.x, seg, seg + 3, t) < range * range) {
            q->addSegment(seg, seg + 3);
            ++added;
        }
    }
    if (added == 0) return desired;
    Vec3 out = desired;
    const float vmax = std::max(self.speed, glm::length(desired));
    q->sampleVelocityAdaptive(&self.position.x, self.radius, vmax, &self.currentVelocity.x, &desired.x, &out.x,
                              &avoidance->params);
    out.y = 0.0f;
    return out;
}

// Sums one horizontal push per overlapping neighbour. Two agents of radius 0.35 standing 0.5 apart
// overlap by 0.2, so each is pushed 0.1; against an obstacle the agent takes the full 0.2, as no
// push is worked out for the obstacle.
Vec3 NavMeshWorld::Separation(const NavMeshAgent& self) const {
    Vec3 push(0.0f);
    auto apart = [&](Vec3 p, float r, float share, float side) {
        Vec3 d = self.position - p;
        d.y = 0.0f;
        const float dist = glm::length(d);
        const float overlap = self.radius + r - dist;
        if (overlap <= 0.0f || std::abs(self.position.y - p.y) > self.height) return;
        // Exactly on top of each other: part to the side chosen by identity, so both never pick the same.
        const Vec3 dir = dist > 1e-4f ? d / dist : Vec3(side, 0.0f, 0.0f);
        push += dir * overlap * share;
    };
    // std::less gives any two pointers one fixed order, so of two agents on the same spot one gets
    // +x and the other -x.
    for (const NavMeshAgent* other : agents)
        if (other != &self && other->isOnNavMesh())
            apart(other->position, other->radius, 0.5f, std::less<const NavMeshAgent*>()(&self, other) ? 1.0f : -1.0f);
    for (const NavMeshObstacle* o : obstacles) apart(o->position(), o->radius, 1.0f, 1.0f);
    return push;
}

bool NavMeshWorld::IsBaked() const { return data && data->query; }
dtNavMeshQuery* NavMeshWorld::Query() const { return data ? data->query : nullptr; }
const dtNavMesh* NavMeshWorld::Mesh() const { return data ? data->mesh : nullptr; }

// Bit n of the mask admits area n. A mask of -1 becomes 0xFFFF and admits each area Bake can
// assign.
void NavMeshWorld::FilterFor(int areaMask, dtQueryFilter& filter) {
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
    filter.setExcludeFlags(0);
}

// Frees the mesh and query, so pointers taken from Query() or Mesh() must not be kept across it.
// Settings and registered agents and obstacles stay.
void NavMeshWorld::Clear() {
    data.reset();
    polygonCount = 0;
    meshBounds = Bounds();
}

// Gathers triangles, turns them into cells, cuts and erodes the floor, and builds polygons and
// then Detour data from it. The old mesh is dropped at the start, so a failure at any stage leaves
// the world without one.
bool NavMeshWorld::Bake() {
    Clear();
    const BuildSettings& s = settings;
    std::vector<Vec3> walkVerts, blockVerts;
    std::vector<int> walkTris, blockTris;
    std::vector<Obstacle> obstacles;
    std::vector<Collider*> found;
    std::vector<NavMeshModifierVolume*> volumes;
    owner.ForEachObject(
        [&](GameObject* g) {
            found.clear();
            g->GetComponents<Collider>(found);
            for (Collider* c : found) {
                if (!c->IsActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
                uint32_t bit = 1u << (g->layer() & 31);
                if (!(s.includeLayers & bit)) continue;
                // A walkable layer takes precedence over being an obstacle; with the default masks
                // each collider gathered counts as floor and none is cut out.
                if (s.walkableLayers & bit) {
                    c->AppendWorldTriangles(walkVerts, walkTris);
                    continue;
                }
                size_t first = blockVerts.size();
                c->AppendWorldTriangles(blockVerts, blockTris);
                Obstacle o;
                std::vector<Vec3> pts(blockVerts.begin() + static_cast<long>(first), blockVerts.end());
                if (pts.size() < 3) continue;
                o.minY = o.maxY = pts[0].y;
                for (Vec3 p : pts) {
                    o.minY = std::min(o.minY, p.y);
                    o.maxY = std::max(o.maxY, p.y);
                }
                Hull(pts, o.footprint);
                obstacles.push_back(std::move(o));
            }
            g->GetComponents<NavMeshModifierVolume>(volumes);
        },
        false);
    // This must precede the use of walkVerts[0] below, which needs at least one vertex.
    if (walkTris.empty()) {
        Log::Warning("Nav mesh bake: the scene has no walkable static colliders");
        return false;
    }
    for (NavMeshModifierVolume* v : volumes) {
        if (!v->IsActiveAndEnabled()) continue;
        const Transform* t = v->transform();
        std::vector<Vec3> pts;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick the sign on x, y and z: 5 (binary 101) gives (0.5,
            // -0.5, 0.5).
            Vec3 sgn((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            pts.push_back(t->TransformPoint(v->center + sgn * v->size));
        }
        Obstacle o;
        o.minY = o.maxY = pts[0].y;
        for (Vec3 p : pts) {
            o.minY = std::min(o.minY, p.y);
            o.maxY = std::max(o.maxY, p.y);
        }
        o.area = RecastArea(v->area);
        Hull(pts, o.footprint);
        obstacles.push_back(std::move(o));
    }

    Bounds box(walkVerts[0], Vec3(0.0f));
    for (Vec3 p : walkVerts) box.Encapsulate(p);
    for (Vec3 p : blockVerts) box.Encapsulate(p);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the grid does not allow more than the
    // agent can do: a radius of 0.35 in cells of 0.1 is 3.5, taken as 4 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    Vec3 lo = box.min(), hi = box.max();
    rcVcopy(cfg.bmin, &lo.x);
    rcVcopy(cfg.bmax, &hi.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Build b;
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&b.ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Log::Error("Nav mesh bake: could not create the height field");
        return false;
    }
    // Zero is RC_NULL_AREA; the next call raises just the triangles within the slope limit to
    // walkable, so steep ones stay solid but are not floor.
    std::vector<unsigned char> areas(walkTris.size() / 3, 0);
    rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, &walkVerts[0].x, static_cast<int>(walkVerts.size()),
                            walkTris.data(), static_cast<int>(areas.size()), areas.data());
    rcRasterizeTriangles(&b.ctx, &walkVerts[0].x, static_cast<int>(walkVerts.size()), walkTris.data(), areas.data(),
                         static_cast<int>(areas.size()), *b.solid, cfg.walkableClimb);
    if (!blockTris.empty()) {
        // Obstacles are solid volumes: none of their surfaces is floor.
        std::vector<unsigned char> none(blockTris.size() / 3, RC_NULL_AREA);
        rcRasterizeTriangles(&b.ctx, &blockVerts[0].x, static_cast<int>(blockVerts.size()), blockTris.data(),
                             none.data(), static_cast<int>(none.size()), *b.solid, cfg.walkableClimb);
    }
    // The order matters: this filter can turn a low step back into floor, and the two after it
    // then remove floor beside drops higher than the climb and floor with too little headroom.
    rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf)) {
        Log::Error("Nav mesh bake: could not build the compact height field");
        return false;
    }
    // Footprints first, so the agent radius is kept clear around them too.
    for (const Obstacle& o : obstacles) {
        // Fewer than three points, as from an upright flat collider whose hull is a line, enclose
        // no floor to mark.
        if (o.footprint.size() < 9) continue;
        // The base is lowered by one cell because floor heights are rounded to cells, so floor
        // level with the base still falls inside. Recast leaves cells that are already null as
        // they are, so a modifier volume cannot bring back floor a collider cut; where two volumes
        // overlap on remaining floor, the later one sets the area.
        rcMarkConvexPolyArea(&b.ctx, o.footprint.data(), static_cast<int>(o.footprint.size() / 3),
                             o.minY - cfg.ch, o.maxY, o.area, *b.chf);
    }
    // Each step reads the result of the one before, and || stops at the first failure. Erosion
    // pulls the floor back by the agent radius, which lets queries treat the agent as a point.
    if (!rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *b.chf) || !rcBuildDistanceField(&b.ctx, *b.chf) ||
        !rcBuildRegions(&b.ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Log::Error("Nav mesh bake: could not build regions");
        return false;
    }
    b.cset = rcAllocContourSet();
    b.pmesh = rcAllocPolyMesh();
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.cset || !b.pmesh || !b.dmesh ||
        !rcBuildContours(&b.ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset) ||
        !rcBuildPolyMesh(&b.ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh) ||
        !rcBuildPolyMeshDetail(&b.ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.dmesh)) {
        Log::Error("Nav mesh bake: could not build polygons");
        return false;
    }
    if (b.pmesh->npolys == 0) {
        Log::Warning("Nav mesh bake: no walkable area is left after the obstacles");
        return false;
    }
    // Recast's own walkable number is changed back to the engine's, and the area becomes a flag
    // bit, so area 3 gives flag 8. Without flags the query filter would reject the polygons.
    for (int i = 0; i < b.pmesh->npolys; ++i) {
        int area = EngineArea(b.pmesh->areas[i]);
        b.pmesh->areas[i] = static_cast<unsigned char>(area);
        b.pmesh->flags[i] = static_cast<unsigned short>(1u << std::clamp(area, 0, 15));
    }

    dtNavMeshCreateParams params{};
    params.verts = b.pmesh->verts;
    params.vertCount = b.pmesh->nverts;
    params.polys = b.pmesh->polys;
    params.polyAreas = b.pmesh->areas;
    params.polyFlags = b.pmesh->flags;
    params.polyCount = b.pmesh->npolys;
    params.nvp = b.pmesh->nvp;
    params.detailMeshes = b.dmesh->meshes;
    params.detailVerts = b.dmesh->verts;
    params.detailVertsCount = b.dmesh->nverts;
    params.detailTris = b.dmesh->tris;
    params.detailTriCount = b.dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, b.pmesh->bmin);
    rcVcopy(params.bmax, b.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        Log::Error("Nav mesh bake: could not create the Detour data");
        return false;
    }
    auto d = std::make_unique<Data>();
    d->mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh frees navData itself, but it takes it over only if init
    // succeeds, so the failure path frees it by hand.
    if (!d->mesh || dtStatusFailed(d->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        Log::Error("Nav mesh bake: could not initialise the nav mesh");
        return false;
    }
    d->query = dtAllocNavMeshQuery();
    if (!d->query || dtStatusFailed(d->query->init(d->mesh, 4096))) {
        Log::Error("Nav mesh bake: could not initialise the nav mesh query");
        return false;
    }
    // The world takes the new mesh once nothing can fail any more, and the agents' Replace runs
    // last, so it meets a complete mesh.
    data = std::move(d);
    polygonCount = b.pmesh->npolys;
    meshBounds.SetMinMax(Vec3(b.pmesh->bmin[0], b.pmesh->bmin[1], b.pmesh->bmin[2]),
                         Vec3(b.pmesh->bmax[0], b.pmesh->bmax[1], b.pmesh->bmax[2]));
    for (NavMeshAgent* a : agents) a->Replace();
    return true;
}

void NavMeshWorld::Triangulate(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    vertices.clear();
    indices.clear();
    const dtNavMesh* mesh = Mesh();
    if (!mesh) return;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& p = tile->polys[i];
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below the polygon's vertex count name its own corners, higher ones
                    // extra detail points: with 4 corners, index 5 is detail point vertBase + 1.
                    const float* v = tri[k] < p.vertCount
                                         ? &tile->verts[p.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + tri[k] - p.vertCount) * 3];
                    indices.push_back(static_cast<int>(vertices.size()));
                    vertices.emplace_back(v[0], v[1], v[2]);
                }
            }
        }
    }
}

bool NavMeshWorld::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = NavMeshHit{};
    dtNavMeshQuery* q = Query();
    if (!q || maxDistance < 0.0f || !std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.z))
        return false;
    if (!std::isfinite(maxDistance)) maxDistance = std::numeric_limits<float>::infinity(); // any distance
    dtQueryFilter filter;
    FilterFor(areaMask, filter);
    // Search only where the mesh is: a huge distance would otherwise walk a vast box of tile slots
    // (and an infinite one overflows the tile lookup).
    Vec3 lo = glm::max(source - Vec3(maxDistance), meshBounds.min() - Vec3(1.0f));
    Vec3 hi = glm::min(source + Vec3(maxDistance), meshBounds.max() + Vec3(1.0f));
    // The clipped box is empty when the source is too far away: at y = 50 with a reach of 10 and a
    // mesh from 0 to 2, it would run from 40 to 3.
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return false;
    Vec3 centre = (lo + hi) * 0.5f, ext = (hi - lo) * 0.5f;
    NearestToPoint nearestPoly(*q, &source.x);
    if (dtStatusFailed(q->queryPolygons(&centre.x, &ext.x, &filter, &nearestPoly)) || !nearestPoly.ref) return false;
    const dtPolyRef ref = nearestPoly.ref;
    const float* nearest = nearestPoly.nearest;
    Vec3 p(nearest[0], nearest[1], nearest[2]);
    float d = glm::distance(p, source);
    // The box reaches farther at its corners than the distance asked: with a limit of 1, a point
    // 0.9 away on both x and z is 1.27 off and is refused.
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    Mesh()->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit.position = p;
    hit.normal = Vec3(0, 1, 0);
    hit.distance = d;
    hit.mask = 1 << poly->getArea();
    hit.hit = true;
    return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it tight into
// corners. A partial route also returns true, so callers must check status(); on false the path
// stays empty and invalid.
bool NavMeshWorld::CalculatePath(Vec3 source, Vec3 target, int areaMask, NavMeshPath& path) const {
    path.ClearCorners();
    dtNavMeshQuery* q = Query();
    if (!q) return false;
    dtQueryFilter filter;
    FilterFor(areaMask, filter);
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(q->findNearestPoly(&source.x, SampleExtents, &filter, &startRef, start)) || !startRef) return false;
    if (dtStatusFailed(q->findNearestPoly(&target.x, SampleExtents, &filter, &endRef, end)) || !endRef) return false;
    dtPolyRef polys[MaxPathPolys];
    int npolys = 0;
    if (dtStatusFailed(q->findPath(startRef, endRef, start, end, &filter, polys, &npolys, MaxPathPolys)) || npolys == 0)
        return false;
    float goal[3] = {end[0], end[1], end[2]};
    // When the target cannot be reached, findPath gives the route to the polygon nearest it, and a
    // route of more than 512 polygons is cut short; in either case the last one is not endRef.
    bool complete = polys[npolys - 1] == endRef;
    // The corners must end on a polygon of the chain, so the goal moves to the point of the last
    // one closest to the target.
    if (!complete) q->closestPointOnPoly(polys[npolys - 1], end, goal, nullptr);
    float straight[MaxCorners * 3];
    int ncorners = 0;
    q->findStraightPath(start, goal, polys, npolys, straight, nullptr, nullptr, &ncorners, MaxCorners);
    for (int i = 0; i < ncorners; ++i)
        path.cornerList.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.polys.assign(polys, polys + npolys);
    path.pathStatus = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

// True means blocked. A start with no polygon near it counts as blocked on the spot, at distance
// 0.
bool NavMeshWorld::Raycast(Vec3 source, Vec3 target, NavMeshHit& hit, int areaMask) const {
    hit = NavMeshHit{};
    dtNavMeshQuery* q = Query();
    if (!q) return false;
    dtQueryFilter filter;
    FilterFor(areaMask, filter);
    dtPolyRef startRef = 0;
    float start[3];
    if (dtStatusFailed(q->findNearestPoly(&source.x, SampleExtents, &filter, &startRef, start)) || !startRef) {
        hit.position = source;
        hit.hit = true;
        return true;
    }
    float t = 0.0f, normal[3] = {0, 0, 0};
    dtPolyRef visited[MaxPathPolys];
    int nvisited = 0;
    q->raycast(startRef, start, &target.x, &filter, &t, normal, visited, &nvisited, MaxPathPolys);
    Vec3 from(start[0], start[1], start[2]);
    // Detour reports a huge t when nothing was in the way; otherwise t is the fraction covered, so
    // a wall at t = 0.25 of an 8 m ray is hit after 2 m.
    if (t >= 1.0f) {
        hit.position = target;
        hit.distance = glm::distance(from, target);
        return false;
    }
    hit.position = from + (target - from) * t;
    hit.normal = Vec3(normal[0], normal[1], normal[2]);
    hit.distance = glm::distance(from, hit.position);
    hit.hit = true;
    return true;
}

} // namespace engine
