#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <memory>
#include <vector>

// The broadphase of an arena where three bodies move among objects that never do. Each step
// only the objects whose bounds were set since the last step (the moving bodies) are tested,
// against every other object, and a pair is added to or removed from the cache only when its
// overlap changes: no tree to keep balanced, no lookups for pairs that stay. Bounds are taken
// as given, without the fattening of Bullet's tree, so the pairs are exactly those whose
// bounds overlap; every pair that can touch is among them, as before.
class ArenaBroadphase : public btBroadphaseInterface {
public:
    ArenaBroadphase();
    ~ArenaBroadphase() override;
    ArenaBroadphase(const ArenaBroadphase&) = delete;
    ArenaBroadphase& operator=(const ArenaBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    // Every object is handed to the ray's own test: the arena has a few dozen.
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

private:
    struct Proxy : btBroadphaseProxy {
        using btBroadphaseProxy::btBroadphaseProxy;
        size_t index = 0;      // in proxies
        bool boundsSet = true; // since the last pass: new, or moved; then it is in `moved`
    };

    // Whether the pair of proxies i and j is in the cache, for every i and j.
    unsigned char& paired(size_t i, size_t j) { return pairedTable[i * proxies.size() + j]; }
    // Keeps the table's entries when a proxy comes or goes (at index `changed`).
    void resizeTable(size_t oldCount, size_t changed, bool added);

    std::vector<std::unique_ptr<Proxy>> proxies; // in order of creation
    std::vector<Proxy*> moved;                   // bounds set since the last pass
    std::vector<unsigned char> pairedTable;
    btHashedOverlappingPairCache pairs;
    int lastId = 0; // pairs order their proxies by these ids, in creation order as Bullet's own
};
