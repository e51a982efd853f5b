#include "tests/app/MatchFixture.h"

#include "framework/Clock.h"
#include "framework/Framework.h"
#include "framework/Keyboard.h"
#include "tests/support/GlContext.h"

double MatchTest::now = 0.0;
std::set<int> MatchTest::heldKeys;

void MatchTest::SetUp()
{
    now = 0.0;
    heldKeys.clear();
    setClockSource([] { return now; });
    setKeySource([](int key) { return heldKeys.count(key) > 0; });

    window = openTestWindow(settings.width, settings.height);
    ASSERT_NE(window, nullptr);
    gameWindow = window;
    ASSERT_TRUE(initFramework());
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);

    keySwitches = KeySwitches{};
    clearKeyCommands();
    MatchSettings matchSettings;
    matchSettings.gameTimeMinutes = settings.gameTimeMinutes;
    match = std::make_unique<Match>(matchSettings);
    scene = std::make_unique<Scene>(settings);
    attachKeyCameras(scene->camera1.get(), scene->camera2.get());
    loop = startMatch(*scene);
}

void MatchTest::TearDown()
{
    attachKeyCameras(nullptr, nullptr);
    scene.reset();
    destroyFramework();
    match.reset();
    closeTestWindow(window);
    gameWindow = nullptr;
    setClockSource(nullptr);
    setKeySource({});
}

int MatchTest::frameAt(double seconds)
{
    now = seconds;
    runFrame(*scene, *match, loop);
    totalTicks += loop.ticksThisFrame;
    return loop.ticksThisFrame;
}

void MatchTest::playUntil(double until, double step)
{
    while (now + step <= until + 1e-9 && loopShouldContinue(loop, *match))
        frameAt(now + step);
}

void MatchTest::frameWithATick()
{
    while (frameAt(now + 1.0 / 60.0) == 0) {
    }
}
