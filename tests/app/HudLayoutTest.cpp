#include "app/view/HudLayout.h"
#include "app/view/HudText.h"
#include "app/view/ScreenShade.h"
#include "effects/TextRenderer.h"
#include "framework/Geometry.h"
#include "framework/Shader.h"
#include "framework/Shapes.h"
#include "framework/Texture.h"
#include "framework/TextureMaterial.h"
#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The heads-up texts with the game's real font and shaders, in windows from 320 to 3840 pixels
// wide: measured extents for every width and text, and real frames read back for a few.

namespace {

struct Window {
    int width, height;
};

// The box a text covers when drawn at a placement.
ScreenBox drawnBox(const TextBox& text, const TextPlacement& at)
{
    const TextBox s = text.scaled(at.scale);
    return {at.x + s.left, at.y + s.bottom, at.x + s.right, at.y + s.top};
}

bool inside(const ScreenBox& inner, const ScreenBox& outer, float tolerance = 1e-3f)
{
    return inner.left >= outer.left - tolerance && inner.right <= outer.right + tolerance &&
           inner.bottom >= outer.bottom - tolerance && inner.top <= outer.top + tolerance;
}

// Ink of a frame cleared to white: the pixels that are not white, inclusive, y up.
struct Ink {
    bool empty = true;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<bool> columns, rows;
};

// Text's ink on the white page (and on the result's white band).
bool darkPixel(const uint8_t* rgba)
{
    return rgba[0] <= 200 || rgba[1] <= 200 || rgba[2] <= 200;
}

// The pixels of an RGBA frame (bottom row first) for which `inked` holds.
Ink scanInk(const std::vector<uint8_t>& pixels, int width, int height, const std::function<bool(const uint8_t*)>& inked)
{
    Ink ink;
    ink.columns.assign(width, false);
    ink.rows.assign(height, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!inked(&pixels[(size_t(y) * width + x) * 4]))
                continue;
            ink.columns[x] = ink.rows[y] = true;
            if (ink.empty) {
                ink.empty = false;
                ink.minX = ink.maxX = x;
                ink.minY = ink.maxY = y;
            }
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

class HudTextTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        textProgram = std::make_shared<Shader>("text.vert", "text.frag");
        text = std::make_unique<TextRenderer>(textProgram);
        ASSERT_EQ(text->glyphs.size(), 128u) << "the game's font assets/fonts/impact.ttf is missing";
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    void TearDown() override
    {
        text.reset();
        textProgram.reset();
        GlTest::TearDown();
    }

    // Draws into an off-screen frame of the window's size, cleared to white, with the game's text
    // projection, and returns its ink.
    Ink renderInk(const Window& window, const std::function<void()>& draw)
    {
        GLuint framebuffer = 0, colour = 0, depth = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, window.width, window.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, window.width, window.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

        glViewport(0, 0, window.width, window.height);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(textProgram->handle);
        textProgram->setUniform("projection",
                                glm::ortho(0.0f, float(window.width), 0.0f, float(window.height)));
        draw();

        std::vector<uint8_t> pixels(size_t(window.width) * window.height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window.width, window.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        lastFrame = pixels;
        lastWidth = window.width;
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
        glDeleteFramebuffers(1, &framebuffer);

        return scanInk(pixels, window.width, window.height,
                       darkPixel);
    }

    // What OCR reads in the last frame renderInk drew, one line per text line, blanks dropped.
    std::vector<std::string> readLastFrame(const Window& window)
    {
        TempDir dir;
        const std::string image = dir.path() + "/frame.pgm";
        {
            std::ofstream out(image, std::ios::binary);
            out << "P5\n" << window.width << " " << window.height << "\n255\n";
            for (int y = window.height - 1; y >= 0; --y) // PGM rows run from the top
                for (int x = 0; x < window.width; ++x)
                    out.put(char(lastFrame[(size_t(y) * window.width + x) * 4 + 1]));
        }
        std::vector<std::string> lines;
        FILE* ocr = popen(("tesseract '" + image + "' stdout --psm 6 2>/dev/null").c_str(), "r");
        if (!ocr)
            return lines;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, ocr)) {
            std::string line;
            for (const char* c = buffer; *c; ++c)
                if (!std::isspace(static_cast<unsigned char>(*c)))
                    line += *c;
            if (!line.empty())
                lines.push_back(line);
        }
        pclose(ocr);
        return lines;
    }

    // The first and last inked column of the last frame within a band of rows (top, bottom).
    std::pair<int, int> inkColumns(std::pair<int, int> band) const
    {
        int left = lastWidth, right = -1;
        for (int y = band.second; y <= band.first; ++y) {
            for (int x = 0; x < lastWidth; ++x) {
                if (darkPixel(&lastFrame[(size_t(y) * lastWidth + x) * 4])) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return {left, right};
    }

    std::shared_ptr<Shader> textProgram;
    std::unique_ptr<TextRenderer> text;
    std::vector<uint8_t> lastFrame;
    int lastWidth = 0;
};

struct Result {
    const char* message;
    float scale;
    const char* verdict; // against the computer; empty between two players
    int blue, red;
};
// message                     scale  verdict      final score
const Result kResults[] = {
    {"Team Blau hat gewonnen!", 2.0f, "",          3, 1},
    {"Team Rot hat gewonnen!",  2.0f, "You lost",  0, 12},
    {"Unentschieden!",          3.0f, "",          2, 2},
    {"Team Blau hat gewonnen!", 2.0f, "You won!",  1, 0},
};

// Runs of inked rows from the top: the message's, the verdict's (if any) and the score's band.
std::vector<std::pair<int, int>> inkBands(const std::vector<bool>& rows)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = int(rows.size()) - 1; y >= 0; --y) {
        if (!rows[y])
            continue;
        if (bands.empty() || bands.back().second != y + 1)
            bands.push_back({y, y});
        else
            bands.back().second = y;
    }
    return bands;
}

TEST_F(HudTextTest, ResultLinesFitEveryWidthCentredOneUnderTheOther)
{
    for (const Result& r : kResults) {
        SCOPED_TRACE(r.message);
        const TextBox message = text->measureText(r.message);
        const TextBox verdict = text->measureText(r.verdict);
        const TextBox score = text->measureText(finalScoreText(r.blue, r.red));
        for (int height : {240, 680, 2160}) {
            for (int width = 320; width <= 3840; width += 4) {
                SCOPED_TRACE(width);
                const float w = float(width);
                const ResultLayout layout = layoutResultScreen(message, r.scale, verdict, score, width, height);
                const ScreenBox margins{0.05f * w, 0.05f * float(height), 0.95f * w, 0.95f * float(height)};
                const ScreenBox drawn = drawnBox(message, layout.message);
                ASSERT_TRUE(inside(drawn, margins)) << drawn.left << ".." << drawn.right;
                EXPECT_FLOAT_EQ(layout.message.y, 0.5f * float(height));
                EXPECT_NEAR(drawn.left + drawn.right, w, 0.5f);
                // The given scale, or as large as the margins allow (across, or from the top and
                // bottom: a low window shrinks the lines to keep them all in).
                EXPECT_LE(layout.message.scale, r.scale);
                if (height >= 680) {
                    EXPECT_TRUE(layout.message.scale == r.scale ||
                                std::abs(drawn.right - drawn.left - 0.9f * w) < 0.01f * w);
                }
                ScreenBox last = drawn;
                if (!verdict.empty()) {
                    const ScreenBox said = drawnBox(verdict, layout.verdict);
                    ASSERT_TRUE(inside(said, margins));
                    EXPECT_LT(said.top, last.bottom);
                    EXPECT_LT(layout.verdict.scale, layout.message.scale);
                    EXPECT_NEAR(said.left + said.right, w, 0.5f);
                    last = said;
                }
                const ScreenBox below = drawnBox(score, layout.score);
                ASSERT_TRUE(inside(below, margins));
                EXPECT_LT(below.top, last.bottom);
                EXPECT_LT(layout.score.scale, layout.message.scale);
                EXPECT_NEAR(below.left + below.right, w, 0.5f);
            }
        }
    }
    // The default window cuts every message at its described size; 1280 x 720 fits them all.
    for (const Result& r : kResults) {
        const TextBox message = text->measureText(r.message);
        const TextBox verdict = text->measureText(r.verdict);
        const TextBox score = text->measureText(finalScoreText(r.blue, r.red));
        EXPECT_LT(layoutResultScreen(message, r.scale, verdict, score, 720, 680).message.scale, r.scale);
        EXPECT_FLOAT_EQ(layoutResultScreen(message, r.scale, verdict, score, 1280, 720).message.scale, r.scale);
    }
}

// Real frames: the whole message, the verdict and the score are on screen, inside the margins,
// one below the other, each line's ink centred on the window's middle within 2 pixels.
TEST_F(HudTextTest, ResultScreenShowsEveryLineWholeAndCentred)
{
    const ScreenShade shade; // the light band behind the texts
    for (Window window : {Window{320, 680}, Window{720, 680}, Window{1280, 720}, Window{1920, 1080}, Window{3840, 680}}) {
        for (const Result& r : kResults) {
            SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height) + " " + r.message + " " +
                         r.verdict);
            const Ink ink = renderInk(window, [&] {
                drawResultTexts(*text, *textProgram, shade, r.message, r.scale, r.verdict, r.blue, r.red, window.width,
                                window.height);
            });
            ASSERT_FALSE(ink.empty);
            const float w = float(window.width);
            EXPECT_GE(ink.minX, 0.05f * w - 1.0f);
            EXPECT_LE(ink.maxX, 0.95f * w + 1.0f);
            // Nothing cut: the ink is as wide as the measured message.
            const TextBox message = text->measureText(r.message);
            const ResultLayout layout = layoutResultScreen(message, r.scale, text->measureText(r.verdict),
                                                           text->measureText(finalScoreText(r.blue, r.red)),
                                                           window.width, window.height);
            EXPECT_NEAR(ink.maxX - ink.minX + 1, message.width() * layout.message.scale, 3.0f);
            // Bands of ink: the message's around the middle of the window, the others below.
            const auto bands = inkBands(ink.rows);
            ASSERT_EQ(bands.size(), *r.verdict ? 3u : 2u);
            EXPECT_GT(bands[0].first, window.height / 2);
            for (size_t k = 0; k < bands.size(); ++k) {
                if (k > 0) {
                    EXPECT_LT(bands[k].first, bands[k - 1].second);
                }
                const auto [left, right] = inkColumns(bands[k]);
                EXPECT_NEAR(0.5f * float(left + right + 1), 0.5f * w, 2.0f) << "line " << k;
            }
        }
    }
}

// Read as a player reads it (by OCR, tesseract-ocr): the whole message and the score, at the
// narrowest, the default and the widest window.
TEST_F(HudTextTest, ResultScreenReadsWhole)
{
    const ScreenShade shade; // the light band behind the texts
    for (Window window : {Window{320, 680}, Window{720, 680}, Window{3840, 680}}) {
        for (const Result& r : kResults) {
            SCOPED_TRACE(std::to_string(window.width) + " " + r.message);
            renderInk(window, [&] {
                drawResultTexts(*text, *textProgram, shade, r.message, r.scale, r.verdict, r.blue, r.red, window.width,
                                window.height);
            });
            std::string message;
            for (const char* c = r.message; *c; ++c)
                if (*c != ' ')
                    message += *c;
            std::vector<std::string> expected = {message, std::to_string(r.blue) + ":" + std::to_string(r.red)};
            if (*r.verdict) {
                std::string verdict;
                for (const char* c = r.verdict; *c; ++c)
                    if (*c != ' ')
                        verdict += *c;
                expected.insert(expected.begin() + 1, verdict);
            }
            EXPECT_EQ(readLastFrame(window), expected);
        }
    }
}

// Every clock from "0:00" to "99:59" and every score up to 99 stays in its field of the panel,
// with space between the fields, at every width (and height) the game may be given.
TEST_F(HudTextTest, ScoresAndClockStayInTheirFields)
{
    std::vector<TextBox> clocks;
    for (int minutes = 0; minutes <= 99; ++minutes)
        for (int seconds = 0; seconds < 60; ++seconds)
            clocks.push_back(text->measureText(std::to_string(minutes) + (seconds < 10 ? ":0" : ":") +
                                               std::to_string(seconds)));
    std::vector<TextBox> scores;
    for (int goals = 0; goals <= 99; ++goals)
        scores.push_back(text->measureText(std::to_string(goals)));

    for (int height : {240, 480, 680, 720, 1080, 2160}) {
        for (int width = 320; width <= 3840; width += 8) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            const ScoreboardBoxes fields = scoreboardBoxes(width, height);
            ASSERT_GT(fields.clock.left - fields.blue.right, 2.0f);
            ASSERT_GT(fields.red.left - fields.clock.right, 2.0f);
            for (size_t k = 0; k < clocks.size(); k += width % 64 == 0 ? 1 : 97) {
                const TextBox& blue = scores[k % scores.size()];
                const TextBox& red = scores[(k / 7) % scores.size()];
                const ScoreboardLayout layout = layoutScoreboard(blue, clocks[k], red, width, height);
                ASSERT_TRUE(inside(drawnBox(blue, layout.blueScore), fields.blue)) << k;
                ASSERT_TRUE(inside(drawnBox(clocks[k], layout.clock), fields.clock)) << k;
                ASSERT_TRUE(inside(drawnBox(red, layout.redScore), fields.red)) << k;
                ASSERT_GT(layout.blueScore.scale, 0.0f);
                ASSERT_GT(layout.clock.scale, 0.0f);
                ASSERT_GT(layout.redScore.scale, 0.0f);
            }
        }
    }

    // At 1280 x 720 the scores keep about their described size, the clock 0.8 of it.
    const ScoreboardLayout wide = layoutScoreboard(scores[0], text->measureText("3:00"), scores[0], 1280, 720);
    EXPECT_NEAR(wide.blueScore.scale, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(wide.redScore.scale, wide.blueScore.scale);
    EXPECT_NEAR(wide.clock.scale, 0.8f * wide.blueScore.scale, 0.05f);
}

// Drawn for real, each score and the clock stand in the middle of their own field, both ways,
// as tall as a fixed share of it, from the smallest window to the largest.
TEST_F(HudTextTest, ScoresAndClockAreDrawnCentredInTheirFields)
{
    for (Window window : {Window{320, 300}, Window{720, 680}, Window{1280, 720}, Window{1920, 1080}, Window{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        renderInk(window, [&] { drawScoreboardTexts(*text, *textProgram, 3, 1, "2:58", window.width, window.height); });
        const ScoreboardBoxes fields = scoreboardBoxes(window.width, window.height);
        float scoreInkHeight = 0.0f;
        const ScreenBox inOrder[3] = {fields.blue, fields.clock, fields.red};
        for (int k = 0; k < 3; ++k) {
            const ScreenBox& field = inOrder[k];
            // The ink between the field's sides (texts never leave their fields).
            int minX = window.width, maxX = -1, minY = window.height, maxY = -1;
            for (int y = 0; y < window.height; ++y) {
                for (int x = int(field.left); x <= int(field.right); ++x) {
                    const uint8_t* p = &lastFrame[(size_t(y) * window.width + x) * 4];
                    if (p[0] > 128)
                        continue;
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
            ASSERT_GE(maxX, 0);
            const float tolerance = std::max(2.0f, 0.004f * float(window.width));
            EXPECT_NEAR(0.5f * (minX + maxX + 1), 0.5f * (field.left + field.right), tolerance);
            EXPECT_NEAR(0.5f * (minY + maxY + 1), 0.5f * (field.bottom + field.top), tolerance);
            const float share = float(maxY - minY + 1) / (field.top - field.bottom);
            EXPECT_LT(share, 0.75f);
            if (k != 1) {
                EXPECT_GT(share, 0.45f);
                scoreInkHeight = float(maxY - minY + 1);
            } else {
                EXPECT_GT(share, 0.25f); // the clock is narrower where its field is
                EXPECT_LE(float(maxY - minY + 1), scoreInkHeight + 1.0f);
            }
        }
    }
}

// At the default window "2:58" next to a red "0" read as "2:580": drawn for real, blank columns
// must part the clock from each score.
TEST_F(HudTextTest, ClockAndScoresAreDrawnApart)
{
    for (Window window : {Window{320, 240}, Window{720, 680}, Window{1280, 720}, Window{3840, 680}}) {
        for (const char* clock : {"2:58", "3:00", "10:00", "99:59"}) {
            SCOPED_TRACE(std::to_string(window.width) + " " + clock);
            const Ink ink = renderInk(window, [&] {
                drawScoreboardTexts(*text, *textProgram, 8, 10, clock, window.width, window.height);
            });
            ASSERT_FALSE(ink.empty);
            // Inked column runs from the left: blue's 8, the clock's characters, red's 1 and 0.
            std::vector<std::pair<int, int>> runs;
            for (int x = 0; x < window.width; ++x) {
                if (!ink.columns[x])
                    continue;
                if (runs.empty() || runs.back().second != x - 1)
                    runs.push_back({x, x});
                else
                    runs.back().second = x;
            }
            const float w = float(window.width);
            const auto clockStart = std::find_if(runs.begin(), runs.end(), [&](auto r) { return r.first > 0.466f * w; });
            const auto redStart = std::find_if(runs.begin(), runs.end(), [&](auto r) { return r.first > 0.554f * w; });
            ASSERT_NE(clockStart, runs.begin());
            ASSERT_NE(redStart, runs.end());
            ASSERT_NE(clockStart, redStart);
            EXPECT_GE(clockStart->first - (clockStart - 1)->second, 3) << "blue score touches the clock";
            EXPECT_GE(redStart->first - (redStart - 1)->second, 3) << "clock touches the red score";
        }
    }
}

TEST_F(HudTextTest, CountdownIsCentredInEachViewAndSizedToIt)
{
    for (Window window : {Window{320, 300}, Window{720, 680}, Window{1280, 720}, Window{3840, 2160}}) {
        // view 0 and 1 split the window; the third case is one view filling it
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(std::to_string(window.width) + " view case " + std::to_string(c));
            const ScreenBox view = playerViewBox(c == 2 ? 0 : c, window.width, window.height, c == 2);
            const Ink ink = renderInk(window, [&] { drawCountdown(*text, *textProgram, 5, view); });
            ASSERT_FALSE(ink.empty);
            // Rim included, all of it inside its own view.
            EXPECT_TRUE(inside({float(ink.minX), float(ink.minY), float(ink.maxX + 1), float(ink.maxY + 1)}, view));
            const float viewHeight = view.top - view.bottom;
            EXPECT_NEAR(0.5f * (ink.minX + ink.maxX + 1), 0.5f * (view.left + view.right), 2.5f);
            EXPECT_NEAR(0.5f * (ink.minY + ink.maxY + 1), 0.5f * (view.bottom + view.top), 2.5f);
            // Sized to the view: about 0.3 of its height (the rim adds a little).
            EXPECT_NEAR(float(ink.maxY + 1 - ink.minY) / viewHeight, 0.3f, 0.03f);
        }
    }
}

// The boost gauge, drawn with the game's scene program, texture and geometry into the lower view.
class GaugeTest : public GlTest {
protected:
    void SetUp() override
    {
        width = 720;
        height = 680;
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        program = std::make_shared<Shader>("texture.vert", "texture.frag");
        auto texture = std::make_shared<Texture>("boost.dds");
        ASSERT_TRUE(texture->loaded) << "the game's assets/textures/boost.dds is missing";
        material = std::make_shared<TextureMaterial>(program, glm::vec3(0.7f, 0.6f, 0.0f), 8.0f, texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_CULL_FACE);
    }

    // Share of the dial's drawn pixels that are lit (bright and warm), and the drawn box.
    struct Dial {
        Ink drawn;   // anything but the background
        int lit = 0; // bright, warm pixels
        int covered = 0;   // pixels the dial changed
        int standsOut = 0; // pixels whose brightness is far from the background's
    };
    // Over a blue background, or over `background`; into the lower view, or the whole window
    // as a single view has it.
    Dial drawGauge(float boost, bool wholeWindow = false, glm::vec3 background = glm::vec3(0.0f, 0.0f, 1.0f))
    {
        const GaugeLayout layout = gaugeLayout(width, height);
        Geometry gauge(glm::mat4(1.0f),
                       createArcGeometry(64, layout.outerRadius, layout.ringWidth, kGaugeStart, kGaugeSweep),
                       material);
        glViewport(0, 0, width, height);
        glClearColor(background.r, background.g, background.b, 1.0f); // blue: neither lit nor track
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const int viewHeight = wholeWindow ? height : height / 2;
        glViewport(0, 0, width, viewHeight); // the lower player view, or the only one
        glUseProgram(program->handle);
        const glm::mat4 hudProjection = glm::ortho(0.0f, float(width), float(height), 0.0f, 0.1f, 200.0f);
        const glm::mat4 hudView = glm::lookAt(glm::vec3(0, 0, -1), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
        program->setUniform("viewProjMatrix", hudProjection * hudView);
        program->setUniform("noiseRendering", 0);
        program->setUniform("hudRendering", 2);
        program->setUniform("gaugeLevel", gaugeLevel(boost));
        gauge.setTransformMatrix(gaugeMatrix(layout, height, viewHeight));
        gauge.draw(glm::mat4(1.0f));

        const std::vector<uint8_t> pixels = readPixels();
        Dial dial;
        const glm::ivec3 under = glm::ivec3(glm::round(background * 255.0f));
        dial.drawn = scanInk(pixels, width, height, [&](const uint8_t* p) {
            return std::abs(p[0] - under.r) + std::abs(p[1] - under.g) + std::abs(p[2] - under.b) > 15;
        });
        const auto brightness = [](float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; };
        const float underBrightness = brightness(under.r, under.g, under.b);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            const uint8_t* p = &pixels[i];
            dial.lit += p[0] > 200 && p[1] > 90 && p[2] < 160;
            dial.covered += std::abs(p[0] - under.r) + std::abs(p[1] - under.g) + std::abs(p[2] - under.b) > 15;
            dial.standsOut += std::abs(brightness(p[0], p[1], p[2]) - underBrightness) > 40.0f;
        }
        return dial;
    }

    std::shared_ptr<Shader> program;
    std::shared_ptr<TextureMaterial> material;
};

TEST_F(GaugeTest, WholeDialInItsViewLitInProportionToTheBoost)
{
    const GaugeLayout layout = gaugeLayout(width, height);
    int lastLit = -1;
    int fullLit = 0;
    for (float boost : {0.0f, 33.0f, 66.0f, 100.0f}) {
        SCOPED_TRACE(boost);
        const Dial dial = drawGauge(boost);
        // Round and whole, inside the lower view's corner with a margin.
        const Ink& drawn = dial.drawn;
        ASSERT_FALSE(drawn.empty);
        EXPECT_GT(drawn.minX, width / 2);
        EXPECT_LT(drawn.maxX, width - 4);
        EXPECT_GT(drawn.minY, 4);
        EXPECT_LT(drawn.maxY, height / 2 - 4);
        EXPECT_NEAR(drawn.maxX - drawn.minX, 2.0f * layout.outerRadius, 3.0f);
        EXPECT_NEAR(drawn.maxY - drawn.minY, (1.0f + 0.70710677f) * layout.outerRadius, 3.0f);
        EXPECT_GT(dial.lit, lastLit);
        lastLit = dial.lit;
        if (boost == 100.0f)
            fullLit = dial.lit;
        if (boost == 0.0f) {
            EXPECT_EQ(dial.lit, 0);
        }
    }
    // A third of a store lights a third of the bar.
    EXPECT_NEAR(float(drawGauge(33.0f).lit) / float(fullLit), 0.33f, 0.05f);
}

// A single view fills the window: the dial stays round there too, and its empty track stands
// out from the grass it is drawn over.
TEST_F(GaugeTest, SingleViewDialIsRoundAndItsEmptyTrackShowsOnTheGrass)
{
    const GaugeLayout layout = gaugeLayout(width, height);
    const Dial whole = drawGauge(100.0f, true);
    ASSERT_FALSE(whole.drawn.empty);
    const float drawnWidth = float(whole.drawn.maxX - whole.drawn.minX + 1);
    const float drawnHeight = float(whole.drawn.maxY - whole.drawn.minY + 1);
    EXPECT_NEAR(drawnWidth, 2.0f * layout.outerRadius, 3.0f);
    EXPECT_NEAR(drawnHeight / drawnWidth, (1.0f + 0.70710677f) / 2.0f, 0.03f);
    EXPECT_LT(whole.drawn.maxY, height / 2); // still in the lower right corner

    // Empty over the grass: nearly as much of the dial shows as when it is full.
    const glm::vec3 grass(58.0f / 255.0f, 150.0f / 255.0f, 52.0f / 255.0f);
    const Dial full = drawGauge(100.0f, false, grass);
    const Dial empty = drawGauge(0.0f, false, grass);
    EXPECT_EQ(empty.lit, 0);
    EXPECT_GT(empty.standsOut, full.covered * 7 / 10);
}

TEST(GaugeLayout, DialFitsTheViewCornerOfEveryWindow)
{
    for (int height : {120, 240, 680, 720, 2160}) {
        for (int width = 320; width <= 3840; width += 160) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            const GaugeLayout g = gaugeLayout(width, height);
            const float viewHeight = float(height / 2);
            EXPECT_GT(g.outerRadius, 0.0f);
            EXPECT_LE(g.outerRadius, 0.1f * float(width));
            EXPECT_GT(g.centre.x - g.outerRadius, 0.5f * float(width));
            EXPECT_LT(g.centre.x + g.outerRadius, float(width));
            EXPECT_GT(g.centre.y - 0.70710677f * g.outerRadius, 0.0f); // the bar's ends
            EXPECT_LT(g.centre.y + g.outerRadius, viewHeight);
        }
    }
    // The default window keeps the described size: radius width / 10, ring width / 50.
    EXPECT_FLOAT_EQ(gaugeLayout(720, 680).outerRadius, 72.0f);
    EXPECT_FLOAT_EQ(gaugeLayout(720, 680).ringWidth, 14.4f);
    EXPECT_FLOAT_EQ(gaugeLevel(-5.0f), 0.0f);
    EXPECT_FLOAT_EQ(gaugeLevel(33.0f), 0.33f);
    EXPECT_FLOAT_EQ(gaugeLevel(150.0f), 1.0f);
}

} // namespace
