#pragma once

#include "framework/GeometryData.h"

struct aiMesh;

// One imported mesh as GeometryData: positions as stored, v flipped (u, 1 - v), (0, 0)
// without a texture coordinate set, area-weighted face normals when the mesh has none,
// and only the triangles whose indices are in range. Bounding radius: the farthest vertex
// from the origin.
GeometryData createMeshGeometry(const aiMesh* mesh);
