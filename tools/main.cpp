// ovu_assetgen [assets-folder]: writes the game's binary assets (textures, skybox images, the foam
// image, models, the font, the desktop icon and the sounds) under the folder, "assets" by
// default. The output depends on nothing but this program and the font it copies, so every run
// writes the same bytes.

#include "tools/AssetGenerators.h"
#include "tools/ImageFiles.h"
#include "tools/TextMask.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : "assets";
    for (const char* folder : {"textures/skybox", "models", "fonts", "icons", "sounds"}) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(root) / folder, error);
        if (error) {
            std::printf("ovu_assetgen: cannot create %s/%s: %s\n", root.c_str(), folder, error.message().c_str());
            return 1;
        }
    }

    bool ok = true;
    ok = generatePitchTextures(root) && ok;
    ok = generateCrateTextures(root) && ok;
    ok = generateCrateModel(root) && ok;
    ok = generateGoalTextures(root) && ok;
    ok = generateGoalModel(root) && ok;
    ok = generateWheelAssets(root) && ok;
    ok = generateBottleAssets(root) && ok;
    ok = generateBallTextures(root) && ok;
    ok = generateHudTextures(root) && ok;
    ok = generateSkybox(root) && ok;
    ok = generateFoamImage(root) && ok;
    ok = generateIconImages(root) && ok;
    ok = copyFile(kFontSource, root + "/fonts/impact.ttf") && ok;
    ok = generateSounds(root) && ok;
    return ok ? 0 : 1;
}
