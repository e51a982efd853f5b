#pragma once

#include <string>
#include <unordered_map>
#include <utility>

// Ready-made GLSL 4.30 programs by name: (vertex source, fragment source). The names are
// "color", "cookTorrance", "environmentMap", "phongGouraud", "phongGouraudBonus",
// "phongPhong", "phongPhongBonus", "specularMap", "texture" and "textureBonus"; build one
// with Shader(Shader::FromSource{}, entry.first, entry.second).
extern const std::unordered_map<std::string, std::pair<std::string, std::string>> builtinShaders;
