#pragma once

#include <memory>
#include <string>
#include <vector>

class INIReader;

// The game's settings file, parsed once at construction by inih's INIReader.
// Look-ups never fail: a missing or unusable value gives the default.
class SettingsReader {
public:
    explicit SettingsReader(const std::string& path);
    ~SettingsReader();

    SettingsReader(const SettingsReader&) = delete;
    SettingsReader& operator=(const SettingsReader&) = delete;

    // 0: clean; > 0: number of the first malformed line; -1: the file could not be opened or
    // read (a warning line says which file and why).
    int ParseError() const;
    std::string Get(const std::string& section, const std::string& name, const std::string& defaultValue) const;
    int GetInteger(const std::string& section, const std::string& name, int defaultValue) const;
    double GetReal(const std::string& section, const std::string& name, double defaultValue) const;
    bool GetBoolean(const std::string& section, const std::string& name, bool defaultValue) const;

    // The file text as handed to inih, and the file line of each line inih counts.
    struct PreparedText {
        std::string text;
        std::vector<int> fileLineOf;
    };
    static PreparedText prepareForInih(const std::string& fileBytes);

private:
    std::unique_ptr<INIReader> reader;
    int parseError = 0;
};
