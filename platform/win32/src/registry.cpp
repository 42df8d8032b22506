// The registry over SQLite. Keys form one table (each row names its parent; the roots are fixed
// rows), values another; names are stored as given and matched through their case-folded form.
// The database opens on first use and again whenever the file it should be changes (tests point
// VANDROLITE_REGISTRY at files of their own).

#include "platform/win32/include/zt_win32_registry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <vector>

#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_kernel.h"

// Carries out registry calls as SQL on one shared SQLite connection. A call that touches rows
// takes s_lock, runs Open, turns its HKEY into a row id with KeyId and then reads, or writes
// inside InTransaction. Handles for opened keys are heap objects that hold just a row id; they are
// listed in s_open_keys from NewHandle until RegCloseKey deletes them, while the roots are
// constants without an object. Walk resolves subkey paths one component at a time, and ErrorOf
// turns SQLite results into registry error codes.
struct ZtWin32RegistryKey
{
    int64_t id;
};

namespace {

constexpr int kSchemaVersion = 1;

struct RootRow
{
    HKEY root;
    int64_t id;
    const char* name;
};

// The ids are stored in existing databases as the parents of top-level keys, so changing one would
// detach the keys below it.
const RootRow kRoots[] = {
    {HKEY_CLASSES_ROOT, 1, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, 2, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, 3, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, 4, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, 5, "HKEY_CURRENT_CONFIG"},
};

// Guards the connection, its path and the set of handles. It is not recursive, so helpers that
// take it, such as SubkeyName, must be called without it.
std::mutex s_lock;
sqlite3* s_database = nullptr;
// The path of the open database, empty while none is open.
std::string s_path;
// The handles given out and not yet closed. KeyId looks a handle up here before it follows the
// pointer.
std::set<HKEY> s_open_keys;

std::string DatabasePath()
{
    // The first usable source wins: the variable naming the file itself, then an absolute
    // XDG_CONFIG_HOME, then HOME. With HOME as /home/u and neither of the others set, the result
    // is /home/u/.config/vandrolite/registry.db. An empty result means there is no place for a
    // database, and Open then fails.
    const char* named = std::getenv("VANDROLITE_REGISTRY");
    if (named != nullptr && named[0] != 0) return named;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == 0) return "";
        folder = std::string(home) + "/.config";
    }
    return folder + "/vandrolite/registry.db";
}

// Makes the folders on the way to the file.
void MakeFolders(const std::string& path)
{
    // The search starts behind the leading slash and stops at the last one, so /a/b/c.db makes /a
    // and /a/b but not the file. Results of mkdir are ignored because the folders mostly exist
    // already; a folder that is really absent shows up when the database is opened.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

LSTATUS ErrorOf(int code)
{
    // The low byte is the primary result code, so extended codes fall in with their family: 517,
    // SQLITE_BUSY_SNAPSHOT, leaves 5, SQLITE_BUSY.
    switch (code & 0xFF) {
    case SQLITE_OK:
    // SQLITE_DONE counts as success here, so callers for whom it means a missing row must test for
    // it before they call this.
    case SQLITE_DONE:
    case SQLITE_ROW:
        return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_BUSY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return ERROR_ACCESS_DENIED;
    case SQLITE_NOMEM:
        return ERROR_OUTOFMEMORY;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_CANTOPEN:
        return ERROR_CANTOPEN;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ERROR_BADDB;
    default:
        return ERROR_CANTWRITE;
    }
}

// A prepared statement that finalises itself.
class Statement
{
public:
    // A failed prepare is kept in m_status, and the binds and Step then pass it on untouched.
    // Callers can therefore chain the binds and check just the result of Step. The database must
    // be open.
    Statement(const char* sql) { m_status = sqlite3_prepare_v2(s_database, sql, -1, &m_statement, nullptr); }
    // Finalising a null statement does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(m_statement); }
    // A copy would finalise the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return m_status == SQLITE_OK; }
    int Status() const { return m_status; }
    Statement& Bind(int index, int64_t value)
    {
        if (m_status == SQLITE_OK) m_status = sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    Statement& Bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy at once, so temporary strings may be
        // bound.
        if (m_status == SQLITE_OK)
            m_status = sqlite3_bind_text(m_statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int index, const void* data, size_t size)
    {
        // A zero-length blob, never null, so that empty values read back as empty.
        static const uint8_t kNothing = 0;
        // A null pointer would bind SQL NULL, which the NOT NULL rule on the data column rejects;
        // the address of a static byte with length zero avoids that.
        if (m_status == SQLITE_OK)
            m_status = sqlite3_bind_blob(m_statement, index, size > 0 ? data : &kNothing, int(size),
                                         SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step()
    {
        // A row or the end of rows does not count as an error, so a loop can keep stepping. An
        // earlier failure of prepare or bind is returned without touching the statement.
        if (m_status != SQLITE_OK && m_status != SQLITE_ROW && m_status != SQLITE_DONE) return m_status;
        m_status = sqlite3_step(m_statement);
        return m_status;
    }
    sqlite3_stmt* Get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
    // The result of the latest prepare, bind or step.
    int m_status;
};

int Execute(const char* sql)
{
    return sqlite3_exec(s_database, sql, nullptr, nullptr, nullptr);
}

// The unique index allows one key per folded name under a parent, and the primary key of vals does
// the same for the values of a key; the upsert in RegSetValueExW relies on the latter. The
// cascades let the deletion of one key row take its subkeys and values along, provided foreign
// keys are switched on for the connection.
const char kSchema[] =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, fold TEXT NOT NULL);"
    "CREATE UNIQUE INDEX keys_by_name ON keys(parent, fold);"
    "CREATE TABLE vals(key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, fold TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(key, fold));";

LSTATUS CreateSchema()
{
    // The write lock is taken before the version is read. Otherwise two processes could both find
    // a new file and both try to create the tables.
    if (int status = Execute("BEGIN IMMEDIATE"); status != SQLITE_OK) return ErrorOf(status);
    Statement version("PRAGMA user_version");
    // SQLite reports 0 for a file that never had a version set. A version that cannot be read
    // becomes -1 and ends in the mismatch branch.
    int current = version.Step() == SQLITE_ROW ? sqlite3_column_int(version.Get(), 0) : -1;
    int status = SQLITE_OK;
    if (current == 0) {
        status = Execute(kSchema);
        for (const RootRow& row : kRoots) {
            if (status != SQLITE_OK) break;
            Statement insert("INSERT INTO keys(id, parent, name, fold) VALUES(?, NULL, ?, ?)");
            // The root name serves as its own fold without being case-folded. That does no harm,
            // since Walk searches below a parent id and the roots have a null parent.
            insert.Bind(1, row.id).Bind(2, std::string(row.name)).Bind(3, std::string(row.name));
            status = insert.Step() == SQLITE_DONE ? SQLITE_OK : insert.Status();
        }
        // The version is set in the same transaction as the tables and roots, so a file is marked
        // as ready only together with its full content.
        if (status == SQLITE_OK) status = Execute("PRAGMA user_version = 1");
    } else if (current != kSchemaVersion) {
        // A file of some later or unknown layout is never written to.
        Execute("ROLLBACK");
        return ERROR_BADDB;
    }
    if (status != SQLITE_OK) {
        Execute("ROLLBACK");
        return ErrorOf(status);
    }
    return ErrorOf(Execute("COMMIT"));
}

// Opens the database the environment names now; ERROR_SUCCESS or why not. Called with the lock held.
LSTATUS Open()
{
    // The environment is read again on each call, and an unchanged path returns early with the
    // connection already open.
    std::string path = DatabasePath();
    if (path.empty()) return ERROR_CANTOPEN;
    if (s_database != nullptr && path == s_path) return ERROR_SUCCESS;
    if (s_database != nullptr) sqlite3_close_v2(s_database);
    // Both are cleared before the new file is tried, so after a failure no stale connection is
    // used and the next call starts afresh.
    s_database = nullptr;
    s_path.clear();
    MakeFolders(path);
    sqlite3* database = nullptr;
    int status =
        sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (status != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it has to be closed
        // as well.
        sqlite3_close_v2(database);
        return ErrorOf(status);
    }
    s_database = database;
    // Waits up to five seconds for another connection's lock before a statement reports
    // SQLITE_BUSY.
    sqlite3_busy_timeout(s_database, 5000);
    // The setting belongs to the connection, not the file, and has no effect inside a transaction,
    // so it must come before CreateSchema. Without it SHDeleteKeyW would leave subkeys and values
    // behind.
    Execute("PRAGMA foreign_keys = ON");
    LSTATUS schema = CreateSchema();
    if (schema != ERROR_SUCCESS) {
        sqlite3_close_v2(s_database);
        s_database = nullptr;
        return schema;
    }
    // The path is recorded last, once the schema is known to be good.
    s_path = path;
    return ERROR_SUCCESS;
}

// UTF-16 (null: empty) as UTF-8 and as its case-folded UTF-8 form.
bool Names(LPCWSTR text, std::string& r_name, std::string& r_fold)
{
    r_name.clear();
    r_fold.clear();
    // Null and empty text both give two empty strings, so a null value name and an empty one
    // address the same value.
    if (text == nullptr || text[0] == 0) return true;
    std::u16string source(text);
    // Converts in two passes: the first has no buffer and just measures, so its overflow error is
    // expected; the second fills a string of exactly that length. Unpaired surrogates become
    // U+FFFD instead of failing.
    auto to_utf8 = [](const std::u16string& units, std::string& r_out) {
        UErrorCode error = U_ZERO_ERROR;
        int32_t length = 0;
        u_strToUTF8WithSub(nullptr, 0, &length, reinterpret_cast<const UChar*>(units.data()),
                           int32_t(units.size()), 0xFFFD, nullptr, &error);
        if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return false;
        r_out.resize(size_t(length));
        error = U_ZERO_ERROR;
        u_strToUTF8WithSub(r_out.data(), length, nullptr, reinterpret_cast<const UChar*>(units.data()),
                           int32_t(units.size()), 0xFFFD, nullptr, &error);
        // The buffer has no room for a terminator, so ICU may answer with this warning, which
        // still means a full conversion.
        return U_SUCCESS(error) || error == U_STRING_NOT_TERMINATED_WARNING;
    };
    UErrorCode error = U_ZERO_ERROR;
    // Folding can change the length, so the folded text is measured on its own: Straße has six
    // units and folds to strasse with seven.
    int32_t length = u_strFoldCase(nullptr, 0, reinterpret_cast<const UChar*>(source.data()),
                                   int32_t(source.size()), U_FOLD_CASE_DEFAULT, &error);
    if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return false;
    std::u16string folded(size_t(length), u'\0');
    error = U_ZERO_ERROR;
    u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), length,
                  reinterpret_cast<const UChar*>(source.data()), int32_t(source.size()), U_FOLD_CASE_DEFAULT,
                  &error);
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING) return false;
    return to_utf8(source, r_name) && to_utf8(folded, r_fold);
}

// Takes the size in bytes and measures before it converts, like the helper in Names. Malformed
// UTF-8 comes back as U+FFFD.
std::u16string WideFromUtf8(const char* text, int size)
{
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, text, size, 0xFFFD, nullptr, &error);
    std::u16string out(size_t(length), u'\0');
    error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), length, nullptr, text, size, 0xFFFD, nullptr,
                         &error);
    return out;
}

// The components of a key path, without empty ones.
std::vector<std::u16string> Components(LPCWSTR path)
{
    std::vector<std::u16string> parts;
    if (path == nullptr) return parts;
    std::u16string current;
    for (const WCHAR* c = path; *c != 0; ++c) {
        if (*c == u'\\') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

LSTATUS KeyExists(int64_t id)
{
    Statement query("SELECT 1 FROM keys WHERE id = ?");
    query.Bind(1, id);
    int status = query.Step();
    if (status == SQLITE_ROW) return ERROR_SUCCESS;
    // A handle can outlive its row when the key is deleted while open; no row is therefore
    // reported as a deleted key, not as an invalid handle.
    return status == SQLITE_DONE ? ERROR_KEY_DELETED : ErrorOf(status);
}

// The row of an open key or a root. Called with the database open.
LSTATUS KeyId(HKEY key, int64_t& r_id)
{
    if (key == HKEY_PERFORMANCE_DATA || key == HKEY_DYN_DATA) return ERROR_BADKEY;
    for (const RootRow& row : kRoots)
        if (row.root == key) {
            r_id = row.id;
            return ERROR_SUCCESS;
        }
    // The pointer is compared with the listed handles before it is followed, so a closed or
    // made-up handle is refused without reading its memory.
    if (s_open_keys.count(key) == 0) return ERROR_INVALID_HANDLE;
    r_id = key->id;
    return KeyExists(r_id);
}

// Finds (or with `create` makes) the subkey path below `parent`.
LSTATUS Walk(int64_t parent, LPCWSTR path, bool create, int64_t& r_id, bool& r_created)
{
    // Reports whether at least one component was made. With A present, creating A\B\C adds B and
    // C, sets this to true and yields the id of C. An id is handed back only on success.
    r_created = false;
    int64_t id = parent;
    for (const std::u16string& part : Components(path)) {
        std::string name, fold;
        if (!Names(part.c_str(), name, fold)) return ERROR_OUTOFMEMORY;
        Statement find("SELECT id FROM keys WHERE parent = ? AND fold = ?");
        find.Bind(1, id).Bind(2, fold);
        int status = find.Step();
        if (status == SQLITE_ROW) {
            id = sqlite3_column_int64(find.Get(), 0);
            continue;
        }
        if (status != SQLITE_DONE) return ErrorOf(status);
        if (!create) return ERROR_FILE_NOT_FOUND;
        // A path may need several inserts, so creating calls run inside InTransaction; a failure
        // half way then takes back the components already made.
        Statement insert("INSERT INTO keys(parent, name, fold) VALUES(?, ?, ?)");
        insert.Bind(1, id).Bind(2, name).Bind(3, fold);
        if (insert.Step() != SQLITE_DONE) return ErrorOf(insert.Status());
        // The id column is the table's rowid, so this is the new key's id. It must be read before
        // the connection inserts anything else.
        id = sqlite3_last_insert_rowid(s_database);
        r_created = true;
    }
    r_id = id;
    return ERROR_SUCCESS;
}

LSTATUS NewHandle(int64_t id, PHKEY r_key)
{
    auto* key = new (std::nothrow) ZtWin32RegistryKey{id};
    if (key == nullptr) return ERROR_OUTOFMEMORY;
    // Adding to the set may throw when memory runs out. The object is freed and an error code
    // returned, so neither a leak nor an exception gets past this point.
    try {
        s_open_keys.insert(key);
    } catch (...) {
        delete key;
        return ERROR_OUTOFMEMORY;
    }
    *r_key = key;
    return ERROR_SUCCESS;
}

// Runs `body` inside one write transaction, committed when it succeeds.
template <typename Body> LSTATUS InTransaction(Body body)
{
    // The body must not call InTransaction again, since SQLite refuses a BEGIN inside an open
    // transaction. A body that returns anything but ERROR_SUCCESS has its changes undone.
    if (int status = Execute("BEGIN IMMEDIATE"); status != SQLITE_OK) return ErrorOf(status);
    LSTATUS result = body();
    if (result == ERROR_SUCCESS) {
        int status = Execute("COMMIT");
        if (status == SQLITE_OK) return ERROR_SUCCESS;
        // A commit that fails as busy leaves the transaction open, so it goes on to the rollback;
        // otherwise the next BEGIN would fail.
        result = ErrorOf(status);
    }
    Execute("ROLLBACK");
    return result;
}

} // namespace

LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subkey, DWORD, REGSAM, PHKEY r_key)
{
    if (r_key == nullptr) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(s_lock);
    if (LSTATUS opened = Open(); opened != ERROR_SUCCESS) return opened;
    int64_t parent = 0, id = 0;
    bool created = false;
    if (LSTATUS status = KeyId(key, parent); status != ERROR_SUCCESS) return status;
    // With creation off, a missing component ends the call with ERROR_FILE_NOT_FOUND and nothing
    // is written. Two opens of one key give two handles with the same id, each closed on its own.
    if (LSTATUS status = Walk(parent, subkey, false, id, created); status != ERROR_SUCCESS) return status;
    return NewHandle(id, r_key);
}

LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subkey, DWORD, LPWSTR, DWORD, REGSAM, LPVOID, PHKEY r_key,
                               LPDWORD r_disposition)
{
    if (r_key == nullptr) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(s_lock);
    if (LSTATUS opened = Open(); opened != ERROR_SUCCESS) return opened;
    int64_t id = 0;
    bool created = false;
    // The parent is checked inside the transaction, so no other process can delete it between the
    // check and the inserts.
    LSTATUS status = InTransaction([&]() -> LSTATUS {
        int64_t parent = 0;
        if (LSTATUS found = KeyId(key, parent); found != ERROR_SUCCESS) return found;
        return Walk(parent, subkey, true, id, created);
    });
    if (status != ERROR_SUCCESS) return status;
    if (r_disposition != nullptr) *r_disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return NewHandle(id, r_key);
}

LSTATUS WINAPI RegCloseKey(HKEY key)
{
    std::lock_guard<std::mutex> guard(s_lock);
    // Closing a root succeeds and changes nothing, so it stays usable.
    for (const RootRow& row : kRoots)
        if (row.root == key) return ERROR_SUCCESS;
    // The erase also validates the handle: a second close finds nothing to remove and returns
    // before the delete.
    if (s_open_keys.erase(key) == 0) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD r_type, BYTE* data, LPDWORD x_size)
{
    if (data != nullptr && x_size == nullptr) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(s_lock);
    if (LSTATUS opened = Open(); opened != ERROR_SUCCESS) return opened;
    int64_t id = 0;
    if (LSTATUS status = KeyId(key, id); status != ERROR_SUCCESS) return status;
    std::string value_name, fold;
    if (!Names(name, value_name, fold)) return ERROR_OUTOFMEMORY;
    Statement query("SELECT type, data FROM vals WHERE key = ? AND fold = ?");
    query.Bind(1, id).Bind(2, fold);
    int status = query.Step();
    // No row means the value does not exist; this must be caught before ErrorOf, which would turn
    // it into success.
    if (status == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (status != SQLITE_ROW) return ErrorOf(status);
    DWORD type = DWORD(sqlite3_column_int64(query.Get(), 0));
    // The pointer belongs to the statement and holds until it is stepped or finalised, so the
    // bytes are copied out while query is alive.
    const void* bytes = sqlite3_column_blob(query.Get(), 1);
    DWORD size = DWORD(sqlite3_column_bytes(query.Get(), 1));
    if (r_type != nullptr) *r_type = type;
    if (x_size == nullptr) return ERROR_SUCCESS;
    // The caller's room is saved before the real size replaces it. For a 10-byte value and room
    // for 4, the caller gets the type, size 10 and ERROR_MORE_DATA, with the buffer untouched; a
    // null buffer gets the same size with ERROR_SUCCESS.
    DWORD room = *x_size;
    *x_size = size;
    if (data == nullptr) return ERROR_SUCCESS;
    if (room < size) return ERROR_MORE_DATA;
    // SQLite returns a null pointer for a zero-length blob, so the copy is skipped.
    if (size > 0) std::memcpy(data, bytes, size);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    // Null data is accepted with size zero, which stores an empty value.
    if (data == nullptr && size > 0) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(s_lock);
    if (LSTATUS opened = Open(); opened != ERROR_SUCCESS) return opened;
    std::string value_name, fold;
    if (!Names(name, value_name, fold)) return ERROR_OUTOFMEMORY;
    return InTransaction([&]() -> LSTATUS {
        int64_t id = 0;
        if (LSTATUS status = KeyId(key, id); status != ERROR_SUCCESS) return status;
        // One row is kept per folded name, and the latest spelling wins: setting Path and then
        // PATH leaves a single value named PATH. The bytes are stored as given, whatever the type.
        Statement upsert("INSERT INTO vals(key, name, fold, type, data) VALUES(?, ?, ?, ?, ?)"
                         " ON CONFLICT(key, fold) DO UPDATE SET name = excluded.name, type = excluded.type,"
                         " data = excluded.data");
        upsert.Bind(1, id).Bind(2, value_name).Bind(3, fold).Bind(4, int64_t(type)).BindBlob(5, data, size);
        return upsert.Step() == SQLITE_DONE ? ERROR_SUCCESS : ErrorOf(upsert.Status());
    });
}

LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR name)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (LSTATUS opened = Open(); opened != ERROR_SUCCESS) return opened;
    std::string value_name, fold;
    if (!Names(name, value_name, fold)) return ERROR_OUTOFMEMORY;
    return InTransaction([&]() -> LSTATUS {
        int64_t id = 0;
        if (LSTATUS status = KeyId(key, id); status != ERROR_SUCCESS) return status;
        Statement remove("DELETE FROM vals WHERE key = ? AND fold = ?");
        remove.Bind(1, id).Bind(2, fold);
        if (remove.Step() != SQLITE_DONE) return ErrorOf(remove.Status());
        // Deleting nothing is no SQL error, so the count of changed rows tells whether the value
        // was there.
        return sqlite3_changes(s_database) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS WINAPI SHDeleteKeyW(HKEY key, LPCWSTR subkey)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (LSTATUS opened = Open(); opened != ERROR_SUCCESS) return opened;
    return InTransaction([&]() -> LSTATUS {
        int64_t parent = 0, id = 0;
        bool created = false;
        if (LSTATUS status = KeyId(key, parent); status != ERROR_SUCCESS) return status;
        if (LSTATUS status = Walk(parent, subkey, false, id, created); status != ERROR_SUCCESS) return status;
        // An empty subkey resolves to the key itself, which may be a root. The root rows must
        // survive, because CreateSchema inserts them only into a new file.
        for (const RootRow& row : kRoots)
            if (row.id == id) return ERROR_ACCESS_DENIED;
        // One row is deleted here and the cascades remove the whole tree below it with its values.
        // Open handles into that tree stay listed and then report ERROR_KEY_DELETED.
        Statement remove("DELETE FROM keys WHERE id = ?");
        remove.Bind(1, id);
        return remove.Step() == SQLITE_DONE ? ERROR_SUCCESS : ErrorOf(remove.Status());
    });
}

namespace {

// The subkey name at `index` in caseless order.
LSTATUS SubkeyName(HKEY key, DWORD index, std::u16string& r_name)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (LSTATUS opened = Open(); opened != ERROR_SUCCESS) return opened;
    int64_t id = 0;
    if (LSTATUS status = KeyId(key, id); status != ERROR_SUCCESS) return status;
    // The order is worked out anew on each call, so a change between calls shifts the positions:
    // once item 0 is deleted, the former item 1 answers to index 0. A caller that deletes while it
    // enumerates has to allow for that.
    Statement query("SELECT name FROM keys WHERE parent = ? ORDER BY fold LIMIT 1 OFFSET ?");
    query.Bind(1, id).Bind(2, int64_t(index));
    int status = query.Step();
    if (status == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
    if (status != SQLITE_ROW) return ErrorOf(status);
    r_name = WideFromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.Get(), 0)),
                          sqlite3_column_bytes(query.Get(), 0));
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD x_length, LPDWORD, LPWSTR, LPDWORD,
                             LPVOID)
{
    if (name == nullptr || x_length == nullptr) return ERROR_INVALID_PARAMETER;
    std::u16string text;
    if (LSTATUS status = SubkeyName(key, index, text); status != ERROR_SUCCESS) return status;
    // The length counts the terminator on the way in and leaves it out on the way back: Abc needs
    // room for 4 and returns 3. When the room is too small, the caller's length is left as it was.
    if (text.size() + 1 > *x_length) return ERROR_MORE_DATA;
    std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *x_length = DWORD(text.size());
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD x_length, LPDWORD, LPSTR, LPDWORD,
                             LPVOID)
{
    if (name == nullptr || x_length == nullptr) return ERROR_INVALID_PARAMETER;
    std::u16string text;
    if (LSTATUS status = SubkeyName(key, index, text); status != ERROR_SUCCESS) return status;
    // Measures the name in code page 1252 first, so the room is compared in bytes. Empty text is
    // handled apart because WideCharToMultiByte treats a source length of zero as an error.
    int length = text.empty() ? 0
                              : WideCharToMultiByte(1252, 0, text.data(), int(text.size()), nullptr, 0,
                                                    nullptr, nullptr);
    if (DWORD(length) + 1 > *x_length) return ERROR_MORE_DATA;
    if (length > 0)
        WideCharToMultiByte(1252, 0, text.data(), int(text.size()), name, length, nullptr, nullptr);
    // With an explicit source length the conversion writes no terminator, so it is added here; the
    // room test above counted it.
    name[length] = 0;
    *x_length = DWORD(length);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR, LPDWORD class_length, LPDWORD, LPDWORD r_subkeys,
                                LPDWORD r_max_subkey_length, LPDWORD r_max_class_length, LPDWORD r_values,
                                LPDWORD r_max_value_name_length, LPDWORD r_max_value_length,
                                LPDWORD r_security_length, LPVOID)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (LSTATUS opened = Open(); opened != ERROR_SUCCESS) return opened;
    int64_t id = 0;
    if (LSTATUS status = KeyId(key, id); status != ERROR_SUCCESS) return status;
    DWORD subkeys = 0, longest = 0, values = 0;
    {
        // The braces finalise this statement before the next query starts.
        Statement query("SELECT name FROM keys WHERE parent = ?");
        query.Bind(1, id);
        int status;
        while ((status = query.Step()) == SQLITE_ROW) {
            ++subkeys;
            // Names are widened so that the longest is counted in UTF-16 units: é is one unit but
            // two bytes in UTF-8.
            std::u16string name =
                WideFromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.Get(), 0)),
                             sqlite3_column_bytes(query.Get(), 0));
            if (name.size() > longest) longest = DWORD(name.size());
        }
        if (status != SQLITE_DONE) return ErrorOf(status);
    }
    {
        Statement query("SELECT count(*) FROM vals WHERE key = ?");
        query.Bind(1, id);
        if (query.Step() != SQLITE_ROW) return ErrorOf(query.Status());
        values = DWORD(sqlite3_column_int64(query.Get(), 0));
    }
    for (LPDWORD zero :
         {class_length, r_max_class_length, r_max_value_name_length, r_max_value_length, r_security_length})
        if (zero != nullptr) *zero = 0;
    // Results are written after both queries have succeeded, so a failure leaves the caller's
    // variables untouched.
    if (r_subkeys != nullptr) *r_subkeys = subkeys;
    if (r_max_subkey_length != nullptr) *r_max_subkey_length = longest;
    if (r_values != nullptr) *r_values = values;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR, LPDWORD class_length, LPDWORD reserved, LPDWORD r_subkeys,
                                LPDWORD r_max_subkey_length, LPDWORD r_max_class_length, LPDWORD r_values,
                                LPDWORD r_max_value_name_length, LPDWORD r_max_value_length,
                                LPDWORD r_security_length, LPVOID r_last_write)
{
    // The call returns numbers and no text, so the wide form can do the work without any
    // conversion. The longest subkey name is therefore given in UTF-16 units here too.
    return RegQueryInfoKeyW(key, nullptr, class_length, reserved, r_subkeys, r_max_subkey_length,
                            r_max_class_length, r_values, r_max_value_name_length, r_max_value_length,
                            r_security_length, r_last_write);
}
