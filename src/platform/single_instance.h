#pragma once
#include <QString>

// A guard that lets only one agent run: an exclusive lock on a file, held from
// a successful tryAcquire until the object is destroyed (or the process ends,
// whichever comes first). Two guards are taken at start: one per user, and one
// per settings file, so that agents started with different runtime folders
// still never share a settings file. On Windows the guard is a named mutex and
// the "lock file path" its name (single_instance_win.cpp).
class SingleInstanceLock {
public:
    enum class Result {
        Acquired,
        HeldByAnother, // another agent runs: end silently, like a second start
        Unavailable,   // no lock file we can trust: we cannot know we are alone
    };

    // An empty path is a lock that is never available.
    explicit SingleInstanceLock(QString lockFilePath);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // A lock file that is not a plain file of this user (another user's file, a
    // link) is never used: it is removed where the folder allows and made anew,
    // so nobody else can keep the agent from starting or lock it for us.
    Result tryAcquire();
    QString path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

// True when `folder` is a folder itself (not a link to one), owned by this user,
// that neither the group nor others may write: nobody else can put a lock file
// there first.
bool IsPrivateFolder(const QString& folder);

// Where the per-user lock lives: `runtimeDir` when it is private; otherwise
// `cacheHome`/`name`, created owner-only (0700) when missing. Empty when that
// folder is not private either.
QString PrivateLockFolder(const QString& runtimeDir, const QString& cacheHome, const QString& name);

// The per-user lock "<name>.lock" for this process ($XDG_RUNTIME_DIR, or the
// user's cache folder); empty when there is no private folder for it.
QString UserLockPath(const QString& name);

// The lock of one file: "<file>.lock" beside it, named after the file's real
// path so that two ways of reaching one file meet at one lock.
QString LockPathBesideFile(const QString& filePath);
