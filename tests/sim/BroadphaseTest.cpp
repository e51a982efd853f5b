#include "sim/ArenaBroadphase.h"

#include <btBulletCollisionCommon.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// The broadphase with Bullet's own dispatcher, as the world uses it; bounds are unit boxes.
struct Broadphase : ::testing::Test {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    ArenaBroadphase broadphase;

    btBroadphaseProxy* add(float x, int group = btBroadphaseProxy::DefaultFilter,
                           int mask = btBroadphaseProxy::AllFilter)
    {
        return broadphase.createProxy(btVector3(x - 1, -1, -1), btVector3(x + 1, 1, 1), BOX_SHAPE_PROXYTYPE,
                                      nullptr, group, mask, &dispatcher);
    }
    void moveTo(btBroadphaseProxy* proxy, float x)
    {
        broadphase.setAabb(proxy, btVector3(x - 1, -1, -1), btVector3(x + 1, 1, 1), &dispatcher);
    }
    // The cache's pairs by creation ids, after a pass.
    std::set<std::pair<int, int>> pairs()
    {
        broadphase.calculateOverlappingPairs(&dispatcher);
        std::set<std::pair<int, int>> found;
        btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
        for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& pair = cache.getOverlappingPairArray()[i];
            found.insert({pair.m_pProxy0->m_uniqueId, pair.m_pProxy1->m_uniqueId});
        }
        return found;
    }
};

using Pairs = std::set<std::pair<int, int>>;

}

// Pairs begin and end with the bounds, a filtered pair never forms, and a proxy taken out
// between others leaves the table of known pairs right: a pair that stops overlapping after it
// is still removed.
TEST_F(Broadphase, PairsFollowTheBoundsThroughMovesFiltersAndRemovals)
{
    constexpr int kStatic = btBroadphaseProxy::StaticFilter;
    constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    btBroadphaseProxy* wallA = add(0.0f, kStatic, kStaticMask);   // id 1
    btBroadphaseProxy* wallB = add(1.5f, kStatic, kStaticMask);   // id 2, overlaps wall A: never paired
    btBroadphaseProxy* sensor = add(10.0f, btBroadphaseProxy::SensorTrigger, 0); // id 3
    btBroadphaseProxy* body = add(0.5f);                          // id 4
    btBroadphaseProxy* farWall = add(20.0f, kStatic, kStaticMask); // id 5
    EXPECT_EQ(pairs(), (Pairs{{1, 4}, {2, 4}}));

    moveTo(body, 10.0f); // over the sensor, which pairs with nothing
    EXPECT_EQ(pairs(), Pairs{});

    moveTo(body, 19.0f);
    EXPECT_EQ(pairs(), (Pairs{{4, 5}}));

    broadphase.destroyProxy(wallB, &dispatcher);
    broadphase.destroyProxy(sensor, &dispatcher);
    moveTo(body, 0.0f);
    EXPECT_EQ(pairs(), (Pairs{{1, 4}}));

    btBroadphaseProxy* other = add(1.0f); // a second moving body, id 6
    EXPECT_EQ(pairs(), (Pairs{{1, 4}, {1, 6}, {4, 6}}));
    moveTo(other, 30.0f);
    moveTo(body, 30.0f);
    EXPECT_EQ(pairs(), (Pairs{{4, 6}}));

    for (btBroadphaseProxy* proxy : {wallA, body, farWall, other})
        broadphase.destroyProxy(proxy, &dispatcher);
    EXPECT_EQ(pairs(), Pairs{});
}
