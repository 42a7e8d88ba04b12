// SPDX-License-Identifier: MIT
#include "platform/core/json_read.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sky {

// Reads JSON under limits and takes numbers out of it only when they fit the wanted type and
// range. readJsonFile chains readTextFile and parseJson, and parseJson has jsonDepth scan the raw
// text before the real parser runs. That scan uses this function to jump over strings, so brackets
// inside them do not count. A backslash skips the character after it: for "a\"b" opened at 0 the
// answer is 5, the last quote, and npos means the string never closes. jsonInt and jsonFloat
// narrow what jsonInteger and jsonNumber accept, while parseDouble does the same job for plain
// text.
size_t quotedEnd(std::string_view text, size_t open) {
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i;
    }
    return std::string_view::npos;
}

// Counts open brackets without checking that they match, since the parser judges that later.
// {"a":[1]} gives 2, and a bare number or string gives 0.
int jsonDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            i = quotedEnd(text, i);
            // An unclosed string swallows the rest of the text, so no more nesting can follow; the
            // parser will report the error.
            if (i == std::string_view::npos) break;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool parseJson(std::string_view text, Json& out, std::string& why, int maxDepth) {
    // Text that is too deep is refused before any value is built from it. The limit itself is
    // still allowed: with maxDepth 2, [[1]] passes and [[[1]]] does not.
    if (jsonDepth(text) > maxDepth) {
        why = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    try {
        // A failed parse throws before the assignment, so `out` keeps its earlier value.
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
}

bool readTextFile(const std::string& path, std::string& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open the file";
        return false;
    }
    std::ostringstream s;
    // An empty file marks only `s` as failed, not `in`, so it counts as read and gives empty text;
    // parseJson is what then refuses it.
    s << in.rdbuf();
    if (in.bad()) {
        why = "cannot read the file";
        return false;
    }
    out = std::move(s).str();
    return true;
}

bool readJsonFile(const std::string& path, Json& out, std::string& why, int maxDepth) {
    std::string text;
    // The parse runs only after a successful read, so `why` holds the reason of the step that
    // failed.
    return readTextFile(path, text, why) && parseJson(text, out, why, maxDepth);
}

bool jsonInteger(const Json& j, int64_t& out, int64_t lo, int64_t hi) {
    // This case must come first: the library's is_number_integer is true for unsigned values too,
    // and one above the int64_t maximum would turn negative in the signed case.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        // A negative `hi` is caught before the cast, which would make it a huge unsigned bound
        // that lets nearly everything through.
        if (hi < 0 || u > static_cast<uint64_t>(hi)) return false;
        out = static_cast<int64_t>(u);
        return out >= lo;
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < lo || v > hi) return false;
        out = v;
        return true;
    }
    // Whole numbers written as floats are taken as well: 3.0 gives 3, while 3.5 is refused and not
    // rounded.
    if (j.is_number_float()) {
        double d = j.get<double>();
        // The bounds are compared as doubles before any conversion, which would be undefined.
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) ||
            d > static_cast<double>(hi))
            return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    return false;
}

bool jsonInt(const Json& j, int& out) {
    int64_t v = 0;
    // The range check on the 64-bit value is what makes the narrowing below lossless; `out` is set
    // only after it passes.
    if (!jsonInteger(j, v, INT32_MIN, INT32_MAX)) return false;
    out = static_cast<int>(v);
    return true;
}

// Takes integers as well as floats, and both bounds are inclusive. Integers beyond 2^53 may be
// rounded to the nearest double.
bool jsonNumber(const Json& j, double& out, double lo, double hi) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    out = d;
    return true;
}

bool jsonFloat(const Json& j, float& out) {
    double d = 0;
    // Values beyond the float range are refused here, because converting them would be undefined.
    // Within it the value is only rounded to float precision.
    if (!jsonNumber(j, d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX))) return false;
    out = static_cast<float>(d);
    return true;
}

bool parseDouble(std::string_view text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    std::string s(text);
    // strtod alone would take hex, "inf", "nan" and leading blanks.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' ||
              c == 'E'))
            return false;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    // The whole text must have been used: "1-2" has only allowed characters, but strtod stops
    // after the 1. "1e999" overflows to infinity and fails the second test.
    if (end != s.c_str() + s.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

} // namespace sky
