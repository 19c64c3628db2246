#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace sonavek::test {

// Makes a file of the test's own from its name and contents: its path, or empty on failure.
using MakeFile = std::function<QString(const QString& name, const QByteArray& contents)>;

// Adds the rows of paths only this system has (its devices, pipes and kinds of names) to the
// running table of path and reason (empty when the file opens and reads as `contents`).
void addSystemRows(const MakeFile& file, const QByteArray& contents, const QString& folder);

// What a row's path needs while it is opened (a pipe's server), for as long as this lives.
class PathStandIn {
public:
    explicit PathStandIn(const QString& path);
    ~PathStandIn();
    PathStandIn(const PathStandIn&) = delete;
    PathStandIn& operator=(const PathStandIn&) = delete;

private:
    void* handle_ = nullptr;
};

} // namespace sonavek::test
