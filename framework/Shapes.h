#pragma once

#include "framework/GeometryData.h"

// Procedural shapes centred on the origin. Every triangle winds counter-clockwise seen
// from outside (the flat shapes: seen from +y).

// A box, four vertices per face. Its bounding radius is the full diagonal, twice what
// the box needs.
GeometryData createCubeGeometry(float width, float height, float depth);

// A rectangle in the plane y = 0 facing +y; the texture repeats uRepeat times along x
// and vRepeat times along z. A negative width mirrors it and so turns it to face -y.
GeometryData createPlaneGeometry(float width, float depth, float uRepeat, float vRepeat);

// A UV sphere: two poles (v = 0 north, 1 south) and latitudeSegments - 1 rings of
// longitudeSegments vertices each.
GeometryData createSphereGeometry(float radius, unsigned longitudeSegments, unsigned latitudeSegments);

// A flat annulus in the plane y = 0 facing +y, between outerRadius and
// outerRadius - ringWidth; both circles map onto the texture's inscribed circle.
GeometryData createRingGeometry(unsigned segments, float outerRadius, float ringWidth);

// A flat arc of a ring in the plane y = 0 facing +y, between outerRadius and outerRadius -
// ringWidth, from angle startRadians (from +x towards +z) through sweepRadians (either way).
// The texture runs along it: u from 0 at the start to 1 at the end, v from 0 outside to 1 inside.
GeometryData createArcGeometry(unsigned segments, float outerRadius, float ringWidth, float startRadians,
                               float sweepRadians);
