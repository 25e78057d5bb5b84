#pragma once
// The profile sub-commands of zelvo-cli that share the compiler's set-up and its messages:
//   zelvo-cli profile build WORKBOOK [-o PROFILE] [-l LANGUAGE]
//   zelvo-cli CONNECTION profile upload WORKBOOK --row N
#include "commands.h"
#include "connection.h"

#include "zelvo/profile/load_my_profile.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

namespace zelvo::cli {

// A failed build as the window shows it: the fixed text, then where the fault lies.
void printProfileError(const ProfileError& e, std::ostream& err);

// A word on the command line that is no known option: the workbook when none is taken yet.
// Returns the usage error for an unknown option or a second workbook.
std::optional<QString> takeWorkbook(const QString& word, QString& workbook);

// CONNECTION profile upload WORKBOOK --row N: `args` are the words after "profile"; the
// connection is opened here, after the workbook compiled.
int runProfileUpload(const QStringList& args, const ConnectionOptions& connection, Streams io);
extern const char* const kProfileUploadUsage;

} // namespace zelvo::cli
