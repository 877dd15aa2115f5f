#include "zf/zfshell.h"

#include <QDir>

#include <pwd.h>
#include <sys/types.h>

namespace
{
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isMeta(QChar c)
{
    static const QString meta = QStringLiteral("|&;<>()$`*?[]{}!");
    return meta.contains(c);
}

// "~" or "~user" followed by "/" or the end of the word; returns false when it names no user.
bool expandTilde(const QString &cmd, qsizetype &pos, QString &word)
{
    qsizetype end = pos + 1;
    while (end < cmd.size() && cmd[end] != QLatin1Char('/') && !isBlank(cmd[end])) {
        if (isMeta(cmd[end]) || cmd[end] == QLatin1Char('\'') || cmd[end] == QLatin1Char('"')
            || cmd[end] == QLatin1Char('\\')) {
            return true; // not a plain tilde prefix: leave it as text
        }
        ++end;
    }
    const QString user = cmd.mid(pos + 1, end - pos - 1);
    if (user.isEmpty()) {
        word += QDir::homePath();
    } else {
        const struct passwd *pw = getpwnam(user.toLocal8Bit().constData());
        if (!pw || !pw->pw_dir) {
            return false;
        }
        word += QFile::decodeName(pw->pw_dir);
    }
    pos = end;
    return true;
}

class Splitter
{
public:
    Splitter(const QString &cmd, ZfShell::Options flags)
        : m_cmd(cmd)
        , m_flags(flags)
    {
    }

    ZfShell::Errors run()
    {
        while (m_pos < m_cmd.size()) {
            const QChar c = m_cmd[m_pos];
            if (isBlank(c)) {
                finishWord();
                ++m_pos;
                continue;
            }
            const ZfShell::Errors err = consume(c);
            if (err != ZfShell::NoError) {
                return err;
            }
        }
        finishWord();
        return ZfShell::NoError;
    }

    QStringList words() const
    {
        return m_words;
    }

private:
    ZfShell::Errors consume(QChar c)
    {
        const bool wordStart = !m_inWord;
        m_inWord = true;
        if (c == QLatin1Char('\'')) {
            return singleQuoted();
        }
        if (c == QLatin1Char('"')) {
            return doubleQuoted();
        }
        if (c == QLatin1Char('\\')) {
            if (m_pos + 1 >= m_cmd.size()) {
                return ZfShell::BadQuoting;
            }
            if (m_cmd[m_pos + 1] != QLatin1Char('\n')) {
                m_word += m_cmd[m_pos + 1];
            }
            m_pos += 2;
            return ZfShell::NoError;
        }
        if ((m_flags & ZfShell::AbortOnMeta) && (isMeta(c) || (wordStart && c == QLatin1Char('#')))) {
            return ZfShell::FoundMeta;
        }
        if (wordStart && c == QLatin1Char('~') && (m_flags & ZfShell::TildeExpand)) {
            const qsizetype before = m_pos;
            if (!expandTilde(m_cmd, m_pos, m_word)) {
                return ZfShell::FoundMeta;
            }
            if (m_pos != before) {
                return ZfShell::NoError;
            }
        }
        m_word += c;
        ++m_pos;
        return ZfShell::NoError;
    }

    ZfShell::Errors singleQuoted()
    {
        const qsizetype end = m_cmd.indexOf(QLatin1Char('\''), m_pos + 1);
        if (end < 0) {
            return ZfShell::BadQuoting;
        }
        m_word += m_cmd.mid(m_pos + 1, end - m_pos - 1);
        m_pos = end + 1;
        return ZfShell::NoError;
    }

    ZfShell::Errors doubleQuoted()
    {
        static const QString escapable = QStringLiteral("\"\\$`");
        for (++m_pos; m_pos < m_cmd.size(); ++m_pos) {
            const QChar c = m_cmd[m_pos];
            if (c == QLatin1Char('"')) {
                ++m_pos;
                return ZfShell::NoError;
            }
            if (c == QLatin1Char('\\') && m_pos + 1 < m_cmd.size()) {
                const QChar next = m_cmd[m_pos + 1];
                if (escapable.contains(next)) {
                    m_word += next;
                    ++m_pos;
                    continue;
                }
                if (next == QLatin1Char('\n')) {
                    ++m_pos;
                    continue;
                }
            }
            if ((m_flags & ZfShell::AbortOnMeta) && (c == QLatin1Char('$') || c == QLatin1Char('`'))) {
                return ZfShell::FoundMeta;
            }
            m_word += c;
        }
        return ZfShell::BadQuoting;
    }

    void finishWord()
    {
        if (m_inWord) {
            m_words.push_back(m_word);
        }
        m_word.clear();
        m_inWord = false;
    }

    const QString &m_cmd;
    const ZfShell::Options m_flags;
    qsizetype m_pos = 0;
    QString m_word;
    bool m_inWord = false;
    QStringList m_words;
};
}

namespace ZfShell
{
QStringList splitArgs(const QString &cmd, Options flags, Errors *err)
{
    Splitter splitter(cmd, flags);
    const Errors result = splitter.run();
    if (err) {
        *err = result;
    }
    return result == NoError ? splitter.words() : QStringList();
}
}
