#include "tools/AssetGenerators.h"
#include "tools/GoalLayout.h"
#include "tools/MeshBuilder.h"

namespace {

glm::vec2 uvOf(const PixelRect& r, glm::vec2 local)
{
    return r.uv(kGoalTextureSize, local);
}

// A rectangle given in goal space, facing `normal`; its texture runs s along `right`, t against `up`.
void goalPanel(MeshBuilder& mesh, glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 halfSize, glm::vec2 uvMin,
               glm::vec2 uvMax, glm::vec3 normal)
{
    glm::vec3 r = goalDirectionToModel(right);
    const glm::vec3 u = goalDirectionToModel(up);
    // Goal space is left-handed against the model's axes; turn the rectangle over where needed
    // (same corners, same texture coordinates, opposite winding).
    if (glm::dot(glm::cross(r, u), goalDirectionToModel(normal)) < 0.0f) {
        r = -r;
        std::swap(uvMin.x, uvMax.x);
    }
    mesh.panel(goalToModel(centre), r, u, halfSize, uvMin, uvMax);
}

// Emits a piece and its mirror image about gy = 8 (pieces that are symmetric themselves pass once).
void mirrored(MeshBuilder& mesh, glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 halfSize, glm::vec2 uvMin,
              glm::vec2 uvMax, glm::vec3 normal)
{
    goalPanel(mesh, centre, right, up, halfSize, uvMin, uvMax, normal);
    const glm::vec3 flip(1.0f, -1.0f, 1.0f);
    const glm::vec3 mirroredCentre(centre.x, 2.0f * kGoalMirrorY - centre.y, centre.z);
    goalPanel(mesh, mirroredCentre, right * flip, up * flip, halfSize, uvMin, uvMax, normal * flip);
}

const glm::vec3 GX(1, 0, 0), GY(0, 1, 0), GD(0, 0, 1);

void addFrame(MeshBuilder& mesh)
{
    // Bars use the banded strips: s spans 24 units centred on the bar's middle, so bands meet
    // symmetrically; posts run 16 units, the s range 4..20 of 24.
    const glm::vec2 postS(4.0f / 24.0f, 20.0f / 24.0f);
    const float postX = kGoalHalfWidth - 0.5f * kPostWidth;
    for (float side : {-1.0f, 1.0f}) {
        goalPanel(mesh, {side * postX, kGoalMirrorY, 0.0f}, GY, GX, {kGoalMirrorY, 0.5f * kPostWidth},
                  uvOf(kGoalBarFront, {postS.x, 0}), uvOf(kGoalBarFront, {postS.y, 1}), -GD);
        goalPanel(mesh, {side * (kGoalHalfWidth - kPostWidth), kGoalMirrorY, 0.5f * kPostWidth}, GY, GD,
                  {kGoalMirrorY, 0.5f * kPostWidth}, uvOf(kGoalBarSide, {postS.x, 0}), uvOf(kGoalBarSide, {postS.y, 1}), -side * GX);
        goalPanel(mesh, {side * postX, kGoalMirrorY, kPostWidth}, GY, GX, {kGoalMirrorY, 0.5f * kPostWidth},
                  uvOf(kGoalBarSide, {postS.x, 0}), uvOf(kGoalBarSide, {postS.y, 1}), GD);
    }
    // Crossbar (and, mirrored, the goal-line bar under the floor with its top as the goal line).
    mirrored(mesh, {0.0f, kGoalHeight + 0.5f * kBarHeight, 0.0f}, GX, GY, {kGoalHalfWidth, 0.5f * kBarHeight},
             uvOf(kGoalBarFront, {0, 0}), uvOf(kGoalBarFront, {1, 1}), -GD);
    const float innerHalf = kGoalHalfWidth - kPostWidth;
    mirrored(mesh, {0.0f, kGoalHeight, 0.5f * kPostWidth}, GX, GD, {innerHalf, 0.5f * kPostWidth},
             uvOf(kGoalBarSide, {0.5f - innerHalf / 24.0f, 0}), uvOf(kGoalBarSide, {0.5f + innerHalf / 24.0f, 1}), -GY);
}

void addLining(MeshBuilder& mesh)
{
    const float sideDepth = kGoalDepth - kPostWidth;
    const float midDepth = kPostWidth + 0.5f * sideDepth;
    goalPanel(mesh, {0.0f, kGoalMirrorY, kGoalDepth}, GX, GY, {kGoalHalfWidth, kGoalMirrorY},
              uvOf(kGoalBackWall, {0, 0}), uvOf(kGoalBackWall, {1, 1}), -GD);
    for (float side : {-1.0f, 1.0f})
        goalPanel(mesh, {side * kGoalHalfWidth, kGoalMirrorY, midDepth}, GD, GY, {0.5f * sideDepth, kGoalMirrorY},
                  uvOf(kGoalSideWall, {0, 0}), uvOf(kGoalSideWall, {1, 1}), -side * GX);
    mirrored(mesh, {0.0f, 0.0f, midDepth}, GX, GD, {kGoalHalfWidth, 0.5f * sideDepth}, uvOf(kGoalFloor, {0, 0}),
             uvOf(kGoalFloor, {1, 1}), GY);
}

void addNets(MeshBuilder& mesh)
{
    const float back = kGoalDepth - kNetInset, front = kPostWidth;
    const float halfWidth = kGoalHalfWidth - kNetInset, halfHeight = kGoalMirrorY - kNetInset;
    const float depth = back - front, midDepth = 0.5f * (back + front);
    auto netUv = [](float width, float height) {
        return uvOf(kGoalNet, {width * kNetTexelsPerUnit / kGoalNet.width(), height * kNetTexelsPerUnit / kGoalNet.height()});
    };
    goalPanel(mesh, {0.0f, kGoalMirrorY, back}, GX, GY, {halfWidth, halfHeight}, uvOf(kGoalNet, {0, 0}),
              netUv(2.0f * halfWidth, 2.0f * halfHeight), -GD);
    for (float side : {-1.0f, 1.0f})
        goalPanel(mesh, {side * halfWidth, kGoalMirrorY, midDepth}, GD, GY, {0.5f * depth, halfHeight},
                  uvOf(kGoalNet, {0, 0}), netUv(depth, 2.0f * halfHeight), -side * GX);
    mirrored(mesh, {0.0f, kNetInset, midDepth}, GX, GD, {halfWidth, 0.5f * depth}, uvOf(kGoalNet, {0, 0}),
             netUv(2.0f * halfWidth, depth), GY);
}

} // namespace

bool generateGoalModel(const std::string& root)
{
    MeshBuilder mesh;
    // One draw call in list order: the lining first, so that the nets' soft strand edges blend
    // over it rather than hide it behind their depth.
    addLining(mesh);
    addFrame(mesh);
    addNets(mesh);
    return mesh.writeObj(root + "/models/bierkisteGOAL.obj", "goal");
}
