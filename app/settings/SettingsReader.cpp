#include "app/settings/SettingsReader.h"

#include <INIReader.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <locale.h>

namespace {
// inih reads a file in pieces of at most this many bytes; each piece counts as a line.
constexpr size_t kLinePiece = 199;

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The first delimiter of `chars` at or after `from`, or the start of an inline comment
// (";" right after white space), or the end: inih's own scanning rule.
size_t findCharsOrComment(const std::string& line, size_t from, const char* chars)
{
    bool wasSpace = false;
    for (size_t i = from; i < line.size(); ++i) {
        char c = line[i];
        if ((chars && std::strchr(chars, c)) || (wasSpace && c == ';'))
            return i;
        wasSpace = isSpace(c);
    }
    return line.size();
}

void stripTrailingSpace(std::string& text)
{
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
}

// Debian's inih 55 departs from our format in two places, mended here line by line so
// that inih still does the parsing: it looks for an inline comment before skipping the
// blanks that open a value (so "title = ;x" lost its text), and it keeps the inline
// comment of a continuation line. Tracks, as inih does, whether a key was read since
// the last section header.
void mendLine(std::string& line, bool firstLine, bool& havePreviousKey)
{
    size_t start = 0;
    if (firstLine && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    size_t s = start;
    while (s < line.size() && isSpace(line[s]))
        ++s;
    if (s == line.size() || line[s] == ';' || line[s] == '#')
        return; // blank or comment line

    if (havePreviousKey && s > 0) {
        // Continuation: cut at an inline comment, keep the indentation that marks it.
        size_t end = findCharsOrComment(line, s, nullptr);
        line.erase(end);
        stripTrailingSpace(line);
        return;
    }

    if (line[s] == '[') {
        size_t close = findCharsOrComment(line, s + 1, "]");
        if (close < line.size() && line[close] == ']')
            havePreviousKey = false;
        return;
    }

    size_t delimiter = findCharsOrComment(line, s, "=:");
    if (delimiter == line.size() || (line[delimiter] != '=' && line[delimiter] != ':'))
        return; // malformed: inih reports it
    std::string name = line.substr(s, delimiter - s);
    stripTrailingSpace(name);
    havePreviousKey = !name.empty();
    size_t value = delimiter + 1;
    size_t valueStart = value;
    while (valueStart < line.size() && isSpace(line[valueStart]))
        ++valueStart;
    line.erase(value, valueStart - value);
}

// The file's bytes, or the errno of the first failure. A folder opens like a file and
// only fails when read (EISDIR), so reading is checked as well as opening.
int readWholeFile(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return errno;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    const int error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    return error;
}

// strtod honours the user's locale; a settings file means "." whatever the desktop says.
locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}
}

SettingsReader::PreparedText SettingsReader::prepareForInih(const std::string& bytes)
{
    PreparedText prepared;
    bool havePreviousKey = false;
    size_t pos = 0;
    int fileLine = 0;
    while (pos < bytes.size()) {
        size_t length = 0;
        bool newline = false;
        while (length < kLinePiece && pos + length < bytes.size()) {
            if (bytes[pos + length++] == '\n') {
                newline = true;
                break;
            }
        }
        std::string line = bytes.substr(pos, newline ? length - 1 : length);
        pos += length;
        ++fileLine;
        // inih handles a line as a C string: a NUL byte ends it.
        line.erase(std::min(line.find('\0'), line.size()));
        mendLine(line, fileLine == 1, havePreviousKey);
        prepared.text += line;
        prepared.text += '\n';
        prepared.fileLineOf.push_back(fileLine);
        // A full piece plus its newline is read by inih as the piece and an empty line.
        if (line.size() >= kLinePiece)
            prepared.fileLineOf.push_back(fileLine);
    }
    return prepared;
}

SettingsReader::SettingsReader(const std::string& path)
{
    std::string bytes;
    const int error = readWholeFile(path, bytes);
    if (error != 0) {
        if (error == ENOENT)
            std::cout << "WARNING: " << path << " not found! Using defaults instead." << std::endl;
        else
            std::cout << "WARNING: " << path << " cannot be read: " << std::strerror(error) << std::endl;
        reader = std::make_unique<INIReader>("", 0);
        parseError = -1;
        return;
    }
    PreparedText prepared = prepareForInih(bytes);
    reader = std::make_unique<INIReader>(prepared.text.data(), prepared.text.size());
    int inihLine = reader->ParseError();
    if (inihLine > 0 && static_cast<size_t>(inihLine) <= prepared.fileLineOf.size())
        parseError = prepared.fileLineOf[static_cast<size_t>(inihLine) - 1];
    else
        parseError = inihLine;
}

SettingsReader::~SettingsReader() = default;

int SettingsReader::ParseError() const
{
    return parseError;
}

std::string SettingsReader::Get(const std::string& section, const std::string& name,
                                const std::string& defaultValue) const
{
    return reader->Get(section, name, defaultValue);
}

int SettingsReader::GetInteger(const std::string& section, const std::string& name, int defaultValue) const
{
    // INIReader answers in a 64-bit long; the game's integers are 32-bit, so an out-of-range
    // value is clamped to the nearest bound instead of wrapping.
    std::string value = reader->Get(section, name, "");
    const char* begin = value.c_str();
    char* end = nullptr;
    long number = std::strtol(begin, &end, 0);
    if (end == begin)
        return defaultValue;
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

double SettingsReader::GetReal(const std::string& section, const std::string& name, double defaultValue) const
{
    std::string value = reader->Get(section, name, "");
    const char* begin = value.c_str();
    char* end = nullptr;
    double number = strtod_l(begin, &end, cLocale());
    return end > begin ? number : defaultValue;
}

bool SettingsReader::GetBoolean(const std::string& section, const std::string& name, bool defaultValue) const
{
    return reader->GetBoolean(section, name, defaultValue);
}
