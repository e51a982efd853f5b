#pragma once

#include <BulletCollision/CollisionDispatch/btConvexPlaneCollisionAlgorithm.h>

// Bullet's convex-against-plane contacts, skipped when the convex shape is plainly too far
// from the plane to touch it. Every moving body pairs with every wall and the ceiling (a
// plane's bounds are infinite), and for a box Bullet tries three tilted copies of it on top
// of the plain test whenever it finds fewer than three points, even far from the plane.
// A shape whose bounds (as the broadphase has them this step) stay a unit clear of the
// plane can have no point in any of those tests, so skipping them changes nothing.
// A plane object's plane in world space: points p with normal . p == constant.
struct WorldPlane {
    btVector3 normal;
    btScalar constant;
};
WorldPlane worldPlaneOf(const btCollisionObject& plane);

// Whether a box of bounds stays more than a unit in front of a plane's free side, far beyond
// any contact or touching distance. A plane's own bounds are infinite, so they never rule a
// pair out.
inline bool boundsClearOfPlane(const btVector3& boundsMin, const btVector3& boundsMax, const WorldPlane& plane)
{
    constexpr btScalar kClearance = 1.0f; // units
    const btVector3& normal = plane.normal;
    const btVector3 nearest(normal.x() > 0 ? boundsMin.x() : boundsMax.x(),
                            normal.y() > 0 ? boundsMin.y() : boundsMax.y(),
                            normal.z() > 0 ? boundsMin.z() : boundsMax.z());
    return normal.dot(nearest) - plane.constant > kClearance;
}

class NearPlaneAlgorithm : public btConvexPlaneCollisionAlgorithm {
public:
    NearPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, bool swapped, int perturbations, int minimumPoints);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        CreateFunc(bool swapped, int perturbations, int minimumPoints);
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        int perturbations;
        int minimumPoints;
    };

private:
    bool swapped; // the plane comes first
    bool planeKnown = false; // the arena's planes never move: worked out on the first test
    WorldPlane plane;
};
