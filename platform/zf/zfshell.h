// Splitting of command lines into words the way a POSIX shell would, without ever running one.
#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

namespace ZfShell
{
enum Option {
    NoOptions = 0,
    TildeExpand = 1,  // an unquoted "~" or "~user" at the start of a word becomes the home folder
    AbortOnMeta = 2,  // refuse input that needs a shell: pipes, redirection, variables, globs, ...
};
Q_DECLARE_FLAGS(Options, Option)

enum Errors {
    NoError = 0,
    BadQuoting,  // an unterminated quote or a trailing backslash
    FoundMeta,   // a construct that only a shell can run (with AbortOnMeta)
};

// The words of cmd: blanks, tabs and newlines separate unquoted words; '...' is literal;
// "..." honours \" \\ \$ \` and a backslash-newline; outside quotes a backslash escapes the next
// character. On an error the result is empty and *err (when given) says which.
QStringList splitArgs(const QString &cmd, Options flags = NoOptions, Errors *err = nullptr);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(ZfShell::Options)
