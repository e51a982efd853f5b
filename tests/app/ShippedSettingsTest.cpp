#include "app/settings/GameSettings.h"
#include "app/settings/SettingsReader.h"
#include "framework/Camera.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Corners of everything the stadium shows: walls 150 high around x -75..75, z -125..125, and the
// goals behind the end walls, 24 wide, 16 high and 12 deep.
std::vector<glm::vec3> stadiumCorners()
{
    std::vector<glm::vec3> corners;
    for (float x : {-75.0f, 75.0f})
        for (float y : {0.0f, 150.0f})
            for (float z : {-125.0f, 125.0f})
                corners.emplace_back(x, y, z);
    for (float x : {-12.0f, 12.0f})
        for (float y : {0.0f, 16.0f})
            for (float z : {-137.0f, 137.0f})
                corners.emplace_back(x, y, z);
    return corners;
}

// From wherever a follow camera's eye may be, the farthest wall, goal and roof corner lies within
// the shipped far distance (a view's depth is never more than the straight distance), so no part
// of the far end is clipped and the sky never shows through it.
TEST(ShippedSettings, FarDistanceReachesAcrossTheWholeStadium)
{
    const SettingsReader reader("assets/settings.ini");
    ASSERT_EQ(reader.ParseError(), 0);
    const GameSettings settings = readGameSettings(reader);

    float farthest = 0.0f;
    for (const RoomBox& box : stadiumRoom(Camera::kWallMargin))
        for (float x : {box.min.x, box.max.x})
            for (float y : {box.min.y, box.max.y})
                for (float z : {box.min.z, box.max.z})
                    for (const glm::vec3& corner : stadiumCorners())
                        farthest = std::max(farthest, glm::length(corner - glm::vec3(x, y, z)));
    EXPECT_GT(farthest, 300.0f); // the old 200 was short of it
    EXPECT_GE(settings.farDistance, farthest);
    // A file without the key keeps the described default.
    EXPECT_FLOAT_EQ(GameSettings{}.farDistance, 200.0f);
}

} // namespace
