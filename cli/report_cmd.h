#pragma once
// zelvo-cli CONNECTION report -o FILE.pdf|FILE.html, and the application object the report
// commands need to lay out text.
#include "commands.h"
#include "connection.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace zelvo::cli {

// `args` are the words after "report"; the connection is opened here.
int runReport(const QStringList& args, const ConnectionOptions& connection, Streams io);

// The application for the command line `argv`: for a report command (`CONNECTION report`,
// `fleet report`) a QGuiApplication, on the offscreen platform unless QT_QPA_PLATFORM names
// one, so that a report is made without any display; a QCoreApplication for the others.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

} // namespace zelvo::cli
