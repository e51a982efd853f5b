// Frame times of the real game: the real scene, main loop, physics and foam in a visible
// 720 x 680 window. The game's clock is driven by the benchmark (one tick of 1/60 s per
// frame, so every frame does the same work); frame times are read on the steady clock.
// Each repetition measures, side by side: a clear-and-swap loop, play with both cars
// driving, and a kick-off with a fresh 10000-particle burst. Play and the kick-off are each
// measured in turns with a reference frame that shades every pixel of both views exactly
// once with the scene program (one full-view, textured, lit quad per view): the ratios to it
// say how many times over the game shades its pixels, whatever the machine.
//
//   frame_bench [repetitions] [variant-root]
//
// Run from the repository root under a display. With a variant root (a directory holding
// an assets/ tree, e.g. a copy with an edited shader) a second scene is built from it and
// measured in turn with the first in every repetition: the ratios variant / game compare
// the two under the same load.

#include "app/shell/Game.h"
#include "app/settings/GameSettings.h"
#include "app/view/Scene.h"
#include "bench/BenchStats.h"
#include "bench/DrivingScript.h"
#include "framework/PerFrameUniforms.h"
#include "framework/Shapes.h"
#include "sim/Match.h"
#include "sim/RigidBody.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kDefaultRepetitions = 5;
constexpr int kClearFrames = 240;
constexpr int kPlayFrames = 300;
constexpr int kFoamFrames = 240; // the first 4 s of the 5.3 s kick-off: the burst is still whole
constexpr int kInterleaveFrames = 6; // frames a scene runs in a row when scenes are compared
constexpr double kPlayTargetFps = 60.0;
constexpr double kFoamTargetFps = 30.0;

double simulatedNow = 0.0;

double cpuMilliseconds(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) * 1e-6;
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string oneMinute;
    file >> oneMinute;
    return oneMinute;
}

// Wall time is what a player sees. CPU time is the work itself: the main thread's, and the
// whole process's (main thread plus the driver's rasteriser threads), which other load on
// a shared machine stretches less than the wall time.
struct PhaseSamples {
    std::vector<double> wallMs;
    std::vector<double> mainCpuMs;
    std::vector<double> processCpuMs;
};

struct PhaseResult {
    double medianMs = 0.0;
    double p95Ms = 0.0;
    double mainCpuMs = 0.0;
    double processCpuMs = 0.0;
};

PhaseResult summarise(const PhaseSamples& samples)
{
    return {median(samples.wallMs), percentile(samples.wallMs, 95.0), median(samples.mainCpuMs),
            median(samples.processCpuMs)};
}

template <typename Frame>
void timeFrame(PhaseSamples& samples, Frame&& frame)
{
    const double mainStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = BenchClock::now();
    frame();
    samples.wallMs.push_back(millisecondsBetween(start, BenchClock::now()));
    samples.mainCpuMs.push_back(cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - mainStart);
    samples.processCpuMs.push_back(cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart);
}

// One game (its own window, scene, match and loop). Games take turns; the clock is shared.
struct BenchScene {
    std::string name;
    std::unique_ptr<Game> game;
};

class FrameBench {
public:
    bool open(const std::string& variantRoot);
    void close();
    void warmUp();
    PhaseResult clearAndSwap();
    // One result per scene, then the reference frame's, measured in turns with them.
    std::vector<PhaseResult> play();
    std::vector<PhaseResult> foamKickoff();
    bool referenceCoversTheWindow();

    std::vector<BenchScene> scenes;

private:
    bool addScene(const std::string& name, const std::string& root);
    template <typename Frame>
    std::vector<PhaseResult> interleave(int framesPerScene, Frame&& frame);
    void gameFrame(BenchScene& bench)
    {
        simulatedNow += kTickSeconds;
        bench.game->frame();
    }
    // Picks up after another scene's frames: this scene's next frame is one tick long.
    void resume(BenchScene& bench) { bench.game->loop().lastTime = simulatedNow; }
    void finishKickoff(BenchScene& bench)
    {
        while (bench.game->match().state().kickoffActive)
            gameFrame(bench);
    }
    void referenceFrame(); // draws it; presentReference shows it
    void presentReference()
    {
        glfwPollEvents();
        glfwSwapBuffers(scenes[0].game->window());
    }

    std::unique_ptr<Geometry> referenceQuad; // the whole view in clip space, lit like a wall

    GameSettings settings; // the defaults: 720 x 680, as the game ships
    int playFrame = 0;
};

bool FrameBench::addScene(const std::string& name, const std::string& root)
{
    char* home = getcwd(nullptr, 0);
    if (!home || chdir(root.c_str()) != 0) {
        std::free(home);
        return false;
    }
    // The game as it plays, but silent, without pads, recording nothing, and on the bench's
    // clock; a match that outlasts the benchmark.
    GameSettings outlasting = settings;
    outlasting.gameTimeMinutes = 24 * 60.0;
    GameOptions options;
    options.clock = [] { return simulatedNow; };
    options.sound = false;
    options.pads = false;
    std::string error;
    BenchScene bench{name, Game::open(outlasting, std::move(options), error)};
    const bool back = chdir(home) == 0;
    std::free(home);
    if (!bench.game) {
        std::cout << "frame_bench: " << error << std::endl;
        return false;
    }
    // The opening help stays out of the picture, as after a player's first key.
    bench.game->flow().keyPressed();
    // Half a tick in hand: each 1/60 s frame then runs exactly one tick despite rounding.
    bench.game->loop().tickAccumulator = 0.5;
    scenes.push_back(std::move(bench));
    return back;
}

bool FrameBench::open(const std::string& variantRoot)
{
    tuneGraphicsDriver(); // as the game does before any GL work
    if (!addScene("game", "."))
        return false;
    // A plane facing the viewer with corners at +-1: drawn with the identity view-projection
    // it covers the viewport once. The wall's material: textured and lit by the scene program.
    referenceQuad = std::make_unique<Geometry>(glm::mat4(1.0f), createPlaneGeometry(2.0f, 2.0f, 1.0f, 1.0f),
                                               scenes[0].game->scene().wallMaterial);
    referenceQuad->transform(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    return variantRoot.empty() || addScene("variant", variantRoot);
}

// The same window, views and swap as a game frame, with each view's pixels shaded once by
// the scene program's lit path, under the view's camera and lights.
void FrameBench::referenceFrame()
{
    glfwMakeContextCurrent(scenes[0].game->window());
    Scene& scene = scenes[0].game->scene();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int view = 0; view < 2; ++view) {
        glViewport(0, view == 0 ? scene.height / 2 : 0, scene.width, scene.height / 2);
        Camera& camera = view == 0 ? *scene.camera1 : *scene.camera2;
        setPerFrameUniforms(*scene.textureProgram, *scene.directionalLight, *scene.pointLight,
                            scene.settings.brightness, *scene.skyboxProgram, camera);
        currentCamera = &camera;
        glUseProgram(scene.textureProgram->handle);
        scene.textureProgram->setUniform("viewProjMatrix", glm::mat4(1.0f));
        referenceQuad->draw(glm::mat4(1.0f));
    }
}

// The reference must cover the whole window, or the ratios to it mean nothing: no pixel may
// keep the clear colour.
bool FrameBench::referenceCoversTheWindow()
{
    referenceFrame();
    std::vector<unsigned char> pixels(size_t(settings.width) * settings.height * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, settings.width, settings.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    presentReference();
    for (size_t i = 0; i < pixels.size(); i += 4) {
        if (pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255)
            return false;
    }
    return true;
}

void FrameBench::close()
{
    if (!scenes.empty())
        glfwMakeContextCurrent(scenes[0].game->window());
    referenceQuad.reset();
    while (!scenes.empty())
        scenes.pop_back();
}

// The opening kick-off and some play in every scene: the driver compiles its per-state
// shader variants on first use.
void FrameBench::warmUp()
{
    for (BenchScene& bench : scenes) {
        resume(bench);
        finishKickoff(bench);
        for (int i = 0; i < 60; ++i) {
            bench.game->keyboard().holdOnly(drivingKeysAt(playFrame++));
            gameFrame(bench);
        }
        bench.game->keyboard().holdOnly({});
    }
}

PhaseResult FrameBench::clearAndSwap()
{
    PhaseSamples samples;
    GLFWwindow* window = scenes[0].game->window();
    glfwMakeContextCurrent(window);
    glViewport(0, 0, settings.width, settings.height);
    for (int i = 0; i < kClearFrames; ++i) {
        timeFrame(samples, [&] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glfwPollEvents();
            glfwSwapBuffers(window);
        });
    }
    return summarise(samples);
}

// Every scene gets frames of its own in turn, a few at a time, so that the scenes of a
// comparison meet the same load on the machine.
template <typename Frame>
std::vector<PhaseResult> FrameBench::interleave(int framesPerScene, Frame&& frame)
{
    std::vector<PhaseSamples> samples(scenes.size() + 1); // the scenes', then the reference's
    for (int done = 0; done < framesPerScene; done += kInterleaveFrames) {
        const int end = std::min(done + kInterleaveFrames, framesPerScene);
        for (size_t s = 0; s < scenes.size(); ++s) {
            resume(scenes[s]);
            for (int i = done; i < end; ++i)
                timeFrame(samples[s], [&] { frame(scenes[s]); });
        }
        for (int i = done; i < end; ++i)
            timeFrame(samples.back(), [&] {
                referenceFrame();
                presentReference();
            });
    }
    std::vector<PhaseResult> results;
    for (const PhaseSamples& scene : samples)
        results.push_back(summarise(scene));
    return results;
}

std::vector<PhaseResult> FrameBench::play()
{
    std::vector<PhaseResult> results = interleave(kPlayFrames, [&](BenchScene& bench) {
        bench.game->keyboard().holdOnly(drivingKeysAt(playFrame++));
        gameFrame(bench);
    });
    for (BenchScene& bench : scenes)
        bench.game->keyboard().holdOnly({});
    return results;
}

// A goal with the ball on the centre spot: the burst's 10000 particles rise in front of both
// cameras, the most foam either view ever shows at once. Every scene bursts its own foam; the
// kick-off's 5.3 s are shared among the scenes, so each measures the first part of its burst.
std::vector<PhaseResult> FrameBench::foamKickoff()
{
    Pose centre;
    centre.p = glm::vec3(0.0f, 10.0f, 0.0f);
    for (BenchScene& bench : scenes) {
        // A goal reported for the next tick, with the ball on the centre spot.
        BodyState ball = bench.game->match().ball();
        ball.pose = centre;
        bench.game->match().setBall(ball);
        bench.game->match().mutableState().ballInRedGoal = true;
    }

    const int framesPerScene = kFoamFrames / static_cast<int>(scenes.size());
    std::vector<PhaseResult> results = interleave(framesPerScene, [&](BenchScene& bench) { gameFrame(bench); });
    for (BenchScene& bench : scenes)
        finishKickoff(bench);
    return results;
}

std::string fixed(double value, int decimals)
{
    return BenchTable::number(value, decimals);
}

double medianOf(const std::vector<PhaseResult>& results, double PhaseResult::*field)
{
    std::vector<double> values;
    for (const auto& result : results)
        values.push_back(result.*field);
    return median(values);
}

std::string verdict(double medianMs, double targetFps)
{
    return ">= " + fixed(targetFps, 0) + " fps: " + (1000.0 / medianMs >= targetFps ? "met" : "missed");
}

struct SceneResults {
    std::vector<PhaseResult> plays, foams;
    std::vector<double> playOverClear, foamOverPlay, playOverReference, foamOverReference;
};

}

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRepetitions;
    const std::string variantRoot = argc > 2 ? argv[2] : "";

    FrameBench bench;
    if (!bench.open(variantRoot)) {
        std::cout << "frame_bench: no OpenGL 4.3 core window (is DISPLAY set?) or no variant at " << variantRoot
                  << std::endl;
        return 1;
    }
    const std::string loadBefore = loadAverage();
    bench.warmUp();
    if (!bench.referenceCoversTheWindow()) {
        std::cout << "frame_bench: the reference frame leaves pixels of the window unshaded" << std::endl;
        return 1;
    }

    std::vector<PhaseResult> clears, playReferences, foamReferences;
    std::vector<SceneResults> results(bench.scenes.size());
    std::vector<double> variantPlayRatio, variantFoamRatio;
    for (int r = 0; r < repetitions; ++r) {
        clears.push_back(bench.clearAndSwap());
        const std::vector<PhaseResult> plays = bench.play();
        const std::vector<PhaseResult> foams = bench.foamKickoff();
        playReferences.push_back(plays.back());
        foamReferences.push_back(foams.back());
        for (size_t s = 0; s < bench.scenes.size(); ++s) {
            SceneResults& scene = results[s];
            scene.plays.push_back(plays[s]);
            scene.foams.push_back(foams[s]);
            scene.playOverClear.push_back(plays[s].medianMs / clears.back().medianMs);
            scene.foamOverPlay.push_back(foams[s].medianMs / plays[s].medianMs);
            scene.playOverReference.push_back(plays[s].medianMs / plays.back().medianMs);
            scene.foamOverReference.push_back(foams[s].medianMs / foams.back().medianMs);
            std::cout << "repetition " << r + 1 << " " << bench.scenes[s].name << ": clear "
                      << fixed(clears.back().medianMs, 2) << " ms, play " << fixed(plays[s].medianMs, 2)
                      << " ms (reference " << fixed(plays.back().medianMs, 2) << "), foam "
                      << fixed(foams[s].medianMs, 2) << " ms (reference " << fixed(foams.back().medianMs, 2)
                      << ") (medians)" << std::endl;
        }
        if (results.size() > 1) {
            variantPlayRatio.push_back(results[1].plays.back().medianMs / results[0].plays.back().medianMs);
            variantFoamRatio.push_back(results[1].foams.back().medianMs / results[0].foams.back().medianMs);
        }
    }
    const double peakMiB = peakResidentMiB();
    std::vector<std::string> names;
    for (const BenchScene& scene : bench.scenes)
        names.push_back(scene.name);
    bench.close();

    std::cout << "\nFrames at 720 x 680, " << repetitions << " repetitions (medians of the repetitions), load average "
              << loadBefore << " before and " << loadAverage() << " after\n\n";
    BenchTable table({"frames", "median ms", "p95 ms", "median fps", "CPU ms main", "CPU ms all", "target"});
    auto addPhase = [&](const std::string& name, const std::vector<PhaseResult>& phase, const std::string& target) {
        const double medianMs = medianOf(phase, &PhaseResult::medianMs);
        table.addRow({name, fixed(medianMs, 2), fixed(medianOf(phase, &PhaseResult::p95Ms), 2),
                      fixed(1000.0 / medianMs, 1), fixed(medianOf(phase, &PhaseResult::mainCpuMs), 2),
                      fixed(medianOf(phase, &PhaseResult::processCpuMs), 2), target});
    };
    addPhase("clear and swap", clears, "");
    addPhase("reference, beside play", playReferences, "");
    addPhase("reference, beside the kick-off", foamReferences, "");
    for (size_t s = 0; s < results.size(); ++s) {
        const std::string suffix = results.size() > 1 ? " [" + names[s] + "]" : "";
        addPhase("play" + suffix, results[s].plays,
                 verdict(medianOf(results[s].plays, &PhaseResult::medianMs), kPlayTargetFps));
        addPhase("foam kick-off, 10000 particles" + suffix, results[s].foams,
                 verdict(medianOf(results[s].foams, &PhaseResult::medianMs), kFoamTargetFps));
    }
    table.print();

    std::cout << "\n";
    BenchTable ratios({"ratio (medians of frame time, side by side)", "value"});
    for (size_t s = 0; s < results.size(); ++s) {
        const std::string suffix = results.size() > 1 ? " [" + names[s] + "]" : "";
        ratios.addRow({"play / clear" + suffix, fixed(median(results[s].playOverClear), 2)});
        ratios.addRow({"foam / play" + suffix, fixed(median(results[s].foamOverPlay), 2)});
        ratios.addRow({"play / reference" + suffix, fixed(median(results[s].playOverReference), 2)});
        ratios.addRow({"foam / reference" + suffix, fixed(median(results[s].foamOverReference), 2)});
    }
    if (!variantPlayRatio.empty()) {
        ratios.addRow({"variant / game, play", fixed(median(variantPlayRatio), 3)});
        ratios.addRow({"variant / game, foam", fixed(median(variantFoamRatio), 3)});
    }
    ratios.addRow({"peak resident memory", fixed(peakMiB, 0) + " MiB"});
    ratios.print();
    return 0;
}
