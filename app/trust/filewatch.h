#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QFileSystemWatcher;

// The system's watch on one file and its folder, kept on a thread that all
// watches share. Setting a watch on a folder takes time in proportion to the
// folder's entries the system has seen (18 ms for a busy /tmp), and letting
// one go waits for the system's readers of the watch to finish: neither is
// waited for by the thread that asks.
class CFileWatch : public QObject
{
    Q_OBJECT

    struct CLater
    {
        void operator()(CFileWatch* watch) const;
    };

public:
    // Let go of on the watching thread, without waiting.
    using Owner = std::unique_ptr<CFileWatch, CLater>;
    static Owner Make();

    // Watches path and its folder from now on (nothing for an empty path),
    // and path again when another file has taken its name.
    void Follow(const QString& path);

Q_SIGNALS:
    // Something watched changed, or a watch has just been set (a change
    // made before it is then looked for). Sent from the watching thread.
    void Changed();

private:
    CFileWatch() = default;
    ~CFileWatch() override;
    void Watch(const QString& path);

    // Made on the watching thread, so that the system's notices come there.
    std::unique_ptr<QFileSystemWatcher> mWatcher;
};
