/*
 * Checks, reads, updates and saves the list of recently joined addresses. readRecentAddresses
 * filters a file through validJoinAddress and drops repeats, withRecentAddress moves an address to
 * the front and trims the list, and writeRecentAddresses saves through a temporary file that is
 * then renamed over the old one.
 */
#include "app/settings/RecentAddresses.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
constexpr size_t kMaxHostLength = 253; // the longest DNS name
constexpr size_t kMaxLinesRead = 64;   // a damaged file is not read to its end

bool validPort(const std::string& text)
{
    // At most five digits, so stoi cannot overflow; "070" passes as 70, while "0" and "65536" fail
    // the range.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int port = std::stoi(text);
    return port >= 1 && port <= 65535;
}
}

bool validJoinAddress(const std::string& text)
{
    // The last colon splits host from port: "host:7470" gives host "host". Without a colon,
    // substr(0, npos) takes the whole text as the host and no port is checked.
    const size_t colon = text.rfind(':');
    const std::string host = text.substr(0, colon);
    if (host.empty() || host.size() > kMaxHostLength)
        return false;
    for (unsigned char c : host) {
        // Refuses space, control characters and every byte from 0x7f up, so non-ASCII text fails.
        if (c <= ' ' || c >= 0x7f)
            return false;
    }
    return colon == std::string::npos || validPort(text.substr(colon + 1));
}

std::vector<std::string> readRecentAddresses(const std::string& path)
{
    std::vector<std::string> list;
    std::ifstream file(path);
    std::string line;
    // Stops after 64 lines or five kept addresses; a missing file fails getline at once and gives
    // an empty list.
    for (size_t read = 0; read < kMaxLinesRead && list.size() < kRecentAddresses && std::getline(file, line); ++read) {
        // Drops the carriage return of a CRLF line ending, which the character check would refuse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (validJoinAddress(line) && std::find(list.begin(), list.end(), line) == list.end())
            list.push_back(line);
    }
    return list;
}

std::vector<std::string> withRecentAddress(std::vector<std::string> list, const std::string& address)
{
    // Any earlier copy is removed before the insert, so the address appears once; it is not
    // validated here.
    list.erase(std::remove(list.begin(), list.end(), address), list.end());
    list.insert(list.begin(), address);
    if (list.size() > kRecentAddresses)
        list.resize(kRecentAddresses);
    return list;
}

bool writeRecentAddresses(const std::string& path, const std::vector<std::string>& list, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path target(path);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ignored);
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (const std::string& address : list)
            file << address << '\n';
        file.flush();
        // A failed stream after flush means the list was not fully written; the temporary file is
        // removed and the existing file is left as it was.
        if (!file) {
            file.close();
            fs::remove(temporary, ignored);
            error = "Could not write the recent addresses to '" + path + "'";
            return false;
        }
    }
    // On a failed rename the temporary file is removed so it does not linger beside the list.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        fs::remove(temporary, ignored);
        error = "Could not write the recent addresses to '" + path + "'";
        return false;
    }
    return true;
}
