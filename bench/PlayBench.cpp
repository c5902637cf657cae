// The play field's frame against Box2D alone, and the built-in player's pace.
//
//   BM_PlayFrame21     one frame of a level with 21 balls: the controller's step (with every
//                      ball's animation) and the physics step with its syncing and contacts
//   BM_Box2DBare21     a bare Box2D 2.4 world with the same bodies and bounds, stepped alone
//   BM_PlayVsBox2D     both, interleaved in blocks, reporting a/b as "ratio" (goal: <= 1.3);
//                      /0 while the balls drop and tumble, /1 with the field at rest
//   BM_LevelVsBox2D    the whole engine frame of the level (every phase of the scene, no
//                      drawing) against the bare world, interleaved: /0 moving, /1 at rest
//                      (goals: <= 1.15 moving, <= 3 at rest)
//   BM_MapVsBox2D      the whole frame of the idle level map against the bare world at rest
//                      (goal: <= 3)
//   BM_Autoplay100     --autoplay 100 in-process: wall time per level won
//
// Both worlds run the same 2.5 s cycle from the spawn: the balls drop, tumble and pile up, then
// go back to their cells. BM_PlayVsBox2D/1 also measures a field at rest.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchGame.h"
#include "app/AutoPlayer.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "play/BubbleItem.h"
#include "play/BubbleManager.h"

namespace qv {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kCycle = 150;

/// The real main scene after its first frame.
struct PlayGame : BenchGame {
    PlayGame() : BenchGame("play", 5) { engine->frame(kDt); }
};

/// A level of 21 pieces (seven 9-letter words, three pieces each) with its balls just dropped.
struct Level21 {
    PlayGame game;
    BubbleManager* bMS = nullptr;
    struct Spawn {
        BubbleItem* ball;
        Vec3 position;
        float rotation;
    };
    std::vector<Spawn> spawns;

    Level21() {
        G_Data page;
        page.data.assign(20, G_SubjectData{"Bench",
                                           {"abcdefghi", "jklmnopqr", "stuvwxyza", "bcdefghij", "klmnopqrs",
                                            "tuvwxyzab", "cdefghijk"}});
        DataHolder::gameData = page;
        DataHolder::lastPagePlayed = 6;
        AutoPlayer::StartLevel(120);
        // The entrance runs up to the frame before the drop; the drop frame places the balls.
        game.frames(90);
        bMS = DataHolder::bMS;
        for (BubbleItem* b : bMS->bIS) spawns.push_back({b, b->object().worldPosition(), b->object().localEuler.z});
    }
    /// Back to the cells, still, as at the drop.
    void respawn() {
        for (const Spawn& s : spawns) {
            s.ball->object().setWorldPosition(s.position);
            s.ball->object().localEuler.z = s.rotation;
            s.ball->rd->setVelocity({0, 0});
            s.ball->rd->setAngularVelocity(0);
        }
    }
    void frame() {
        bMS->OnUpdate(kDt);
        bMS->physics->step(kDt);
    }
};

/// The same bodies and bounds in a bare Box2D world.
struct Bare21 {
    b2World world{b2Vec2(0, -9.81f)};
    struct Spawn {
        b2Body* body;
        b2Vec2 position;
        float angle;
    };
    std::vector<Spawn> spawns;

    explicit Bare21(const Level21& level) {
        // Static bounds: the level's box colliders that are not triggers, as their Box2D shapes.
        for (const b2Body* b = level.bMS->physics->box2d().GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() != b2_staticBody || !b->IsEnabled()) continue;
            b2BodyDef def;
            def.position = b->GetPosition();
            def.angle = b->GetAngle();
            b2Body* copy = world.CreateBody(&def);
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                if (f->IsSensor()) continue;
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                copy->CreateFixture(&fd);
            }
        }
        for (const Level21::Spawn& s : level.spawns) {
            const b2Body* from = s.ball->rd->body();
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(s.position.x, s.position.y);
            def.angle = s.rotation * b2_pi / 180.f;
            def.linearDamping = from->GetLinearDamping();
            def.angularDamping = from->GetAngularDamping();
            b2Body* body = world.CreateBody(&def);
            const b2Fixture* f = from->GetFixtureList();
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            body->CreateFixture(&fd);
            b2MassData md;
            from->GetMassData(&md);
            body->SetMassData(&md);
            spawns.push_back({body, def.position, def.angle});
        }
    }
    void respawn() {
        for (const Spawn& s : spawns) {
            s.body->SetTransform(s.position, s.angle);
            s.body->SetLinearVelocity(b2Vec2(0, 0));
            s.body->SetAngularVelocity(0);
            s.body->SetAwake(true);
        }
    }
    void frame() { world.Step(kDt, 8, 3); }
};

void BM_PlayFrame21(benchmark::State& state) {
    Level21 level;
    int n = 0;
    for (auto _ : state) {
        if (++n % kCycle == 0) level.respawn();
        level.frame();
    }
}
BENCHMARK(BM_PlayFrame21);

void BM_Box2DBare21(benchmark::State& state) {
    Level21 level;
    Bare21 bare(level);
    int n = 0;
    for (auto _ : state) {
        if (++n % kCycle == 0) bare.respawn();
        bare.frame();
    }
}
BENCHMARK(BM_Box2DBare21);

/// Both, interleaved: range(0) 0 measures whole drops (the balls fall, tumble and pile up in
/// 2.5 s, then go back to their cells); 1 measures a field at rest (after 8 s of settling).
void BM_PlayVsBox2D(benchmark::State& state) {
    Level21 level;
    Bare21 bare(level);
    const bool settled = state.range(0) == 1;
    if (settled)
        for (int i = 0; i < 480; ++i) {
            level.frame();
            bare.frame();
        }
    using Clock = std::chrono::steady_clock;
    Clock::duration a{}, b{};
    for (auto _ : state) {
        if (!settled) {
            level.respawn();
            bare.respawn();
        }
        auto t0 = Clock::now();
        for (int i = 0; i < kCycle; ++i) level.frame();
        auto t1 = Clock::now();
        for (int i = 0; i < kCycle; ++i) bare.frame();
        auto t2 = Clock::now();
        a += t1 - t0;
        b += t2 - t1;
    }
    const double frames = static_cast<double>(state.iterations()) * kCycle;
    state.counters["play_us"] = std::chrono::duration<double, std::micro>(a).count() / frames;
    state.counters["box2d_us"] = std::chrono::duration<double, std::micro>(b).count() / frames;
    state.counters["ratio"] = std::chrono::duration<double>(a).count() / std::chrono::duration<double>(b).count();
}
BENCHMARK(BM_PlayVsBox2D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// Interleaves blocks of `a` and `b` frames and reports the per-frame times and their ratio.
template <class A, class B, class Before>
void Interleave(benchmark::State& state, A a, B b, Before before) {
    using Clock = std::chrono::steady_clock;
    Clock::duration ta{}, tb{};
    for (auto _ : state) {
        before();
        auto t0 = Clock::now();
        for (int i = 0; i < kCycle; ++i) a();
        auto t1 = Clock::now();
        for (int i = 0; i < kCycle; ++i) b();
        auto t2 = Clock::now();
        ta += t1 - t0;
        tb += t2 - t1;
    }
    const double frames = static_cast<double>(state.iterations()) * kCycle;
    state.counters["game_us"] = std::chrono::duration<double, std::micro>(ta).count() / frames;
    state.counters["box2d_us"] = std::chrono::duration<double, std::micro>(tb).count() / frames;
    state.counters["ratio"] = std::chrono::duration<double>(ta).count() / std::chrono::duration<double>(tb).count();
}

void BM_LevelVsBox2D(benchmark::State& state) {
    Level21 level;
    Bare21 bare(level);
    const bool settled = state.range(0) == 1;
    if (settled)
        for (int i = 0; i < 480; ++i) {
            level.game.engine->frame(kDt);
            bare.frame();
        }
    Interleave(
        state, [&] { level.game.engine->frame(kDt); }, [&] { bare.frame(); },
        [&] {
            if (settled) return;
            level.respawn();
            bare.respawn();
        });
    state.counters["playing"] = level.bMS->isPlaying ? 1 : 0;
    auto awake = [](const b2World& w) {
        int n = 0;
        for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) n += b->IsAwake() && b->IsEnabled() ? 1 : 0;
        return n;
    };
    state.counters["game_awake"] = awake(level.bMS->physics->box2d());
    state.counters["box2d_awake"] = awake(bare.world);
    state.counters["game_bodies"] = level.bMS->physics->box2d().GetBodyCount();
    state.counters["box2d_bodies"] = bare.world.GetBodyCount();
    state.counters["game_contacts"] = level.bMS->physics->box2d().GetContactCount();
    state.counters["box2d_contacts"] = bare.world.GetContactCount();
    state.counters["game_proxies"] = level.bMS->physics->box2d().GetProxyCount();
    state.counters["box2d_proxies"] = bare.world.GetProxyCount();
}
BENCHMARK(BM_LevelVsBox2D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MapVsBox2D(benchmark::State& state) {
    std::unique_ptr<Bare21> bare;
    {
        Level21 level;
        bare = std::make_unique<Bare21>(level);
    }
    for (int i = 0; i < 480; ++i) bare->frame();
    PlayGame map;
    map.frames(60);
    Interleave(
        state, [&] { map.engine->frame(kDt); }, [&] { bare->frame(); }, [] {});
}
BENCHMARK(BM_MapVsBox2D)->Unit(benchmark::kMillisecond);

void BM_Autoplay100(benchmark::State& state) {
    for (auto _ : state) {
        PlayGame game;
        std::FILE* sink = std::fopen("/dev/null", "w");
        AutoPlayer player(*game.engine, game.input, 100, sink);
        const auto t0 = std::chrono::steady_clock::now();
        while (player.beforeFrame()) game.engine->frame(kDt);
        const auto t1 = std::chrono::steady_clock::now();
        std::fclose(sink);
        state.counters["levels"] = player.levelsWon();
        state.counters["ms_per_level"] = std::chrono::duration<double, std::milli>(t1 - t0).count() / 100;
    }
}
BENCHMARK(BM_Autoplay100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace qv
