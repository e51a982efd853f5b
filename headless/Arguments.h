#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

// The headless program's argument values: whole decimal numbers and decimals, nothing else.

// A whole decimal number within [low, high].
inline bool parseNumber(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty() || text.size() > 18) // every accepted value fits in 18 digits; more could overflow
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::stoll(text);
    return value >= low && value <= high;
}

// Digits with at most one decimal point, within [low, high].
inline bool parseDecimal(const std::string& text, double low, double high, double& value)
{
    if (text.empty() || text.size() > 12 || text == ".")
        return false;
    if (std::count(text.begin(), text.end(), '.') > 1)
        return false;
    for (char c : text)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    value = std::strtod(text.c_str(), nullptr);
    return value >= low && value <= high;
}
