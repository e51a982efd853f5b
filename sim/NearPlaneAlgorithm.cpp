/*
 * Lets Bullet's convex-against-plane test skip pairs that are far apart. The create function
 * builds one algorithm per pair in the dispatcher's memory. On each test the algorithm works out
 * the plane in world space once, then checks the convex body's broadphase bounds against it before
 * handing the pair on to Bullet's own test.
 */
#include "sim/NearPlaneAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

// The shape's normal is turned by the object's rotation, and the origin's distance along that
// normal is added to the constant: normal (0,1,0), shape constant 0.5 and origin (0,2,0) give the
// plane y = 2.5.
WorldPlane worldPlaneOf(const btCollisionObject& plane)
{
    const auto& shape = static_cast<const btStaticPlaneShape&>(*plane.getCollisionShape());
    const btTransform& transform = plane.getWorldTransform();
    const btVector3 normal = transform.getBasis() * shape.getPlaneNormal();
    return {normal, shape.getPlaneConstant() + normal.dot(transform.getOrigin())};
}

NearPlaneAlgorithm::NearPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                       const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                       bool swapped, int perturbations, int minimumPoints)
    : btConvexPlaneCollisionAlgorithm(nullptr, info, body0, body1, swapped, perturbations, minimumPoints),
      swapped(swapped)
{
}

void NearPlaneAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut)
{
    // swapped says which wrapper holds the plane; a body without a broadphase handle always gets
    // the full test.
    const btCollisionObject* convex = (swapped ? body1 : body0)->getCollisionObject();
    if (!planeKnown) {
        plane = worldPlaneOf(*(swapped ? body0 : body1)->getCollisionObject());
        planeKnown = true;
    }
    const btBroadphaseProxy* bounds = convex->getBroadphaseHandle();
    if (bounds && boundsClearOfPlane(bounds->m_aabbMin, bounds->m_aabbMax, plane))
        return;
    btConvexPlaneCollisionAlgorithm::processCollision(body0, body1, dispatchInfo, resultOut);
}

NearPlaneAlgorithm::CreateFunc::CreateFunc(bool swapped, int perturbations, int minimumPoints)
    : perturbations(perturbations), minimumPoints(minimumPoints)
{
    m_swapped = swapped;
}

btCollisionAlgorithm* NearPlaneAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1)
{
    // Placed in memory taken from the dispatcher's pool rather than the heap, so it is released
    // through the dispatcher, not by delete.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(NearPlaneAlgorithm));
    return new (memory) NearPlaneAlgorithm(info, body0, body1, m_swapped, perturbations, minimumPoints);
}
