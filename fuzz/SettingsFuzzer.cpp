// Fuzzes the settings file: the line preparation on its own, with the invariants the
// reader's line numbers rely on, then the whole reader on a file, the game's look-ups and
// what the first frame makes of the match length (the clock text).
#include "app/settings/GameSettings.h"
#include "app/view/Hud.h"
#include "app/settings/SettingsReader.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <string>

namespace {
// inih reads lines of at most this many bytes; the preparation must hand it no longer ones.
constexpr size_t kInihLine = 199;

void checkPrepared(const std::string& bytes)
{
    SettingsReader::PreparedText prepared = SettingsReader::prepareForInih(bytes);
    check(prepared.text.find('\0') == std::string::npos);
    check(prepared.text.empty() || prepared.text.back() == '\n');
    int previous = 0;
    for (int line : prepared.fileLineOf) {
        check(line == previous || line == previous + 1);
        previous = line;
    }
    // Every prepared line is one inih line, plus one more for each full-length piece.
    size_t inihLines = 0;
    size_t start = 0;
    for (size_t end; (end = prepared.text.find('\n', start)) != std::string::npos; start = end + 1) {
        size_t length = end - start;
        check(length <= kInihLine);
        inihLines += length == kInihLine ? 2 : 1;
    }
    check(inihLines == prepared.fileLineOf.size());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    checkPrepared(bytes);

    SettingsReader reader(writeScratchFile("settings.ini", data, size));
    int lines = static_cast<int>(SettingsReader::prepareForInih(bytes).fileLineOf.size());
    check(reader.ParseError() >= 0 && reader.ParseError() <= lines);
    GameSettings settings = readGameSettings(reader);
    // Whatever the file says, the game goes on with values it can use.
    check(windowSizeSupported(settings));
    check(settings.gameTimeMinutes > 0.0);
    check(settings.farDistance > settings.nearDistance && settings.nearDistance > 0.0f);
    check(settings.volume >= 0.0f && settings.volume <= 1.0f);
    check(!matchClockText(settings.gameTimeMinutes * 60.0).empty());
    return 0;
}
