#pragma once

#include <QString>

// Where the program keeps everything it writes. Created once per process by
// init(); every process computes the same data root so they share one settings
// file, one database and one log folder.
class ZirvPaths {
public:
    // Creates the instance on the first call and returns it on every later one.
    // Throws when the test-mode folder cannot be created.
    static ZirvPaths& init();
    // Throws StateError("ZirvPaths not initialized. Call ZirvPaths.init() first.") before init().
    static ZirvPaths& instance();
    static bool isInitialized();

    // True when a file ".portable" stands beside the running executable.
    static bool isPortable();

    // Creates logs, db, cache, backdrops, config and temp (in that order) when missing;
    // a failure is logged on "Storage" and the walk goes on. The data root and the six
    // folders end up readable by the user only (0700), also when they existed before.
    void ensureDirs() const;

    const QString& base() const { return _base; }
    QString logs() const;
    QString db() const;
    QString cache() const;
    QString backdrops() const;
    QString config() const;
    QString temp() const;
    QString databaseFile() const;
    QString configFile() const;

    // Tests only: forget the instance so the next init() chooses the root again.
    static void resetForTesting();

private:
    explicit ZirvPaths(QString base) : _base(std::move(base)) {}
    QString _base;
};
