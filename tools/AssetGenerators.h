#pragma once

#include <string>

// Each writes its files under `root` (the game's assets/ folder, with its textures/, textures/skybox/,
// models/ and fonts/ subfolders already made) and returns false if any file could not be written.

bool generatePitchTextures(const std::string& root);  // groundmap.dds, hexagon.dds
bool generateCrateTextures(const std::string& root);  // cratesmart.dds, cratesmartRed.dds
bool generateCrateModel(const std::string& root);     // bierkistesmart.obj
bool generateGoalTextures(const std::string& root);   // goalBlue.dds, goalRed.dds
bool generateGoalModel(const std::string& root);      // bierkisteGOAL.obj
bool generateWheelAssets(const std::string& root);    // wheels.dds, wheels.obj
bool generateBottleAssets(const std::string& root);   // Flasche3.dds, jarracerbezaLow.obj
bool generateBallTextures(const std::string& root);   // ball.dds, ring.dds
bool generateHudTextures(const std::string& root);    // hud.dds, boost.dds
bool generateSkybox(const std::string& root);         // skybox/{right,left,top,bottom,front,back}.jpg
bool generateFoamImage(const std::string& root);      // schaumkugel.png
bool generateIconImages(const std::string& root);     // icons/ovu-{48,128,256}.png (not read by the game)
bool generateSounds(const std::string& root);         // sounds/*.wav: engine and boost loops, the one-shots
