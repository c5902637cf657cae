// The start-up and memory reference: a bare Box2D 2.4 world with the level's shape (21 balls
// dropped into a box), stepped N frames at 60 Hz, then exit.
//
//   quorvel-bare-field [FRAMES]      (default 1)

#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 1;
    b2World world(b2Vec2(0, -9.81f));
    b2BodyDef ground;
    b2Body* box = world.CreateBody(&ground);
    b2PolygonShape wall;
    wall.SetAsBox(3.2f, 0.2f, b2Vec2(0, -4.8f), 0);
    box->CreateFixture(&wall, 0);
    wall.SetAsBox(0.2f, 5, b2Vec2(-3.2f, 0), 0);
    box->CreateFixture(&wall, 0);
    wall.SetAsBox(0.2f, 5, b2Vec2(3.2f, 0), 0);
    box->CreateFixture(&wall, 0);
    for (int i = 0; i < 21; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(-2.4f + 0.8f * static_cast<float>(i % 7), 1.f + 0.9f * static_cast<float>(i / 7));
        b2Body* ball = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.38f;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        fd.friction = 0.3f;
        fd.restitution = 0.2f;
        ball->CreateFixture(&fd);
    }
    for (long f = 0; f < frames; ++f) world.Step(1.f / 60.f, 8, 3);
    std::printf("%.3f\n", static_cast<double>(world.GetBodyList()->GetPosition().y));
    return 0;
}
