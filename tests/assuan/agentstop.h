// Stopping the test home's gpg-agent before a test talks to the agent again.
//
// "gpgconf --kill gpg-agent" returns once the agent has acknowledged; the agent removes its socket
// and exits a moment later. A connection made in between is accepted and then dropped, and GPGME
// 1.18 crashes on the failed read that follows (its trace of the read takes the length -1 as a
// size). So a test waits until the agent's process is gone.
#pragma once

#include "testenvironment.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

namespace AgentStop
{
// The process id of the home's agent; 0 when no agent answers. Never starts one.
inline qint64 runningAgentPid()
{
    QByteArray output;
    const QStringList arguments{QStringLiteral("--no-autostart"), QStringLiteral("GETINFO pid"), QStringLiteral("/bye")};
    if (Tamber::Tests::runGnuPG(QStringLiteral("gpg-connect-agent"), arguments, QByteArray(), &output) != 0) {
        return 0;
    }
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("D ")) {
            return line.mid(2).trimmed().toLongLong();
        }
    }
    return 0;
}

// True once the process has exited. A zombie counts as gone: nothing of it listens any more, and
// the container's first process does not always reap the daemons that it inherits.
inline bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    // "pid (name) state ...": the name may hold blanks and parentheses, the state follows the last ")".
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd < 0 || line.mid(nameEnd + 2, 1) == "Z";
}

// Stops the home's agent and waits until its process is gone. False when gpgconf failed or the
// agent was still there after the time-out.
inline bool stopAgentAndWait(int timeoutMs = 10000)
{
    const qint64 pid = runningAgentPid();
    if (Tamber::Tests::runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("gpg-agent")}) != 0) {
        return false;
    }
    if (pid == 0) {
        return true;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!processGone(pid)) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}
}
