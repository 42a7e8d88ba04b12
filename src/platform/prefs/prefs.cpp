// The preference store over SQLite: one row per key, each write its own committed
// transaction in a write-ahead log synced at every commit, so that neither a kill nor a
// power cut loses a value once setInt has returned.
#include "platform/prefs/prefs.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/log/log.h"

namespace sky {

namespace {
constexpr const char* kFile = "prefs.sqlite";
}

struct Prefs::Impl {
    Log& log;
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    // Every value, so that reads are cheap and a failing disk loses nothing this run.
    std::map<std::string, int, std::less<>> values;

    Impl(Log& l, std::string p) : log(l), path(std::move(p)) {}
    ~Impl() { close(); }

    void close() {
        if (upsert) sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    bool exec(const char* sql, std::string& why) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
        why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        return false;
    }

    // Opens the file, checks it and reads every value; false with a reason when it cannot,
    // and `damaged` tells whether the file itself is bad (rather than busy or unreachable).
    bool damaged = false;
    bool open(std::string& why) {
        damaged = false;
        if (openChecked(why)) return true;
        int code = db ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
        damaged = damaged || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        return false;
    }

    bool openChecked(std::string& why) {
        values.clear();
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : "cannot open";
            return false;
        }
        sqlite3_busy_timeout(db, 1000);
        if (path != ":memory:") {
            if (!exec("PRAGMA journal_mode=WAL", why)) return false;
            if (!exec("PRAGMA synchronous=FULL", why)) return false;
        }
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return false;
        }
        int rc = sqlite3_step(check);
        std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                                  ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                                  : sqlite3_errmsg(db);
        sqlite3_finalize(check);
        if (verdict != "ok") {
            damaged = damaged || rc == SQLITE_ROW;
            why = "integrity check: " + verdict;
            return false;
        }
        if (!exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)", why))
            return false;
        sqlite3_stmt* all = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) {
            damaged = sqlite3_errcode(db) == SQLITE_ERROR;  // a database, but not a store of ours
            why = sqlite3_errmsg(db);
            return false;
        }
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(all, 0);
            int n = sqlite3_column_bytes(all, 0);
            if (k) values[std::string(reinterpret_cast<const char*>(k), static_cast<size_t>(n))] = sqlite3_column_int(all, 1);
        }
        sqlite3_finalize(all);
        if (rc != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
            return false;
        }
        if (sqlite3_prepare_v2(db,
                               "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &upsert, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return false;
        }
        return true;
    }

    // Keeps the damaged file (and its log) under a new name and starts a fresh store.
    void replaceDamaged(const std::string& why) {
        close();
        namespace fs = std::filesystem;
        std::string aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
        for (int i = 1; fs::exists(aside); ++i)
            aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" + std::to_string(i);
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) {
            log.error("Preference store " + path + " is damaged (" + why + ") and could not be moved to " + aside +
                      " (" + ec.message() + "); keeping saves in memory for this run");
            path = ":memory:";
        } else {
            for (const char* side : {"-wal", "-shm", "-journal"}) {
                std::error_code ignore;
                if (fs::exists(path + side, ignore)) fs::rename(path + side, aside + side, ignore);
            }
            log.error("Preference store " + path + " is damaged (" + why + "); moved it to " + aside +
                      " and started a fresh store");
        }
        std::string again;
        if (!open(again)) {
            close();
            log.error("Preference store " + path + " cannot be created (" + again + "); keeping saves in memory");
            path = ":memory:";
            open(again);
        }
    }

    bool write(std::string_view key, int value, std::string& why) {
        if (!upsert) {
            why = "store not open";
            return false;
        }
        sqlite3_reset(upsert);
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert, 2, value);
        int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        if (rc == SQLITE_DONE) return true;
        why = sqlite3_errmsg(db);
        return false;
    }
};

Prefs::Prefs(const std::string& dir, Log& log) {
    path_ = dir.empty() ? std::string(":memory:") : dir + "/" + kFile;
    impl_ = new Impl(log, path_);
    std::string why;
    if (!impl_->open(why)) {
        if (impl_->damaged) {
            impl_->replaceDamaged(why);
        } else {
            // Busy or out of reach, not bad: leave the file alone and play on from memory.
            log.error("Preference store " + impl_->path + " cannot be opened (" + why +
                      "); saves are kept in memory for this run");
            impl_->close();
            impl_->path = ":memory:";
            impl_->open(why);
        }
    }
    path_ = impl_->path;
}

Prefs::~Prefs() { delete impl_; }

int Prefs::getInt(std::string_view key, int fallback) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? fallback : it->second;
}

void Prefs::setInt(std::string_view key, int value) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) impl_->values.emplace(std::string(key), value);
    else it->second = value;
    std::string why;
    if (impl_->write(key, value, why)) return;
    int code = impl_->db ? sqlite3_errcode(impl_->db) : SQLITE_ERROR;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        // The file went bad under us: start afresh and write back everything we know.
        auto keep = impl_->values;
        impl_->replaceDamaged(why);
        for (auto& [k, v] : keep) {
            impl_->values[k] = v;
            std::string ignore;
            impl_->write(k, v, ignore);
        }
        path_ = impl_->path;
        return;
    }
    impl_->log.error("Preference \"" + std::string(key) + "\" could not be saved to " + impl_->path + ": " + why);
}

bool Prefs::hasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

std::map<std::string, int> Prefs::all() const { return {impl_->values.begin(), impl_->values.end()}; }

}  // namespace sky
