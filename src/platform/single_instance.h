#pragma once
#include <QString>

// The per-user single-instance guard. Held from a successful tryAcquire until
// the object is destroyed (or the process ends, whichever comes first).
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // False when another process of the same user already holds the lock.
    bool tryAcquire();
    QString path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};
