#pragma once

#include <string>
#include <vector>

// One value the player changed, as the settings file spells it ("volume", "0.5").
struct SettingChange {
    std::string section;
    std::string key;
    std::string value;
};

// The settings text with each change made and nothing else touched: a key's line keeps its
// spacing and inline comment, only the value between them changes; a key given more than
// once in its section keeps only its first line (the reader would join the pieces); a key
// not in the file goes after the last line of its section, a section not in the file at
// the end. Sections and keys match without regard to letter case, as the reader does.
std::string editSettingsText(const std::string& text, const std::vector<SettingChange>& changes);

// Whether the game writes this value: a key it knows, with a value in its range that reads
// back as written. False with `reason`, one line, otherwise.
bool settingValueWritable(const SettingChange& change, std::string& reason);

// Writes the changes into the player's own settings file, made from `shippedFile` when it
// does not exist yet. The new text goes to a temporary file beside it, which is then renamed
// over it, so the file on disk is always either the old one, whole, or the new one. Nothing
// is written when any change is not writable. False with `error` (one line) on failure.
bool saveSettings(const std::string& playerFile, const std::string& shippedFile,
                  const std::vector<SettingChange>& changes, std::string& error);
