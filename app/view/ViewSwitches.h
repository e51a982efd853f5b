#pragma once

// The display switches of F2 to F9 and the players' camera keys. The game keeps them and sets
// GL's polygon mode and face culling when they change; the match screen's update applies them
// to the cameras, drawing to the heads-up display.
struct ViewSwitches {
    bool overlayVisible = true;
    bool fpsVisible = true;
    bool faceCullingOn = true;
    bool wireframeOn = false;
    bool frustumCullingOn = false; // both cameras' cullingEnabled
    // Each player's camera key flips its value, and the camera then follows the ball while it
    // is true. Player 1's starts out of step with its camera (which follows the ball), so the
    // first press of its key changes nothing visible.
    bool cameraMode[2] = {true, false};
};
