#include "effects/Model.h"

#include "effects/MeshGeometry.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <iostream>

namespace {
constexpr unsigned kImportFlags =
    aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_SortByPType;
}

Model::Model(const std::string& path, std::shared_ptr<Material> modelMaterial)
    : material(std::move(modelMaterial))
{
    // One importer per load: the scene it owns goes with it at the end of this constructor.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, kImportFlags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        std::cout << "ERROR::ASSIMP:: " << importer.GetErrorString() << std::endl;
        return;
    }

    // Depth first, a node's own meshes before its children. Node transforms are not
    // applied: the game's models are authored in the space they are placed from. An
    // explicit stack, so that a deeply nested file cannot exhaust the call stack.
    std::vector<const aiNode*> pending{scene->mRootNode};
    while (!pending.empty()) {
        const aiNode* node = pending.back();
        pending.pop_back();
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            unsigned meshIndex = node->mMeshes[m];
            if (meshIndex < scene->mNumMeshes)
                geometries.push_back(std::make_unique<Geometry>(
                    glm::mat4(1.0f), createMeshGeometry(scene->mMeshes[meshIndex]), material));
        }
        for (unsigned c = node->mNumChildren; c > 0; --c)
            pending.push_back(node->mChildren[c - 1]);
    }
}

void Model::setTransformMatrix(const glm::mat4& matrix)
{
    for (auto& geometry : geometries)
        geometry->setTransformMatrix(matrix);
}

void Model::transform(const glm::mat4& matrix)
{
    for (auto& geometry : geometries)
        geometry->transform(matrix);
}

void Model::setHudElement()
{
    for (auto& geometry : geometries)
        geometry->isHudElement = true;
}

void Model::draw()
{
    for (auto& geometry : geometries)
        geometry->draw(glm::mat4(1.0f));
}
