#include "sim/ArenaDynamicsWorld.h"

#include "sim/NearPlaneAlgorithm.h"
#include "sim/PhysicsConstants.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Beyond Bullet's contact processing threshold: the solver skips the point.
constexpr btScalar kOutOfPass = 1e30f;

btVector3 velocityAt(const btCollisionObject* object, const btVector3& point)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body)
        return btVector3(0, 0, 0);
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

// How fast the two sides of a contact approach each other along its normal, units/s.
btScalar closingSpeed(const btPersistentManifold& manifold, const btManifoldPoint& point)
{
    const btVector3 relative = velocityAt(manifold.getBody0(), point.getPositionWorldOnA()) -
                               velocityAt(manifold.getBody1(), point.getPositionWorldOnB());
    return -point.m_normalWorldOnB.dot(relative);
}

// The first surface a moving body's own shape meets along its step. Surfaces it slides along
// or moves away from are left to the discrete contacts.
struct SweepResult : btCollisionWorld::ClosestConvexResultCallback {
    SweepResult(const btVector3& from, const btVector3& to, btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), allowedPenetration(allowedPenetration)
    {
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                          result.m_hitNormalLocal;
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration)
            return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    btScalar allowedPenetration;
};

}

ArenaDynamicsWorld::ArenaDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                       btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
{
    // Bounds where the bodies are, not stretched to where they would go.
    getDispatchInfo().m_useContinuous = false;
}

void ArenaDynamicsWorld::predictUnconstraintMotion(btScalar timeStep)
{
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isStaticOrKinematicObject() && (body->getLinearDamping() != 0.0f || body->getAngularDamping() != 0.0f))
            body->applyDamping(timeStep);
    }
}

void ArenaDynamicsWorld::calculateSimulationIslands()
{
}

void ArenaDynamicsWorld::updateActivationState(btScalar timeStep)
{
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->getActivationState() != DISABLE_DEACTIVATION) {
            btDiscreteDynamicsWorld::updateActivationState(timeStep);
            return;
        }
}

void ArenaDynamicsWorld::saveKinematicState(btScalar timeStep)
{
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

void ArenaDynamicsWorld::solveAll(btContactSolverInfo& solverInfo)
{
    if (m_constraints.size() > 0 || m_nonStaticRigidBodies.size() == 0) {
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
        return;
    }
    // Only the moving bodies are handed over: the solver maps everything that cannot move to
    // one fixed body of its own when a contact first names it, and would otherwise set up
    // every wall, frame and volume of the arena on every pass.
    solverBodies.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        solverBodies.push_back(m_nonStaticRigidBodies[i]);
    btDispatcher* dispatcher = getDispatcher();
    m_constraintSolver->prepareSolve(static_cast<int>(solverBodies.size()), dispatcher->getNumManifolds());
    m_constraintSolver->solveGroup(solverBodies.data(), static_cast<int>(solverBodies.size()),
                                   dispatcher->getInternalManifoldPointer(), dispatcher->getNumManifolds(), nullptr, 0,
                                   solverInfo, m_debugDrawer, dispatcher);
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void ArenaDynamicsWorld::clearContacts()
{
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
        dispatcher->getManifoldByIndexInternal(i)->clearManifold();
}

void ArenaDynamicsWorld::updateAabbs()
{
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isActive())
            updateSingleAabb(m_nonStaticRigidBodies[i]);
}

void ArenaDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask)
{
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    obstaclesValid = false;
}

void ArenaDynamicsWorld::removeCollisionObject(btCollisionObject* object)
{
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    obstaclesValid = false;
}

bool ArenaDynamicsWorld::obstacleCountChanged() const
{
    return obstacleObjectCount != getNumCollisionObjects();
}

void ArenaDynamicsWorld::findObstacles()
{
    obstacles.clear();
    const btCollisionObjectArray& objects = getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        if (!object->hasContactResponse())
            continue;
        const btRigidBody* body = btRigidBody::upcast(object);
        Obstacle obstacle{object, body && !body->isStaticOrKinematicObject() ? body : nullptr,
                          object->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE, {}, {}, {}};
        if (obstacle.isPlane)
            obstacle.plane = worldPlaneOf(*object);
        else
            object->getCollisionShape()->getAabb(object->getWorldTransform(), obstacle.boundsMin, obstacle.boundsMax);
        obstacles.push_back(obstacle);
    }
    ownObstacle.assign(static_cast<size_t>(m_nonStaticRigidBodies.size()), -1);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        for (size_t k = 0; k < obstacles.size(); ++k)
            if (obstacles[k].object == m_nonStaticRigidBodies[i])
                ownObstacle[static_cast<size_t>(i)] = static_cast<int>(k);
    obstacleObjectCount = objects.size();
    obstaclesValid = true;
}

void ArenaDynamicsWorld::prepareSweeps()
{
    if (!obstaclesValid || obstacleCountChanged())
        findObstacles();
    for (Obstacle& obstacle : obstacles)
        if (obstacle.moving)
            obstacle.object->getCollisionShape()->getAabb(obstacle.object->getWorldTransform(), obstacle.boundsMin,
                                                          obstacle.boundsMax);
}

void ArenaDynamicsWorld::createPredictiveContacts(btScalar timeStep)
{
    // The sweeps come after the contact search (see performDiscreteCollisionDetection).
    (void)timeStep;
    releasePredictiveContacts();
}

void ArenaDynamicsWorld::performDiscreteCollisionDetection()
{
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    sweepForContacts(getDispatchInfo().m_timeStep);
}

void ArenaDynamicsWorld::sweepForContacts(btScalar timeStep)
{
    // A pair whose own contacts the search found never uses a centre contact (prepareBounces
    // leaves it out): such pairs are not swept, which spares a grounded body's sweep against
    // the floor in every step.
    pairsWithContacts(withContacts, std::numeric_limits<btScalar>::infinity());

    prepareSweeps();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        sweep(i, timeStep, &withContacts);
        for (const Hit& hit : hits) {
            if (hit.gap > kTouchingGap)
                continue;
            // Touching and closing: a contact at the body's centre, so that a pair that Bullet
            // finds only once it overlaps (two boxes) bounces where it touches.
            btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, hit.other);
            m_predictiveManifolds.push_back(manifold);
            const btVector3 onOther = hit.other->getWorldTransform().inverse() * hit.point;
            btManifoldPoint found(btVector3(0, 0, 0), onOther, hit.normal, hit.gap);
            btManifoldPoint& point = manifold->getContactPoint(manifold->addManifoldPoint(found, true));
            point.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, hit.other);
            point.m_combinedRestitution = gCalculateCombinedRestitutionCallback(&body, hit.other);
            point.m_positionWorldOnA = body.getWorldTransform().getOrigin();
            point.m_positionWorldOnB = hit.point;
        }
    }
}

// Sweeps the body's shape, without turning it, from its pose along its step, against each
// object in the world's fixed order (another moving body with the motion relative to it), and
// reports where it first touches each one it closes on.
void ArenaDynamicsWorld::sweep(int index, btScalar timeStep, const std::vector<std::pair<int, int>>* skipped)
{
    hits.clear();
    btRigidBody& body = *m_nonStaticRigidBodies[index];
    if (!body.isActive() || body.isStaticOrKinematicObject() || !body.getCollisionShape()->isConvex())
        return;
    const btVector3 motion = body.getLinearVelocity() * timeStep;
    const auto* shape = static_cast<const btConvexShape*>(body.getCollisionShape());
    const btTransform& from = body.getWorldTransform();
    // Its bounds as this pass of sweeps has them already, if it is one of the obstacles.
    btVector3 bodyMin, bodyMax;
    const int own = ownObstacle[static_cast<size_t>(index)];
    if (own >= 0) {
        bodyMin = obstacles[static_cast<size_t>(own)].boundsMin;
        bodyMax = obstacles[static_cast<size_t>(own)].boundsMax;
    } else {
        shape->getAabb(from, bodyMin, bodyMax);
    }
    // Against the arena, which never moves, the motion and the swept bounds are the same for
    // every object: worked out once.
    auto sweptBounds = [&](const btVector3& relative, btVector3& sweptMin, btVector3& sweptMax) {
        sweptMin = bodyMin;
        sweptMax = bodyMax;
        sweptMin.setMin(bodyMin + relative);
        sweptMax.setMax(bodyMax + relative);
    };
    const bool passesArena = motion.length2() > kSweepMotion * kSweepMotion;
    btVector3 arenaSweptMin, arenaSweptMax;
    sweptBounds(motion, arenaSweptMin, arenaSweptMax);

    for (const Obstacle& obstacle : obstacles) {
        btCollisionObject* other = obstacle.object;
        btVector3 relative = motion, sweptMin = arenaSweptMin, sweptMax = arenaSweptMax;
        if (obstacle.moving) {
            if (other == &body)
                continue;
            relative = motion - obstacle.moving->getLinearVelocity() * timeStep;
            if (relative.length2() <= kSweepMotion * kSweepMotion)
                continue;
            sweptBounds(relative, sweptMin, sweptMax);
        } else if (!passesArena) {
            continue;
        }
        if (obstacle.isPlane ? boundsClearOfPlane(sweptMin, sweptMax, obstacle.plane)
                             : !TestAabbAgainstAabb2(sweptMin, sweptMax, obstacle.boundsMin, obstacle.boundsMax))
            continue;

        if (skipped && std::binary_search(skipped->begin(), skipped->end(), idPair(&body, other)))
            continue;
        const btTransform to(from.getBasis(), from.getOrigin() + relative);
        SweepResult result(from.getOrigin(), to.getOrigin(), getDispatchInfo().m_allowedCcdPenetration);
        objectQuerySingle(shape, from, to, other, other->getCollisionShape(), other->getWorldTransform(), result, 0.0f);
        if (!result.hasHit() || result.m_closestHitFraction >= 1.0f)
            continue;
        const btScalar gap = (relative * result.m_closestHitFraction).dot(-result.m_hitNormalWorld);
        hits.push_back({other, result.m_closestHitFraction, gap, result.m_hitNormalWorld, result.m_hitPointWorld});
    }
}

void ArenaDynamicsWorld::pairsWithContacts(std::vector<std::pair<int, int>>& pairs, btScalar maxGap)
{
    pairs.clear();
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        for (int k = 0; k < manifold->getNumContacts(); ++k)
            if (manifold->getContactPoint(k).getDistance() <= maxGap) {
                pairs.push_back(pairOf(manifold));
                break;
            }
    }
    std::sort(pairs.begin(), pairs.end());
}

std::pair<int, int> ArenaDynamicsWorld::idPair(const btCollisionObject* x, const btCollisionObject* y)
{
    const int a = x->getUserIndex();
    const int b = y->getUserIndex();
    return {std::min(a, b), std::max(a, b)};
}

std::pair<int, int> ArenaDynamicsWorld::pairOf(const btPersistentManifold* manifold)
{
    return idPair(manifold->getBody0(), manifold->getBody1());
}

bool ArenaDynamicsWorld::isPredicted(const btPersistentManifold* manifold) const
{
    return m_predictiveManifolds.findLinearSearch(const_cast<btPersistentManifold*>(manifold)) <
           m_predictiveManifolds.size();
}

void ArenaDynamicsWorld::sortManifolds()
{
    btDispatcher* dispatcher = getDispatcher();
    const int count = dispatcher->getNumManifolds();
    if (count == 0)
        return;
    btPersistentManifold** manifolds = dispatcher->getInternalManifoldPointer();
    // A pair can have a predicted manifold beside its own, and two when both bodies move;
    // those come second, by the sweeping body's id. Keys are worked out once per manifold
    // (finding a predicted one is a search), then sorted.
    // An insertion sort: stable, and without the buffer std::stable_sort would allocate, for
    // the arena's few dozen manifolds at most.
    sortScratch.clear();
    for (int i = 0; i < count; ++i) {
        const std::pair<int, int> pair = pairOf(manifolds[i]);
        const bool predicted = isPredicted(manifolds[i]);
        const int sweeper = predicted ? manifolds[i]->getBody0()->getUserIndex() : -1;
        const KeyedManifold keyed{solvingKey(pair.first, pair.second, predicted, sweeper), manifolds[i]};
        sortScratch.push_back(keyed);
        size_t j = sortScratch.size() - 1;
        for (; j > 0 && keyed.key < sortScratch[j - 1].key; --j)
            sortScratch[j] = sortScratch[j - 1];
        sortScratch[j] = keyed;
    }
    // The dispatcher finds a manifold's slot by this index when it releases it.
    for (int i = 0; i < count; ++i) {
        manifolds[i] = sortScratch[static_cast<size_t>(i)].manifold;
        manifolds[i]->m_index1a = i;
    }
}

void ArenaDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo)
{
    sortManifolds();
    prepareBounces(solverInfo);
    const int iterations = solverInfo.m_numIterations;
    if (boxLanding())
        solverInfo.m_numIterations = std::max(iterations, kLandingSolverIterations);
    solveAll(solverInfo);
    limited.clear();
    bool limitedTouching = false;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        limited.push_back(limitSpin && limitSpin(*m_nonStaticRigidBodies[i]));
        limitedTouching = limitedTouching || (limited.back() && touchesAnything(*m_nonStaticRigidBodies[i]));
    }
    // A body cut back while touching nothing (a car spinning in the air) has no contact that
    // its spin could have opened.
    if (!limitedTouching) {
        solverInfo.m_numIterations = iterations;
        return;
    }

    // A spin cut back to its limit may leave a contact closing that the solver had opened by
    // turning the body. Those bodies cannot turn any further in this step: solve the contacts
    // again with what is left, by pushing them, so no pair is still closing after the step.
    firstPass.clear();
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
            btManifoldPoint& point = manifold->getContactPoint(k);
            firstPass.push_back(point.m_appliedImpulse);
            point.m_appliedImpulse = 0.0f; // no warm start from the first pass
            point.m_appliedImpulseLateral1 = 0.0f;
            point.m_appliedImpulseLateral2 = 0.0f;
            point.m_combinedRestitution = 0.0f;
        }
    }
    angularFactors.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        angularFactors.push_back(body->getAngularFactor());
        if (limited[static_cast<size_t>(i)])
            body->setAngularFactor(0.0f);
    }
    const int splitImpulse = solverInfo.m_splitImpulse;
    solverInfo.m_splitImpulse = 0; // overlaps were pushed apart in the first pass
    solveAll(solverInfo);
    solverInfo.m_splitImpulse = splitImpulse;
    solverInfo.m_numIterations = iterations;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        m_nonStaticRigidBodies[i]->setAngularFactor(angularFactors[static_cast<size_t>(i)]);
    size_t n = 0;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        for (int k = 0; k < manifold->getNumContacts(); ++k)
            manifold->getContactPoint(k).m_appliedImpulse += firstPass[n++];
    }
}

bool ArenaDynamicsWorld::boxLanding()
{
    auto movingBox = [](const btCollisionObject* object) {
        return !object->isStaticOrKinematicObject() && object->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    };
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold& manifold = *dispatcher->getInternalManifoldPointer()[i];
        if (!movingBox(manifold.getBody0()) && !movingBox(manifold.getBody1()))
            continue;
        for (int k = 0; k < manifold.getNumContacts(); ++k) {
            const btManifoldPoint& point = manifold.getContactPoint(k);
            if (point.getDistance() <= kTouchingGap && closingSpeed(manifold, point) > kLandingSpeed)
                return true;
        }
    }
    return false;
}

bool ArenaDynamicsWorld::touchesAnything(const btRigidBody& body)
{
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold& manifold = *dispatcher->getInternalManifoldPointer()[i];
        if (manifold.getBody0() != &body && manifold.getBody1() != &body)
            continue;
        for (int k = 0; k < manifold.getNumContacts(); ++k)
            if (manifold.getContactPoint(k).getDistance() <= kTouchingGap)
                return true;
    }
    return false;
}

// Touching contacts bounce with their whole restitution, without the gap taken off; contacts
// still apart are left out: what they would stop is the integration's sweep.
void ArenaDynamicsWorld::prepareBounces(const btContactSolverInfo& solverInfo)
{
    btDispatcher* dispatcher = getDispatcher();
    const btPersistentManifold* found = nullptr; // the last pair's own manifold, if it has points
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const bool predicted = isPredicted(manifold);
        // A pair's own contacts touch where they touch; the centre contact only stands in for
        // a pair that Bullet finds once it overlaps (two boxes).
        const bool samePair = found && pairOf(found) == pairOf(manifold);
        if (!predicted)
            found = manifold->getNumContacts() > 0 ? manifold : nullptr;
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
            btManifoldPoint& point = manifold->getContactPoint(k);
            const btScalar gap = point.getDistance();
            if (gap > kTouchingGap || (predicted && samePair))
                point.setDistance(kOutOfPass);
            else if (gap > 0.0f && closingSpeed(*manifold, point) >= solverInfo.m_restitutionVelocityThreshold)
                point.setDistance(0.0f);
        }
    }
}

// Each body moves along its step until it first touches something, and keeps its velocity:
// it bounces off what it touches in the next step. Two moving bodies that meet both stop
// where they meet.
void ArenaDynamicsWorld::integrateTransforms(btScalar timeStep)
{
    // Pairs that touch were the solver's: a sweep would only stop them sliding.
    pairsWithContacts(touching, kTouchingGap);

    prepareSweeps();
    const int count = m_nonStaticRigidBodies.size();
    fractions.assign(static_cast<size_t>(count), 1.0f);
    for (int i = 0; i < count; ++i) {
        sweep(i, timeStep, &touching);
        for (const Hit& hit : hits) {
            fractions[static_cast<size_t>(i)] = std::min(fractions[static_cast<size_t>(i)], hit.fraction);
            for (int j = 0; j < count; ++j)
                if (m_nonStaticRigidBodies[j] == hit.other)
                    fractions[static_cast<size_t>(j)] = std::min(fractions[static_cast<size_t>(j)], hit.fraction);
        }
    }
    for (int i = 0; i < count; ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isActive() || body->isStaticOrKinematicObject())
            continue;
        btTransform predicted;
        body->predictIntegratedTransform(timeStep * fractions[static_cast<size_t>(i)], predicted);
        body->proceedToTransform(predicted);
    }
}
