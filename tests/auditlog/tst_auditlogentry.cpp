/*
 * Checks the audit log entry that is built from a job's log text and error: how it is made, turned
 * into a link, copied, moved and printed. AuditLogJob supplies a given text and error and records
 * the order in which they are read; errorWithCode makes the errors, and debugText prints an entry
 * into a string. A link is expected only for an entry with error code 0 and some text.
 * LibraryLogCapture shows whether a refusal is logged: an error leaves one line, an empty text
 * none.
 */
#include "../gnupgenv/librarylogcapture.h"

#include "testenvironment.h"

#include "environment/auditlogentry.h"

#include <qgpgme/job.h>

#include <gpg-error.h>

#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <vector>

using Tamber::AuditLogEntry;

namespace
{
// A job that reports a given audit log and counts in which order it is asked.
class AuditLogJob : public QGpgME::Job
{
public:
    AuditLogJob(const QString &text, const GpgME::Error &error)
        : mText(text)
        , mError(error)
    {
    }

    QString auditLogAsHtml() const override
    {
        // Each getter notes its call before answering, which lets fromJobAsksTextFirstThenError
        // check order and number of calls.
        mCalls.append(QStringLiteral("text"));
        return mText;
    }
    GpgME::Error auditLogError() const override
    {
        mCalls.append(QStringLiteral("error"));
        return mError;
    }
    // Job leaves this one pure virtual; an empty body is enough, as nothing here is ever started
    // or cancelled.
    void slotCancel() override
    {
    }

    // Mutable because the getters that append to it are const in the base class.
    mutable QStringList mCalls;

private:
    QString mText;
    GpgME::Error mError;
};

// The source is part of the error value but not of code(), so tests compare the plain GPG_ERR
// numbers.
GpgME::Error errorWithCode(unsigned int code)
{
    return GpgME::Error::fromCode(code, GPG_ERR_SOURCE_GPGME);
}

QString debugText(const AuditLogEntry &entry, bool noQuote = false, bool noSpace = false)
{
    QString out;
    {
        // The stream writes into out and is destroyed at the end of the inner block, so everything
        // has arrived in out before it is returned.
        QDebug debug(&out);
        if (noQuote) {
            debug = debug.noquote();
        }
        if (noSpace) {
            debug = debug.nospace();
        }
        // The word after the entry shows whether printing leaves the stream's spacing as it was:
        // ") next " with automatic spaces, ")next" without.
        debug << entry << "next";
    }
    return out;
}
}

class AuditLogEntryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void constructors()
    {
        const AuditLogEntry empty;
        QVERIFY(empty.text().isEmpty());
        QCOMPARE(empty.error().code(), 0);

        const AuditLogEntry withError(errorWithCode(GPG_ERR_NO_DATA));
        QVERIFY(withError.text().isEmpty());
        QCOMPARE(withError.error().code(), int(GPG_ERR_NO_DATA));

        const AuditLogEntry full(QStringLiteral("<p>log</p>"), errorWithCode(GPG_ERR_GENERAL));
        QCOMPARE(full.text(), QStringLiteral("<p>log</p>"));
        QCOMPARE(full.error().code(), int(GPG_ERR_GENERAL));
    }

    void fromNullJobIsEmptyAndGivesNoLinkAndNoLogLine()
    {
        LibraryLogCapture log;
        const AuditLogEntry entry = AuditLogEntry::fromJob(nullptr);
        QVERIFY(entry.text().isEmpty());
        QCOMPARE(entry.error().code(), 0);
        // Error code 0 alone does not earn a link: the text is empty, so the result is an empty
        // URL, and without a log line.
        QVERIFY(entry.asUrl(QUrl(QStringLiteral("kleo:show?x=1"))).isEmpty());
        QVERIFY(log.lines().isEmpty());
    }

    void fromJobAsksTextFirstThenError()
    {
        const AuditLogJob job(QStringLiteral("<b>done</b>"), errorWithCode(GPG_ERR_NOT_IMPLEMENTED));
        const AuditLogEntry entry = AuditLogEntry::fromJob(&job);
        QCOMPARE(entry.text(), QStringLiteral("<b>done</b>"));
        QCOMPARE(entry.error().code(), int(GPG_ERR_NOT_IMPLEMENTED));
        // Compares the whole list, so a second call of either getter would fail the test just as a
        // swapped order would.
        QCOMPARE(job.mCalls, QStringList({QStringLiteral("text"), QStringLiteral("error")}));
    }

    void baseJobHasNoAuditLog()
    {
        // The stand-in's jobs produce none; a host must then show no link.
        class PlainJob : public QGpgME::Job
        {
        public:
            void slotCancel() override
            {
            }
        };
        const PlainJob job;
        const AuditLogEntry entry = AuditLogEntry::fromJob(&job);
        // PlainJob overrides neither getter, so this is the base class's own answer, and it is
        // what suppresses the link below.
        QCOMPARE(entry.error().code(), int(GPG_ERR_NO_DATA));
        QVERIFY(entry.asUrl(QUrl(QStringLiteral("audit:log"))).isEmpty());
    }

    void urlKeepsTemplateQueryAndAddsLog()
    {
        const AuditLogEntry entry(QStringLiteral("<p>ok</p>"), GpgME::Error());
        const QUrl url = entry.asUrl(QUrl(QStringLiteral("audit:?id=7")));
        QCOMPARE(url.scheme(), QStringLiteral("audit"));
        const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 2);
        // The template's own item stays in front and "log" is appended after it.
        QCOMPARE(items.at(0), qMakePair(QStringLiteral("id"), QStringLiteral("7")));
        QCOMPARE(items.at(1), qMakePair(QStringLiteral("log"), QStringLiteral("<p>ok</p>")));
    }

    void urlRoundTrip_data()
    {
        // Most of these texts hold a character with a meaning in URLs. If the percent sign were
        // not escaped, "a%41b" would read back as "aAb"; a bare "#" would start the fragment and
        // cut the text off.
        QTest::addColumn<QString>("text");
        QTest::newRow("percent escape lookalike") << QStringLiteral("a%41b");
        QTest::newRow("lone percent") << QStringLiteral("100% done");
        QTest::newRow("plus") << QStringLiteral("1+1 = 2");
        QTest::newRow("ampersand and equals") << QStringLiteral("a&log=forged&b=c");
        QTest::newRow("hash") << QStringLiteral("see #3");
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße, Zoë – ✓");
        QTest::newRow("html") << QStringLiteral("<table><tr><td class=\"x\">a b</td></tr></table>\n");
    }
    void urlRoundTrip()
    {
        QFETCH(QString, text);
        const AuditLogEntry entry(text, GpgME::Error());
        const QUrl url = entry.asUrl(QUrl(QStringLiteral("audit:?id=7")));
        QVERIFY(url.isValid());

        // Read back directly, and after the link has travelled as text (as it does in rich text).
        for (const QUrl &link : {url, QUrl(url.toString(QUrl::FullyEncoded)), QUrl(url.toString())}) {
            const QUrlQuery query(link);
            QCOMPARE(query.queryItemValue(QStringLiteral("log"), QUrl::FullyDecoded), text);
            // Guards the row "a&log=forged&b=c": with an unescaped ampersand the link would carry
            // a second "log" item.
            QCOMPARE(query.allQueryItemValues(QStringLiteral("log"), QUrl::FullyDecoded).size(), 1);
            QCOMPARE(query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), QStringLiteral("7"));
        }
    }

    void noLinkOnError_data()
    {
        QTest::addColumn<unsigned int>("code");
        QTest::addColumn<QString>("logText");
        QTest::newRow("no data") << unsigned(GPG_ERR_NO_DATA) << QStringLiteral("asUrl not showing link (not available)");
        QTest::newRow("not implemented") << unsigned(GPG_ERR_NOT_IMPLEMENTED)
                                         << QStringLiteral("asUrl not showing link (not implemented)");
        // For other codes the line quotes the error's own description, so the expected text is
        // built from the same error, not from fixed words that depend on the language setting.
        QTest::newRow("other") << unsigned(GPG_ERR_BAD_PASSPHRASE)
                               << QStringLiteral("asUrl Error Retrieving Audit Log: \"")
                + QString::fromLocal8Bit(errorWithCode(GPG_ERR_BAD_PASSPHRASE).asString()) + QLatin1Char('"');
    }
    void noLinkOnError()
    {
        QFETCH(unsigned int, code);
        QFETCH(QString, logText);
        LibraryLogCapture log;
        // The entry has text on purpose: the error alone has to prevent the link.
        const AuditLogEntry entry(QStringLiteral("<p>there is text</p>"), errorWithCode(code));
        QVERIFY(entry.asUrl(QUrl(QStringLiteral("audit:?id=7"))).isEmpty());
        // Comparing the full list also shows that nothing else was logged.
        QCOMPARE(log.lines(), QStringList{logText});
    }

    void noLinkForEmptyText()
    {
        LibraryLogCapture log;
        QVERIFY(AuditLogEntry(QString(), GpgME::Error()).asUrl(QUrl(QStringLiteral("audit:?id=7"))).isEmpty());
        QVERIFY(log.lines().isEmpty());
    }

    void copiesAreIndependent()
    {
        const AuditLogEntry original(QStringLiteral("first"), errorWithCode(GPG_ERR_NO_DATA));
        AuditLogEntry copy(original);
        // Overwrites the copy after copying; if both shared changeable data, the original would
        // now read "second".
        copy = AuditLogEntry(QStringLiteral("second"), GpgME::Error());
        QCOMPARE(original.text(), QStringLiteral("first"));
        QCOMPARE(original.error().code(), int(GPG_ERR_NO_DATA));
        QCOMPARE(copy.text(), QStringLiteral("second"));

        AuditLogEntry assigned;
        assigned = original;
        // The same check for an object that got its value by assignment and not by the copy
        // constructor.
        assigned = AuditLogEntry(QStringLiteral("third"), GpgME::Error());
        QCOMPARE(original.text(), QStringLiteral("first"));
    }

    void movedFromEntryIsEmptyAndUsable()
    {
        AuditLogEntry source(QStringLiteral("log"), errorWithCode(GPG_ERR_GENERAL));
        const AuditLogEntry target(std::move(source));
        QCOMPARE(target.text(), QStringLiteral("log"));
        QCOMPARE(target.error().code(), int(GPG_ERR_GENERAL));
        // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from entry is a valid empty one.
        QVERIFY(source.text().isEmpty());
        // The error is reset along with the text; GPG_ERR_GENERAL must not stay behind in the
        // source.
        QCOMPARE(source.error().code(), 0);
        QVERIFY(source.asUrl(QUrl(QStringLiteral("audit:"))).isEmpty());
        // A moved-from entry has to accept a new value, which algorithmsOnContainers depends on as
        // well.
        source = target;
        QCOMPARE(source.text(), QStringLiteral("log"));

        AuditLogEntry other(QStringLiteral("other"), GpgME::Error());
        AuditLogEntry moved(QStringLiteral("moved"), errorWithCode(GPG_ERR_NO_DATA));
        // Move assignment has to leave its source just as empty as move construction does.
        other = std::move(moved);
        QCOMPARE(other.text(), QStringLiteral("moved"));
        QVERIFY(moved.text().isEmpty());
        QCOMPARE(moved.error().code(), 0);
        moved = other;
        QCOMPARE(moved.text(), QStringLiteral("moved"));
    }

    void algorithmsOnContainers()
    {
        // Sorting and erasing assign to moved-from elements.
        std::vector<AuditLogEntry> entries;
        for (const char *text : {"c", "a", "b", "a"}) {
            entries.emplace_back(QString::fromLatin1(text), GpgME::Error());
        }
        std::sort(entries.begin(), entries.end(), [](const AuditLogEntry &l, const AuditLogEntry &r) {
            return l.text() < r.text();
        });
        // After sorting, the texts are a, a, b, c. std::unique moves b and c one place forward and
        // returns the position after them; erase then removes the left-over last element, which
        // has been moved from.
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const AuditLogEntry &l, const AuditLogEntry &r) {
                                      return l.text() == r.text();
                                  }),
                      entries.end());
        QStringList texts;
        for (const AuditLogEntry &entry : entries) {
            texts.append(entry.text());
        }
        QCOMPARE(texts, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }

    void debugOutput()
    {
        const GpgME::Error error = errorWithCode(GPG_ERR_NO_DATA);
        const QString errorText = QString::fromLocal8Bit(error.asString());
        const AuditLogEntry entry(QStringLiteral("<p>x</p>"), error);

        // The error comes first, then the text, both in quotes unless the stream was set to
        // noquote. The space at the end is the automatic one after "next".
        QCOMPARE(debugText(entry), QStringLiteral("AuditLogEntry(\"%1\", \"<p>x</p>\") next ").arg(errorText));
        QCOMPARE(debugText(entry, true), QStringLiteral("AuditLogEntry(%1, <p>x</p>) next ").arg(errorText));
        QCOMPARE(debugText(entry, false, true), QStringLiteral("AuditLogEntry(\"%1\", \"<p>x</p>\")next").arg(errorText));
    }
};

TAMBER_TEST_MAIN(AuditLogEntryTest)
#include "tst_auditlogentry.moc"
