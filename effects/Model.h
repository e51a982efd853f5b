#pragma once

#include "framework/Geometry.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class Material;

// The meshes of one model file, each a Geometry with the model's material, moved, placed
// and drawn together. A file that cannot be imported prints one line and gives an empty
// model, whose operations do nothing.
class Model {
public:
    Model(const std::string& path, std::shared_ptr<Material> material);

    // Starts importing these OBJ files on a worker thread, in order, so that a model of one
    // of them made later only waits for what is not done yet and uploads it. The model still
    // gets the file as it is when the model is made; nothing is printed before that.
    static void preload(const std::vector<std::string>& paths);

    Model(Model&&) = default;
    Model& operator=(Model&&) = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void setTransformMatrix(const glm::mat4& matrix);
    void transform(const glm::mat4& matrix);
    void setHudElement();
    // Each geometry with the identity as parent matrix.
    void draw();

    std::vector<std::unique_ptr<Geometry>> geometries;
    std::shared_ptr<Material> material;
};
