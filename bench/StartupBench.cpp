// Start-up time: from the start of the process to the first presented frame, and how it
// splits. Every run is a fresh process (a child of this one) that starts the game the way
// the game does (same calls, same order) and reports when each stage ended. Runs are made
// with Mesa's shader cache cold (a new, empty cache directory) and warm (a directory that an
// earlier run filled), alternately, and the medians are printed.
//
//   startup_bench [runs]     (default 5 of each; run from the repository root under a display)

#include "app/shell/Game.h"
#include "app/settings/GameSettings.h"
#include "bench/BenchStats.h"
#include "app/settings/SettingsReader.h"
#include "framework/Texture.h"

#include <GL/glew.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kDefaultRuns = 5;
constexpr double kTargetWarmSeconds = 1.0;
const char* const kSpawnTimeVariable = "OVU_BENCH_SPAWN_NS"; // steady-clock reading when the parent spawned us
const char* const kStagePrefix = "stage ";
const char* const kTexturePrefix = "texture ";
// The scene's textures, in its order.
const char* const kTextureFiles[] = {"ball.dds",   "groundmap.dds",     "hexagon.dds", "cratesmart.dds",
                                     "goalBlue.dds", "goalRed.dds",     "cratesmartRed.dds", "ring.dds",
                                     "hud.dds",    "boost.dds",         "Flasche3.dds", "wheels.dds"};

long long steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(BenchClock::now().time_since_epoch()).count();
}

// The child: the game's start-up up to its first frame, each stage reported on stdout as
// "stage <nanoseconds> <name>". Everything else it prints goes to stderr.
class StartupRun {
public:
    int run();

private:
    void stage(const char* name) { lines << kStagePrefix << steadyNanoseconds() << " " << name << "\n"; }

    std::ostringstream lines;
    std::ostringstream textureLines;
};

int StartupRun::run()
{
    stage("process start to main");
    std::streambuf* console = std::cout.rdbuf(std::cerr.rdbuf()); // the game's own lines are not results

    tuneGraphicsDriver();
    SettingsReader settingsReader("assets/settings.ini");
    const GameSettings settings = readGameSettings(settingsReader);
    // The game's own start-up, told as each stage ends; silent and without pads, as the
    // benchmark times the picture's way to the screen.
    GameOptions options;
    options.sound = false;
    options.pads = false;
    options.stageDone = [this](const char* name) { stage(name); };
    std::string error;
    std::unique_ptr<Game> game = Game::open(settings, std::move(options), error);
    if (!game)
        return 1;
    game->frame();
    stage("first frame");
    // The next frames still meet driver work done on first use (per-state shader variants).
    for (int i = 0; i < 9; ++i)
        game->frame();
    stage("frames 2 to 10");

    // The texture stage file by file, loaded once more: the cost of each file's upload, of
    // the mip levels the file stores (the asset generator writes whole chains; only a file
    // without them has the driver make them) (the files are in the page cache by now).
    for (const char* file : kTextureFiles) {
        const long long start = steadyNanoseconds();
        Texture texture(file);
        glFinish();
        textureLines << kTexturePrefix << steadyNanoseconds() - start << " " << file << "\n";
    }

    game.reset();
    std::cout.rdbuf(console);
    std::cout << lines.str() << textureLines.str() << std::flush;
    return 0;
}

// One child process: its stage names in order with their durations in seconds.
struct RunResult {
    bool ok = false;
    std::vector<std::pair<std::string, double>> stages;
    std::vector<std::pair<std::string, double>> textures; // file, seconds
};

RunResult spawnRun(const std::string& self, const std::string& cacheDir)
{
    RunResult result;
    std::filesystem::create_directories(cacheDir); // Mesa makes only the last level itself
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("MESA_SHADER_CACHE_DIR=", 0) != 0 && text.rfind(kSpawnTimeVariable, 0) != 0)
            environment.push_back(text);
    }
    environment.push_back("MESA_SHADER_CACHE_DIR=" + cacheDir);
    const long long spawnTime = steadyNanoseconds();
    environment.push_back(std::string(kSpawnTimeVariable) + "=" + std::to_string(spawnTime));
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string childFlag = "--child";
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), childFlag.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }

    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return result;

    std::istringstream lines(output);
    std::string line;
    long long previous = spawnTime;
    while (std::getline(lines, line)) {
        if (line.rfind(kTexturePrefix, 0) == 0) {
            std::istringstream fields(line.substr(std::string(kTexturePrefix).size()));
            long long took = 0;
            std::string file;
            fields >> took >> file;
            result.textures.emplace_back(file, static_cast<double>(took) * 1e-9);
            continue;
        }
        if (line.rfind(kStagePrefix, 0) != 0)
            continue;
        std::istringstream fields(line.substr(std::string(kStagePrefix).size()));
        long long at = 0;
        fields >> at;
        std::string name;
        std::getline(fields >> std::ws, name);
        result.stages.emplace_back(name, static_cast<double>(at - previous) * 1e-9);
        previous = at;
    }
    result.ok = !result.stages.empty();
    return result;
}

std::string fixed(double value, int decimals)
{
    return BenchTable::number(value, decimals);
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--child")
        return StartupRun().run();

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                          ("ovu-startup-bench-" + std::to_string(getpid()));
    const std::string warmCache = (scratch / "warm").string();

    // Fills the warm cache; these results count as neither. Mesa writes its cache entries from a
    // thread of its own, and a short run ends before it wrote them all: two runs fill it.
    for (int i = 0; i < 2; ++i) {
        if (!spawnRun(self, warmCache).ok) {
            std::cout << "startup_bench: the start-up run failed (is DISPLAY set?)" << std::endl;
            return 1;
        }
    }

    // Stage name -> seconds of every run, per cache state; the stage order of the first run.
    std::map<std::string, std::vector<double>> cold, warm;
    std::vector<double> coldTotal, warmTotal;
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> textureSeconds;
    for (int r = 0; r < runs; ++r) {
        for (bool isWarm : {false, true}) {
            const std::string cache = isWarm ? warmCache : (scratch / ("cold-" + std::to_string(r))).string();
            const RunResult result = spawnRun(self, cache);
            if (!result.ok) {
                std::cout << "startup_bench: a start-up run failed" << std::endl;
                return 1;
            }
            auto& stages = isWarm ? warm : cold;
            double total = 0.0;
            for (const auto& [name, seconds] : result.stages) {
                if (order.size() < result.stages.size() && std::find(order.begin(), order.end(), name) == order.end())
                    order.push_back(name);
                stages[name].push_back(seconds);
                if (name != "frames 2 to 10")
                    total += seconds;
            }
            (isWarm ? warmTotal : coldTotal).push_back(total);
            for (const auto& [file, seconds] : result.textures)
                textureSeconds[file].push_back(seconds);
        }
    }
    std::filesystem::remove_all(scratch);

    std::cout << "Start-up to the first presented frame, " << runs
              << " fresh processes each with Mesa's shader cache cold and warm (medians)\n\n";
    BenchTable table({"stage", "cold cache ms", "warm cache ms"});
    for (const std::string& name : order) {
        if (name == "frames 2 to 10")
            continue;
        table.addRow({name, fixed(median(cold[name]) * 1e3, 1), fixed(median(warm[name]) * 1e3, 1)});
    }
    table.addRow({"total: process start to first frame", fixed(median(coldTotal) * 1e3, 0),
                  fixed(median(warmTotal) * 1e3, 0)});
    table.addRow({"then frames 2 to 10", fixed(median(cold["frames 2 to 10"]) * 1e3, 0),
                  fixed(median(warm["frames 2 to 10"]) * 1e3, 0)});
    table.print();

    std::cout << "\nThe texture stage by file (loaded again after the first frame)\n\n";
    BenchTable textures({"texture", "ms"});
    for (const char* file : kTextureFiles)
        textures.addRow({file, fixed(median(textureSeconds[file]) * 1e3, 1)});
    textures.print();

    const bool met = median(warmTotal) < kTargetWarmSeconds;
    std::cout << "\ntarget: under " << fixed(kTargetWarmSeconds, 1) << " s with a warm cache: "
              << (met ? "met" : "missed") << std::endl;
    return 0;
}
