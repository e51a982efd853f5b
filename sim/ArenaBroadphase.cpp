/*
 * Keeps Bullet's pair cache in step with overlaps by testing only the proxies whose bounds were
 * set since the last pass. A square byte table, indexed by each proxy's position in proxies,
 * records which pairs are cached. createProxy and destroyProxy remap that table and keep every
 * index field equal to its position. setAabb queues a proxy in moved, and
 * calculateOverlappingPairs drains the queue.
 */
#include "sim/ArenaBroadphase.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

ArenaBroadphase::ArenaBroadphase() = default;

ArenaBroadphase::~ArenaBroadphase() = default;

btBroadphaseProxy* ArenaBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask, btDispatcher*)
{
    auto proxy = std::make_unique<Proxy>(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    // Ids start at 1 and rise with each creation, so the cache orders a pair's proxies by
    // creation.
    proxy->m_uniqueId = ++lastId;
    proxy->index = proxies.size();
    // A new proxy starts with boundsSet true, so the next pass tests it against every object.
    moved.push_back(proxy.get());
    proxies.push_back(std::move(proxy));
    // The new proxy takes the last index. Its row and column map to no old entry and start at 0.
    resizeTable(proxies.size() - 1, proxies.size() - 1, true);
    return proxies.back().get();
}

void ArenaBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    // Its cached pairs leave the cache even when the proxy is not found in the list.
    pairs.removeOverlappingPairsContainingProxy(proxy, dispatcher);
    const auto found = std::find_if(proxies.begin(), proxies.end(),
                                    [proxy](const std::unique_ptr<Proxy>& p) { return p.get() == proxy; });
    if (found == proxies.end())
        return;
    const size_t index = static_cast<size_t>(found - proxies.begin());
    const size_t oldCount = proxies.size();
    // The table is rebuilt from the old layout before the proxy leaves the list.
    resizeTable(oldCount, index, false);
    moved.erase(std::remove(moved.begin(), moved.end(), found->get()), moved.end());
    proxies.erase(found);
    // Proxies after the removed one shift down by one, and their stored indices must follow.
    for (size_t i = index; i < proxies.size(); ++i)
        proxies[i]->index = i;
}

void ArenaBroadphase::resizeTable(size_t oldCount, size_t changed, bool added)
{
    const size_t newCount = added ? oldCount + 1 : oldCount - 1;
    std::vector<unsigned char> table(newCount * newCount, 0);
    // Old index of each new one.
    auto oldIndex = [&](size_t i) { return added ? (i < changed ? i : (i == changed ? oldCount : i - 1))
                                                 : (i < changed ? i : i + 1); };
    for (size_t i = 0; i < newCount; ++i)
        for (size_t j = 0; j < newCount; ++j) {
            const size_t oi = oldIndex(i), oj = oldIndex(j);
            if (oi < oldCount && oj < oldCount)
                table[i * newCount + j] = pairedTable[oi * oldCount + oj];
        }
    pairedTable.swap(table);
}

void ArenaBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher*)
{
    auto* own = static_cast<Proxy*>(proxy);
    own->m_aabbMin = aabbMin;
    own->m_aabbMax = aabbMax;
    // Only the first setAabb since the last pass queues the proxy, so moved holds no duplicates.
    if (!own->boundsSet) {
        own->boundsSet = true;
        moved.push_back(own);
    }
}

void ArenaBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const
{
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void ArenaBroadphase::rayTest(const btVector3&, const btVector3&, btBroadphaseRayCallback& rayCallback,
                              const btVector3&, const btVector3&)
{
    // The ray's endpoints and bounds are ignored; the callback does its own test against every
    // object.
    for (const auto& proxy : proxies)
        rayCallback.process(proxy.get());
}

void ArenaBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback)
{
    for (const auto& proxy : proxies)
        if (TestAabbAgainstAabb2(aabbMin, aabbMax, proxy->m_aabbMin, proxy->m_aabbMax))
            callback.process(proxy.get());
}

void ArenaBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher)
{
    const size_t count = proxies.size();
    for (Proxy* moving : moved) {
        Proxy& a = *moving;
        const size_t i = a.index;
        for (size_t j = 0; j < count; ++j) {
            Proxy& b = *proxies[j];
            // A pair of two moved objects is tested once, from the earlier one.
            if (j == i || (b.boundsSet && j < i) || !pairs.needsBroadphaseCollision(&a, &b))
                continue;
            const bool overlap = TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
            // Unchanged overlaps skip the cache entirely. Only a pair that starts or stops
            // overlapping is added or removed.
            if (overlap == (paired(i, j) != 0))
                continue;
            if (overlap)
                pairs.addOverlappingPair(&a, &b);
            else
                pairs.removeOverlappingPair(&a, &b, dispatcher);
            // Both entries are written because either proxy may be the moving one in a later pass.
            paired(i, j) = paired(j, i) = overlap ? 1 : 0;
        }
    }
    // Clearing the flags lets the next setAabb queue each proxy again.
    for (Proxy* proxy : moved)
        proxy->boundsSet = false;
    moved.clear();
}

void ArenaBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const
{
    // The broadphase bounds are effectively unlimited, because proxies are kept in a flat list
    // with no grid or tree to bound.
    aabbMin.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    aabbMax.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
}
