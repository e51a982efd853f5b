// Fuzzes createMeshGeometry with meshes built from the input: any vertex count, missing
// positions, normals or texture coordinates, faces of 0 to 5 indices, indices in and out
// of range, and any float bits. These are the shapes an importer may hand over; the OBJ
// target reaches them only slowly through Assimp. The oracle is the conversion's contract.
#include "effects/MeshGeometry.h"
#include "fuzz/FuzzSupport.h"

#include <assimp/mesh.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// These caps keep each run small; an index drawn up to kMaxVertices can equal the vertex count and
// so land just out of range.
constexpr unsigned kMaxVertices = 64;
constexpr unsigned kMaxFaces = 32;
constexpr unsigned kMaxFaceIndices = 5;

// Reinterprets 32 input bits as a float, so NaNs, infinities and denormals are all reachable;
// memcpy copies the bits without breaking aliasing rules.
float anyFloat(FuzzedDataProvider& input)
{
    uint32_t bits = input.ConsumeIntegral<uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The returned array is stored in the mesh and not deleted here.
aiVector3D* vectors(FuzzedDataProvider& input, unsigned count)
{
    auto* result = new aiVector3D[count];
    for (unsigned i = 0; i < count; ++i)
        result[i] = aiVector3D(anyFloat(input), anyFloat(input), anyFloat(input));
    return result;
}

// NaN never equals itself, so a copied NaN counts as the same only when both sides are NaN.
bool same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    aiMesh mesh;
    // The count is drawn even when positions are absent; vertexCount below is then 0, because
    // without positions the geometry must have no vertices.
    mesh.mNumVertices = input.ConsumeIntegralInRange<unsigned>(0, kMaxVertices);
    const bool hasVertices = input.ConsumeBool();
    const bool hasNormals = input.ConsumeBool();
    const bool hasUvs = input.ConsumeBool();
    if (hasVertices)
        mesh.mVertices = vectors(input, mesh.mNumVertices);
    if (hasNormals)
        mesh.mNormals = vectors(input, mesh.mNumVertices);
    if (hasUvs) {
        // Marks the first UV set as two-component; each vector's third value is drawn but never
        // checked.
        mesh.mTextureCoords[0] = vectors(input, mesh.mNumVertices);
        mesh.mNumUVComponents[0] = 2;
    }
    mesh.mNumFaces = input.ConsumeIntegralInRange<unsigned>(0, kMaxFaces);
    mesh.mFaces = new aiFace[mesh.mNumFaces];
    unsigned expectedIndices = 0;
    const unsigned vertexCount = hasVertices ? mesh.mNumVertices : 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        aiFace& face = mesh.mFaces[f];
        face.mNumIndices = input.ConsumeIntegralInRange<unsigned>(0, kMaxFaceIndices);
        face.mIndices = face.mNumIndices ? new unsigned[face.mNumIndices] : nullptr;
        bool inRange = true;
        for (unsigned i = 0; i < face.mNumIndices; ++i) {
            // Half the indices take any unsigned value and half stay within 0..kMaxVertices, so
            // the range boundary is hit often.
            face.mIndices[i] = input.ConsumeBool() ? input.ConsumeIntegral<unsigned>()
                                                   : input.ConsumeIntegralInRange<unsigned>(0, kMaxVertices);
            inRange = inRange && face.mIndices[i] < vertexCount;
        }
        // Only faces of exactly three in-range indices add to the expectation: with 4 vertices,
        // {0,1,2} adds 3, while {0,1,4} and {0,1,2,3} add nothing.
        if (face.mNumIndices == 3 && inRange)
            expectedIndices += 3;
    }

    GeometryData geometry = createMeshGeometry(&mesh);

    check(geometry.positions.size() == vertexCount);
    check(geometry.normals.size() == vertexCount);
    check(geometry.uvs.size() == vertexCount);
    check(geometry.indices.size() == expectedIndices);
    for (uint32_t index : geometry.indices)
        check(index < vertexCount);
    // NaN positions may make the radius NaN, so only a negative number fails.
    check(geometry.boundingRadius >= 0.0f || std::isnan(geometry.boundingRadius));
    for (unsigned v = 0; v < vertexCount; ++v) {
        check(same(geometry.positions[v].x, mesh.mVertices[v].x));
        if (hasUvs) {
            check(same(geometry.uvs[v].x, mesh.mTextureCoords[0][v].x));
            // The v coordinate is flipped: a source y of 0.25 must come out as 0.75.
            check(same(geometry.uvs[v].y, 1.0f - mesh.mTextureCoords[0][v].y));
        } else {
            // Without texture coordinates, every vertex must still get a zero uv.
            check(geometry.uvs[v].x == 0.0f && geometry.uvs[v].y == 0.0f);
        }
    }
    return 0;
}
