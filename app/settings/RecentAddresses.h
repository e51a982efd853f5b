#pragma once

#include <string>
#include <vector>

// The addresses a player joined last, for the title's Online page: newest first, each once,
// at most kRecentAddresses. Kept as a small text file in the state folder, one address a
// line. A file that is missing, unreadable or damaged is no error: what cannot be read as an
// address is left out, and at worst the list is empty.
constexpr size_t kRecentAddresses = 5;

// "HOST" or "HOST:PORT" as a player may join it: a host of letters, digits, dots, hyphens and
// the like (no blanks, no control characters, at most 253 of them) and a port 1 to 65535.
bool validJoinAddress(const std::string& text);

std::vector<std::string> readRecentAddresses(const std::string& path);

// The list with `address` in front (moved there when it was already in it), cut to
// kRecentAddresses.
std::vector<std::string> withRecentAddress(std::vector<std::string> list, const std::string& address);

// Writes the list whole to a temporary file beside `path`, then renames it over `path`, so a
// failed write leaves the old list as it was. False with a one-line `error`.
bool writeRecentAddresses(const std::string& path, const std::vector<std::string>& list, std::string& error);
