/*
 * Checks how Model turns a model file into geometries under a live GL context. Fixture texts are
 * written into a temporary directory and loaded through the ModelTest fixture, which also captures
 * what loading prints. The tests then read the created GL buffers back to check positions, texture
 * coordinates and normals. Cases cover object order, quads split into triangles, generated
 * normals, the glTF node walk, rereading a changed or removed file, preloading, import failures,
 * and the matrix and HUD calls handed on to every geometry. Two plain tests hand
 * createMeshGeometry hand-built meshes with faces the importer never yields.
 */
#include "effects/MeshGeometry.h"
#include "effects/Model.h"
#include "framework/BuiltinShaders.h"
#include "framework/Material.h"
#include "framework/Shader.h"
#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <assimp/mesh.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Two objects in file order: a triangle with texture coordinates, then a quad without.
const char* const kTwoObjects = R"(o first
v 0 0 0
v 1 0 0
v 0 1 0
vt 0.25 0.25
vt 1 0
vt 0 1
vn 0 0 1
f 1/1/1 2/2/1 3/3/1
o second
v 10 0 0
v 11 0 0
v 11 1 0
v 10 1 0
vn 0 0 1
f 4//1 5//1 6//1 7//1
)";

// One triangle without normals; its farthest vertex is (3, 4, 0).
const char* const kNoNormals = R"(v 3 4 0
v -1 0 0
v 0 0 1
f 1 2 3
)";

// Mesh 0 is the unit triangle (radius 1), mesh 1 a triangle of radius 2. Nodes: root (mesh 1)
// with children A (mesh 0, moved 100 along x, with child C: mesh 0) and B (mesh 1). Depth
// first, own meshes first, the model gets the meshes 1, 0, 0, 1; the move is not applied.
const char* const kNodeTree = R"({
  "asset": {"version": "2.0"},
  "buffers": [{"byteLength": 72, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAQAAAAAAAAAAAAAAAAAAAAEAAAAAAAAAAAAAAAAAAAABA"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [2, 2, 2]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}, {"primitives": [{"attributes": {"POSITION": 1}}]}],
  "nodes": [
    {"mesh": 1, "children": [1, 2]},
    {"mesh": 0, "translation": [100, 0, 0], "children": [3]},
    {"mesh": 1},
    {"mesh": 0}],
  "scenes": [{"nodes": [0]}],
  "scene": 0
})";

// Reads the first count values back through the array-buffer binding, which stays bound
// afterwards.
template <typename T>
std::vector<T> readBuffer(GLuint buffer, size_t count)
{
    std::vector<T> values(count);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(T)), values.data());
    return values;
}

// Returns the size in bytes as GL reports it; the tests use it to check that a buffer holds
// exactly one value per vertex.
GLint bufferSize(GLuint buffer)
{
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    return size;
}

class ModelTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // Skips shader setup when the GL context failed.
        if (HasFatalFailure())
            return;
        const auto& color = builtinShaders.at("color");
        // Builds one program from the first and second sources of the builtin "color" entry. Every
        // geometry shares the material made from it, so the tests compare materials by pointer.
        program = std::make_shared<Shader>(Shader::FromSource{}, color.first, color.second);
        material = std::make_shared<Material>(program, glm::vec3(0.4f, 0.7f, 0.3f), 8.0f);
    }

    void TearDown() override
    {
        // Both are released before GlTest::TearDown, so their GL objects go while the context
        // still exists.
        material.reset();
        program.reset();
        GlTest::TearDown();
    }

    // Loads the fixture and returns the model with what it printed.
    Model load(const std::string& name, const std::string& text, std::string& output)
    {
        std::string path = dir.write(name, text);
        // The model is constructed inside the capture, so importer errors land in output and not
        // on the console.
        testing::internal::CaptureStdout();
        Model model(path, material);
        output = testing::internal::GetCapturedStdout();
        return model;
    }

    // Each test has its own directory; fixtures are written there and loaded by the full path that
    // write returns.
    TempDir dir;
    std::shared_ptr<Shader> program;
    std::shared_ptr<Material> material;
};

TEST_F(ModelTest, EachObjectBecomesAGeometryInFileOrder)
{
    std::string output;
    Model model = load("two.obj", kTwoObjects, output);
    // An import without problems prints nothing.
    EXPECT_EQ(output, "");
    ASSERT_EQ(model.geometries.size(), 2u);
    const Geometry& triangle = *model.geometries[0];
    const Geometry& quad = *model.geometries[1];
    EXPECT_EQ(triangle.material, material);
    EXPECT_EQ(quad.material, material);
    // Geometries start with the identity as their model matrix.
    EXPECT_EQ(triangle.modelMatrix, glm::mat4(1.0f));

    EXPECT_EQ(triangle.indexCount, 3u);
    // The radius is the largest vertex distance from the origin: the corners (1, 0, 0) and (0, 1,
    // 0) give 1.
    EXPECT_FLOAT_EQ(triangle.boundingRadius, 1.0f);
    EXPECT_EQ(quad.indexCount, 6u); // split into two triangles
    // The farthest quad corner is (11, 1, 0): 121 + 1 = 122.
    EXPECT_FLOAT_EQ(quad.boundingRadius, std::sqrt(122.0f));

    // v is flipped; a mesh without coordinates gets (0, 0) everywhere.
    std::vector<glm::vec3> positions = readBuffer<glm::vec3>(triangle.positionBuffer, 3);
    std::vector<glm::vec2> uvs = readBuffer<glm::vec2>(triangle.uvBuffer, 3);
    // Vertex order in the buffer may differ from the file, so the origin vertex is searched for
    // instead of assumed to be at index 0.
    auto origin = std::find(positions.begin(), positions.end(), glm::vec3(0.0f));
    ASSERT_NE(origin, positions.end());
    // The flip turns v into 1 - v: 0.25 becomes 0.75 while u stays.
    EXPECT_EQ(uvs[size_t(origin - positions.begin())], glm::vec2(0.25f, 0.75f)); // stored as (0.25, 0.25)
    for (const glm::vec2& uv : readBuffer<glm::vec2>(quad.uvBuffer, 4))
        EXPECT_EQ(uv, glm::vec2(0.0f));
    // The zero coordinates fill a buffer of exactly four vec2, one per quad vertex.
    EXPECT_EQ(bufferSize(quad.uvBuffer), GLint(4 * sizeof(glm::vec2)));
}

TEST_F(ModelTest, MeshWithoutNormalsGetsOneUnitNormalPerVertex)
{
    std::string output;
    Model model = load("bare.obj", kNoNormals, output);
    ASSERT_EQ(model.geometries.size(), 1u);
    const Geometry& triangle = *model.geometries[0];
    // The farthest vertex (3, 4, 0) gives 5.
    EXPECT_FLOAT_EQ(triangle.boundingRadius, 5.0f);
    ASSERT_EQ(bufferSize(triangle.normalBuffer), GLint(3 * sizeof(glm::vec3)));
    // The edges from vertex 1 are (-4, -4, 0) and (-3, -4, 1). Their cross product (-4, 4, 4)
    // points the same way as (-1, 1, 1).
    glm::vec3 faceNormal = glm::normalize(glm::vec3(-1, 1, 1));
    for (const glm::vec3& normal : readBuffer<glm::vec3>(triangle.normalBuffer, 3)) {
        // Every vertex gets the face normal, within 1e-5.
        EXPECT_NEAR(glm::distance(normal, faceNormal), 0.0f, 1e-5f);
    }
}

TEST_F(ModelTest, NodeTreeIsWalkedDepthFirstWithoutNodeTransforms)
{
    std::string output;
    Model model = load("tree.gltf", kNodeTree, output);
    EXPECT_EQ(output, "");
    ASSERT_EQ(model.geometries.size(), 4u);
    // Radii in walk order: the root's mesh 1, A's mesh 0, C's mesh 0, then B's mesh 1.
    const float expectedRadii[] = {2.0f, 1.0f, 1.0f, 2.0f};
    for (size_t g = 0; g < 4; ++g)
        EXPECT_FLOAT_EQ(model.geometries[g]->boundingRadius, expectedRadii[g]) << "geometry " << g;
    // Geometry 1 comes from node A. Its positions equal mesh 0's stored data, so A's translation
    // of 100 was not added.
    EXPECT_EQ(readBuffer<glm::vec3>(model.geometries[1]->positionBuffer, 3),
              (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})); // as stored, not moved
}

// Models of one file share its import; a file changed or removed in between is read anew.
TEST_F(ModelTest, EachModelGetsTheFileAsItIsNow)
{
    std::string output;
    Model first = load("same.obj", kTwoObjects, output);
    // Loading the same file twice must still give each model separate GL buffers with equal
    // contents.
    Model again = load("same.obj", kTwoObjects, output);
    ASSERT_EQ(again.geometries.size(), 2u);
    EXPECT_NE(again.geometries[0]->positionBuffer, first.geometries[0]->positionBuffer); // its own buffers
    EXPECT_EQ(readBuffer<glm::vec3>(again.geometries[1]->positionBuffer, 4),
              readBuffer<glm::vec3>(first.geometries[1]->positionBuffer, 4));

    // The file is rewritten under the same name, and the next model gets the new single triangle,
    // not the earlier import.
    Model changed = load("same.obj", kNoNormals, output);
    ASSERT_EQ(changed.geometries.size(), 1u);
    EXPECT_FLOAT_EQ(changed.geometries[0]->boundingRadius, 5.0f);

    // Once the file is deleted, loading it must fail with the importer's error line and give no
    // geometries.
    std::remove((dir.path() + "/same.obj").c_str());
    testing::internal::CaptureStdout();
    Model removed(dir.path() + "/same.obj", material);
    // rfind at position 0 tests that the output starts with the prefix.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR::ASSIMP:: ", 0), 0u);
    EXPECT_TRUE(removed.geometries.empty());
}

// Preloading changes when the work is done, not what a model gets: the file as it is when the
// model is made, and an import failure told then, once.
TEST_F(ModelTest, PreloadedFilesGiveTheSameModels)
{
    const std::string same = dir.write("preloaded.obj", kTwoObjects);
    const std::string changed = dir.write("changed.obj", kTwoObjects);
    const std::string missing = dir.path() + "/missing.obj";
    testing::internal::CaptureStdout();
    // Preloading runs inside the capture, so anything it prints counts towards the single line
    // checked below.
    Model::preload({same, changed, missing});
    dir.write("changed.obj", kNoNormals); // before or after the worker read it
    Model fromSame(same, material);
    Model fromChanged(changed, material);
    Model fromMissing(missing, material);
    const std::string output = testing::internal::GetCapturedStdout();

    ASSERT_EQ(fromSame.geometries.size(), 2u);
    EXPECT_EQ(fromSame.geometries[1]->indexCount, 6u);
    ASSERT_EQ(fromChanged.geometries.size(), 1u);
    EXPECT_FLOAT_EQ(fromChanged.geometries[0]->boundingRadius, 5.0f);
    EXPECT_TRUE(fromMissing.geometries.empty());
    EXPECT_EQ(output.rfind("ERROR::ASSIMP:: ", 0), 0u) << output;
    // The only newline is the last character, so the missing file's failure is printed exactly
    // once.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

TEST_F(ModelTest, UnreadableFilesPrintTheImportersReasonAndGiveAnEmptyModel)
{
    struct Case {
        const char* name;
        const char* text; // nullptr: no file at all
    };
    // A file that does not exist and a glTF that is not valid JSON both make the import fail.
    const Case cases[] = {{"missing.obj", nullptr}, {"broken.gltf", "{ \"asset\": [ not json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.text ? dir.write(c.name, c.text) : dir.path() + "/" + c.name;
        testing::internal::CaptureStdout();
        Model model(path, material);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output.rfind("ERROR::ASSIMP:: ", 0), 0u) << output;
        // The output must be longer than the bare prefix and newline, so a reason follows the
        // prefix.
        EXPECT_GT(output.size(), std::string("ERROR::ASSIMP:: \n").size()) << "no reason given";
        EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line";
        EXPECT_TRUE(model.geometries.empty());

        // Each operation runs on a model with no geometries and must leave it with none.
        model.setTransformMatrix(glm::mat4(2.0f));
        model.transform(glm::mat4(2.0f));
        model.setHudElement();
        model.draw();
        EXPECT_TRUE(model.geometries.empty());
    }
}

TEST_F(ModelTest, OperationsReachEveryGeometryAndTheModelMoves)
{
    std::string output;
    Model loaded = load("two.obj", kTwoObjects, output);
    // The checks go through a moved-to model, so moving must keep every geometry.
    Model model = std::move(loaded);
    ASSERT_EQ(model.geometries.size(), 2u);
    glm::mat4 place = glm::translate(glm::mat4(1.0f), glm::vec3(60, 0, 100));
    glm::mat4 turn = glm::rotate(glm::mat4(1.0f), 1.0f, glm::vec3(0, 1, 0));
    model.setTransformMatrix(place);
    model.transform(turn);
    model.transform(turn);
    model.setHudElement();
    for (const auto& geometry : model.geometries) {
        // setTransformMatrix replaces the transform matrix, while each transform call multiplies
        // into the model matrix, which ends up as turn * turn after two turns.
        EXPECT_EQ(geometry->transformMatrix, place);
        EXPECT_EQ(geometry->modelMatrix, turn * turn);
        EXPECT_TRUE(geometry->isHudElement);
    }

    // Each geometry is drawn with the identity as parent: the last one leaves its world matrix.
    model.draw();
    glm::mat4 world(0.0f);
    // The shared program keeps the uniform from the last geometry drawn, whose world matrix is
    // place times the two turns.
    glGetUniformfv(program->handle, program->getUniformLocation("modelMatrix"), &world[0][0]);
    EXPECT_EQ(world, place * turn * turn);
}

// Hand-built meshes for what the importer does not produce from a file.
TEST(MeshGeometryTest, DropsFacesThatAreNotTrianglesOrLeaveTheVertexArrays)
{
    // The aiMesh destructor frees the vertex and face arrays allocated here with new[].
    aiMesh mesh;
    mesh.mNumVertices = 4;
    mesh.mVertices = new aiVector3D[4]{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {5, 5, 5}};
    // The faces are a triangle, a line, a triangle using vertex 9 past the four vertices, another
    // triangle and a quad. Only faces 0 and 3 are kept.
    const std::vector<std::vector<unsigned>> faces = {{0, 1, 2}, {0, 1}, {0, 1, 9}, {1, 2, 0}, {3, 2, 1, 0}};
    mesh.mNumFaces = unsigned(faces.size());
    mesh.mFaces = new aiFace[faces.size()];
    for (unsigned f = 0; f < faces.size(); ++f) {
        mesh.mFaces[f].mNumIndices = unsigned(faces[f].size());
        mesh.mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh.mFaces[f].mIndices);
    }

    GeometryData data = createMeshGeometry(&mesh);
    // Kept indices are copied unchanged, in face order.
    EXPECT_EQ(data.indices, (std::vector<uint32_t>{0, 1, 2, 1, 2, 0}));
    ASSERT_EQ(data.normals.size(), 4u);
    ASSERT_EQ(data.uvs.size(), 4u);
    // No normals stored: the kept triangles give +z; vertex 3 is in none of them and points up.
    EXPECT_EQ(data.normals[0], glm::vec3(0, 0, 1));
    EXPECT_EQ(data.normals[2], glm::vec3(0, 0, 1));
    EXPECT_EQ(data.normals[3], glm::vec3(0, 1, 0));
    // Without texture coordinates every uv is (0, 0).
    EXPECT_EQ(data.uvs[1], glm::vec2(0.0f));
    // The radius covers every vertex, even one in no kept face: (5, 5, 5) gives the square root of
    // 75.
    EXPECT_FLOAT_EQ(data.boundingRadius, std::sqrt(75.0f));
}

TEST(MeshGeometryTest, MeshWithoutVerticesIsEmpty)
{
    // A default aiMesh has no vertices and no faces.
    aiMesh mesh;
    GeometryData data = createMeshGeometry(&mesh);
    EXPECT_TRUE(data.positions.empty());
    EXPECT_TRUE(data.normals.empty());
    EXPECT_TRUE(data.uvs.empty());
    EXPECT_TRUE(data.indices.empty());
    EXPECT_EQ(data.boundingRadius, 0.0f);
}

} // namespace
