/*
 * Shows a GnuPG audit log as HTML in a dialog that can copy it or save it to a file.
 * showAuditLog() looks at the entry's error and text first and opens a window only when there is a
 * log to show; otherwise a message tells why not. The log is kept twice: as handed over in m_log,
 * which saving uses, and rendered in the text edit, which copying uses. The window size is read at
 * the end of construction and written back on destruction, so it carries over to the next viewer.
 */
#include "widgets/auditlogviewer.h"

#include "environment/auditlogentry.h"
#include "environment/gpgmecompat.h"
#include "environment/i18n_p.h"
#include "presentation/formatting.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfmessagebox.h>
#include <zf/zfsharedconfig.h>
#include <zf/zfstandardguiitem.h>

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

namespace
{
// libgpg-error codes (without source).
constexpr int noDataCode = 58;
constexpr int notImplementedCode = 69;

// readConfig() and writeConfig() must agree on the group and the key; after a change of either,
// sizes stored before are no longer found.
const char configGroup[] = "AuditLogViewer";
const char sizeKey[] = "Size";
constexpr int defaultWidth = 600;
constexpr int defaultHeight = 400;

void inform(QWidget *parent, const QString &text, const QString &caption)
{
    ZfMessageBox::information(parent, text, caption, QString(), ZfMessageBox::Notify);
}
}

namespace Tamber
{
AuditLogViewer::AuditLogViewer(const QString &log, QWidget *parent)
    : QDialog(parent)
    , m_textEdit(new QTextEdit(this))
{
    setWindowTitle(zfi18ndcS(translationDomain, "@title:window", "View GnuPG Audit Log"));

    m_textEdit->setObjectName(QStringLiteral("m_textEdit"));
    m_textEdit->setReadOnly(true);

    auto buttons = new QDialogButtonBox(this);

    // The action role keeps the dialog open after a click; the same holds for the save button.
    auto copyClipBtn = buttons->addButton(zfi18ndcS(translationDomain, "@action:button", "&Copy to Clipboard"),
                                          QDialogButtonBox::ActionRole);
    copyClipBtn->setObjectName(QStringLiteral("copyClipBtn"));
    copyClipBtn->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    connect(copyClipBtn, &QPushButton::clicked, this, &AuditLogViewer::slotCopyClip);

    auto saveAsBtn = buttons->addButton(zfi18ndcS(translationDomain, "@action:button", "&Save to Disk..."),
                                        QDialogButtonBox::ActionRole);
    saveAsBtn->setObjectName(QStringLiteral("saveAsBtn"));
    saveAsBtn->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    connect(saveAsBtn, &QPushButton::clicked, this, &AuditLogViewer::slotSaveAs);

    // The accept role makes a click emit the box's accepted(), which is connected to accept()
    // below. The label comes from the standard close item.
    auto closeBtn = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    closeBtn->setObjectName(QStringLiteral("Close"));
    ZfGuiItem::assign(closeBtn, ZfStandardGuiItem::close());

    auto layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setAuditLog(log);
    readConfig();
}

AuditLogViewer::~AuditLogViewer()
{
    // Done here rather than on a button click, so the size is stored however the dialog goes away.
    // With several viewers, the last one destroyed sets the stored size.
    writeConfig();
}

// An unchanged log returns early and leaves the text edit's scroll position and selection alone.
// The log is taken as HTML; the qt tags go to the text edit only, so m_log stays fit for the page
// that slotSaveAs() writes.
void AuditLogViewer::setAuditLog(const QString &log)
{
    if (log == m_log) {
        return;
    }
    m_log = log;
    m_textEdit->setHtml(QLatin1String("<qt>") + log + QLatin1String("</qt>"));
}

void AuditLogViewer::showAuditLog(QWidget *parent, const AuditLogEntry &auditLog, const QString &title)
{
    const GpgME::Error err = auditLog.error();
    // Tested before the general error check, which would otherwise give this code the generic
    // retrieval message.
    if (err.code() == notImplementedCode) {
        inform(parent, zfi18ndS(translationDomain, "Your system does not have support for GnuPG Audit Logs"),
               zfi18ndcS(translationDomain, "@title:window", "System Error"));
        return;
    }
    // Code 58 is let through: with an empty text it ends at the "No GnuPG Audit Log available"
    // message below instead of being reported as a failure.
    if (GpgMECompat::isError(err) && err.code() != noDataCode) {
        inform(parent,
               zfi18ndS(translationDomain, "An error occurred while trying to retrieve the GnuPG Audit Log:\n%1",
                        Formatting::errorAsString(err)),
               zfi18ndS(translationDomain, "GnuPG Audit Log Error"));
        return;
    }
    if (auditLog.text().isEmpty()) {
        inform(parent, zfi18ndS(translationDomain, "No GnuPG Audit Log available for this operation."),
               zfi18ndcS(translationDomain, "@title:window", "No GnuPG Audit Log"));
        return;
    }
    // show() does not block, so the viewer outlives this call: it deletes itself on closing, or
    // goes with its parent if that is destroyed first.
    auto viewer = new AuditLogViewer(auditLog.text(), parent);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // Replaces the title set in the constructor and also becomes the title of a saved page.
    viewer->setWindowTitle(title.isEmpty() ? zfi18ndcS(translationDomain, "@title:window", "GnuPG Audit Log Viewer")
                                           : title);
    viewer->show();
}

void AuditLogViewer::slotSaveAs()
{
    const QString proposed = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
        + QStringLiteral("gnupg-audit-log-%1.html")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    QString fileName = QFileDialog::getSaveFileName(this,
                                                    zfi18ndS(translationDomain, "Choose File to Save GnuPG Audit Log to"),
                                                    proposed,
                                                    zfi18ndS(translationDomain, "HTML files (*.html)"));
    // An empty name means the user cancelled.
    if (fileName.isEmpty()) {
        return;
    }
    // The name "log" becomes "log.html" and "log.txt" becomes "log.txt.html".
    if (!fileName.endsWith(QLatin1String(".html"))) {
        fileName += QLatin1String(".html");
    }

    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an
    // existing file survives a failed save.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        QTextStream s(&file);
        s.setEncoding(QStringConverter::Utf8);
        s << "<html><head>";
        if (!windowTitle().isEmpty()) {
            // The window title is plain text and needs escaping; m_log is markup already and is
            // written as it is.
            s << "\n<title>" << windowTitle().toHtmlEscaped() << "</title>\n";
        }
        s << "</head><body>\n" << m_log << "\n</body></html>\n";
        // The stream buffers its output, so it must be flushed before commit() or the end of the
        // page would miss the file.
        s.flush();
        file.commit();
    }
    // One check serves both a failed open, which skips the block above, and an error recorded
    // while writing.
    if (file.error() != QFileDevice::NoError) {
        ZfMessageBox::error(this,
                            zfi18ndS(translationDomain, "Could not save to file \"%1\": %2", file.fileName(),
                                     file.errorString()),
                            zfi18ndcS(translationDomain, "@title:window", "File Save Error"));
    }
}

// Copies by way of the selection, so a selection the user had made is lost. textCursor() returns a
// copy, and clearing that has no effect on the view until setTextCursor() hands it back.
void AuditLogViewer::slotCopyClip()
{
    m_textEdit->selectAll();
    m_textEdit->copy();
    QTextCursor cursor = m_textEdit->textCursor();
    cursor.clearSelection();
    m_textEdit->setTextCursor(cursor);
}

void AuditLogViewer::readConfig()
{
    const ZfConfigGroup group(ZfSharedConfig::openConfig(), configGroup);
    // The fallback QSize() is -1 by -1 and thus invalid, so without a stored size the dialog opens
    // at 600 by 400.
    const QSize size = group.readEntry(sizeKey, QSize());
    if (size.isValid()) {
        resize(size);
    } else {
        resize(defaultWidth, defaultHeight);
    }
}

void AuditLogViewer::writeConfig()
{
    ZfConfigGroup group(ZfSharedConfig::openConfig(), configGroup);
    group.writeEntry(sizeKey, size());
    group.sync();
}
}
