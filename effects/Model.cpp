#include "effects/Model.h"

#include "effects/MeshGeometry.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {
constexpr unsigned kImportFlags =
    aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_SortByPType;

// The meshes of an imported file, in the order the model takes them, or the importer's
// reason for giving none.
struct Import {
    std::optional<std::vector<GeometryData>> meshes;
    std::string error;
};

// Any thread: prints nothing.
Import importFile(const std::string& path)
{
    // One importer per load: the scene it owns goes with it at the end of this function.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, kImportFlags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode)
        return Import{std::nullopt, importer.GetErrorString()};

    // Depth first, a node's own meshes before its children. Node transforms are not
    // applied: the game's models are authored in the space they are placed from. An
    // explicit stack, so that a deeply nested file cannot exhaust the call stack.
    std::vector<GeometryData> meshes;
    std::vector<const aiNode*> pending{scene->mRootNode};
    while (!pending.empty()) {
        const aiNode* node = pending.back();
        pending.pop_back();
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            unsigned meshIndex = node->mMeshes[m];
            if (meshIndex < scene->mNumMeshes)
                meshes.push_back(createMeshGeometry(scene->mMeshes[meshIndex]));
        }
        for (unsigned c = node->mNumChildren; c > 0; --c)
            pending.push_back(node->mChildren[c - 1]);
    }
    return Import{std::move(meshes), {}};
}

// Whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool isObjFile(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == "obj";
}

// An OBJ file's import with the bytes it was made from. An OBJ file keeps all its geometry
// in itself (its material file is never read), so the same bytes import the same.
struct ObjFile {
    std::optional<std::string> bytes;
    Import import;
};

ObjFile loadObjFile(const std::string& path)
{
    std::optional<std::string> bytes = readFile(path);
    return ObjFile{std::move(bytes), importFile(path)};
}

// OBJ files imported before, by path. The scene makes many models of few files (four
// bottles, eight wheels, two goals), and every import costs the importer a large buffer
// cleared anew, however small the file. Main thread only, like the GL objects made from them.
std::unordered_map<std::string, ObjFile>& importedObjFiles()
{
    static std::unordered_map<std::string, ObjFile> files;
    return files;
}

// Imports started by Model::preload, not yet taken by a model, and the workers running them.
std::unordered_map<std::string, std::shared_future<ObjFile>>& preloadedObjFiles()
{
    static std::unordered_map<std::string, std::shared_future<ObjFile>> files;
    return files;
}
std::vector<std::future<void>>& preloadWorkers()
{
    static std::vector<std::future<void>> workers;
    return workers;
}

// The file's import as the file is now: from an earlier import (or a preload) of the same
// bytes, else a new one.
const Import& currentImport(const std::string& path, Import& scratch)
{
    if (!isObjFile(path))
        return scratch = importFile(path);
    auto& files = importedObjFiles();
    auto& preloaded = preloadedObjFiles();
    if (auto started = preloaded.find(path); started != preloaded.end()) {
        files.insert_or_assign(path, started->second.get());
        preloaded.erase(started);
    }
    std::optional<std::string> bytes = readFile(path);
    auto known = files.find(path);
    if (!bytes || known == files.end() || known->second.bytes != bytes)
        known = files.insert_or_assign(path, ObjFile{std::move(bytes), importFile(path)}).first;
    return known->second.import;
}
}

Model::Model(const std::string& path, std::shared_ptr<Material> modelMaterial)
    : material(std::move(modelMaterial))
{
    Import scratch;
    const Import& import = currentImport(path, scratch);
    if (!import.meshes) {
        std::cout << "ERROR::ASSIMP:: " << import.error << std::endl;
        return;
    }
    for (const GeometryData& mesh : *import.meshes)
        geometries.push_back(std::make_unique<Geometry>(glm::mat4(1.0f), mesh, material));
}

void Model::preload(const std::vector<std::string>& paths)
{
    std::vector<std::pair<std::string, std::promise<ObjFile>>> jobs;
    auto& preloaded = preloadedObjFiles();
    for (const std::string& path : paths) {
        if (!isObjFile(path) || preloaded.count(path))
            continue;
        jobs.emplace_back(path, std::promise<ObjFile>());
        preloaded.emplace(path, jobs.back().second.get_future().share());
    }
    if (jobs.empty())
        return;
    // One worker for the whole list, in its order: the main thread keeps a core of its own.
    auto& workers = preloadWorkers();
    workers.erase(std::remove_if(workers.begin(), workers.end(),
                                 [](const std::future<void>& worker) {
                                     return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                                 }),
                  workers.end());
    workers.push_back(std::async(std::launch::async, [jobs = std::move(jobs)]() mutable {
        for (auto& [path, result] : jobs)
            result.set_value(loadObjFile(path));
    }));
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
