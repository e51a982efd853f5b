/*
 * Edits the settings text line by line instead of rewriting it, so comments, spacing and keys the
 * game does not know survive a save. readLines sorts every line into header, key, continuation or
 * other, recording the section and key each belongs to; applyChange rebuilds that list once per
 * change, and editSettingsText joins the lines with '\n'. saveSettings checks every change first,
 * starts from the player's file or else the shipped one, and passes the edited text to
 * replaceFile, which writes a temporary file, syncs it and renames it over the target.
 */
#include "app/settings/SettingsWriter.h"

#include "app/settings/GameSettings.h"
#include "app/settings/KeyBindings.h"
#include "app/settings/SettingsTable.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool isSpace(char c)
{
    // isspace is undefined for negative values other than EOF, hence the cast to unsigned char.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Lowers a copy byte by byte; same() compares names through it.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty or all-space text gives an empty string: begin runs up to end and the second loop stops
// at once.
std::string trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Where an inline comment starts (a ';' right after white space), or npos.
size_t inlineComment(const std::string& text, size_t from)
{
    // Starting at 1 or later leaves room to look at text[i - 1]; so "720 ; px" has its comment at
    // index 4, while "a;b" and a ';' at index 0 are not inline comments.
    for (size_t i = std::max<size_t>(from, 1); i < text.size(); ++i)
        if (text[i] == ';' && isSpace(text[i - 1]))
            return i;
    return std::string::npos;
}

// One line of the file as the reader sees it.
struct Line {
    // Other covers blank lines, comment lines and lines that are neither header nor key; they are
    // copied through untouched.
    enum class Kind { Other, Header, Key, Continuation } kind = Kind::Other;
    std::string text;    // without its '\n' (a '\r' stays, as part of the line's end)
    std::string section; // for a header, the name; for keys, the section they are in
    std::string key;     // for keys and continuations, the key they belong to
};

// Splits on '\n' only; a text ending in '\n' gives no empty last line, because the loop stops once
// start passes the size, and an empty text gives no lines.
std::vector<Line> readLines(const std::string& text)
{
    std::vector<Line> lines;
    std::string section;
    std::string previousKey;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        Line line;
        line.text = text.substr(start, end - start);
        start = end + 1;

        std::string body = line.text;
        // A three-byte prefix on the first line is dropped only from the copy used for
        // classifying; line.text keeps it, so it is written back.
        if (lines.empty() && body.compare(0, 3, "\xEF\xBB\xBF") == 0)
            body.erase(0, 3);
        const std::string stripped = trimmed(body);
        const bool indented = !body.empty() && isSpace(body[0]);
        // Comment and blank lines leave previousKey as it was, so an indented line after them
        // still continues the key above.
        if (stripped.empty() || stripped[0] == ';' || stripped[0] == '#') {
        } else if (indented && !previousKey.empty()) {
            line.kind = Line::Kind::Continuation;
            line.section = section;
            line.key = previousKey;
        } else if (stripped[0] == '[') {
            const size_t close = stripped.find(']');
            const size_t comment = inlineComment(stripped, 0);
            // A ']' behind an inline comment does not close the header: "[a ;x]" stays Other and
            // the current section is unchanged.
            if (close != std::string::npos && (comment == std::string::npos || comment > close)) {
                line.kind = Line::Kind::Header;
                section = stripped.substr(1, close - 1);
                line.section = section;
                previousKey.clear();
            }
        } else {
            // The first '=' or ':' ends the key, so "a:b = c" has key "a".
            const size_t delimiter = stripped.find_first_of("=:");
            const size_t comment = inlineComment(stripped, 0);
            if (delimiter != std::string::npos && (comment == std::string::npos || comment > delimiter)) {
                line.kind = Line::Kind::Key;
                line.section = section;
                line.key = trimmed(stripped.substr(0, delimiter));
                // Set only by a real key line; a line with no delimiter stays Other and keeps the
                // previous key.
                previousKey = line.key;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The key line with its value replaced: the text up to the value and any inline comment
// after it stay as they were.
std::string withValue(const std::string& line, const std::string& value)
{
    // A '\r' from a CRLF file is set aside so the value goes before it and the line end survives.
    const bool carriageReturn = !line.empty() && line.back() == '\r';
    const std::string body = carriageReturn ? line.substr(0, line.size() - 1) : line;
    // Only Key lines come here, and each holds '=' or ':', so the search finds one.
    size_t valueStart = body.find_first_of("=:") + 1;
    while (valueStart < body.size() && isSpace(body[valueStart]))
        ++valueStart;
    std::string head = body.substr(0, valueStart);
    // For "volume =" with nothing after it a space is added, giving "volume = 0.5"; "volume = "
    // keeps its own space.
    if (valueStart == body.size() && (head.empty() || !isSpace(head.back())))
        head += ' ';
    std::string tail;
    // Searching from valueStart keeps a ';' in the key part out of it; white space before the
    // comment stays with the tail, so "width = 720   ; px" becomes "width = 1024   ; px".
    const size_t comment = inlineComment(body, valueStart);
    if (comment != std::string::npos) {
        size_t gap = comment;
        while (gap > valueStart && isSpace(body[gap - 1]))
            --gap;
        tail = body.substr(gap);
    }
    return head + value + tail + (carriageReturn ? "\r" : "");
}

bool same(const std::string& a, const std::string& b)
{
    return lower(a) == lower(b);
}

// The first key line of the change's section and key gets the new value and loses its
// continuations, since the new value is one line; later key lines for it are dropped with their
// continuations. Without a match, the key is added to its section or in a new one.
void applyChange(std::vector<Line>& lines, const SettingChange& change, const std::string& lineEnd)
{
    bool done = false;
    std::vector<Line> out;
    bool dropping = false; // the continuations of a key line that was replaced or dropped
    int lastOfSection = -1;
    for (Line& line : lines) {
        const bool ours = (line.kind == Line::Kind::Key || line.kind == Line::Kind::Continuation) &&
                          same(line.section, change.section) && same(line.key, change.key);
        if (line.kind == Line::Kind::Continuation && dropping && ours)
            continue;
        // Any line that is not a continuation being dropped ends the run.
        dropping = false;
        if (ours && line.kind == Line::Kind::Key) {
            dropping = true;
            if (done)
                continue;
            line.text = withValue(line.text, change.value);
            done = true;
        }
        out.push_back(std::move(line));
        const Line& kept = out.back();
        // Keeps the index of the last kept header, key or continuation of the section, so an added
        // key goes after it and before any trailing comments or blank lines.
        if ((kept.kind == Line::Kind::Header || kept.kind == Line::Kind::Key ||
             kept.kind == Line::Kind::Continuation) &&
            same(kept.section, change.section))
            lastOfSection = static_cast<int>(out.size()) - 1;
    }
    if (!done) {
        Line added;
        added.kind = Line::Kind::Key;
        added.section = change.section;
        added.key = change.key;
        // In a CRLF file the '\r' is added here so the final join with '\n' gives "\r\n".
        added.text = change.key + " = " + change.value + (lineEnd == "\r\n" ? "\r" : "");
        if (lastOfSection >= 0) {
            out.insert(out.begin() + lastOfSection + 1, std::move(added));
        } else {
            const std::string cr = lineEnd == "\r\n" ? "\r" : "";
            // A blank line separates the new section from the text above unless the last line is
            // already blank.
            if (!out.empty() && !trimmed(out.back().text).empty())
                out.push_back(Line{Line::Kind::Other, cr, "", ""});
            out.push_back(Line{Line::Kind::Header, "[" + change.section + "]" + cr, change.section, ""});
            out.push_back(std::move(added));
        }
    }
    lines = std::move(out);
}

bool readWholeFile(const std::string& path, std::string& text)
{
    // Binary mode keeps the '\r' bytes that readLines and the CRLF test rely on.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    // Only a hard stream error counts as failure; an empty file reads as an empty text.
    return !in.bad();
}

// Writes `text` to a fresh file beside `path` and renames it into place.
bool replaceFile(const std::string& path, const std::string& text, std::string& reason)
{
    // mkstemp replaces the six X's with a unique name and creates the file, in the same folder as
    // the target, so the rename stays within one file system.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat old {};
    // The new file takes the old file's permission bits, or 0644 when there is no old file.
    const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = fchmod(fd, mode) == 0;
    size_t written = 0;
    while (ok && written < text.size()) {
        // write may store fewer bytes than asked; the loop goes on from where it stopped and
        // retries after a signal interrupts it.
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 ends the loop as a failure, so it cannot spin without progress.
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    // The data must be on the disk before the rename makes it the file.
    ok = ok && fsync(fd) == 0;
    if (!ok)
        reason = std::strerror(errno ? errno : EIO);
    // close can report an error too, but only the first failure's reason is kept.
    if (close(fd) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
        ok = false;
    }
    // On any failure the temporary is removed and the target is left as it was.
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

}

// Changes apply in order, each to the result of the last, so two changes of one key leave the
// later value; a single "\r\n" anywhere makes every added line CRLF.
std::string editSettingsText(const std::string& text, const std::vector<SettingChange>& changes)
{
    std::vector<Line> lines = readLines(text);
    const bool crlf = text.find("\r\n") != std::string::npos;
    for (const SettingChange& change : changes)
        applyChange(lines, change, crlf ? "\r\n" : "\n");
    // Every line ends with a line end, the last one too.
    std::string out;
    // A text whose last line had no line end gains one here.
    for (const Line& line : lines)
        out += line.text + '\n';
    return out;
}

// Checks in order: control characters, white space at either end, an inline comment, an unknown
// key, then the table's check; " 0.5" and "0.5 ; x" are refused before the table is consulted.
bool settingValueWritable(const SettingChange& change, std::string& reason)
{
    const std::string what = "[" + change.section + "] " + change.key;
    // A value that the reader would cut, strip or join differently is never written.
    for (char c : change.value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            reason = what + ": the value holds a control character";
            return false;
        }
    }
    if (change.value != trimmed(change.value) || inlineComment(change.value, 0) != std::string::npos) {
        reason = what + ": the value would not read back as written";
        return false;
    }
    // Only what the game reads, and never a value it would refuse (app/settings/SettingsTable.h).
    const SettingKey* setting = findSettingKey(change.section, change.key);
    if (!setting) {
        reason = what + ": no such setting";
        return false;
    }
    std::string problem;
    if (!checkSettingValue(*setting, change.value, problem)) {
        // Example: "[audio] volume: '2' is not from 0 to 1".
        reason = what + ": '" + change.value + "' " + problem;
        return false;
    }
    return true;
}

bool saveSettings(const std::string& playerFile, const std::string& shippedFile,
                  const std::vector<SettingChange>& changes, std::string& error)
{
    const std::string prefix = "Could not save the settings to '" + playerFile + "': ";
    if (playerFile.empty()) {
        error = "Could not save the settings: there is no home folder to keep them in";
        return false;
    }
    std::string reason;
    // Every change is checked before any file is read or written, so one refused change leaves the
    // disk as it was.
    for (const SettingChange& change : changes)
        if (!settingValueWritable(change, reason)) {
            error = prefix + reason;
            return false;
        }

    std::string text;
    std::error_code failure;
    // If exists reports an error it returns false, and the shipped file is read instead.
    if (fs::exists(playerFile, failure)) {
        if (!readWholeFile(playerFile, text)) {
            error = prefix + "it cannot be read";
            return false;
        }
    } else if (!readWholeFile(shippedFile, text)) {
        error = prefix + "the shipped settings '" + shippedFile + "' cannot be read";
        return false;
    }

    // The same error_code is reused; create_directories clears it on success, so an earlier error
    // from exists does not carry over.
    fs::create_directories(fs::path(playerFile).parent_path(), failure);
    if (failure) {
        error = prefix + failure.message();
        return false;
    }
    if (!replaceFile(playerFile, editSettingsText(text, changes), reason)) {
        error = prefix + reason;
        return false;
    }
    return true;
}
