// SPDX-License-Identifier: MIT
// Reading a driver script: a line's comment, its tokens (quoted text as JSON strings), the
// values it carries, and the shape of each command before anything runs.
#include "platform/driver/driver_script.h"

#include <cmath>
#include <cstdint>

#include "platform/core/json_read.h"

namespace sky::driver_script {

std::string stripComment(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            i = quotedEnd(s, i);
            if (i == std::string::npos) break;
        } else if (c == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) {
            return s.substr(0, i);
        }
    }
    return s;
}

namespace {
// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF): every answer
// is a JSON line, and a value read from the script may be echoed in it.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (n == 0 || b > 0xF4 || i + n > s.size()) return false;
        uint32_t cp = b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}
} // namespace

// Splits on blanks; a token in double quotes may hold blanks (a JSON string).
bool tokenize(Line& l, std::string& why) {
    const std::string& s = l.text;
    if (!validUtf8(s)) {
        why = "the line is not UTF-8 text";
        return false;
    }
    size_t i = 0;
    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        if (i >= s.size()) return true;
        if (s[i] == '"') {
            const size_t j = quotedEnd(s, i);
            if (j == std::string::npos) {
                why = "unterminated quote";
                return false;
            }
            try {
                l.tokens.push_back(Json::parse(s.substr(i, j + 1 - i)).get<std::string>());
            } catch (const std::exception&) {
                why = "bad quoted text";
                return false;
            }
            l.ends.push_back(j + 1);
            i = j + 1;
        } else {
            size_t j = i;
            while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r')
                ++j;
            l.tokens.push_back(s.substr(i, j - i));
            l.ends.push_back(j);
            i = j;
        }
    }
}

std::string trim(std::string s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The raw text after the first `n` tokens (values may hold blanks: [1, 2, 3]).
std::string restAfter(const Line& l, size_t n) {
    if (n == 0) return trim(l.text);
    if (n > l.ends.size()) return {};
    return trim(l.text.substr(l.ends[n - 1]));
}

// A value as JSON; a bare word that is not JSON stands for itself as text. The syntax
// check has already refused values nested too deep.
Json parseValue(const std::string& text) {
    Json j;
    std::string why;
    if (parseJson(text, j, why)) return j;
    return Json(text);
}

bool parseNumber(const std::string& s, double& out) {
    return parseDouble(s, out);
}

// Every number inside a value fits an int (whole numbers) or a float (the others): what
// the game's state and fields are made of.
bool numbersFit(const Json& j) {
    if (j.is_number_integer()) {
        int v;
        return jsonInt(j, v);
    }
    if (j.is_number_float()) {
        float f;
        return jsonFloat(j, f);
    }
    if (j.is_array() || j.is_object()) {
        for (auto& e : j)
            if (!numbersFit(e)) return false;
    }
    return true;
}

namespace {
bool valueTooDeep(const Line& l, size_t after, std::string& why) {
    std::string rest = restAfter(l, after);
    if (jsonDepth(rest) <= kMaxJsonDepth) return false;
    why = "value nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return true;
}
} // namespace

bool validOp(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

namespace {
bool validScreenshotName(const std::string& n) {
    if (n.empty() || n[0] == '.') return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}
} // namespace

// Checks one command's shape; runtime facts (does the object exist) are checked later.
bool checkSyntax(const Line& l, std::string& why) {
    const auto& t = l.tokens;
    const std::string& c = t[0];
    size_t n = t.size() - 1;
    auto need = [&](bool ok, const char* usage) {
        if (!ok) why = std::string("usage: ") + usage;
        return ok;
    };
    double num = 0;
    if (c == "scene") return need(n == 1, "scene NAME");
    if (c == "run")
        return need(n == 1 && parseNumber(t[1], num) && num >= 0 && num <= kMaxRunSeconds,
                    "run SECONDS (0 to 10000)");
    if (c == "frames")
        return need(n == 1 && parseNumber(t[1], num) && num >= 0 && num <= kMaxFrames &&
                        num == std::floor(num),
                    "frames N (a whole number from 0 to 1000000)");
    if (c == "key" || c == "hold")
        return need(n == 2 && (t[2] == "down" || t[2] == "up"),
                    c == "key" ? "key NAME down|up" : "hold NAME down|up");
    if (c == "scroll")
        return need(n == 1 && parseNumber(t[1], num) && num >= -100 && num <= 100,
                    "scroll NOTCHES (-100 to 100)");
    if (c == "axis")
        return need(n == 2 && parseNumber(t[2], num) && num >= -1 && num <= 1, "axis NAME VALUE (-1 to 1)");
    if (c == "tap") return need(n == 1, "tap PATH");
    if (c == "call") return need(n >= 2, "call PATH OPERATION [ARG]") && !valueTooDeep(l, 3, why);
    if (c == "set") return need(n >= 3, "set PATH PROP VALUE") && !valueTooDeep(l, 3, why);
    if (c == "pref") {
        bool ok = n == 1 || (n == 2 && parseNumber(t[2], num) && num == std::floor(num) && num >= INT32_MIN &&
                             num <= INT32_MAX);
        return need(ok, "pref KEY [INTEGER]");
    }
    if (c == "get") return need(n == 1 || n == 2, "get PATH [PROP]");
    if (c == "expect") {
        if (n >= 1 && t[1] == "log") return need(n >= 2, "expect log TEXT");
        if (valueTooDeep(l, 2, why)) return false;
        if (n >= 1 && t[1] == "pref") return need(n >= 4 && validOp(t[3]), "expect pref KEY OP VALUE");
        return need((n >= 4 && validOp(t[3])) || (n >= 3 && validOp(t[2])),
                    "expect PATH [PROP] OP VALUE (OP: == != < <= > >=)");
    }
    if (c == "tree") return need(n <= 1, "tree [PATH]");
    if (c == "hash") return need(n <= 1, "hash [EXPECTED]");
    if (c == "screenshot")
        return need(n == 1 && validScreenshotName(t[1]), "screenshot NAME (letters, digits, _ - .)");
    why = "unknown command \"" + c + "\"";
    return false;
}

} // namespace sky::driver_script
