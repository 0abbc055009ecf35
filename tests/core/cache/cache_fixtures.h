/*
 * Writes SQLite files with hand-written SQL at a chosen schema version and reads back a file's
 * tables, indexes, columns and row counts, so that a test can set up or inspect a database without
 * AppDatabase taking part. buildFile() opens its own connection, creates the tables in the form
 * the version calls for, puts one row in each and sets user_version last; the connection closes
 * when it returns. The other helpers work on a connection the caller has opened and keep no state
 * of their own.
 */
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QString>
#include <QStringList>
#include <set>
#include <string>

// Builds cache files as older builds of the program left them, each with rows.
namespace fixtures {

// Database::exec() throws SQLite::Exception on an error, so a faulty fixture statement shows at
// once instead of leaving a half-built file.
inline void exec(SQLite::Database& db, const std::string& sql) {
    db.exec(sql);
}

// The layouts of versions 1 to 8: media_items and libraries always carried their
// server; the other tables gained server_id at 7 and source_type at 9.
inline void buildFile(const QString& path, int version) {
    // OPEN_CREATE makes the file but not its folder, so the caller has to create that first. The
    // statements below are plain CREATE TABLE and fail on a file that already holds these tables.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Both stamps carry their SQL quotes and are spliced into the VALUES lists as they stand. The
    // far-off expiry keeps the rows alive, so a row that disappears was lost by the upgrade and
    // not by its age.
    const std::string stamp = "'2020-01-01T00:00:00.000 +00:00'";
    const std::string future = "'2999-01-01T00:00:00.000 +00:00'";
    exec(db,
         "CREATE TABLE media_items (id TEXT NOT NULL, server_id TEXT NOT NULL, name TEXT NOT NULL, "
         "type TEXT NOT NULL, json_data TEXT NOT NULL, cached_at TEXT NOT NULL, expires_at TEXT "
         "NOT NULL, PRIMARY KEY (id, server_id))");
    exec(db, "INSERT INTO media_items VALUES ('m1', 's1', 'Movie', 'movie', '{\"Id\":\"m1\"}', " +
                 stamp + ", " + future + ")");
    // The INSERT below names no columns, so both statements have to switch on the same version
    // test to agree in number and order. The std::string around the conditional is needed because
    // two plain literals cannot be joined with +.
    exec(db,
         "CREATE TABLE libraries (id TEXT NOT NULL, server_id TEXT NOT NULL, name TEXT NOT "
         "NULL, type TEXT NOT NULL, json_data TEXT NOT NULL, cached_at TEXT NOT NULL" +
             std::string(version >= 2 ? ", expires_at TEXT NOT NULL" : "") +
             ", PRIMARY KEY (id, server_id))");
    exec(db, "INSERT INTO libraries VALUES ('l1', 's1', 'Films', 'movies', '{}', " + stamp +
                 (version >= 2 ? ", " + future : "") + ")");
    // The two optional columns switch separately: version 1 has neither, versions 2 to 6 have the
    // expiry alone, 7 and 8 have the server as well.
    exec(db, "CREATE TABLE image_cache (item_id TEXT NOT NULL" +
                 std::string(version >= 7 ? ", server_id TEXT NOT NULL" : "") +
                 ", image_type TEXT NOT NULL, max_height INTEGER, local_path TEXT NOT NULL, "
                 "cached_at TEXT NOT NULL" +
                 (version >= 2 ? ", expires_at TEXT NOT NULL" : "") + ", PRIMARY KEY (item_id, " +
                 "image_type, max_height" + (version >= 7 ? ", server_id" : "") + "))");
    exec(db, "INSERT INTO image_cache VALUES ('m1'" + std::string(version >= 7 ? ", 's1'" : "") +
                 ", 'Primary', 300, '/tmp/a.jpg', " + stamp + (version >= 2 ? ", " + future : "") +
                 ")");
    // These three go together and are empty below version 7. The server is the second column of
    // each table that uses them, so serverValue follows the first value; serverKey turns "PRIMARY
    // KEY (id)" into "PRIMARY KEY (id, server_id)".
    const std::string server = version >= 7 ? "server_id TEXT NOT NULL, " : "";
    const std::string serverValue = version >= 7 ? "'s1', " : "";
    const std::string serverKey = version >= 7 ? ", server_id" : "";
    exec(db, "CREATE TABLE episodes (id TEXT NOT NULL, " + server +
                 "series_id TEXT NOT NULL, season_id TEXT, index_number INTEGER, name TEXT NOT "
                 "NULL, json_data TEXT NOT NULL, cached_at TEXT NOT NULL, expires_at TEXT NOT "
                 "NULL, PRIMARY KEY (id" +
                 serverKey + "))");
    // The JSON holds nothing but an Id, so an upgrade that looks for a season in it finds none.
    exec(db, "INSERT INTO episodes VALUES ('e1', " + serverValue +
                 "'sr1', NULL, 3, 'Ep 3', '{\"Id\":\"e1\"}', " + stamp + ", " + future + ")");
    exec(db, "CREATE TABLE seasons (id TEXT NOT NULL, " + server +
                 "series_id TEXT NOT NULL, index_number INTEGER, name TEXT NOT NULL, json_data "
                 "TEXT NOT NULL, cached_at TEXT NOT NULL, expires_at TEXT NOT NULL, PRIMARY KEY "
                 "(id" +
                 serverKey + "))");
    exec(db, "INSERT INTO seasons VALUES ('se1', " + serverValue + "'sr1', 1, 'Season 1', '{}', " +
                 stamp + ", " + future + ")");
    if (version >= 3) {
        exec(db, "CREATE TABLE library_items (library_id TEXT NOT NULL, " + server +
                     "start_index INTEGER NOT NULL, \"limit\" INTEGER NOT NULL, item_ids TEXT NOT "
                     "NULL, cached_at TEXT NOT NULL, expires_at TEXT NOT NULL, PRIMARY KEY "
                     "(library_id" +
                     serverKey + ", start_index, \"limit\"))");
        exec(db, "INSERT INTO library_items VALUES ('l1', " + serverValue + "0, 50, 'm1', " +
                     stamp + ", " + future + ")");
        exec(db, "CREATE TABLE playback_infos (item_id TEXT NOT NULL, " + server +
                     "media_source_id TEXT, json_data TEXT NOT NULL, cached_at TEXT NOT NULL, "
                     "expires_at TEXT NOT NULL, PRIMARY KEY (item_id, media_source_id" +
                     serverKey + "))");
        exec(db, "INSERT INTO playback_infos VALUES ('m1', " + serverValue + "NULL, '{}', " +
                     stamp + ", " + future + ")");
    }
    // The table has no server column; the server is the part of the key before the colon.
    if (version >= 5) {
        exec(db,
             "CREATE TABLE api_cache (cache_key TEXT NOT NULL, json_data TEXT NOT NULL, "
             "cached_at TEXT NOT NULL, expires_at TEXT NOT NULL, PRIMARY KEY (cache_key))");
        exec(db, "INSERT INTO api_cache VALUES ('s1:resume_items_limit=12', '[]', " + stamp + ", " +
                     future + ")");
    }
    if (version >= 6) {
        exec(db, "CREATE INDEX idx_media_items_server_id ON media_items (server_id)");
        exec(db, "CREATE INDEX idx_episodes_series_id ON episodes (series_id, index_number)");
    }
    if (version >= 8) {
        exec(db,
             "CREATE TABLE auth_data (key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY "
             "(key))");
        exec(db, "INSERT INTO auth_data VALUES ('active_server_id', 's1')");
    }
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

inline std::set<std::string> names(SQLite::Database& db, const std::string& type) {
    // type is "table" or "index". Names starting with sqlite_ belong to SQLite itself, such as the
    // automatic indexes behind primary keys.
    SQLite::Statement q(db,
                        "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE "
                        "'sqlite_%'");
    q.bind(1, type);
    std::set<std::string> out;
    while (q.executeStep())
        out.insert(q.getColumn(0).getString());
    return out;
}

// "name type notnull default pk" of each column, sorted by name.
inline std::set<std::string> columns(SQLite::Database& db, const std::string& table) {
    // A column without a default gives an empty text there, which leaves two blanks: "id TEXT 1
    // 1". The last number is the place in the primary key counted from 1, or 0 outside it.
    SQLite::Statement q(db,
                        "SELECT name, type, \"notnull\", dflt_value, pk FROM "
                        "pragma_table_info(?)");
    q.bind(1, table);
    std::set<std::string> out;
    while (q.executeStep()) {
        out.insert(q.getColumn(0).getString() + " " + q.getColumn(1).getString() + " " +
                   q.getColumn(2).getString() + " " + q.getColumn(3).getString() + " " +
                   q.getColumn(4).getString());
    }
    return out;
}

// A table name cannot be bound, so it is quoted into the text. A table that does not exist throws
// instead of counting as 0.
inline int count(SQLite::Database& db, const std::string& table) {
    return db.execAndGet("SELECT count(*) FROM \"" + table + "\"").getInt();
}

}  // namespace fixtures
