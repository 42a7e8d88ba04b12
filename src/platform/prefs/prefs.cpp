// SPDX-License-Identifier: MIT
// The preference store over SQLite: one row per key, each write its own committed
// transaction in a write-ahead log. A commit hands the log's new pages to the operating
// system before setInt returns true, so a kill of the game at any moment loses nothing
// acknowledged; the flush to the disk itself (which costs the saving thread a tenth of a
// millisecond or far more) happens on a thread of the store's own about a second later,
// so a power cut can lose the saves of that last second. A write that cannot reach the
// disk (the store is busy in another program, the folder is read-only or full, or was
// removed and cannot be made again) is kept in memory, retried, and reported as not saved.
#include "platform/prefs/prefs.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/log/log.h"

namespace sky {

namespace {
constexpr const char* kFile = "prefs.sqlite";
// How long a write waits for another program to let go of the store, and how often
// values that could not be written are tried again.
constexpr int kBusyWaitMs = 250;
constexpr float kRetryEvery = 2.f;
// How often a store in use is checked for having been removed (or replaced) under the game.
constexpr float kCheckEvery = 1.f;
// How long after a save the log is flushed to the disk and folded into the store.
constexpr auto kFlushAfter = std::chrono::milliseconds(1000);

// Which file a name stands for now; {0, 0} when there is none.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};
FileId fileId(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino};
}

// Flushes the store's write-ahead log to the disk and folds it into the store a moment
// after a save, on a connection of its own, so that the thread that saved never waits for
// the disk. A checkpoint syncs the log before it copies it and the store after.
class Flusher {
  public:
    ~Flusher() { stop(); }
    void start(const std::string& path) {
        stop();
        quit_ = false;
        thread_ = std::thread([this, path] { run(path); });
    }
    void stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // Costs the saving thread one atomic store: the flusher looks at it when it wakes.
    void saved() { dirty_.store(true, std::memory_order_release); }

  private:
    void run(const std::string& path) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
        if (db) {
            sqlite3_busy_timeout(db, kBusyWaitMs);
            sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        }
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            bool quitting = wake_.wait_for(lock, kFlushAfter, [this] { return quit_; });
            if (db && dirty_.exchange(false, std::memory_order_acq_rel)) {
                lock.unlock();
                int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                if (rc != SQLITE_OK) dirty_.store(true); // busy: again at the next wake
                lock.lock();
            }
            if (quitting) break;
        }
        lock.unlock();
        sqlite3_close(db);
    }
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::atomic<bool> dirty_{false};
};

} // namespace

struct Prefs::Impl {
    Log& log;
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    // Every value, so that reads are cheap and a failing disk loses nothing this run.
    std::map<std::string, int, std::less<>> values;
    // Values not yet on disk, written again by retry().
    std::map<std::string, int, std::less<>> unsaved;
    // The store could not be opened for writing (busy, read-only, unreachable): values were
    // read from a copy and the file is tried again at each retry.
    bool detached = false;
    std::string realPath;
    float sinceRetry = 0;
    float sinceCheck = 0;
    bool failureLogged = false;
    // The files the open store and its log are, to notice them removed or replaced.
    FileId storeId, logId;
    Flusher flusher;

    Impl(Log& l, std::string p) : log(l), path(std::move(p)) {}
    ~Impl() { close(); }

    bool onDisk() const { return db && path != ":memory:"; }

    void close() {
        flusher.stop();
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
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : "cannot open";
            return false;
        }
        sqlite3_busy_timeout(db, kBusyWaitMs);
        if (path != ":memory:") {
            if (!exec("PRAGMA journal_mode=WAL", why)) return false;
            // The log's pages reach the operating system at each commit, which is what a
            // kill cannot undo; the flusher takes them to the disk, off the saving thread.
            if (!exec("PRAGMA synchronous=NORMAL", why)) return false;
            if (!exec("PRAGMA wal_autocheckpoint=0", why)) return false;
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
        if (!exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                  why))
            return false;
        sqlite3_stmt* all = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) {
            damaged = sqlite3_errcode(db) == SQLITE_ERROR; // a database, but not a store of ours
            why = sqlite3_errmsg(db);
            return false;
        }
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(all, 0);
            int n = sqlite3_column_bytes(all, 0);
            // A value the game never wrote (an edited store) past an int stops at its end:
            // taking the low 32 bits would turn a huge coin count into a small or negative one.
            const sqlite3_int64 v =
                std::clamp<sqlite3_int64>(sqlite3_column_int64(all, 1), INT32_MIN, INT32_MAX);
            if (k)
                values[std::string(reinterpret_cast<const char*>(k), static_cast<size_t>(n))] =
                    static_cast<int>(v);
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
        if (path != ":memory:") {
            storeId = fileId(path);
            logId = fileId(path + "-wal");
            flusher.start(path);
        }
        return true;
    }

    // True when the name of the open store (or of its log) no longer leads to the file
    // written: a removed folder or file, or another file put in its place. Writes would
    // go to a file nobody can find again.
    bool gone() const {
        if (!onDisk() || detached) return false;
        FileId now = fileId(path);
        if (now == FileId{} || !(now == storeId)) return true;
        if (logId == FileId{}) return false;
        return !(fileId(path + "-wal") == logId);
    }

    // The store was removed under the game: every value held in memory is to be saved
    // again, into a store made afresh where the old one was.
    bool remake(std::string& why) {
        log.followRemovedFile(); // the log often lived in the same folder
        log.error("Preference store " + realPath +
                  " was removed while the game ran; making it again from the " +
                  std::to_string(values.size()) + " values held in memory");
        for (auto& [k, v] : values)
            unsaved[k] = v;
        close();
        detached = true;
        path = ":memory:";
        failureLogged = true; // the line above said it
        if (!reattach(&why, false)) return false;
        if (!writeUnsaved(why)) return false;
        failureLogged = false;
        return true;
    }

    // Writes every value kept in memory in one transaction.
    bool writeUnsaved(std::string& why) {
        if (unsaved.empty()) return true;
        if (!exec("BEGIN IMMEDIATE", why)) return false;
        for (auto& [k, v] : unsaved)
            if (!write(k, v, why)) {
                std::string ignore;
                exec("ROLLBACK", ignore);
                return false;
            }
        if (!exec("COMMIT", why)) {
            std::string ignore;
            exec("ROLLBACK", ignore);
            return false;
        }
        if (gone()) {
            why = "the store " + realPath + " was removed again while it was written";
            return false;
        }
        unsaved.clear();
        flusher.saved();
        return true;
    }

    // Reads the saved values from a copy of the store (and its log), for a store that cannot
    // be opened in place: a read-only folder, or another program holding it.
    bool readCopy(std::string& why) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!fs::exists(path, ec)) return true;
        static std::atomic<int> counter{0};
        fs::path tmp = fs::temp_directory_path(ec) /
                       ("skylift-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(tmp, ec);
        if (!fs::create_directories(tmp, ec)) {
            why = "cannot make a folder to read a copy: " + ec.message();
            return false;
        }
        bool ok = true;
        fs::copy_file(path, tmp / kFile, ec);
        if (ec) {
            why = "cannot copy the store: " + ec.message();
            ok = false;
        }
        std::error_code ignore;
        if (ok && fs::exists(path + "-wal", ignore))
            fs::copy_file(path + "-wal", tmp / (std::string(kFile) + "-wal"), ignore);
        if (ok) {
            Impl copy(log, (tmp / kFile).string());
            ok = copy.open(why);
            if (ok) values = copy.values;
        }
        fs::remove_all(tmp, ignore);
        return ok;
    }

    // Tries the real store again: on success the values it holds are read, this run's
    // unsaved values are written over them, and the store is used from then on.
    bool reattach(std::string* whyOut = nullptr, bool announce = true) {
        std::string keepPath = path;
        auto keepValues = values;
        close();
        path = realPath;
        std::string why;
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty() && !std::filesystem::exists(folder, ec))
            std::filesystem::create_directories(folder, ec);
        if (!open(why)) {
            if (whyOut) *whyOut = "the store " + realPath + " cannot be made again: " + why;
            close();
            path = keepPath;
            values = keepValues;
            return false;
        }
        detached = false;
        for (auto& [k, v] : keepValues)
            if (!values.count(k)) values[k] = v;
        for (auto& [k, v] : unsaved)
            values[k] = v;
        if (announce) log.info("Preference store " + path + " is reachable again");
        return true;
    }

    // Keeps the damaged file (and its log) under a new name and starts a fresh store.
    void replaceDamaged(const std::string& why) {
        close();
        namespace fs = std::filesystem;
        std::string aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
        for (int i = 1; fs::exists(aside); ++i)
            aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
                    std::to_string(i);
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) {
            log.error("Preference store " + path + " is damaged (" + why + ") and could not be moved to " +
                      aside + " (" + ec.message() + "); keeping saves in memory for this run");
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
            log.error("Preference store " + path + " cannot be created (" + again +
                      "); keeping saves in memory");
            path = ":memory:";
            open(again);
        }
    }

    bool write(std::string_view key, int value, std::string& why) {
        if (detached) {
            why = "the store " + realPath + " cannot be written; the value is kept in memory";
            return false;
        }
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
    impl_->realPath = path_;
    std::string why;
    if (!impl_->open(why)) {
        if (impl_->damaged) {
            impl_->replaceDamaged(why);
        } else {
            // Busy, read-only or out of reach, not bad: leave the file alone, read what it
            // holds from a copy, play on from memory and try the file again now and then.
            impl_->close();
            std::string copyWhy;
            bool read = impl_->readCopy(copyWhy);
            log.error(
                "Preference store " + impl_->path + " cannot be opened for writing (" + why + "); " +
                (read ? "saved values were read, " : "saved values could not be read (" + copyWhy + "), ") +
                "this run plays from memory and will save again once the store can be written");
            auto keep = impl_->values;
            impl_->path = ":memory:";
            impl_->open(why);
            impl_->values = std::move(keep);
            impl_->detached = true;
            impl_->failureLogged = true; // the line above said it
        }
    }
    path_ = impl_->path;
}

Prefs::~Prefs() {
    if (!impl_->unsaved.empty()) {
        retry(kRetryEvery);
        for (auto& [k, v] : impl_->unsaved)
            impl_->log.error("Preference \"" + k + "\" = " + std::to_string(v) + " was never saved");
    }
    delete impl_;
}

void Prefs::standIn(std::map<std::string, int> values) {
    standIn_ = std::make_unique<std::map<std::string, int, std::less<>>>(values.begin(), values.end());
}

void Prefs::endStandIn() {
    standIn_.reset();
}

int Prefs::getInt(std::string_view key, int fallback) const {
    if (standIn_) {
        auto s = standIn_->find(key);
        return s == standIn_->end() ? fallback : s->second;
    }
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? fallback : it->second;
}

bool Prefs::setInt(std::string_view key, int value, std::string* whyOut) {
    if (standIn_) {
        (*standIn_)[std::string(key)] = value;
        return true;
    }
    auto it = impl_->values.find(key);
    if (it == impl_->values.end())
        impl_->values.emplace(std::string(key), value);
    else
        it->second = value;
    std::string why;
    if (impl_->write(key, value, why)) {
        impl_->unsaved.erase(std::string(key));
        // Committed, but perhaps to a file that was removed: only a store that can still be
        // found by its name keeps the value past this run.
        if (!impl_->gone()) {
            impl_->flusher.saved();
            return true;
        }
        bool remade = impl_->remake(why);
        path_ = impl_->path;
        if (remade) return true;
        if (whyOut) *whyOut = why;
        return false;
    }
    int code = impl_->db && !impl_->detached ? sqlite3_errcode(impl_->db) : SQLITE_ERROR;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        // The file went bad under us: start afresh and write back everything we know.
        auto keep = impl_->values;
        impl_->replaceDamaged(why);
        bool all = true;
        for (auto& [k, v] : keep) {
            impl_->values[k] = v;
            std::string ignore;
            all = impl_->write(k, v, ignore) && all;
        }
        impl_->flusher.saved();
        path_ = impl_->path;
        if (all && path_ != ":memory:") return true;
        why = "the store was damaged and could not be replaced";
    }
    impl_->unsaved[std::string(key)] = value;
    if (!impl_->failureLogged) {
        // Once per stretch of failures: a full disk must not fill the log as well.
        impl_->log.error("Preference \"" + std::string(key) + "\" could not be saved to " + impl_->realPath +
                         ": " + why + "; it is kept in memory and saved again later");
        impl_->failureLogged = true;
    }
    if (whyOut) *whyOut = why;
    return false;
}

bool Prefs::retry(float elapsed) {
    if (!impl_->detached && impl_->onDisk()) {
        // A store removed while nothing is being saved is made again before the next save
        // needs it, so that a kill in between loses nothing either.
        impl_->sinceCheck += elapsed;
        if (impl_->sinceCheck >= kCheckEvery) {
            impl_->sinceCheck = 0;
            std::string why;
            if (impl_->gone()) {
                bool remade = impl_->remake(why);
                path_ = impl_->path;
                if (remade) return true;
                impl_->sinceRetry = 0;
                return false;
            }
        }
    }
    if (impl_->unsaved.empty() && !impl_->detached) return true;
    impl_->sinceRetry += elapsed;
    if (impl_->sinceRetry < kRetryEvery) return false;
    impl_->sinceRetry = 0;
    if (impl_->detached && !impl_->reattach()) return false;
    path_ = impl_->path;
    std::string why;
    if (!impl_->writeUnsaved(why)) return false;
    if (impl_->failureLogged) impl_->log.info("Preferences kept in memory are saved to " + impl_->path);
    impl_->failureLogged = false;
    return true;
}

size_t Prefs::unsavedCount() const {
    return impl_->unsaved.size();
}
bool Prefs::writable() const {
    return !impl_->detached && impl_->path != ":memory:";
}

bool Prefs::hasKey(std::string_view key) const {
    if (standIn_) return standIn_->find(key) != standIn_->end();
    return impl_->values.find(key) != impl_->values.end();
}

std::map<std::string, int> Prefs::all() const {
    if (standIn_) return {standIn_->begin(), standIn_->end()};
    return {impl_->values.begin(), impl_->values.end()};
}

} // namespace sky
