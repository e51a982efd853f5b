/*
 * Tests for SettingsReader, which reads an INI-style settings file once, when it is constructed
 * from a path, and then answers ParseError and the Get, GetInteger, GetReal and GetBoolean
 * lookups, each of which returns the caller's default when a value is absent or cannot be read.
 * Most tests write their text into a temporary folder through SettingsFile, build a reader on that
 * path and check both the stored strings and the first reported bad line. The two parameterised
 * tables pin down the format rules and the number and boolean conversions. The other tests cover
 * missing and unreadable files, long lines read in 199-byte pieces, embedded NUL bytes, joined
 * values and the numeric locale.
 */
#include "app/settings/SettingsReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns a temporary folder holding one settings file, so the file lasts as long as the object. dir
// is declared before path on purpose: members are built in declaration order, and path's
// initializer writes through dir.
class SettingsFile {
public:
    explicit SettingsFile(const std::string& text)
        : path(dir.write("settings.ini", text))
    {
    }
    TempDir dir;
    std::string path;
};

TEST(SettingsReader, MissingFileWarnsAndGivesDefaults)
{
    TempDir dir;
    std::string path = dir.path() + "/nothing.ini";
    // The warning is printed by the constructor itself, so capturing has to start before the
    // reader is built.
    testing::internal::CaptureStdout();
    SettingsReader reader(path);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(out, "WARNING: " + path + " not found! Using defaults instead.\n");
    // -1 is the result for a file that could not be opened, unlike 0 (parsed cleanly) or a line
    // number.
    EXPECT_EQ(reader.ParseError(), -1);
    EXPECT_EQ(reader.Get("window", "title", "Ovu"), "Ovu");
    EXPECT_EQ(reader.GetInteger("window", "width", 720), 720);
    EXPECT_DOUBLE_EQ(reader.GetReal("camera", "fov", 60.0), 60.0);
    EXPECT_FALSE(reader.GetBoolean("window", "fullscreen", false));
}

// A folder opens like a file and fails only when read; it must fail like a missing file
// (result -1, one line naming the path and the reason), never throw out of the game.
TEST(SettingsReader, AFolderOrAnUnreadableFileIsNamedWithItsReason)
{
    TempDir dir;
    const std::string folder = dir.path() + "/settings.ini";
    // A folder named like the settings file, so opening it succeeds but reading it fails with "Is
    // a directory".
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string locked = dir.write("locked.ini", "[window]\nwidth = 800\n");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // Root can read a file with mode 0, so the permission case is checked only when access()
    // actually refuses the read.
    const bool rootReadsAnything = access(locked.c_str(), R_OK) == 0;

    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {{folder, "Is a directory"}};
    if (!rootReadsAnything)
        cases.push_back({locked, "Permission denied"});
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        SettingsReader reader(c.path);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "WARNING: " + c.path + " cannot be read: " + c.reason + "\n");
        EXPECT_EQ(reader.ParseError(), -1) << c.path;
        EXPECT_EQ(reader.GetInteger("window", "width", 720), 720) << c.path;
    }
}

TEST(SettingsReader, EmptyAndCommentOnlyFilesParseCleanly)
{
    // Comments with either ';' or '#' and lines of only blanks are neither settings nor errors, so
    // ParseError stays 0.
    for (const char* text : {"", "; a comment\n\n# another\n   \n"}) {
        SettingsFile file(text);
        SettingsReader reader(file.path);
        EXPECT_EQ(reader.ParseError(), 0) << text;
        EXPECT_EQ(reader.GetInteger("window", "height", 680), 680);
    }
}

struct LookupCase {
    const char* text;
    const char* section;
    const char* key;
    const char* expected; // nullptr: the default comes back
};

// Lets gtest name a failing case as "[section] key" in its output rather than printing the
// struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << '[' << c.section << "] " << c.key;
}

class SettingsLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(SettingsLookup, StoresTheValueTextExactly)
{
    const LookupCase& c = GetParam();
    SettingsFile file(c.text);
    SettingsReader reader(file.path);
    // The "<default>" sentinel tells a stored empty value apart from a missing key, which a ""
    // default could not.
    std::string got = reader.Get(c.section, c.key, "<default>");
    EXPECT_EQ(got, c.expected ? c.expected : "<default>") << "file text: " << c.text;
}

// The name generator numbers the cases Case0, Case1, and so on, because the file texts are not
// valid test names. In the last case the header has 55 digits but only its first 49 are kept as
// the section name.
INSTANTIATE_TEST_SUITE_P(FormatRules, SettingsLookup, testing::Values(
    // file text                                  section      key       stored value
    LookupCase{"[Window]\nWidth = 800\n",         "window",    "width",  "800"},          // names ignore case
    LookupCase{"[window]\nTitle = Blue Crates\n", "WINDOW",    "TITLE",  "Blue Crates"},  // values keep case
    LookupCase{"[ window ]\nwidth = 800\n",       "window",    "width",  nullptr},        // blanks are part of the name
    LookupCase{"[ window ]\nwidth = 800\n",       " window ",  "width",  "800"},
    LookupCase{"[camera]\nfov = 75 ; degrees\n",  "camera",    "fov",    "75"},           // inline comment after a blank
    LookupCase{"[window]\ntitle = Team;Blue\n",   "window",    "title",  "Team;Blue"},    // ';' after text is text
    LookupCase{"[window]\ntitle = ;x\n",          "window",    "title",  ";x"},           // ';' opening a value is text
    LookupCase{"[camera]\nnear = 0.1 # metres\n", "camera",    "near",   "0.1 # metres"}, // '#' never starts an inline comment
    LookupCase{"[game]\nspeed: 5\n",              "game",      "speed",  "5"},            // ':' works like '='
    LookupCase{"[window]\ntitle =\n",             "window",    "title",  ""},             // empty value is not the default
    LookupCase{"width = 1\n",                     "",          "width",  "1"},            // keys before any header
    LookupCase{"[window]\r\ntitle = Ovu\r\n",     "window",    "title",  "Ovu"},          // CR LF line ends
    LookupCase{"\xEF\xBB\xBF[window]\nwidth = 5\n", "window",  "width",  "5"},            // byte order mark skipped
    LookupCase{"[window]\nwidth = 800\n  more text ; note\n", "window", "width", "800\nmore text"}, // continuation
    LookupCase{"[window]\nwidth = 800\nwidth = 900\n", "window", "width", "800\n900"},    // repeated key joins
    LookupCase{"[window]\nwidth = 800\n[game]\n[window]\nWIDTH = 900\n", "window", "width", "800\n900"},
    LookupCase{"[window]\n  indented = 1\n",      "window",    "indented", "1"},          // no key yet: a key line
    LookupCase{"[0123456789012345678901234567890123456789012345678901234]\nk = v\n",
               "0123456789012345678901234567890123456789012345678", "k", "v"}             // section cut to 49 characters
), [](const testing::TestParamInfo<LookupCase>& info) { return "Case" + std::to_string(info.index); });

TEST(SettingsReader, MalformedLinesAreSkippedAndTheFirstIsReported)
{
    SettingsFile file("[window]\nwidth = 800\nwidth 800\nheight = 600\n\n; fine\n[game\ngameTime = 2\n");
    SettingsReader reader(file.path);
    EXPECT_EQ(reader.ParseError(), 3);
    EXPECT_EQ(reader.GetInteger("window", "width", 0), 800);
    EXPECT_EQ(reader.GetInteger("window", "height", 0), 600);
    // The broken header left the section unchanged.
    EXPECT_DOUBLE_EQ(reader.GetReal("window", "gameTime", 0.0), 2.0);
}

TEST(SettingsReader, LongLinesAreReadIn199BytePieces)
{
    std::string value(300, 'x');
    // The value is longer than one 199-byte piece, so the rest of it is read as a separate line.
    SettingsFile file("[window]\ntitle = " + value + "\nwidth = 800\n");
    SettingsReader reader(file.path);
    // Line 2's first piece holds "title = " and 191 x; its rest is line 3, without a delimiter.
    EXPECT_EQ(reader.Get("window", "title", ""), std::string(199 - 8, 'x'));
    EXPECT_EQ(reader.ParseError(), 3);
    EXPECT_EQ(reader.GetInteger("window", "width", 0), 800);
}

TEST(SettingsReader, LineNumbersCountPiecesOfFullLength)
{
    // A line of exactly 199 bytes is one piece, and its newline another (empty) line.
    for (const std::string& full : {"k=" + std::string(197, 'x'), "k = " + std::string(195, 'x')}) {
        SettingsFile file("[w]\n" + full + "\nbad\n");
        SettingsReader reader(file.path);
        EXPECT_EQ(reader.ParseError(), 4) << full;
        // The stored value is the line minus "k=" (2 bytes) or "k = " (4 bytes): 197 or 195 x's.
        EXPECT_EQ(reader.Get("w", "k", "").size(), full.size() - (full[1] == ' ' ? 4 : 2));
    }
}

TEST(SettingsReader, BytesAfterANulAreIgnoredOnThatLineOnly)
{
    // The literal keeps its embedded NUL, and sizeof - 1 drops only the terminator, so the whole
    // byte string reaches the file.
    const char text[] = "[w]\nk = 1\0junk\nj = 2\n";
    SettingsFile file(std::string(text, sizeof(text) - 1));
    SettingsReader reader(file.path);
    // "junk" after the NUL is not seen, so it neither becomes a bad line nor runs into the next
    // line.
    EXPECT_EQ(reader.ParseError(), 0);
    EXPECT_EQ(reader.Get("w", "k", ""), "1");
    EXPECT_EQ(reader.Get("w", "j", ""), "2");
}

struct ConversionCase {
    const char* value;
    int integer;   // GetInteger with default -7
    double real;   // GetReal with default -7.5
    int boolean;   // GetBoolean: 1 true, 0 false, -1 the default
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.value;
}

class SettingsConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(SettingsConversion, ConvertsLikeTheStandardFunctions)
{
    const ConversionCase& c = GetParam();
    SettingsFile file(std::string("[s]\nk = ") + c.value + "\n");
    SettingsReader reader(file.path);
    EXPECT_EQ(reader.GetInteger("s", "k", -7), c.integer) << c.value;
    EXPECT_DOUBLE_EQ(reader.GetReal("s", "k", -7.5), c.real) << c.value;
    bool withTrueDefault = reader.GetBoolean("s", "k", true);
    bool withFalseDefault = reader.GetBoolean("s", "k", false);
    // Asking with both defaults shows whether the value was read: the same answer both times is
    // the parsed boolean, and differing answers mean the default came back (-1).
    int boolean = withTrueDefault == withFalseDefault ? (withTrueDefault ? 1 : 0) : -1;
    EXPECT_EQ(boolean, c.boolean) << c.value;
}

// Cases are named Value0, Value1, and so on. For example, "2.5e1" gives integer 2 because integer
// reading stops at the '.', while the real reads 25.
INSTANTIATE_TEST_SUITE_P(Getters, SettingsConversion, testing::Values(
    // value            integer    real        boolean
    ConversionCase{"0x10",        16,       16.0,       -1},   // hex: strtod reads it too
    ConversionCase{"010",         8,        10.0,       -1},   // octal for integers only
    ConversionCase{"08",          0,        8.0,        -1},   // octal reading stops at the 8
    ConversionCase{"-5",          -5,       -5.0,       -1},
    ConversionCase{"12abc",       12,       12.0,       -1},   // trailing text ignored
    ConversionCase{"abc",         -7,       -7.5,       -1},   // nothing consumed: default
    ConversionCase{"99999999999", INT_MAX,  99999999999.0, -1}, // clamped to 32 bits
    ConversionCase{"-99999999999", INT_MIN, -99999999999.0, -1},
    ConversionCase{"2.5e1",       2,        25.0,       -1},
    ConversionCase{"TRUE",        -7,       -7.5,       1},
    ConversionCase{"Yes",         -7,       -7.5,       1},
    ConversionCase{"On",          -7,       -7.5,       1},
    ConversionCase{"1",           1,        1.0,        1},
    ConversionCase{"off",         -7,       -7.5,       0},
    ConversionCase{"0",           0,        0.0,        0},
    ConversionCase{"2",           2,        2.0,        -1},
    ConversionCase{"1.0",         1,        1.0,        -1},
    ConversionCase{"enabled",     -7,       -7.5,       -1}
), [](const testing::TestParamInfo<ConversionCase>& info) { return "Value" + std::to_string(info.index); });

TEST(SettingsReader, MissingAndEmptyValuesGiveDefaults)
{
    SettingsFile file("[s]\nempty =\n");
    SettingsReader reader(file.path);
    // Get returns "" for this key, yet the numeric getters treat an empty value as absent and
    // return their default.
    EXPECT_EQ(reader.GetInteger("s", "empty", 42), 42);
    EXPECT_DOUBLE_EQ(reader.GetReal("s", "empty", 4.5), 4.5);
    EXPECT_TRUE(reader.GetBoolean("s", "missing", true));
}

TEST(SettingsReader, JoinedValuesAreNotBooleans)
{
    // The repeated key is stored as "true\ntrue", which is neither a boolean nor a number, so both
    // getters return their defaults.
    SettingsFile file("[window]\nfullscreen = true\nfullscreen = true\n");
    SettingsReader reader(file.path);
    EXPECT_FALSE(reader.GetBoolean("window", "fullscreen", false));
    EXPECT_EQ(reader.GetInteger("window", "fullscreen", 3), 3);
}

TEST(SettingsReader, RealsUseADotWhateverTheLocale)
{
    // The locale name is copied at once, because the pointer setlocale returns may be overwritten
    // by the next setlocale call.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    // Where de_DE is not installed the test still runs under the current locale; german only
    // changes the failure message.
    bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    SettingsFile file("[camera]\nfov = 72.5\n");
    SettingsReader reader(file.path);
    double fov = reader.GetReal("camera", "fov", 60.0);
    // The saved numeric locale is restored right after the read, so later tests in the process see
    // it rather than de_DE.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_DOUBLE_EQ(fov, 72.5) << (german ? "under de_DE" : "under the C locale");
}

} // namespace
