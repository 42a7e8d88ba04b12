// Placeholder until the SQLite store lands: keeps values in memory.
#include "platform/prefs/prefs.h"

namespace sky {
struct Prefs::Impl {
    // The transparent comparator std::less<> lets find take a string_view directly, with no
    // temporary string for each lookup.
    std::map<std::string, int, std::less<>> values;
};
Prefs::Prefs(const std::string&, Log&) : impl_(new Impl) {}
Prefs::~Prefs() { delete impl_; }
int Prefs::getInt(std::string_view key, int fallback) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? fallback : it->second;
}
void Prefs::setInt(std::string_view key, int value) { impl_->values[std::string(key)] = value; }
bool Prefs::hasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }
// The stored map has a different comparator type, so the result is built from its range as a
// separate map.
std::map<std::string, int> Prefs::all() const { return {impl_->values.begin(), impl_->values.end()}; }
}  // namespace sky
